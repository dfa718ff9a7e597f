// The script actions that end the mission and fill its debriefing, and the default victory
// test that runs after the script's own statements:
//
//   END_MISSION player won seconds text     (won, seconds: digits, no sign)
//   SET_USE_DEFAULT_VICTORY n
//   DEBRIEF_PRIMARY a b text                line a + 1, status b
//   DEBRIEF_SECONDARY a b text              line a + 3
//   DEBRIEF_BONUS a b text                  line a + 5
//   DEBRIEF_SUMMARY text                    line 0
//   PAR_TIME text                           stored without its spaces ({00 : 12 : 30} is 00:12:30)
//
// A debriefing line outside 0-6 is an error of its line. The default-victory switch and the
// debriefing texts are sent to the other machines of a network game; the end of the mission
// travels as the player's own command. Every action owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class ScriptPlayerRef;
class ScriptText;

// The wait of the default test at the start of a mission, and the delay of the end it
// schedules: 312 game ticks (10 seconds).
constexpr int32_t kDefaultVictoryTicks = 312;
// The texts the scripts' actions produce are cut to 511 characters.
constexpr int kScriptActionTextSize = 512;

// Whole game ticks of a delay in seconds: (seconds x 1000) >> 5 (10 seconds are 312 ticks);
// a delay that would run past the game's ticks is held at about a year.
int32_t ScriptSecondsToTicks(int32_t seconds);

// The end of a human player's mission (when the player is in play and in the game) after the
// delay, won or lost, with the text (" " when it cannot be produced); 1.
class EndMissionAction : public ScriptAction {
public:
    EndMissionAction(ScriptPlayerRef* player, int32_t won, int32_t delay, ScriptText* text)
        : m_pPlayer(player), m_won(won), m_delay(delay), m_pText(text)
    {
    }
    ~EndMissionAction() override;
    int32_t Execute() override;
    ScriptPlayerRef* m_pPlayer;
    int32_t m_won;
    int32_t m_delay;   // game ticks
    ScriptText* m_pText;
};

// gUseDefaultVictory := the number (sent in a network game); 1.
class SetUseDefaultVictoryAction : public ScriptAction {
public:
    explicit SetUseDefaultVictoryAction(int32_t value) : m_value(value) {}
    int32_t Execute() override;
    int32_t m_value;
};

// A debriefing line 1-6 and its status (sent in a network game); 1.
class DebriefTextAction : public ScriptAction {
public:
    DebriefTextAction(ScriptText* text, int32_t line, int32_t status) : m_pText(text), m_line(line), m_status(status)
    {
    }
    ~DebriefTextAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
    int32_t m_line;
    int32_t m_status;
};

// Line 0, its status unchanged; 1.
class DebriefSummaryAction : public ScriptAction {
public:
    explicit DebriefSummaryAction(ScriptText* text) : m_pText(text) {}
    ~DebriefSummaryAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
};

// The par time without spaces; 1.
class ParTimeAction : public ScriptAction {
public:
    explicit ParTimeAction(ScriptText* text) : m_pText(text) {}
    ~ParTimeAction() override;
    int32_t Execute() override;
    ScriptText* m_pText;
};
