// The screen table, the start and quit rows, and the five-second timer.
#include "shell/screentable.h"

#include "platform/gameinit.h"
#include "platform/stringtable.h"
#include "shell/profile.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

int32_t gDebriefReturnScreen = 88;
int32_t gIntroShown = 0;

int32_t ReturnOne(ShellMenus*) { return 1; }

// clang-format off
ScreenFunction gScreenTable[kScreenFunctions] = {
    ShellMenus::EnterStartup, ReturnOne, ShellMenus::LeaveStartup,           // 0 start-up
    ShellMenus::EnterQuit, ReturnOne, ReturnOne,                             // 1 quit
    ShellMenus::EnterMainMenu, ReturnOne, ReturnOne,                         // 2 main menu
    ShellMenus::EnterSoloMenu, ReturnOne, ShellMenus::LeaveSoloMenu,         // 3 SOLO menu
    ShellMenus::EnterOptionsMenu, ReturnOne, ShellMenus::LeaveOptionsMenu,   // 4 OPTIONS menu
    ShellMenus::EnterControls, ReturnOne, ShellMenus::LeaveControls,         // 5 controls
    ShellMenus::EnterDifficulty, ReturnOne, ShellMenus::LeaveDifficulty,     // 6 difficulty
    ShellMenus::EnterGraphics, ReturnOne, ShellMenus::LeaveGraphics,         // 7 graphics options
    ShellMenus::EnterAudio, ReturnOne, ShellMenus::LeaveAudio,               // 8 audio options
    ShellMenus::EnterCredits, ReturnOne, ShellMenus::LeaveCredits,           // 9 credits
    ShellMenus::EnterLevelChoice, ReturnOne, ShellMenus::LeaveLevelChoice,   // 10 level choice
    ShellMenus::EnterCustomize, ReturnOne, ShellMenus::LeaveCustomize,       // 11 customize
    ShellMenus::EnterLoadGame, ReturnOne, ShellMenus::LeaveLoadGame,         // 12 load game
    ShellMenus::EnterNetConnectionType, ReturnOne, ShellMenus::LeaveNetConnectionType, // 13 network connection type
    ShellMenus::EnterNetCreateGame, ReturnOne, ShellMenus::LeaveNetCreateGame, // 14 create game
    ShellMenus::EnterNetSessionWait, ReturnOne, ShellMenus::LeaveNetSessionWait, // 15 session search
    ShellMenus::EnterNetJoinGame, ReturnOne, ShellMenus::LeaveNetJoinGame, // 16 join game
    ShellMenus::EnterNetGameSetup, ReturnOne, ShellMenus::LeaveNetGameSetup, // 17 game set-up
    ShellMenus::EnterStartNetGame, ReturnOne, ShellMenus::LeaveStartNetGame,  // 18 start network game
    ShellMenus::EnterStartGame, ReturnOne, ReturnOne,                        // 19 start game
    ShellMenus::EnterCodex, ReturnOne, ShellMenus::LeaveCodex,               // 20 codex
    ShellMenus::EnterCampaignSelect, ReturnOne, ShellMenus::LeaveCampaignSelect, // 21 campaign select
    ShellMenus::EnterCampaignMap, ReturnOne, ShellMenus::LeaveCampaignMap,   // 22 campaign map
    ShellMenus::EnterDebrief, ReturnOne, ShellMenus::LeaveDebrief,           // 23 debriefing
    ShellMenus::EnterDebriefStats, ReturnOne, ShellMenus::LeaveDebriefStats, // 24 debriefing STATS
    ShellMenus::EnterDebriefDetails, ReturnOne, ShellMenus::LeaveDebriefDetails, // 25 debriefing DETAILS
    ShellMenus::EnterTitle, ReturnOne, ShellMenus::LeaveTitle,               // 26 title picture
    ShellMenus::EnterCreditsVideo, ReturnOne, ShellMenus::LeaveCreditsVideo, // 27 credits video
    ShellMenus::EnterNetCustomize, ReturnOne, ShellMenus::LeaveNetCustomize, // 28 network customize
    ShellMenus::EnterTrainingMenu, ReturnOne, ShellMenus::LeaveTrainingMenu, // 29 training missions
    ShellMenus::EnterMakerLogo, ReturnOne, ShellMenus::LeaveMakerLogo,       // 30 maker logo
    ShellMenus::EnterPublisherLogo, ReturnOne, ShellMenus::LeavePublisherLogo, // 31 publisher logo
    ShellMenus::EnterIntro, ReturnOne, ShellMenus::LeaveIntro,               // 32 intro
    ShellMenus::EnterTrainingVideo, ReturnOne, ShellMenus::LeaveTrainingVideo, // 33 training video
    ShellMenus::EnterSlides, ReturnOne, ShellMenus::LeaveSlides,             // 34 closing slides
    ShellMenus::EnterCampaignIntroVideo, ReturnOne, ShellMenus::LeaveCampaignIntroVideo, // 35 campaign intro video
    ShellMenus::EnterCampaignWinVideo, ReturnOne, ShellMenus::LeaveCampaignWinVideo, // 36 campaign won video
    ReturnOne, ReturnOne, ReturnOne,                                         // 37 none
    ShellMenus::EnterResearch, ReturnOne, ShellMenus::LeaveResearch,         // 38 research
    ShellMenus::EnterDebrief, ReturnOne, ShellMenus::LeaveDebrief,           // 39 debriefing (second entry)
    ShellMenus::EnterSupport, ReturnOne, ShellMenus::LeaveSupport,           // 40 support
};
// clang-format on

void RequestScreen(int32_t screen)
{
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kShellRootId, kCmdShowScreen, screen);
}

// ---- row 0: start-up

int32_t ShellMenus::EnterStartup(ShellMenus*)
{
    // The statistics records take their names and descriptions from the string table while
    // the game-wide initialisation builds them: it exists first.
    if (!gStringTable)
        gStringTable = new StringTable;
    // The renderer's own tables are made by the game-wide initialisation.
    GameInit();
    LoadProfile();
    InitMixerVolumes();
    if (gProfile && gProfile->cdVolume != -1)
        SetCdVolume(uint16_t(gProfile->cdVolume & 0xFFFF));
    if (gProfile && gProfile->fxVolume != -1)
        SetWaveVolume(uint16_t(gProfile->fxVolume & 0xFFFF));
    if (gShellRoot)
        gShellRoot->ListenForScreenChanges();
    return 1;
}

int32_t ShellMenus::LeaveStartup(ShellMenus* menus)
{
    const int32_t target = gShellRoot ? gShellRoot->m_target : -1;
    if (target == kScreenMakerLogo || target == kScreenQuit || gExitAfterMission)
        return 1;
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (menus)
        menus->Build();
    return 1;
}

// ---- row 1: quit

int32_t ShellMenus::EnterQuit(ShellMenus* menus)
{
    if (menus)
        menus->Teardown();
    SaveProfile();
    gShellQuit = 1;
    ShutdownCdAudio();
    RestoreMixerVolumes();
    return 1;
}
