// The script actions addressed to a player rather than to the world:
//
//   PLAY_MESSAGE player text            a text on message line 1 of the head-up display
//   SHOW_BILLBOARD player text [secs]   the centre banner for secs (4 when left out; a
//                                       negative time until the next banner)
//   PLAY_SOUND player sound             a sound of the level's training sounds, by name
//   HUD_DISPLAY row player text         row 0-7 of the score list
//   REFRESH_WEAPONS player              the Wraith's weapons refilled to their full loads
//   PRINT_ERROR text                    the text to the debug log
//
// The player may be left out of PLAY_MESSAGE, SHOW_BILLBOARD and PLAY_SOUND: every player in
// a network game (the host shows or plays it too), the local player otherwise. Scripts run on
// the host, so what is meant for another machine's player is sent there; what is meant for
// the local player shows only while its Wraith lives (the banner always). Every action owns
// its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class HumanPlayer;
class ScriptPlayerRef;
class ScriptText;
class ScriptValue;

constexpr int kScriptTextBuffer = 512;   // a shown text is cut to 511 characters
constexpr int32_t kDefaultBillboardSeconds = 4;

// The player's Wraith, while it lives, with every limited weapon filled up to its type's
// full load (a count above it is kept): 1, or 0 without a live Wraith. What REFRESH_WEAPONS
// does, and what a machine told to refill does.
int RefillWraithWeapons(HumanPlayer* player);

class PlayMessageAction : public ScriptAction {
public:
    PlayMessageAction(ScriptText* text, ScriptPlayerRef* player) : m_pText(text), m_pPlayer(player) {}
    ~PlayMessageAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
    ScriptPlayerRef* m_pPlayer;
};

class ShowBillboardAction : public ScriptAction {
public:
    // Outside a network game the text is broken into the banner's rows for the display
    // mode here, once (in the default font, in capitals).
    ShowBillboardAction(ScriptText* text, ScriptPlayerRef* player, int32_t seconds);
    ~ShowBillboardAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
    ScriptPlayerRef* m_pPlayer;
    int32_t m_seconds;
};

class PlaySoundAction : public ScriptAction {
public:
    PlaySoundAction(int16_t soundId, ScriptPlayerRef* player) : m_soundId(soundId), m_pPlayer(player) {}
    ~PlaySoundAction() override;
    // Also the sound the replay key plays again.
    int32_t Execute() override;
    int16_t m_soundId;
    ScriptPlayerRef* m_pPlayer;
};

class HudDisplayAction : public ScriptAction {
public:
    HudDisplayAction(ScriptText* text, ScriptValue* row, ScriptPlayerRef* player)
        : m_pText(text), m_pRow(row), m_pPlayer(player)
    {
    }
    ~HudDisplayAction() override;
    // 0 for a row outside 0-7; the computer sides' slots leave the list as it is.
    int32_t Execute() override;
    ScriptText* m_pText;
    ScriptValue* m_pRow;
    ScriptPlayerRef* m_pPlayer;
};

class RefreshWeaponsAction : public ScriptAction {
public:
    explicit RefreshWeaponsAction(ScriptPlayerRef* player) : m_pPlayer(player) {}
    ~RefreshWeaponsAction() override;
    int32_t Execute() override;
    ScriptPlayerRef* m_pPlayer;
};

class PrintErrorAction : public ScriptAction {
public:
    explicit PrintErrorAction(ScriptText* text) : m_pText(text) {}
    ~PrintErrorAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
};
