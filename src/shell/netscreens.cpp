// The screen table's network rows: each makes the multiplayer screen object when there is
// none and shows or hides one of its pages.
#include "net/mpscreen.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"

namespace {

// Connects the network rows' enter and leave handlers to one shared MultiplayerScreen. Entering
// goes through this function, which creates the object on first use; leaving tests
// gMultiplayerScreen directly, so that it never creates one just to hide it. The object survives
// the moves between pages until the game setup page is left for anything but the customize page.
// Each handler returns 1, whether or not there was something to do.
MultiplayerScreen* Screen()
{
    if (!gMultiplayerScreen)
        gMultiplayerScreen = new MultiplayerScreen;
    return gMultiplayerScreen;
}

// The screen being moved to, or -1 without a shell root; LeaveNetGameSetup decides by it.
int32_t TargetScreen() { return gShellRoot ? gShellRoot->m_target : -1; }

}  // namespace

int32_t ShellMenus::EnterNetConnectionType(ShellMenus* menus)
{
    if (menus)
        menus->SetTitleText("MULTIPLAYER");
    if (MultiplayerScreen* s = Screen())
        s->EnterConnection();
    return 1;
}

int32_t ShellMenus::LeaveNetConnectionType(ShellMenus* menus)
{
    if (menus)
        menus->SetTitleText(kMainMenuTitle);
    if (gMultiplayerScreen)
        gMultiplayerScreen->LeaveConnection();
    return 1;
}

int32_t ShellMenus::EnterNetCreateGame(ShellMenus*)
{
    if (MultiplayerScreen* s = Screen())
        s->EnterCreate();
    return 1;
}

int32_t ShellMenus::LeaveNetCreateGame(ShellMenus*)
{
    if (gMultiplayerScreen)
        gMultiplayerScreen->LeaveCreate();
    return 1;
}

int32_t ShellMenus::EnterNetSessionWait(ShellMenus*)
{
    if (MultiplayerScreen* s = Screen())
        s->EnterSessionWait();
    return 1;
}

int32_t ShellMenus::LeaveNetSessionWait(ShellMenus* menus)
{
    if (menus)
        menus->SetTitleText(kMainMenuTitle);
    if (gMultiplayerScreen)
        gMultiplayerScreen->LeaveSessionWait();
    return 1;
}

int32_t ShellMenus::EnterNetJoinGame(ShellMenus*)
{
    if (MultiplayerScreen* s = Screen())
        s->EnterJoin();
    return 1;
}

int32_t ShellMenus::LeaveNetJoinGame(ShellMenus*)
{
    if (gMultiplayerScreen)
        gMultiplayerScreen->LeaveJoin();
    return 1;
}

int32_t ShellMenus::EnterNetGameSetup(ShellMenus*)
{
    if (MultiplayerScreen* s = Screen())
        s->EnterSetup();
    return 1;
}

int32_t ShellMenus::LeaveNetGameSetup(ShellMenus*)
{
    if (!gMultiplayerScreen)
        return 1;
    // Customizing is a detour from the setup page, so the page is only hidden and the object kept.
    if (TargetScreen() == kScreenNetCustomize) {
        gMultiplayerScreen->HideSetup();
        return 1;
    }
    // The widgets go first, while their owner still exists. The cleared pointer makes the next
    // enter handler start with a new object.
    gMultiplayerScreen->DeleteWidgets();
    delete gMultiplayerScreen;
    gMultiplayerScreen = nullptr;
    return 1;
}

int32_t ShellMenus::EnterNetCustomize(ShellMenus*)
{
    if (MultiplayerScreen* s = Screen())
        s->EnterCustomize();
    return 1;
}

int32_t ShellMenus::LeaveNetCustomize(ShellMenus*)
{
    if (gMultiplayerScreen)
        gMultiplayerScreen->LeaveCustomize();
    return 1;
}
