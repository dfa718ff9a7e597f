// The codex screen.
#include "shell/codexscreen.h"

#include "mission/carry.h"
#include "platform/stringtable.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/modelview.h"
#include "shell/researchscreen.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/namedbitmap.h"
#include "ui/scrolllist.h"
#include "ui/text.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "world/objects/levelblocks.h"

#include <cstring>
#include <initializer_list>

// Builds and runs the codex screen, where four race tabs, a technology list, a model view and a
// text box share one layout. EnterCodex creates the single gCodexScreen on first use and calls
// Enter, which makes the widgets that are missing and shows them. The chosen list item travels
// through the global gSelectedTechItem, which ShowSelectedTech and UpdateTexts read to fill the
// view, the name and the description. Leave deletes the widgets but keeps the screen object and
// its grid panels for the next visit; Destroy frees the panels.
CodexScreen* gCodexScreen = nullptr;

namespace {

constexpr uint8_t kShellText = 246;
constexpr int32_t kTabGroup = 5, kTabIdBase = 860;
constexpr uint32_t kPaletteString = 3;
constexpr int kSequenceFrames = 30;
// Left, top, right, bottom. The contents are placed by absolute coordinates inside these panels:
// the tabs and kList in the first, kView and kDescription in the second, the back button in the
// third (590,350 and 20 by 70, within 315 to 455). Moving a panel therefore means moving its
// contents too.
constexpr LayoutRect kPanelRects[3] = {{36, 120, 186, 420}, {195, 40, 445, 420}, {590, 315, 610, 455}};
constexpr LayoutRect kView{210, 50, 430, 220}, kDescription{210, 230, 430, 378}, kList{50, 252, 170, 372};
constexpr LayoutPoint kUpperPulseAt{585, 306}, kTopExitAt{587, 286}, kBottomExitAt{587, 435};
constexpr const char* kRaceNames[4] = {"ALLIANCE", "TRICH", "CORMERRAN", "ANDROKULAN"};

void Hide(Widget* w)
{
    if (w)
        w->Hide();
}

void SetLabel(TextLabel* label, const char* text, int32_t x, int32_t y)
{
    if (!label)
        return;
    const int32_t left = 0, centre = -1;
    // Marked dirty before the move, while the label still has its old position.
    label->MarkDirty();
    label->MoveTo(x, y, label->m_depth);
    label->SetTextAndFit(text, &left, &centre);
    label->Show();
}

bool OnCodex() { return gShellRoot && gShellRoot->m_current == kScreenCodex; }

// The level an item points to as stored (a carried record may hold anything).
int32_t StoredLevel(const CycleButton* item) { return item->m_pLevel ? *item->m_pLevel : 0; }
// The level when it names one of the item's levels, else -1: only such a level picks a model
// or a statistics record.
int32_t UsableLevel(const CycleButton* item)
{
    const int32_t level = StoredLevel(item);
    return level >= 0 && level <= item->m_highest ? level : -1;
}

}  // namespace

CodexScreen::~CodexScreen()
{
    DeleteWidgets();
    Destroy();
}

// Each widget is created only when its pointer is null. After Leave that holds for everything but
// the grid panels, so a second visit reuses those and rebuilds the rest.
void CodexScreen::Enter()
{
    // Page 0 must agree with the tab checked further down, which is also the first.
    gCodexPage = 0;
    if (ShellMenus* menus = gShellMenus) {
        HideInactive(menus->m_pTitleButton);
        menus->HideMenuColumn(1, 1);
        HideInactive(menus->m_pLogoButton);
        menus->HideScreenWidgets();
    }
    if (!m_pBackground) {
        m_pBackground = new ImageWidget("media\\dibs\\mainmenu\\codexBkg.bmp", kImageSurface, 0);
        if (m_pBackground)
            m_pBackground->MoveTo(0, 0, 0);
    }
    if (m_pBackground)
        m_pBackground->Show();
    ClearDisplay();
    if (gStringTable)
        SetPaletteFromBitmap(gStringTable->GetString(kPaletteString));
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    // Every entry shows its default level.
    ClearCampaignCarryState();
    ResetCampaignPlayerRecords();
    if (!m_pBackButton) {
        // The line breaks stack the letters, which is why the button is 20 wide and 70 high.
        m_pBackButton = new Button(-1, 1, "B\nA\nC\nK", 5, 20, 70, -1, -1, BackToMainMenu, 0, nullptr, 0, nullptr);
        if (m_pBackButton) {
            m_pBackButton->SetFrame(&kShellText);
            m_pBackButton->SetSounds(77, 78, 0);
            m_pBackButton->MoveTo(590, 350, 10);
        }
    }
    ShowActive(m_pBackButton);
    // Level blocks and named bitmaps are set up before the list and the view are made; Leave frees
    // both when the player goes to an unrelated screen.
    BeginLevelBlocks();
    ResetNamedBitmaps();
    if (!m_pList)
        m_pList = MakeTechList(kList);
    if (!m_pFrames[2])
        m_pFrames[2] = MakeTechFrame(kList, 3, 10);
    if (!m_pView) {
        // The size comes from kView: 430 - 210 = 220 wide and 220 - 50 = 170 high.
        m_pView = new ModelView(kView.right - kView.left, kView.bottom - kView.top);
        if (m_pView)
            m_pView->MoveTo(kView.left, kView.top, 8);
    }
    if (!m_pNameLabel) {
        const int32_t left = 0, centre = -1;
        const uint8_t none = kNoFill;
        m_pNameLabel = new TextLabel("", &kShellText, 0, 220, 20, &left, &centre, &none);
        if (m_pNameLabel)
            m_pNameLabel->MoveTo(215, 190, 60);
    }
    if (!m_pDescription)
        m_pDescription = MakeTechDescription(kDescription);
    // Frame 0 stands for frame 1 as well, since the two are made together and deleted together.
    if (!m_pFrames[0]) {
        m_pFrames[0] = MakeTechFrame(kView, 0, 9);
        m_pFrames[1] = MakeTechFrame(kDescription, 1, 60);
    }
    CreatePanels();
    CreateRaceTabs();
    for (GridBox* panel : m_pPanels)
        if (panel) {
            // All three rectangles are made equal, so a panel, new or kept from an earlier visit,
            // starts at its full size.
            panel->m_drawn = panel->m_startRect = panel->m_rect;
            panel->Show();
        }
    for (RadioButton* tab : m_pTabs)
        ShowActive(tab);
    if (m_pDescription) {
        m_pDescription->Activate();
        m_pDescription->Show();
    }
    ShowActive(m_pList);
    for (Widget* w : {static_cast<Widget*>(m_pFrames[2]), static_cast<Widget*>(m_pView),
                      static_cast<Widget*>(m_pFrames[0]), static_cast<Widget*>(m_pFrames[1])})
        if (w)
            w->Show();
    if (m_pTabs[0])
        m_pTabs[0]->Check();
    FillTechList(m_pList, kCmdListNotify, 0);
    CreateExitSprites();
    // With 30 frames counted from 0, the last is 29; the pulses pass -1 here instead.
    PlayFlipbook(m_pTopExit, kSequenceFrames - 1, 2000, 1);
    PlayFlipbook(m_pBottomExit, kSequenceFrames - 1, 2000, 1);
    CreatePulseSprites();
    StartPulses();
    if (!m_pTitle) {
        const int32_t left = 0, top = 0;
        const uint8_t none = kNoFill;
        m_pTitle = new TextLabel("CODEX SCREEN", &kShellText, 0, -1, -1, &left, &top, &none);
        if (m_pTitle)
            m_pTitle->MoveTo(270, 460, 10);
    }
    if (m_pTitle)
        m_pTitle->Show();
}

void CodexScreen::Leave()
{
    for (RadioButton* tab : m_pTabs)
        HideInactive(tab);
    HideInactive(m_pList);
    for (RectBox* frame : m_pFrames)
        Hide(frame);
    for (GridBox* panel : m_pPanels)
        Hide(panel);
    // Without a shell root the target is -1, which matches none of the screens below, so the
    // shared data is freed.
    const int32_t target = gShellRoot ? gShellRoot->m_target : -1;
    // The carry state, bitmap names and level blocks outlive this screen only on the way to the
    // campaign map, research or the codex itself.
    if (target != kScreenCampaignMap && target != kScreenResearch && target != kScreenCodex) {
        ClearCampaignCarryState();
        FreeNamedBitmapNames();
        FreeLevelBlocks();
        ClearDisplay();
    }
    DeleteWidgets();
}

void CodexScreen::DeleteWidgets()
{
    // The selection is cleared before the list is freed, so that the global does not keep pointing
    // at an item of a deleted list.
    if (m_pList)
        gSelectedTechItem = nullptr;
    FreeWidgets(m_pTabs);
    FreeWidget(m_pList);
    FreeWidget(m_pTopExit);
    FreeWidget(m_pBottomExit);
    FreeWidgets(m_pLowerPulses);
    FreeWidget(m_pUpperPulse);
    FreeWidget(m_pBackground);
    FreeWidget(m_pBackButton);
    FreeWidget(m_pView);
    FreeWidget(m_pNameLabel);
    FreeWidget(m_pDescription);
    FreeWidgets(m_pFrames);
    FreeWidget(m_pTitle);
}

// Frees the panels, which DeleteWidgets leaves alone. The sprites are repeated here so that a call
// without DeleteWidgets before it releases them too.
void CodexScreen::Destroy()
{
    FreeWidgets(m_pPanels);
    FreeWidgets(m_pLowerPulses);
    FreeWidget(m_pUpperPulse);
    FreeWidget(m_pTopExit);
    FreeWidget(m_pBottomExit);
}

void CodexScreen::CreatePanels() { MakeTechPanels(m_pPanels, kPanelRects, false); }

// Fills only empty slots. The index i sets the id (860 to 863), the height (130, 155, 180, 205)
// and the parameter handed to SelectCodexPage, so the order of kRaceNames must match the page
// numbers.
void CodexScreen::CreateRaceTabs()
{
    for (int i = 0; i < 4; ++i) {
        if (m_pTabs[i])
            continue;
        auto* tab = new RadioButton(kTabIdBase + i, kTabGroup, 1, kRaceNames[i], 5, 140, 20, -1, -1, SelectCodexPage,
                                    uint32_t(i), nullptr, 0, nullptr);
        if (!tab)
            continue;
        tab->SetFrame(&kShellText);
        tab->SetSounds(77, 78, 0);
        tab->MoveTo(43, 130 + 25 * i, 10);
        m_pTabs[i] = tab;
    }
}

void CodexScreen::CreateExitSprites()
{
    if (!m_pTopExit)
        m_pTopExit = MakeFlipbook("topExit", kSequenceFrames, kTopExitAt.x, kTopExitAt.y, 20, true);
    if (!m_pBottomExit)
        m_pBottomExit = MakeFlipbook("bottomExit", kSequenceFrames, kBottomExitAt.x, kBottomExitAt.y, 20, true);
}

void CodexScreen::CreatePulseSprites()
{
    for (int i = 0; i < 5; ++i)
        if (!m_pLowerPulses[i])
            m_pLowerPulses[i] = MakeFlipbook("campLowerPulse", kSequenceFrames, kCodexPulseX[i], kCodexPulseY[i], 30, true);
    if (!m_pUpperPulse)
        m_pUpperPulse = MakeFlipbook("campUpperPulse", kSequenceFrames, kUpperPulseAt.x, kUpperPulseAt.y, 30, true);
}

void CodexScreen::StartPulses()
{
    for (FlipbookWidget* pulse : m_pLowerPulses)
        PlayFlipbook(pulse, -1, 1500, 1);
    PlayFlipbook(m_pUpperPulse, -1, 1500, 1);
}

// An item whose stored level is out of range still goes to the view, but with level -1. With no
// item the view is left as it is.
void CodexScreen::ShowSelectedTech()
{
    const CycleButton* item = gSelectedTechItem;
    if (item && m_pView)
        ShowTechModel(m_pView, item, UsableLevel(item), true);
    UpdateTexts();
}

// Picks the texts by the stored level. For an item whose highest level is 2, a stored -1 gives
// "TECHNOLOGY NOT OWNED", 3 gives "NO MORE UPGRADES", and 0 to 2 look up that level's own name and
// description. With no item selected the name and description keep their text.
void CodexScreen::UpdateTexts()
{
    // The label's usual place, the same as in Enter; the not-owned message moves it up into the
    // model view's area.
    int32_t nameX = 215, nameY = 190;
    if (m_pDescription)
        m_pDescription->MoveTo(210, 230, m_pDescription->m_depth);
    const CycleButton* item = gSelectedTechItem;
    if (!item)
        return;
    const int32_t stored = StoredLevel(item);
    const char* name;
    const char* description = "";
    if (stored < 0) {
        name = "TECHNOLOGY NOT OWNED";
        nameX = 240;
        nameY = 130;
    } else if (stored > item->m_highest) {
        name = "NO MORE UPGRADES";
    } else {
        const TechLevelTexts t = TechTextsOf(item, stored);
        name = OrText(t.name, "No Name");
        description = OrText(t.description, "No Description");
    }
    // Runs for an empty description too, so the previous item's text does not stay beside a
    // message such as "NO MORE UPGRADES".
    if (m_pDescription) {
        const uint32_t replace = 0, plain = 0;
        m_pDescription->AddText(description, &replace, &plain);
    }
    SetLabel(m_pNameLabel, name, nameX, nameY);
}

// Presses and releases the back button at its centre, so the key takes the same path as a mouse
// click and ends in BackToMainMenu. On the codex the key counts as taken even when the button is
// missing or hidden; on other screens it returns 0.
int CodexScreen::HandleEscape()
{
    if (!OnCodex())
        return 0;
    if (m_pBackButton && m_pBackButton->m_visible) {
        const UiRect& r = m_pBackButton->m_rect;
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        m_pBackButton->OnLButtonDown(x, y, 0, 0);
        m_pBackButton->OnLButtonUp(x, y, 0, 0);
    }
    return 1;
}

// ---- the screen table's row 20

int32_t ShellMenus::EnterCodex(ShellMenus*)
{
    if (!gCodexScreen)
        gCodexScreen = new CodexScreen;
    if (gCodexScreen)
        gCodexScreen->Enter();
    return 1;
}

int32_t ShellMenus::LeaveCodex(ShellMenus*)
{
    // The object itself stays, so EnterCodex finds it again next time.
    if (gCodexScreen)
        gCodexScreen->Leave();
    return 1;
}
