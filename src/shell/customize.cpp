// The loadout panel.
#include "shell/customize.h"

#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

namespace {

// Makes the loadout panel's widgets and lays them out in one of two ways, single player or
// network. Show is the way in: it frees the old widgets, picks the layout from the previous
// screen, then calls Build, Layout and the show helpers in that order. Hide only hides the
// widgets, which stay until Free, the next Show or the destructor. The tech-credit labels that the
// panel places, shows and hides belong to gShellMenus, and Free leaves them alone.
constexpr int32_t kIdBase = 240;
constexpr int32_t kTabGroup = 55;
constexpr uint8_t kFrameColour = 245;
constexpr int32_t kDepth = 51;
constexpr int32_t kCellWidth = 90, kListHeight = 105;
constexpr int32_t kWidePanelLeft = 25;
// Off and on pictures in pairs, up first. MakeArrow takes the index of a pair's first picture, so
// 0 gives the up arrow and 2 the down arrow.
constexpr const char* kArrowImages[4] = {
    "media\\dibs\\customize\\upArrowOff.bmp", "media\\dibs\\customize\\upArrowOn.bmp",
    "media\\dibs\\customize\\downArrowOff.bmp", "media\\dibs\\customize\\downArrowOn.bmp"};

// The single-player layout: the buttons' column and the tabs' row.
constexpr int32_t kButtonX = 393, kButtonY[3] = {360, 390, 420}, kButtonWidth = 120;
constexpr int32_t kTabX[kCustomizeTabs] = {45, 175, 265, 395}, kTabY = 160;
constexpr int32_t kTabWidth[kCustomizeTabs] = {120, 80, 120, 100}, kTabHeight = 20;
// The network game set-up's: its button column runs from x 469 to 612; every place 60 higher.
constexpr int32_t kNetRaise = 60;
// The width works out at 137, so a button at x 474 ends at 611, just inside the column. These
// heights are taken before the raise: OK is placed at 377 - 60 = 317.
constexpr int32_t kNetButtonX = 474, kNetButtonY[3] = {377, 405, 435}, kNetButtonWidth = 612 - 469 - 6;
constexpr int32_t kNetTabX[kCustomizeTabs] = {45, 199, 45, 199}, kNetTabY[kCustomizeTabs] = {136, 136, 169, 169};
constexpr int32_t kNetTabWidth = 132, kNetTabHeight = 22;

// Without a shell root the result is -1, which matches none of the screens compared here.
int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }
int32_t PreviousScreen() { return gShellRoot ? gShellRoot->m_previous : -1; }

// Sends a press and a release at the same point, so the control goes through its own mouse
// handling, just as when the player clicks it.
void ClickCentre(Control* c)
{
    const UiRect& r = c->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    c->OnLButtonDown(x, y, 0, 0);
    c->OnLButtonUp(x, y, 0, 0);
}

// The arrow has no callback; it sends kCmdScrollDown to the widget with id kTechListId, with the
// direction as the argument. The cast carries -1 through as 0xFFFFFFFF.
Button* MakeArrow(int32_t id, int first, int32_t direction)
{
    auto* arrow = new Button(id, kArrowImages[first], kArrowImages[first + 1], kArrowImages[first + 1], nullptr,
                             kTechListId, kCmdScrollDown, uint32_t(direction), -1, 0);
    arrow->SetImagesKeyColour(kNoFill);
    arrow->SetImagesDrawMode(kDrawKeyed);
    return arrow;
}

}  // namespace

CustomizePanel::~CustomizePanel() { Free(); }

int32_t CustomizePanel::Build(int32_t counter)
{
    // The list stands for the whole panel: while it exists nothing is built and the counter comes
    // back unchanged.
    if (m_pList)
        return counter;
    CreateScrollArrows();
    // Three cells make a list 270 wide in the network layout, five make one 450 wide in the
    // single-player layout.
    const int32_t cells = m_multiplayer ? 3 : 5;
    m_pList = new SmoothScrollList(kTechListId, 0, FillTechList);
    m_pList->SetWidth(cells * kCellWidth);
    m_pList->SetHeight(kListHeight);
    // The ids follow the order of creation. From counter 0 the arrows get 240 and 241; then the
    // single-player layout gives 242 and 243 to its buttons and 244 to 247 to its tabs, and
    // returns 8. The network layout has one button more, so its tabs are 245 to 248 and it returns
    // 9.
    m_pUpArrow = MakeArrow(kIdBase + counter++, 0, 1);
    m_pDownArrow = MakeArrow(kIdBase + counter++, 2, -1);
    const char* labels[3] = {"OK", "AUTOBUY", "CANCEL"};
    ControlCallback actions[3] = {CustomizeOk, BuyTechButton, CustomizeBack};
    // In the single-player layout m_pButtons[2] stays null, which the loops over the buttons must
    // allow for.
    const int buttons = m_multiplayer ? 3 : 2;
    for (int i = 0; i < buttons; ++i) {
        const int32_t width = m_multiplayer ? kNetButtonWidth : kButtonWidth;
        auto* b = new TextButton(kIdBase + counter++, 2, labels[i], 6, width, 20, -1, -1, actions[i], 0, nullptr, 0,
                                 nullptr);
        b->SetFrame(&kFrameColour);
        b->SetSounds(77, 78, 0);
        if (m_multiplayer)
            b->MoveTo(kNetButtonX, kNetButtonY[i] - kNetRaise, kDepth);
        else
            b->MoveTo(kButtonX, kButtonY[i], kDepth);
        m_pButtons[i] = b;
    }
    const char* tabs[kCustomizeTabs] = {"WEAPONS", "UNITS", "SUPPORT", "CONFIG"};
    ControlCallback tabActions[kCustomizeTabs] = {SelectTechTab0, SelectTechTab1, SelectTechTab2, SelectTechTab3};
    for (int i = 0; i < kCustomizeTabs; ++i) {
        const int32_t width = m_multiplayer ? kNetTabWidth : kTabWidth[i];
        const int32_t height = m_multiplayer ? kNetTabHeight : kTabHeight;
        auto* tab = new RadioButton(kIdBase + counter++, kTabGroup, 2, tabs[i], 6, width, height, -1, -1,
                                    tabActions[i], 0, nullptr, 0, nullptr);
        tab->SetFrame(&kFrameColour);
        tab->SetSounds(90, 90, 0);
        if (m_multiplayer)
            tab->MoveTo(kNetTabX[i], kNetTabY[i] - kNetRaise, kDepth);
        else
            tab->MoveTo(kTabX[i], kTabY, kDepth);
        m_pTabs[i] = tab;
    }
    return counter;
}

// Show depends on the list pointer being null afterwards, because Build does nothing while it is
// set.
void CustomizePanel::Free()
{
    FreeWidget(m_pList);
    for (TextButton*& b : m_pButtons)
        FreeWidget(b);
    for (RadioButton*& tab : m_pTabs)
        FreeWidget(tab);
    FreeWidget(m_pUpArrow);
    FreeWidget(m_pDownArrow);
}

void CustomizePanel::Show()
{
    Free();
    // Must be set before Build, which reads it for every size and place. It depends on the screen
    // the player came from, not on the one now shown.
    m_multiplayer = PreviousScreen() == kScreenNetSetup ? 1 : 0;
    Build(0);
    Layout();
    ShowActive(m_pList);
    ShowActive(m_pButtons[0]);
    ShowActive(m_pButtons[1]);
    for (RadioButton* tab : m_pTabs)
        ShowActive(tab);
    if (gShellMenus)
        for (TextButton* label : gShellMenus->m_pTechCreditLabels)
            if (label)
                label->Show();
    ShowActive(m_pUpArrow);
    ShowActive(m_pDownArrow);
}

void CustomizePanel::Hide()
{
    HideInactive(m_pList);
    for (TextButton* b : m_pButtons)
        HideInactive(b);
    for (RadioButton* tab : m_pTabs)
        HideInactive(tab);
    HideInactive(m_pUpArrow);
    HideInactive(m_pDownArrow);
    if (gShellMenus)
        for (TextButton* label : gShellMenus->m_pTechCreditLabels)
            if (label)
                label->Hide();
}

void CustomizePanel::Layout()
{
    // The first tab's lower edge is the base for every height here, so the tabs must have been
    // built and placed first.
    if (!m_pList || !m_pTabs[0])
        return;
    const int32_t x0 = kWidePanelLeft, y = m_pTabs[0]->m_rect.bottom;
    const int32_t listX = x0 + 20, listY = y + 10;
    m_pList->MoveTo(listX, listY, kDepth);
    // Read after the list has been moved, because the arrows stand 10 to the right of its new
    // edge.
    const int32_t arrowX = m_pList->m_rect.right + 10;
    if (m_pUpArrow)
        m_pUpArrow->MoveTo(arrowX, listY + 4, kDepth);
    // For a tab ending at y 180 the list starts at 190, and 105 * 3 / 4 is 78 in whole numbers, so
    // the down arrow stands at 268 and the up arrow at 194.
    if (m_pDownArrow)
        m_pDownArrow->MoveTo(arrowX, listY + kListHeight * 3 / 4, kDepth);
    if (gShellMenus) {
        TextButton* const* labels = gShellMenus->m_pTechCreditLabels;
        if (labels[0])
            labels[0]->MoveTo(x0 + 30, y + 130, kDepth);
        if (labels[1])
            labels[1]->MoveTo(x0 + 30, y + 150, kDepth);
    }
}

// The click runs the tab's own action, and only then is OnItemChosen called with 0, so the choice
// applies to the list as the first tab left it.
void CustomizePanel::SelectFirstTab()
{
    if (m_pTabs[0])
        ClickCentre(m_pTabs[0]);
    if (m_pList)
        m_pList->OnItemChosen(0);
}

int CustomizePanel::OnBack()
{
    const int32_t screen = CurrentScreen();
    if ((screen != kScreenNetCustomize && screen != kScreenCustomize) || !m_pList || !m_pList->m_visible)
        return 0;
    ClickCentre(m_pList);
    return 1;
}
