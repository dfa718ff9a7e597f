// The research page.
#include "shell/researchscreen.h"

#include "mission/campaign.h"
#include "shell/callbacks.h"
#include "shell/campaignscreen.h"
#include "shell/layout.h"
#include "shell/modelview.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/namedbitmap.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"
#include "ui/textlabel.h"
#include "ui/widget.h"
#include "units/unitstats.h"
#include "world/objects/levelblocks.h"

#include <cstdio>
#include <cstring>

// Builds the research page on entry, shows the selected technology's present and next level, and
// raises that level for campaign money. The flow runs through globals: ShowSelectedTech reads
// gSelectedTechItem and prices its next level into gPendingTechPrice, and Buy charges exactly that
// figure, so the page must be refreshed whenever the selection changes. Enter makes only the
// widgets whose pointers are null. Leave frees them but merely hides the grid panels, which live
// on until Destroy.
int32_t gPendingTechPrice = 0;
ResearchScreen* gResearchScreen = nullptr;

namespace {

constexpr uint8_t kShellText = 246, kGridColour = 240;
constexpr int32_t kGridSpacing = 10, kTabGroup = 8;
constexpr int16_t kAcceptedSound = 78, kRefusedSound = 79;
constexpr int32_t kStyleMaxed = 5;
constexpr LayoutRect kPanelRects[3] = {{37, 130, 187, 420}, {197, 40, 437, 420}, {450, 40, 610, 240}};
constexpr LayoutRect kCurrentView{207, 50, 427, 220}, kNextView{460, 50, 600, 190};
constexpr LayoutRect kDescription{207, 230, 427, 378}, kList{50, 252, 180, 382};

void PlayPageSound(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

// The label starts empty and is only placed here; SetLabel later gives it text, its final position
// and makes it visible.
TextLabel* MakeLabel(int32_t width, int32_t x, int32_t y)
{
    const int32_t left = 0, centre = -1;
    const uint8_t none = kNoFill;
    auto* label = new TextLabel("", &kShellText, 0, width, 20, &left, &centre, &none);
    if (label)
        label->MoveTo(x, y, 60);
    return label;
}

void SetLabel(TextLabel* label, const char* text, int32_t x, int32_t y)
{
    if (!label)
        return;
    const int32_t left = 0, centre = -1;
    label->MoveTo(x, y, label->m_depth);
    label->SetTextAndFit(text, &left, &centre);
    label->Show();
    label->MarkDirty();
}

ModelView* MakeView(const LayoutRect& r, int32_t wireframe)
{
    auto* view = new ModelView(r.right - r.left, r.bottom - r.top);
    if (!view)
        return nullptr;
    view->m_wireframe = wireframe;
    view->MoveTo(r.left, r.top, 8);
    return view;
}

RadioButton* MakeTab(int32_t id, const char* text, int32_t y, ControlCallback action)
{
    auto* b = new RadioButton(id, kTabGroup, 1, text, 5, 130, 20, -1, -1, action, 0, nullptr, 0, nullptr);
    if (!b)
        return nullptr;
    b->SetFrame(&kShellText);
    b->SetSounds(77, 78, 0);
    b->MoveTo(47, y, 51);
    return b;
}

}  // namespace

// Unit records win when an item has both kinds, and an item with neither gives the empty defaults.
// The level indexes the records without an upper check, so callers must keep it within the item's
// range, as ShowSelectedTech does by turning a next level past m_highest into -1.
TechLevelTexts TechTextsOf(const CycleButton* item, int32_t level)
{
    TechLevelTexts t;
    if (level < 0)
        return t;
    if (item->m_pUnitStats) {
        const UnitStats& r = item->m_pUnitStats[level];
        t = TechLevelTexts{r.m_pPrimaryText, r.m_pSecondaryText, r.m_attributes[kUnitStatResearchCost]};
    } else if (item->m_pWeaponStats) {
        const WeaponStats& r = item->m_pWeaponStats[level];
        t = TechLevelTexts{r.m_pPrimaryText, r.m_pSecondaryText, r.m_attributes[kWeaponStatResearchCost]};
    }
    return t;
}

void ShowTechModel(ModelView* view, const CycleButton* item, int32_t level, bool stills)
{
    if (!view)
        return;
    // The view is emptied before the level is checked, so a level without a model leaves a blank
    // view instead of the previous item's model.
    view->FreeModel();
    view->MarkDirty();
    if (level < 0 || level >= kCycleEntries || !item->m_pEntryA[level] || !item->m_pEntryA[level][0])
        return;
    const char* file = item->m_pEntryA[level];
    view->LoadModel(file);
    // Without stills the mouse setting is left as it was; the next-level view takes this path.
    if (!stills)
        return;
    if (strstr(file, "nofreelook")) {
        view->DisableMouse();
        view->Update(0);
    } else {
        view->EnableMouse();
    }
}

const char* OrText(const char* text, const char* fallback) { return text && *text ? text : fallback; }

void FormatTechPrice(int32_t price, char* out, size_t size)
{
    // The remainder is padded to three digits: 12005 splits into 12 and 5 and prints as 12,005,
    // not 12,5.
    if (price < 1000)
        snprintf(out, size, "COST:  %d", int(price));
    else
        snprintf(out, size, "COST:  %d,%03d", int(price / 1000), int(price % 1000));
}

RectBox* MakeTechFrame(const LayoutRect& r, int32_t margin, int32_t depth)
{
    // The margin counts on both sides of each dimension. The description rectangle is 220 by 148,
    // so with margin 1 its frame is 222 by 150 and starts at 206, 229.
    const int32_t w = r.right - r.left + 2 * margin, h = r.bottom - r.top + 2 * margin;
    const uint32_t outline = 0;
    auto* frame = new RectBox(&w, &h, &kShellText, &outline);
    if (frame)
        frame->MoveTo(r.left - margin, r.top - margin, depth);
    return frame;
}

ScrollList* MakeTechList(const LayoutRect& r)
{
    auto* list = new ScrollList(kTechListId, kListClickable | kListScrollBar | kListStick, FillTechList, kQuickSlider);
    if (list) {
        list->SetWidth(r.right - r.left);
        list->SetHeight(r.bottom - r.top);
        list->MoveTo(r.left, r.top, 10);
    }
    return list;
}

TextScrollList* MakeTechDescription(const LayoutRect& r)
{
    auto* box = new TextScrollList(-1, kListScrollBar, nullptr, kQuickSlider);
    if (box) {
        box->SetWidth(r.right - r.left);
        box->SetHeight(r.bottom - r.top);
        box->MoveTo(r.left, r.top, 60);
    }
    return box;
}

// Panels that already exist are skipped and keep their state, so this can be called on each entry.
void MakeTechPanels(GridBox* (&panels)[3], const LayoutRect (&rects)[3], bool rising)
{
    for (int i = 0; i < 3; ++i) {
        if (panels[i])
            continue;
        auto* grid = new GridBox(&kGridColour, &kGridSpacing);
        if (!grid)
            continue;
        const LayoutRect& r = rects[i];
        grid->m_rect = UiRect{r.left, r.top, r.right, r.bottom};
        // A rising panel starts with its top on its bottom edge: the first research panel begins
        // as 37, 420, 187, 420, with no height, while m_rect keeps the full size it opens to.
        grid->m_drawn = grid->m_startRect = rising ? UiRect{r.left, r.bottom, r.right, r.bottom} : grid->m_rect;
        grid->m_depth = 6;
        panels[i] = grid;
    }
}

ResearchScreen::~ResearchScreen()
{
    // Leave goes through the panels to hide them, so it runs while they still exist.
    Leave();
    Destroy();
}

void ResearchScreen::Enter()
{
    if (gCampaignScreen) {
        gCampaignScreen->ShowTabs();
        gCampaignScreen->ShowDimBackground();
        gCampaignScreen->ShowMoneyLabel();
        gCampaignScreen->LightEmitterSetB();
        gCampaignScreen->LightEmitterSetA();
    }
    if (!m_pList)
        m_pList = MakeTechList(kList);
    if (!m_pPriceLabel)
        m_pPriceLabel = MakeLabel(125, 465, 162);
    if (!m_pCurrentView)
        m_pCurrentView = MakeView(kCurrentView, 0);
    if (!m_pNextView)
        m_pNextView = MakeView(kNextView, 1);
    if (!m_pNameLabel)
        m_pNameLabel = MakeLabel(220, 212, 190);
    if (!m_pNextLabel)
        m_pNextLabel = MakeLabel(125, 465, 52);
    if (!m_pDescription)
        m_pDescription = MakeTechDescription(kDescription);
    // The first frame stands for all four, which are made here together and freed together in
    // Leave.
    if (!m_pFrames[0]) {
        m_pFrames[0] = MakeTechFrame(kCurrentView, 0, 9);
        m_pFrames[1] = MakeTechFrame(kNextView, 0, 9);
        m_pFrames[2] = MakeTechFrame(kDescription, 1, 60);
        m_pFrames[3] = MakeTechFrame(kList, 3, 10);
    }
    CreatePanels();
    CreateButtons();
    ShowActive(m_pWeaponsButton);
    ShowActive(m_pUnitsButton);
    ShowActive(m_pBuyButton);
    ShowActive(m_pList);
    if (m_pDescription) {
        m_pDescription->Activate();
        m_pDescription->Show();
    }
    for (GridBox* panel : m_pPanels)
        if (panel) {
            // CreatePanels makes the panels folded; setting both rectangles to the full one shows
            // them open at once on this page.
            panel->m_drawn = panel->m_startRect = panel->m_rect;
            panel->Show();
        }
    for (Widget* w : {static_cast<Widget*>(m_pCurrentView), static_cast<Widget*>(m_pNextView),
                      static_cast<Widget*>(m_pFrames[0]), static_cast<Widget*>(m_pFrames[1]),
                      static_cast<Widget*>(m_pFrames[2]), static_cast<Widget*>(m_pFrames[3])})
        if (w)
            w->Show();
    // The loading state is set up before the list is filled, because filling shows the first entry
    // and so can load its models. Leave releases the same state.
    BeginLevelBlocks();
    ResetNamedBitmaps();
    if (m_pUnitsButton)
        m_pUnitsButton->Check();
    // The tab number has to match the checked button before the fill: 1 is UNITS, as with
    // SelectTechTab1.
    gTechListTab = 1;
    FillTechList(m_pList, kCmdListNotify, 0);
}

void ResearchScreen::Leave()
{
    // The selection goes first, so that ShowSelectedTech and Buy find no item once the widgets are
    // being freed.
    gSelectedTechItem = nullptr;
    gPendingTechPrice = 0;
    FreeWidget(m_pWeaponsButton);
    FreeWidget(m_pUnitsButton);
    FreeWidget(m_pBuyButton);
    FreeWidget(m_pList);
    FreeWidget(m_pPriceLabel);
    FreeWidget(m_pCurrentView);
    FreeWidget(m_pNameLabel);
    FreeWidget(m_pDescription);
    FreeWidget(m_pNextView);
    FreeWidget(m_pNextLabel);
    FreeWidgets(m_pFrames);
    for (GridBox* panel : m_pPanels)
        if (panel)
            panel->Hide();
    // Names and level blocks are released after the model views are gone, the reverse of the order
    // in Enter.
    FreeNamedBitmapNames();
    FreeLevelBlocks();
}

void ResearchScreen::Destroy()
{
    FreeWidgets(m_pPanels);
}

void ResearchScreen::CreatePanels() { MakeTechPanels(m_pPanels, kPanelRects, true); }

void ResearchScreen::CreateButtons()
{
    if (!m_pWeaponsButton)
        m_pWeaponsButton = MakeTab(870, "WEAPONS", 190, SelectTechTab0);
    if (!m_pUnitsButton)
        m_pUnitsButton = MakeTab(871, "UNITS", 150, SelectTechTab1);
    if (!m_pBuyButton) {
        // Unlike the tabs, BUY is given no sounds of its own, since Buy chooses one by the
        // outcome.
        m_pBuyButton = new TextButton(-1, 1, "BUY", 6, 80, 20, -1, -1, Buy, 0, nullptr, 0, nullptr);
        if (m_pBuyButton) {
            m_pBuyButton->SetFrame(&kShellText);
            m_pBuyButton->MoveTo(484, 208, 51);
        }
    }
}

void ResearchScreen::ShowSelectedTech()
{
    const CycleButton* item = gSelectedTechItem;
    if (!item || !m_pNameLabel)
        return;
    const bool hasStats = item->m_pUnitStats || item->m_pWeaponStats;
    // A negative level means not owned, which makes the next level 0, the item's first record. An
    // item without any records counts as level 0 and shows the fallback texts.
    const int32_t level = hasStats ? TechItemLevel(item) : 0;
    int32_t next = level + 1;
    const TechLevelTexts current = TechTextsOf(item, level);
    const char* name = level < 0 ? "TECHNOLOGY NOT OWNED" : OrText(current.name, "No Name");
    const char* description = level < 0 ? "" : OrText(current.description, "No Description");
    int32_t nameX = 212, nameY = 190;
    if (level < 0) {
        nameX = 240;
        nameY = 130;
    }
    const char* nextName;
    int32_t nextY = 52, value;
    // At level 2 with a highest of 2, next is 3 and becomes -1, which empties the wireframe view,
    // and the value of 0 brings the price to 0.
    if (next > item->m_highest) {
        nextName = "UNAVAILABLE";
        nextY = 125;
        next = -1;
        value = 0;
    } else {
        const TechLevelTexts n = TechTextsOf(item, next);
        nextName = OrText(n.name, "No Name");
        value = n.value;
    }
    ShowTechModel(m_pCurrentView, item, level, true);
    ShowTechModel(m_pNextView, item, next, false);
    if (m_pDescription) {
        m_pDescription->MoveTo(207, 230, m_pDescription->m_depth);
        const uint32_t replace = 0, plain = 0;
        m_pDescription->AddText(description, &replace, &plain);
    }
    SetLabel(m_pNameLabel, name, nameX, nameY);
    SetLabel(m_pNextLabel, nextName, 465, nextY);
    // The product is taken in 64 bits and then clamped: 3 times 1,000,000,000 would not fit 32
    // bits and becomes INT32_MAX, and a negative product becomes 0.
    const int64_t wide = int64_t(item->m_priceMultiplier) * int64_t(value);
    const int32_t price = wide < 0 ? 0 : wide > INT32_MAX ? INT32_MAX : int32_t(wide);
    char text[48];
    FormatTechPrice(price, text, sizeof text);
    // SetLabel always shows its label, so a price of 0 is kept out of sight by placing it above
    // the page at -100.
    SetLabel(m_pPriceLabel, text, 465, price == 0 ? -100 : 162);
    // The clamped figure is stored, so Buy takes the same amount that the label shows.
    gPendingTechPrice = price;
}

int32_t ResearchScreen::Buy(UiObject*, int32_t, uint32_t)
{
    CycleButton* item = gSelectedTechItem;
    // An item without a stored level cannot be raised, so it is refused like a missing selection.
    if (!item || !item->m_pLevel) {
        PlayPageSound(kRefusedSound);
        return 1;
    }
    // The stored level is held to the item's range before it is raised.
    const int32_t level = TechItemLevel(item);
    if (level >= item->m_highest)
        return 1;
    // The difference is taken in 64 bits so it cannot overflow. Money equal to the price is
    // enough: 500 against 500 buys the level and leaves 0.
    if (int64_t(gCampaignMoney) - int64_t(gPendingTechPrice) >= 0) {
        PlayPageSound(kAcceptedSound);
        *item->m_pLevel = level + 1;
        // The money must be taken before ShowSelectedTech runs, because that call replaces
        // gPendingTechPrice with the price of the following level.
        gCampaignMoney -= gPendingTechPrice;
        // The style changes on the purchase that reaches the top, for example from level 1 to 2
        // with a highest of 2.
        if (level + 1 >= item->m_highest)
            item->SetStyle(kStyleMaxed);
        if (gResearchScreen)
            gResearchScreen->ShowSelectedTech();
        if (gCampaignScreen)
            gCampaignScreen->UpdateMoneyLabel();
    } else {
        PlayPageSound(kRefusedSound);
    }
    return 1;
}

// ---- the screen table's row 38

int32_t ShellMenus::EnterResearch(ShellMenus*)
{
    if (gResearchScreen)
        gResearchScreen->Enter();
    // The nonzero result tells ScreenStack::Run that this entry is finished, even when there is no
    // page object.
    return 1;
}

int32_t ShellMenus::LeaveResearch(ShellMenus*)
{
    if (gResearchScreen)
        gResearchScreen->Leave();
    return 1;
}
