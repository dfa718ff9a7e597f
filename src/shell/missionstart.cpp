// The start screens' timers: the menus go, the mission runs nested in this pass of the
// shell loop, the menus come back and the next screen is requested.
#include "shell/missionstart.h"

#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/release.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/textutil.h"
#include "shell/debriefscreen.h"
#include "shell/msgbox.h"
#include "shell/profile.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/uidispatch.h"

#include <cstdlib>
#include <cstring>

int32_t gControlLayout = 0;
void (*gRunMission)() = PlayLevel;

namespace {

constexpr const char* kMissionPalette = "data\\bg.bmp";
constexpr int32_t kSinglePlayerReturn = 88;   // the debriefing's continue: the main menu
constexpr int32_t kHostReturn = 43;
constexpr int32_t kClientReturn = 49;

void SetControlLayout()
{
    if (gProfile)
        gControlLayout = 2 - gProfile->inputLayout;
}

void DeleteMenus()
{
    delete gShellMenus;   // its destructor clears the pointer
    gShellMenus = nullptr;
}

void MakeMenus()
{
    if (gShellMenus)
        return;
    gShellMenus = new ShellMenus;
    if (gShellMenus)
        gShellMenus->Build();
}

void PrepareMissionDisplay()
{
    ClearDisplay();
    SetPaletteFromBitmap(kMissionPalette);
}

// A refused saved game's box, over the main menu once the menu has been drawn.
int32_t ShowSaveRefusal(int32_t, int32_t, uint32_t)
{
    static int passesOnMenu = 0;
    if (gScreenChangeBusy || (gShellRoot && gShellRoot->m_current != kScreenMainMenu)) {
        passesOnMenu = 0;
        return 1;
    }
    if (++passesOnMenu < 3)
        return 1;
    passesOnMenu = 0;
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(ShowSaveRefusal);
    int width = 500, height = 76;
    ShellMessageBoxOk(gSaveRefusalText, &width, &height);
    gSaveRefusalText[0] = '\0';
    return 1;
}

// The chosen level becomes the mission's level and the base name that saved games and the
// debriefing use. A name that does not fit the level buffers whole is refused as a level
// file that cannot be found, never cut.
void NameLevel()
{
    const size_t length = strnlen(gLevelFileName, sizeof gLevelFileName);
    if (length >= sizeof gLevelName || length >= sizeof gLevelBaseName) {
        ReportError(nullptr, -1, "Could not find file:  %s\\%.40s...", gLevelFolder, gLevelFileName);
        DebugLog("Level file name of %zu characters refused\n", length);
        ExitForContentError(0);
    }
    memcpy(gLevelName, gLevelFileName, length + 1);
    memcpy(gLevelBaseName, gLevelFileName, length + 1);
    UpdateLevelFileType();
    if (char* dot = strchr(gLevelBaseName, '.'))
        *dot = '\0';
}

}  // namespace

int32_t StartGameFromShell(int32_t, int32_t, uint32_t)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StartGameFromShell);
    SetControlLayout();
    DeleteMenus();
    if (gExitAfterMission) {
        // A level from the command line passed through none of the choosing screens.
        ClearCampaignCarryState();
        BeginLocalSession();
        StartCdAudio(0);
    }
    PrepareMissionDisplay();
    HideCursor();
    gDebriefReturnScreen = kSinglePlayerReturn;
    gLastMissionWasNet = 0;
    NameLevel();
    gRunMission();

    // A saved game loaded from the pause menu: its mission runs at once, in a fresh session.
    while (gRestartRequested) {
        gRestartRequested = 0;
        EndLocalSession();
        SetGameResolution(1);
        PrepareMissionDisplay();
        ClearCampaignCarryState();
        BeginLocalSession();
        gRunMission();
    }
    EndLocalSession();
    SetGameResolution(1);
    // The mission ran inside this pass of the shell loop: the shell's clock is read anew, or
    // the next screen (the slides' first one) would count the mission as its own time.
    gShellTime = HostTimeMs();
    if (gShellQuit)
        return 1;   // the shell loop ends at its next test

    int32_t next = kScreenSlides;
    if (SavedGameRefused()) {
        // No mission was played: the player is back in the front end, on its main menu, with
        // the reason, also when the program was to leave after a level of the command line.
        gExitAfterMission = 0;
        SetPaletteFromBitmap(kShellPalette);
        next = kScreenMainMenu;
    } else if (!gExitAfterMission) {
        SetPaletteFromBitmap(kShellPalette);
        next = kScreenDebrief;
    }
    MakeMenus();
    RequestScreen(next);
    if (next == kScreenMainMenu && gUiDispatcher)
        gUiDispatcher->AddTimer(ShowSaveRefusal, 0);
    ShowArrowCursor();
    return 1;
}

int32_t StartNetGameFromShell(int32_t, int32_t, uint32_t)
{
    const int32_t wasHost = gIsHost;
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StartNetGameFromShell);
    SetControlLayout();
    PrepareMissionDisplay();
    gSessionState = kSessionStarting;
    DeleteMenus();
    HideCursor();
    gLastMissionWasNet = 1;
    gRunMission();

    gIsMultiplayer = 1;
    SetGameResolution(1);
    SetPaletteFromBitmap(kShellPalette);
    int32_t next = kScreenQuit;   // EXIT GAME: the cursor stays hidden
    if (!gExitAfterMission) {
        MakeMenus();
        ShowArrowCursor();
        gDebriefReturnScreen = wasHost ? kHostReturn : kClientReturn;
        ReleaseDirectPlay();
        next = kScreenDebrief;
    }
    RequestScreen(next);
    return 1;
}

int32_t ShellMenus::EnterStartGame(ShellMenus*)
{
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(StartGameFromShell, 0);
    return 1;
}

int32_t ShellMenus::EnterStartNetGame(ShellMenus*)
{
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(StartNetGameFromShell, 0);
    return 1;
}

int32_t ShellMenus::LeaveStartNetGame(ShellMenus*)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StartNetGameFromShell);
    return 1;
}
