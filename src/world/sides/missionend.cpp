// The end of a human player's mission and its leaving of the game.
#include "world/sides/missionend.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"
#include "player/headsup.h"
#include "player/pausemenu.h"
#include "units/upgrade.h"
#include "world/sides/commandsupport.h"
#include "world/objects/tickmessage.h"

// Takes a player out of a mission in two stages. EndMission records the outcome, the quit
// indicator and the tick of the end, then informs the local player or, from the host, the network
// game. QuitGame later clears m_inGame and reads the stored outcome and indicator to settle
// granted weapons and choose the banner, so they must be set before it runs. AbortMission skips
// the first stage and only sends the quit command.
char gMissionEndText[kMissionEndTextSize] = "";
uint16_t gLastMissionPlayers = 0;

int WasPlayerInLastMission(int slot)
{
    // One bit per slot: slot 3 tests mask 8, and the answer is then 8, not 1, so test it for
    // nonzero. Slots outside 0..15 give 0.
    return slot >= 0 && slot < 16 ? (1 << slot) & gLastMissionPlayers : 0;
}

void HumanPlayer::EndMission(int success, const char* text, int32_t delay, int32_t quitIndicator)
{
    if (m_endTick != -1)
        return;   // an end is already scheduled: the first call wins
    m_counters.m_missionOutcome = success;
    // At tick 1000 a delay of 150 gives 1150. Any value but -1 also blocks later calls through the
    // check above.
    m_endTick = gGameTick + delay;
    m_counters.m_quitIndicator = quitIndicator;
    if (m_pWraith && m_pWraith->m_hitPoints != 0)
        m_pWraith->OwnerOut();
    if (IsLocalPlayer(this)) {
        CopyString(gMissionEndText, text ? text : "", sizeof gMissionEndText);
        if (delay > 0) {
            if (success) {
                PostLine("Mission succeeded!");
            } else {
                PlayLocalSound(51);
                PostLine("Mission failed!");
            }
        } else {
            // Without a delay there is no message or sound; the quit command goes out at once.
            SendTick(PLAYER_QUIT_GAME);
        }
        return;
    }
    if (gIsHost && gIsMultiplayer && gNetGame)
        gNetGame->SendEndMission(m_slot, success, delay, quitIndicator, text ? text : "");
}

void Player::AbortMission()
{
    CopyString(gMissionEndText, "Mission Aborted.", sizeof gMissionEndText);
    SendTick(PLAYER_QUIT_GAME);
}

void HumanPlayer::HandlePlayerStatus() { QuitGame(0); }

void HumanPlayer::QuitGame(int withDebugLines)
{
    if (!m_inGame)
        return;   // a second kind 28 has no effect
    if (gNetGame)
        ClearPlayerDpid(this);
    m_inGame = 0;
    // The weapons stay only with a nonzero outcome and a quit indicator of 0. A mask of 2 sets bit
    // 1 alone, so weapon 6 goes back to -1, not owned.
    if (m_counters.m_missionOutcome == 0 || m_counters.m_quitIndicator != 0) {
        // A weapon granted during the mission stays only with the objective accomplished.
        for (int bit = 0; bit < 2; ++bit)
            if (m_techGrantMask & (1u << bit))
                m_techLevels[5 + bit] = -1;
        m_techGrantMask = 0;
    }
    // The local player's own exit ends here; the banner, the clean-up and the participant count
    // below concern other players leaving.
    if (IsLocalPlayer(this)) {
        RequestMissionExit();
        return;
    }
    // The first match wins: a positive quit indicator hides the outcome, and a drop is reported
    // only if no quit was sent.
    const char* format = m_counters.m_quitIndicator > 0 ? "Player \"%s\" left the game"
                         : m_counters.m_missionOutcome  ? "Player \"%s\" accomplished objective"
                         : m_dropped && !m_quitSent     ? "Network Error: Player \"%s\" dropped"
                                                        : "Player \"%s\" was defeated";
    char name[kHumanNameSize];
    CopyString(name, m_name, sizeof name);
    ShowBanner(5000, format, name);   // five seconds
    bool alive = m_pWraith && (withDebugLines ? m_pWraith->m_hitPoints != 0 : m_pWraith->m_hitPoints > 0);
    // A death tick other than -1 means the death is already recorded, so OwnerOut is not called
    // again.
    if (alive && m_pWraith->m_deathTick == -1)
        m_pWraith->OwnerOut();
    if (withDebugLines)
        DebugLog("removeturrets\n");
    RemovePlayerUpgrades(m_slot);
    if (withDebugLines)
        DebugLog("closeplayer\n");
    FreePlayerNetRecord(m_slot);
    --gParticipantCount;
    if (withDebugLines)
        DebugLog("Downaplayer numplay=%d\n", int(gParticipantCount));
    if (gParticipantCount == 1) {
        // The last one left plays on alone; nothing later in the tick reaches the network game.
        PopPauseMenus();
        MainPauseMenu(kPauseMenuRefresh);
        delete gNetGame;
        // Nulled after the delete so that later tests of gNetGame, as in EndMission, skip the
        // network.
        gNetGame = nullptr;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gHostPlayer = gLocalPlayer;
    }
    if (withDebugLines)
        DebugLog("Player %d out of the game\n", int(m_slot));
}
