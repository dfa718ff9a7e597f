// The campaign screens' load/save tab: LOAD, SAVE and a tall BACK in the text panel's place,
// on a UI dispatcher of their own while the tab is open; LOAD and SAVE open the pause menu's
// load and save pages inside the front end.
#include "mission/campaignmap.h"

#include "mission/campaignsave.h"
#include "platform/hooks.h"
#include "player/loadsavemenu.h"
#include "player/pausemenu.h"
#include "shell/campaignscreen.h"
#include "shell/layout.h"
#include "shell/researchscreen.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "shell/supportscreen.h"
#include "ui/button.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

namespace {

constexpr uint8_t kTabFrame = 246;

Button* sLoad = nullptr;
Button* sSave = nullptr;
Button* sBack = nullptr;
// The dispatcher that was current when the tab opened; null while it is closed.
UiDispatcher* sKept = nullptr;

int32_t ShownScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

Button* MakeButton(const char* text, int32_t width, int32_t height, int32_t x, int32_t y, ControlCallback action)
{
    auto* b = new Button(-1, 1, text, 5, width, height, -1, -1, action, 0, nullptr, 0, nullptr);
    if (!b)
        return nullptr;
    b->MoveTo(x, y, 10);
    b->SetFrame(&kTabFrame);
    b->SetSounds(77, 78, 0);
    return b;
}

// The parts of the sub-screen the tab stands over, out of the way: the map's briefing, the
// support rows, the research lists; the frame's tabs take no clicks meanwhile.
void HideSubScreen()
{
    const int32_t screen = ShownScreen();
    if (gCampaignScreen) {
        for (RadioButton* tab : gCampaignScreen->m_pTabs)
            if (tab)
                tab->Deactivate();
        if (screen == kScreenCampaignMap) {
            gCampaignScreen->DeleteStatusLine();
            HideInactive(gCampaignScreen->m_pLaunchButton);
        }
    }
    if (screen == kScreenSupport && gSupportScreen)
        gSupportScreen->Leave();
    if (screen == kScreenResearch && gResearchScreen)
        gResearchScreen->Leave();
}

void LoadSaveTab(int operation)
{
    Button* const buttons[3] = {sLoad, sSave, sBack};
    switch (operation) {
    case 0: {
        if (sKept)
            return;
        HideSubScreen();
        auto* own = new UiDispatcher;
        if (!own)
            return;
        sKept = gUiDispatcher;
        gUiDispatcher = own;
        gUiDispatcher->SetScreenHandler(CampaignScreenKey, 0);
        if (gCampaignScreen)
            gCampaignScreen->SetTitle("LOAD/SAVE GAME");
        const LayoutRect& at = kCampaignTextPanel;
        sLoad = MakeButton("LOAD", 120, 20, at.left + 10, at.top + 30, LoadTabButton);
        sSave = MakeButton("SAVE", 120, 20, at.left + 10, at.top + 80, SaveTabButton);
        sBack = MakeButton("B\nA\nC\nK", 20, 70, kCampaignTabX[4], kCampaignTabY[4], LoadSaveTabBack);
        break;
    }
    case 1:
        for (Button* b : buttons)
            ShowActive(b);
        break;
    case 2:
        for (Button* b : buttons)
            HideInactive(b);
        break;
    case 4:
        FreeWidget(sLoad);
        FreeWidget(sSave);
        FreeWidget(sBack);
        if (sKept) {
            delete gUiDispatcher;
            gUiDispatcher = sKept;
            sKept = nullptr;
        }
        break;
    default:
        break;
    }
}

// LOAD or SAVE: the tab goes and the pause menu's page stands in its place.
int32_t OpenPage(int page, int (*handler)(int))
{
    LoadSaveTab(4);
    gLoadSavePageOpen = 1;
    gLoadSaveOnCampaignScreen = 1;
    gPauseMenuPage = page;
    handler(kPauseMenuBuild);
    handler(kPauseMenuShow);
    return 1;
}

}  // namespace

int32_t OpenLoadSaveTab(UiObject*, int32_t, uint32_t)
{
    DeleteMissionButtons();
    LoadSaveTab(0);
    LoadSaveTab(1);
    return 1;
}

int32_t LoadTabButton(UiObject*, int32_t, uint32_t) { return OpenPage(kPageLoad, LoadGameMenu); }
int32_t SaveTabButton(UiObject*, int32_t, uint32_t) { return OpenPage(kPageSave, SaveGameMenu); }

int32_t LoadSaveTabBack(UiObject*, int32_t, uint32_t)
{
    LoadSaveTab(4);
    if (gCampaignScreen)
        gCampaignScreen->HideTitle();
    gLoadSavePageOpen = 0;
    RefreshCampaignScreen();
    return 1;
}

int32_t ClickLoadSaveBack()
{
    if (!sBack || !sBack->m_registered)
        return 0;
    const UiRect& r = sBack->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    sBack->OnLButtonDown(x, y, 0, 0);
    sBack->OnLButtonUp(x, y, 0, 0);
    return 1;
}
