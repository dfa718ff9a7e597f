// STAND-IN until the campaign, research, support, codex, loadout and debriefing screens
// and the mission hand-over are built.
#include "shell/screens_standin.h"

#include "shell/missionstart_standin.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/uidispatch.h"

CampaignScreen* gCampaignScreen = nullptr;
ResearchScreen* gResearchScreen = nullptr;
CodexScreen* gCodexScreen = nullptr;
SupportScreen* gSupportScreen = nullptr;
DebriefScreen* gDebriefScreen = nullptr;

namespace {

template <typename T>
void Make(T*& object, int build)
{
    if (!object) {
        object = new T;
        if (object && build)
            object->Build();
    }
}

template <typename T>
void Free(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

void CreateScreenObjects(int build)
{
    Make(gCampaignScreen, build);
    Make(gResearchScreen, build);
    Make(gCodexScreen, build);
    Make(gSupportScreen, build);
}

void DeleteScreenObjects()
{
    Free(gDebriefScreen);
    Free(gCampaignScreen);
    Free(gResearchScreen);
    Free(gCodexScreen);
    Free(gSupportScreen);
}

int32_t ScreenNotBuilt(ShellMenus*) { return 1; }

int32_t StartGameFromShell(int32_t, int32_t, uint32_t)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StartGameFromShell);
    // A level named on the command line is played at once; the program leaves after it.
    if (gExitAfterMission && gLevelFileName[0])
        PlayCommandLineLevel(gLevelFileName);
    if (!gShellQuit)
        RequestScreen(kScreenMainMenu);
    return 1;
}

int32_t ShellMenus::EnterStartGame(ShellMenus*)
{
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(StartGameFromShell, 0);
    return 1;
}
