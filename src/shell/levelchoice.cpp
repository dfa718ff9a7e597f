// The screens that prepare a single-player mission: the level choice (row 10), with the
// level list, the chosen level's description, ratings and tech credits, START, CUSTOMIZE
// and the level folder; the customize screen (row 11) with the loadout panel and its hidden
// entry; and the load screen (row 12) with the scenario and campaign saves.
#include "shell/shellmenus.h"

#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/customize.h"
#include "shell/layout.h"
#include "shell/levellists.h"
#include "shell/profile.h"
#include "shell/screentable.h"
#include "shell/shellkeys.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/flipbook.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr uint8_t kFrameColour = 245;
constexpr uint8_t kListFrameColour = 243;
constexpr uint32_t kMenuMusicFadeMs = 2500;
// Indexes into kMenuRects. Both panels span 150 to 450 and end at x 575, but the sub-screen panel
// starts at 355 and the wide one at 25.
constexpr int kSubPanel = 5, kWidePanel = 7;
constexpr int32_t kSflListId = 674, kSaveListId = 673;
constexpr int32_t kNameEntryId = 840;
constexpr uint8_t kEnterKey = 13, kTabKey = 9;

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }
int32_t PreviousScreen() { return gShellRoot ? gShellRoot->m_previous : -1; }
int32_t TargetScreen() { return gShellRoot ? gShellRoot->m_target : -1; }
// The ring entry before the top one. Adding kScreenRing - 1 instead of subtracting 1 keeps the
// index from going negative: a top of 0 wraps to the last slot.
int32_t FunctionRunBefore() { return gScreenStack.m_entries[(gScreenStack.m_top + kScreenRing - 1) % kScreenRing].id; }

bool FromDebrief(int32_t previous)
{
    return previous == kScreenDebrief || previous == kScreenDebriefDetails || previous == kScreenDebriefStats;
}

// A press and release in the middle of a list's entry, as a click on it would give.
void ClickListEntry(ScrollList* list, Control* entry)
{
    // The rectangle is read at the time of the call, so an entry that needs scrolling must be
    // scrolled first, as EnterLevelChoice does.
    const UiRect& r = entry->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    list->OnLButtonDown(x, y, 0, 0);
    list->OnLButtonUp(x, y, 0, 0);
}

void ReplaceText(TextScrollList* list, const char* text)
{
    if (!list)
        return;
    const uint32_t replace = 0, plain = 0;
    list->AddText(text, &replace, &plain);
}

void SetEnabled(Control* c, bool enabled)
{
    if (c)
        c->SetState(enabled ? kControlNormal : kControlDisabled);
}

// The hidden entry's text: what the player typed, kept between showings.
char gNameEntryText[kTextEntrySize] = "";

int CheckNameEntry(TextEntry* entry, int, uint32_t)
{
    // Copied out before the check runs, so the typed text is kept whatever the check does with the
    // entry; ToggleNameEntry puts it back at the next showing.
    if (entry)
        entry->GetText(gNameEntryText, sizeof gNameEntryText);
    return CheckEnteredCode(entry);
}

void Slide(FlipbookWidget* book, AnimFinishFn done)
{
    if (!book)
        return;
    const int32_t count = 14, forwards = 1;
    const uint32_t ms = 1500, hold = 0;
    book->Show();
    book->StartAnimation(&count, &ms, &forwards, &hold, done);
}

// The caller owns the list: EnterLoadGame keeps both in members that FreeLoadGame deletes. The
// width comes from the sub-screen panel, 575 - 355 - 20 = 200 pixels.
ScrollList* MakeSaveList(int32_t id, ScrollListNotify fill, int32_t x, int32_t y)
{
    const LayoutRect& panel = kMenuRects[kSubPanel];
    auto* list = new ScrollList(id, kListHoverTracking | kListClickable | kListScrollBar | kListStick, fill,
                                kQuickSlider);
    list->SetWidth(panel.right - panel.left - 20);
    list->SetHeight(70);
    list->SetFrameColour(&kListFrameColour);
    list->MoveTo(x, y, 11);
    ShowActive(list);
    list->OnItemChosen(0);
    return list;
}

}  // namespace

// ---- the level choice

int32_t ShellMenus::EnterLevelChoice(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // There are three ways in. From customize the session and the level list still stand; from a
    // debriefing the frames have to slide in again; from anywhere else the sub-menu frames open at
    // once.
    const int32_t previous = PreviousScreen();
    const bool fromDebrief = FromDebrief(previous);
    const bool fromCustomize = previous == kScreenCustomize;
    if (fromCustomize) {
        // LeaveCustomize emptied the list, so the description is put back from the global text.
        ReplaceText(menus->m_pDescriptionList, gMissionDescription);
    } else {
        if (menus->m_pBackground)
            menus->m_pBackground->Show();
        if (!fromDebrief) {
            menus->OpenSubMenuFrames(0, 0);
        } else {
            FadeToCdTrack(0, kMenuMusicFadeMs);
            // The slide-in is left to a timer callback, which removes itself on its first call.
            if (gUiDispatcher)
                gUiDispatcher->AddTimer(ReturnToLevelChoice, 0);
        }
        menus->HideSoloEntries();
        ClearCampaignCarryState();
        BeginLocalSession();
        // LeaveLevelChoice reads this to decide whether to spend the credits itself. It is not
        // cleared on the way back from customize, so a confirmed loadout survives the return.
        gLoadoutConfirmed = 0;
    }
    // Back from customize too: there the list stood under the loadout panel.
    if (TextScrollList* d = menus->m_pDescriptionList) {
        // The position is (265, 170), from which the ratings and credit lines below are also
        // measured.
        d->MoveTo(kLevelChoiceX[4], kLevelChoiceY[4], 10);
        d->SetFrameColour(&kFrameColour);
    }
    // Skipped after customize, because a refill would lose the level the player had picked.
    if (!fromCustomize && menus->m_pLevelList) {
        FillLevelList(menus->m_pLevelList, 0, gLevelTypeFilter);
        const char* last = gProfile ? gProfile->lastLevel : nullptr;
        // The profile's last level is found by an exact match on the entry's text. Without a match
        // the list stays as FillLevelList left it.
        if (last && last[0])
            for (Control* item = menus->m_pLevelList->m_pFirstItem; item; item = item->m_pNextItem) {
                const char* text = GetItemText(static_cast<Button*>(item));
                if (text && strcmp(text, last) == 0) {
                    // Scrolling comes before the click, since the click is aimed at the entry's
                    // current rectangle.
                    menus->m_pLevelList->ScrollBy(item);
                    ClickListEntry(menus->m_pLevelList, item);
                    break;
                }
            }
    }
    // Under the description: the two ratings (a caption and its value on a line), then the
    // two credit lines, above the buttons.
    const int32_t left = kLevelChoiceX[4], top = kLevelChoiceY[4] + 96;
    // The remainder picks the column and the quotient the line. With left 265 and top 170 + 96 =
    // 266, label 0 stands at (265, 266), label 1 at (385, 266) and label 3 at (385, 281).
    for (int i = 0; i < 4; ++i)
        if (menus->m_pRatingLabels[i])
            menus->m_pRatingLabels[i]->MoveTo(left + (i % 2) * 120, top + (i / 2) * 15, 10);
    // The credit lines fall at y 298 and 313, which keeps them above the first button at 330.
    for (int i = 0; i < 2; ++i)
        if (menus->m_pTechCreditLabels[i])
            menus->m_pTechCreditLabels[i]->MoveTo(left, top + 32 + 15 * i, 10);
    menus->ShowTechCredits();
    menus->ShowRatings(ComputeCampaignRating(), ComputeMissionDifficulty());
    gPendingSaveName[0] = '\0';
    // After a debriefing the title and the BACK button wait for ShowLevelChoice, which adds them
    // once it finds a debriefing entry in the screen ring.
    if (!fromDebrief) {
        ShowActive(menus->m_pTitleButton);
        menus->SetTitleText("DEMO");
        menus->CreateBackButton();
    }
    return 1;
}

void ShellMenus::ShowLevelChoice()
{
    // The level choice takes the wide panel.
    ResizeLargeFrame(kMenuRects[kWidePanel], nullptr);
    for (TextButton* b : m_pLevelButtons)
        ShowActive(b);
    if (m_pLevelList) {
        m_pLevelList->MoveTo(kLevelChoiceX[3], kLevelChoiceY[3], 10);
        m_pLevelList->SetFrameColour(&kFrameColour);
        ShowActive(m_pLevelList);
        // With no level in the list there is nothing to start, so START is disabled;
        // RefreshLevelChoice enables it again when a refill finds one.
        if (!m_pLevelList->m_pFirstItem)
            SetEnabled(m_pLevelButtons[0], false);
    }
    ShowActive(m_pDescriptionList);
    for (TextLabel* label : m_pRatingLabels)
        if (label)
            label->Show();
    for (TextButton* label : m_pTechCreditLabels)
        if (label)
            label->Show();
    const int32_t before = FunctionRunBefore();
    // The ring is compared with each debriefing screen's number plus one, not with the screen
    // number itself. This is the other half of the fromDebrief case in EnterLevelChoice.
    if (before == kScreenDebrief + 1 || before == kScreenDebriefStats + 1 || before == kScreenDebriefDetails + 1) {
        ShowActive(m_pTitleButton);
        SetTitleText("DEMO");
        CreateBackButton();
    }
}

void ShellMenus::RefreshLevelChoice(int32_t custom)
{
    // The refill is only for a list on show; the button's label further down is updated either
    // way.
    if (m_pLevelList && m_pLevelList->m_visible) {
        FillLevelList(m_pLevelList, 0, gLevelTypeFilter);
        // A refill drops the old choice, so the first entry is clicked in its place. With an empty
        // list no click can replace the description, so both the global text and the shown text
        // are emptied by hand.
        if (Control* first = m_pLevelList->m_pFirstItem) {
            SetEnabled(m_pLevelButtons[0], true);
            ClickListEntry(m_pLevelList, first);
        } else {
            SetEnabled(m_pLevelButtons[0], false);
            gMissionDescription[0] = '\0';
            ReplaceText(m_pDescriptionList, "");
        }
    }
    if (m_pLevelButtons[2])
        m_pLevelButtons[2]->SetLabel(ShellString(custom ? 8 : 7));
}

int32_t ShellMenus::ReturnToLevelChoice(int32_t, int32_t, uint32_t)
{
    // Removed before the null test, so the callback runs once even when the menus are gone.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(ReturnToLevelChoice);
    ShellMenus* menus = gShellMenus;
    if (!menus)
        return 1;
    Slide(menus->m_pUpperS, nullptr);
    Slide(menus->m_pLowerS, nullptr);
    Slide(menus->m_pMediumD[0], nullptr);
    // Only the last of the four slides carries the finish callback, so the menu frames are set
    // going once and not four times.
    Slide(menus->m_pLargeD, AnimateMenuFramesCallback);
    return 1;
}

void ShellMenus::SetDescriptionListSize()
{
    if (!m_pDescriptionList)
        return;
    // At its level choice position of (265, 170) the list ends at x 555, inside the wide panel's
    // 575, and at y 260, just above the ratings at 266.
    m_pDescriptionList->SetWidth(290);
    m_pDescriptionList->SetHeight(90);
    m_pDescriptionList->SetFrameColour(&kListFrameColour);
}

int32_t ShellMenus::LeaveLevelChoice(ShellMenus* menus)
{
    const int32_t target = TargetScreen();
    const bool starting = target == kScreenStartGame, toCustomize = target == kScreenCustomize;
    // Starting a mission and opening customize both still need the local session and the chosen
    // folder. Any other target ends the session and puts the folder, the button's label and the
    // all-levels flag back to their defaults.
    if (!starting && !toCustomize) {
        EndLocalSession();
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        if (menus && menus->m_pLevelButtons[2])
            menus->m_pLevelButtons[2]->SetLabel(ShellString(7));
        gAllLevels = 0;
    }
    // Starting without the loadout's OK spends what is left on the default levels.
    if (starting && !gLoadoutConfirmed)
        BuyTechLevels(&gTechCreditsLeft);
    if (!menus)
        return 1;
    // Going back restores the main menu's title and narrow panel, and starting hides the menu's
    // scenery. For customize neither is done, so the frames stay up around the loadout panel.
    if (!starting && !toCustomize) {
        menus->SetTitleText(kMainMenuTitle);
        menus->ResizeLargeFrame(kMenuRects[kSubPanel], nullptr);
        menus->AnimateMenuFrames(0);
    } else if (starting) {
        menus->HideScreenWidgets();
    }
    for (TextButton* b : menus->m_pLevelButtons)
        HideInactive(b);
    HideInactive(menus->m_pLevelList);
    if (menus->m_pDescriptionList)
        menus->m_pDescriptionList->Hide();
    for (TextLabel* label : menus->m_pRatingLabels)
        if (label)
            label->Hide();
    for (TextButton* label : menus->m_pTechCreditLabels)
        if (label)
            label->Hide();
    return 1;
}

void ShellMenus::HideScreenWidgets()
{
    // Everything here is hidden and nothing deleted, so the menus can show the same widgets again
    // later. Both a mission start and the load screen's way out to certain screens use it.
    if (m_pBackground)
        m_pBackground->Hide();
    for (FlipbookWidget* book : m_pMediumD)
        if (book)
            book->Hide();
    // The list holds copies of the four pointers, which is enough for hiding; setting book to null
    // here would not change the members.
    for (FlipbookWidget* book : {m_pLargeD, m_pUpperS, m_pLowerS, m_pExitThingy})
        if (book)
            book->Hide();
    for (FlipbookWidget* book : m_pScreens)
        if (book)
            book->Hide();
    for (FlipbookWidget* book : m_pSteam)
        if (book)
            book->Hide();
    for (int i = 0; i < kMenuPulses; ++i) {
        if (m_pUpperPulses[i])
            m_pUpperPulses[i]->Hide();
        if (m_pLowerPulses[i])
            m_pLowerPulses[i]->Hide();
    }
    for (GridBox* frame : m_pFrames)
        if (frame)
            frame->Hide();
}

// ---- customize

int32_t ShellMenus::EnterCustomize(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // Customize builds on the level choice's state (session, chosen level, description), so that
    // is set up first when the player did not come from there.
    if (PreviousScreen() != kScreenLevelChoice)
        EnterLevelChoice(menus);
    if (TextScrollList* d = menus->m_pDescriptionList) {
        // The description list is shared with the level choice: it is moved under the loadout
        // panel here, and EnterLevelChoice moves it back.
        d->MoveTo(55, 350, 10);
        d->SetFrameColour(&kFrameColour);
        ShowActive(d);
    }
    if (CustomizePanel* panel = menus->m_pCustomizePanel) {
        panel->Show();
        panel->SelectFirstTab();
    }
    menus->SetTitleText("CUSTOMIZE");
    menus->CreateBackButton();
    return 1;
}

int32_t ShellMenus::LeaveCustomize(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // ToggleNameEntry does nothing unless customize is the current screen, so closing the entry
    // this way relies on m_current not having changed yet.
    if (menus->m_pNameEntry && menus->m_pNameEntry->m_visible)
        menus->ToggleNameEntry();
    if (menus->m_pDescriptionList) {
        menus->m_pDescriptionList->Hide();
        ReplaceText(menus->m_pDescriptionList, "");
    }
    for (TextLabel* label : menus->m_pRatingLabels)
        if (label)
            label->Hide();
    if (menus->m_pCustomizePanel)
        menus->m_pCustomizePanel->Hide();
    // LeaveLevelChoice hid the list and the buttons on the way here, and EnterLevelChoice does not
    // show them again itself, so they are brought back now.
    menus->ShowLevelChoice();
    return 1;
}

void ShellMenus::ToggleNameEntry()
{
    if (CurrentScreen() != kScreenCustomize)
        return;
    // Made on first use and then kept, so later calls only show or hide it.
    if (!m_pNameEntry) {
        const int font = 1;
        const int32_t x = 0, y = 0, width = 200, height = 16;
        m_pNameEntry = new TextEntry(kNameEntryId, &font, gNameEntryText, &x, &y, &width, &height);
        if (!m_pNameEntry)
            return;
        m_pNameEntry->MoveTo(223, 320, 20);
        m_pNameEntry->AddKeyCommand(kEnterKey, CheckNameEntry);
        m_pNameEntry->AddKeyCommand(kTabKey, CheckNameEntry);
    }
    m_pNameEntry->SetText(gNameEntryText);
    // Visibility is the toggle's only state. The entry is shown before editing begins, and editing
    // ends before it is hidden.
    if (!m_pNameEntry->m_visible) {
        ShowActive(m_pNameEntry);
        m_pNameEntry->BeginEdit();
    } else {
        m_pNameEntry->EndEdit();
        HideInactive(m_pNameEntry);
    }
}

// ---- the load screen

int32_t ShellMenus::EnterLoadGame(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->HideSoloEntries();
    menus->CreateBackButton();
    // Frees whatever an earlier visit left, since the pointers are overwritten below.
    menus->FreeLoadGame();
    menus->m_pSflList = MakeSaveList(kSflListId, FillSflList, kLoadGameListX[0], kLoadGameListY[0]);
    // 160 + 100 gives y 260, the same as kLoadGameListY[1], which places this list's label.
    menus->m_pSaveList = MakeSaveList(kSaveListId, FillSaveList, kLoadGameListX[1], kLoadGameListY[0] + 100);
    const char* labels[2] = {"SCENARIO GAMES", "CAMPAIGN GAMES"};
    const uint8_t text = 246, none = kNoFill;
    const int32_t at = 0;
    for (int i = 0; i < 2; ++i) {
        auto* label = new TextLabel(labels[i], &text, 1, -1, -1, &at, &at, &none);
        // Each label sits 15 pixels above its list, at y 145 and 245.
        label->MoveTo(kLoadGameListX[i], kLoadGameListY[i] - 15, 11);
        label->Show();
        menus->m_pLoadLabels[i] = label;
    }
    const LayoutRect& panel = kMenuRects[kSubPanel];
    const char* buttons[2] = {"DELETE", ShellString(5)};
    ControlCallback actions[2] = {OnDeleteButton, OnLoadButton};
    for (int i = 0; i < 2; ++i) {
        auto* b = new TextButton(-1, 1, buttons[i], 6, panel.right - panel.left - 15, 22, -1, -1, actions[i], 0,
                                 nullptr, 0, nullptr);
        b->SetFrame(&kFrameColour);
        b->SetSounds(77, -1, 0);
        // The buttons use entries 2 and 3 of the position tables: DELETE at (365, 375) and the
        // load button at (365, 425).
        b->MoveTo(kLoadGameX[2 + i], kLoadGameY[2 + i], 10);
        ShowActive(b);
        menus->m_pLoadButtons[i] = b;
    }
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(LoadScreenKey, 0);
    return 1;
}

int32_t ShellMenus::LeaveLoadGame(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // Takes the place of the BACK button that EnterLoadGame put up.
    menus->CreateExitButton();
    menus->FreeLoadGame();
    if (gUiDispatcher)
        gUiDispatcher->ClearScreenHandler(0);
    // Two destinations do not keep the main menu behind them, so its title, column, logo and
    // scenery are hidden for these; otherwise they stay up.
    const int32_t next = gScreenStack.Current();
    if (next == kScreenCampaignMap - 1 || next == kScreenCodex - 1) {
        HideInactive(menus->m_pTitleButton);
        menus->HideMenuColumn(0, 1);
        HideInactive(menus->m_pLogoButton);
        menus->HideScreenWidgets();
    }
    return 1;
}

void ShellMenus::FreeLoadGame()
{
    // Called on both enter and leave. Deleting null does nothing and each pointer is nulled after
    // its delete, so a repeated call does no harm to the lists.
    delete m_pSflList;
    m_pSflList = nullptr;
    delete m_pSaveList;
    m_pSaveList = nullptr;
    FreeWidgets(m_pLoadLabels);
    FreeWidgets(m_pLoadButtons);
}
