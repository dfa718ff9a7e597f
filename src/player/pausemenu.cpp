// STAND-IN until the pause menu code is built: counts the calls; a single-player pause ends
// the mission at the first frame that draws the menu.
#include "player/pausemenu.h"

#include "net/session.h"
#include "platform/gameclock.h"
#include "world/sides/player.h"

int32_t gPauseMenuPage = 0;
int32_t gMenuCursorX = 0;
int32_t gMenuCursorY = 0;
int gPauseMenuOpens = 0;
int gPauseMenuCloses = 0;
int gOptionsMenuToggles = 0;
int gControlsModeLabelUpdates = 0;

void UpdateControlsModeLabel() { ++gControlsModeLabelUpdates; }

namespace {

int sMainPageShown = 0;

void ForgetPages()
{
    gPauseMenuPage = 0;
    sMainPageShown = 0;
}

}  // namespace

int MainPauseMenu(int command)
{
    switch (command) {
    case kPauseMenuBuild:
        gPauseMenuPage = 1;
        break;
    case kPauseMenuShow:
        ++gPauseMenuOpens;
        sMainPageShown = gPauseMenuPage == 1;
        break;
    case kPauseMenuClose:
        ForgetPages();
        break;
    default:
        break;
    }
    return 1;
}

void CloseAllPauseMenus()
{
    ++gPauseMenuCloses;
    ForgetPages();
}

void PopPauseMenus() { ForgetPages(); }

void DrawPauseMenu()
{
    // As EXIT MISSION confirmed in a paused single-player game: resume (which closes the
    // pages), then abort; only once the loop has recorded the pause can the clock resume.
    if (gPauseMenuPage != 1 || !sMainPageShown || gIsMultiplayer || !gPauseRecorded)
        return;
    ResumeGame(0);
    if (gLocalPlayer)
        gLocalPlayer->AbortMission();
}

int32_t ToggleOptionsMenu(int32_t, int32_t, int32_t)
{
    ++gOptionsMenuToggles;
    return 1;
}

int IsConfirmBoxOpen() { return 0; }
