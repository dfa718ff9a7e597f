// The load and save pages of the pause menus and the campaign screens.
#include "player/loadsavemenu.h"

#include "host/hostfile.h"
#include "mission/campaign.h"
#include "mission/campaignmap.h"
#include "mission/campaignsave.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "platform/filelist.h"
#include "platform/gameclock.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "shell/msgbox.h"
#include "shell/screens.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/widget.h"
#include "world/sides/humanplayer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

int32_t gLoadSaveOnCampaignScreen = 0;
ScrollList* gLoadList = nullptr;
Button* gLoadButton = nullptr;
Button* gLoadCancel = nullptr;
const char* gLoadChosenName = nullptr;
TextEntry* gSaveNameEntry = nullptr;
ScrollList* gSaveList = nullptr;
Button* gSaveButton = nullptr;
Button* gSaveCancel = nullptr;
TextLabel* gLoadSaveTitle = nullptr;

namespace {

constexpr const char* kListThumb = "media\\dibs\\mainmenu\\quickslider.bmp";
constexpr uint32_t kListFlags = 15;   // hover, clickable, scroll bar, sticky
constexpr uint8_t kFrameColour = 246;
constexpr int32_t kTitleBand = 20;   // the panel's band above the list, where the title stands
constexpr int32_t kPathSize = 128;
constexpr int32_t kRefusedSound = 79;
// The characters the name entry swallows (Tab among them); Enter saves.
constexpr char kSwallowed[] = {9, '.', '\\', '/', '*', '?', '"', '<', '>', '|', ':', '(', ')'};

// Where the pages stand, fixed when a page is built: the campaign screen's content rectangle
// or the pause panel.
struct Place {
    bool campaign;
    int32_t left, top, right, bottom;
};
Place sLoadPlace{}, sSavePlace{};

// The names of the page built last; the items keep their own copies.
char* sNames[kFileListMax];
char sNameBuffer[kFileListBufferSize];

// The name a save asked about while the overwrite question is open.
char sPendingSaveName[kSaveNameLength + 1];

Place CurrentPlace()
{
    if (gLoadSaveOnCampaignScreen && gCampaignScreen) {
        const LayoutRect& r = kCampaignTextPanel;
        return Place{true, r.left, r.top, r.right, r.bottom};
    }
    const PauseMenuLayout& l = PauseLayout();
    return Place{false, l.left, l.top, l.right, l.bottom};
}

// The extension of the saves the page lists and writes in this place.
const char* SaveExtension(const Place& place) { return place.campaign || gCampaignGame ? ".sav" : ".sfl"; }

// "saves\<name><extension>" (or "grids\<name>.bws" for a test script) into out; false when it
// does not fit. A listed name is plain (IsListableSaveName).
bool MakePath(const char* folder, const char* name, const char* extension, char* out, size_t size)
{
    const int n = snprintf(out, size, "%s\\%s%s", folder, name, extension);
    return n > 0 && size_t(n) < size;
}

int FillList(ScrollList* list, bool loadPage, const Place& place, ControlCallback onItem)
{
    char pattern[32];
    const char* extension;
    // The test scripts are levels for the campaign screen's load; in a mission only saves load.
    if (loadPage && gTestScript && place.campaign) {
        snprintf(pattern, sizeof pattern, "%s\\*.bws", "grids");
        extension = ".bws";
    } else {
        extension = SaveExtension(place);
        snprintf(pattern, sizeof pattern, "saves\\*%s", extension);
    }
    const int count = ListSaveNames(pattern, extension, sNames, sNameBuffer);
    const int font = place.campaign ? 1 : PauseLayout().fontIndex;
    for (int i = 0; i < count; ++i)
        list->AddItemBelow(
            new TextButton(-1, font, sNames[i], 5, list->GetItemWidth(), -1, -1, -1, onItem, 0, nullptr, 0, nullptr));
    return count;
}

ScrollList* MakeList(bool loadPage, const Place& place, ControlCallback onItem)
{
    auto* list = new ScrollList(-1, kListFlags, nullptr, kListThumb);
    list->SetFrameColour(&kFrameColour);
    if (place.campaign) {
        list->SetWidth(place.right - place.left - 20);
        list->SetHeight(place.bottom - place.top - (loadPage ? 50 : 70));
        list->MoveTo(place.left + 10, place.top + 20, 12);
    } else {
        // In the panel: as wide as a row button, down to the entry (save) or the buttons.
        const PauseMenuLayout& l = PauseLayout();
        const int32_t buttonsTop = place.bottom - l.unit - l.buttonHeight;
        const int32_t bottom = buttonsTop - l.unit - (loadPage ? 0 : l.buttonHeight + l.unit);
        list->SetWidth(l.buttonWidth);
        list->SetHeight(bottom - (place.top + 20));
        list->MoveTo(place.left + l.unit, place.top + 20, 12);
    }
    FillList(list, loadPage, place, onItem);
    return list;
}

// LOAD or SAVE (at the left) and CANCEL (at the right) along the foot.
void MakeButtons(const Place& place, const char* action, ControlCallback onAction, ControlCallback onCancel,
                 Button** actionButton, Button** cancelButton)
{
    int32_t font = 1, actionWidth = 60, cancelWidth = 90, height = 20, y = place.bottom - 20;
    int32_t actionX = place.left + 50, cancelX = -1;
    if (!place.campaign) {
        const PauseMenuLayout& l = PauseLayout();
        font = l.fontIndex;
        height = l.buttonHeight;
        actionWidth = cancelWidth = (l.buttonWidth - l.unit) / 2;
        y = place.bottom - l.unit - l.buttonHeight;
        actionX = place.left + l.unit;
        cancelX = place.right - l.unit - cancelWidth;
    }
    auto make = [&](const char* text, int32_t width, ControlCallback callback, int32_t sound, int32_t x) {
        auto* button = new TextButton(-1, font, text, 2, width, height, -1, -1, callback, 0, nullptr, 0, nullptr);
        button->SetFrame(&kFrameColour);
        button->SetSounds(-1, sound, 0);
        button->MoveTo(x, y, 1001);
        return button;
    };
    *actionButton = make(action, actionWidth, onAction, 73, actionX);
    // On the campaign screen CANCEL stands 170 pixels right of the other's right edge.
    *cancelButton = make("CANCEL", cancelWidth, onCancel, 74, cancelX >= 0 ? cancelX : (*actionButton)->m_rect.right + 170);
}

// In the pause panel the page's name stands above its list, centred in the panel; on the
// campaign screen the screen's own title line shows it.
void MakePanelTitle(const Place& place, const char* text)
{
    FreeWidget(gLoadSaveTitle);
    if (place.campaign)
        return;
    const int32_t centred = -1;
    gLoadSaveTitle = new TextLabel(text, &kFrameColour, PauseLayout().fontIndex, place.right - place.left, kTitleBand,
                                   &centred, &centred, &kNoFill);
    gLoadSaveTitle->MoveTo(place.left, place.top, 13);
}

void SetPanelTitle(const char* text)
{
    const int32_t centred = -1;
    if (gLoadSaveTitle && strcmp(gLoadSaveTitle->m_pText ? gLoadSaveTitle->m_pText : "", text) != 0)
        gLoadSaveTitle->SetTextAndFit(text, &centred, &centred);
}

void ShowActive(Control* control, bool on)
{
    if (!control)
        return;
    if (on) {
        control->Activate();
        control->Show();
    } else {
        control->Deactivate();
    }
}

// The end of a page on the campaign screen, by whatever path.
void LeaveCampaignPage()
{
    gLoadSaveOnCampaignScreen = 0;
    RefreshCampaignScreen();
}

void TitleCampaignScreen(const char* title)
{
    if (!gCampaignScreen)
        return;
    gCampaignScreen->DeleteStatusLine();
    gCampaignScreen->SetTitle(title);
}

void MarkCampaignSaved()
{
    if (gCampaignScreen)
        gCampaignScreen->SetSaved(1);
}

void PlaySound(int32_t sound)
{
    if (gSoundMan)
        gSoundMan->PlaySound(int16_t(sound), 0.0f, 1.0f, 1.0f, 0, 0);
}

bool WraithAlive()
{
    const Player* local = gLocalPlayer;
    if (!local || !local->IsHuman())
        return false;
    const WraithUnit* wraith = static_cast<const HumanPlayer*>(local)->m_pWraith;
    return wraith && wraith->m_hitPoints > 0;
}

// The save itself, once any overwrite was agreed.
int32_t SaveUnder(const char* name)
{
    if (sSavePlace.campaign) {
        if (!SaveCampaignFromShell(name))
            return 1;   // the page stays open and nothing is marked
        SaveGameMenu(kPauseMenuClose);
        gPauseMenuPage = kPageNone;
        MarkCampaignSaved();
        return 1;
    }
    char path[kPathSize];
    int ok = 0;
    if (gCampaignGame)
        ok = SaveCampaignGameAs(name);
    else if (MakeSaveGamePath(name, ".sfl", path, sizeof path))
        ok = SaveMissionFile(path);
    if (!ok) {
        // Nothing was saved (the old save, if any, is as it was): the page stays and says so.
        PlaySound(kRefusedSound);
        SetPanelTitle("SAVE FAILED");
        return 1;
    }
    ReturnToMainPage(kPageSave);
    return 1;
}

int32_t OnOverwriteYes(UiObject*, int32_t, uint32_t)
{
    CloseConfirmBox();
    SaveGameMenu(kPauseMenuShow);
    return SaveUnder(sPendingSaveName);
}

int32_t OnOverwriteNo(UiObject*, int32_t, uint32_t)
{
    SaveGameMenu(kPauseMenuShow);
    CloseConfirmBox();
    return 1;
}

int32_t SaveFromEntry()
{
    if (!gSaveNameEntry)
        return 0;
    char name[kSaveNameLength + 1];
    TakeSaveName(gSaveNameEntry->m_text, name, sizeof name);
    if (!name[0])
        return 0;
    if (!sSavePlace.campaign && !WraithAlive()) {
        PlayDeniedSound(gSaveButton, 514, 0);
        return 1;
    }
    char path[kPathSize];
    if (!MakeSaveGamePath(name, SaveExtension(sSavePlace), path, sizeof path))
        return 0;
    if (HostFileExists(path)) {
        if (sSavePlace.campaign) {
            const int width = 210, height = 100;
            if (!ShellMessageBoxYesNo("FILE OVERWRITE?", &width, &height))
                return 1;
        } else {
            CopyString(sPendingSaveName, name, sizeof sPendingSaveName);
            const uint32_t none = 0;
            OpenConfirmBox("FILE OVERWRITE?", OnOverwriteYes, OnOverwriteNo, &none, &none);
            return 1;
        }
    }
    return SaveUnder(name);
}

// Both pages' show, hide and close over their widgets.
void ShowPage(Control* const* controls, size_t count, bool on)
{
    for (size_t i = 0; i < count; ++i)
        ShowActive(controls[i], on);
}

// A page's own widgets and the title freed, and on the campaign screen its page left; false
// when the page holds none of its widgets (closed already).
template <typename... Widgets>
bool ClosePage(const Place& place, Widgets*&... widgets)
{
    if (((widgets == nullptr) && ...))
        return false;
    (FreeWidget(widgets), ...);
    FreeWidget(gLoadSaveTitle);
    if (place.campaign)
        LeaveCampaignPage();
    return true;
}

// CANCEL: in a mission back to the main page, on the campaign screen the page closed. 1.
int32_t CancelPage(const Place& place, int32_t page, PauseMenuHandler menu)
{
    if (!place.campaign) {
        ReturnToMainPage(page);
        return 1;
    }
    menu(kPauseMenuClose);
    gPauseMenuPage = kPageNone;
    return 1;
}

bool ClickCancel(Button* cancel)
{
    if (!cancel || !cancel->m_registered)
        return false;
    cancel->OnLButtonDown(0, 0, 0, 0);
    cancel->OnLButtonUp(0, 0, 0, 0);
    return true;
}

}  // namespace

// ---- names

bool IsListableSaveName(const char* name)
{
    const size_t n = name ? strlen(name) : 0;
    if (n == 0 || n > size_t(kListedNameLength))
        return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = uint8_t(name[i]);
        if (!isalnum(c) && c != '_' && c != '.' && c != '-')
            return false;
    }
    return true;
}

int ListSaveNames(const char* pattern, const char* extension, char** names, char* buffer)
{
    const int found = ListFilesSorted(pattern, extension, names, buffer, nullptr, 0);
    int kept = 0;
    for (int i = 0; i < found; ++i)
        if (IsListableSaveName(names[i]))
            names[kept++] = names[i];
    return kept;
}

void TakeSaveName(const char* raw, char* name, size_t size)
{
    size_t n = 0;
    for (const char* p = raw ? raw : ""; *p && *p != '_' && n + 1 < size && n < size_t(kSaveNameLength); ++p) {
        const unsigned char c = uint8_t(*p);
        if (isalnum(c) || c == '.' || c == '-')
            name[n++] = char(c);
    }
    if (size)
        name[n] = '\0';
}

// ---- the load page

int LoadGameMenu(int command)
{
    Control* const controls[] = {gLoadButton, gLoadCancel, gLoadList};
    switch (command) {
    case kPauseMenuBuild:
        gLoadChosenName = nullptr;
        sLoadPlace = CurrentPlace();
        if (sLoadPlace.campaign)
            TitleCampaignScreen("LOAD GAME");
        FreeWidget(gLoadList);
        FreeWidget(gLoadButton);
        FreeWidget(gLoadCancel);
        gLoadList = MakeList(true, sLoadPlace, OnLoadListItem);
        MakeButtons(sLoadPlace, "LOAD", OnLoadPageButton, OnLoadCancel, &gLoadButton, &gLoadCancel);
        MakePanelTitle(sLoadPlace, "LOAD GAME");
        break;
    case kPauseMenuShow:
        ShowPage(controls, std::size(controls), true);
        break;
    case kPauseMenuHide:
        ShowPage(controls, std::size(controls), false);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gLoadSaveTitle);
        DrawPauseWidget(gLoadList);
        DrawPauseWidget(gLoadButton);
        DrawPauseWidget(gLoadCancel);
        break;
    case kPauseMenuClose:
        if (ClosePage(sLoadPlace, gLoadList, gLoadButton, gLoadCancel))
            gLoadChosenName = nullptr;
        break;
    default:
        break;
    }
    return 1;
}

int32_t OnLoadListItem(UiObject* sender, int32_t, uint32_t)
{
    gLoadChosenName = GetItemText(static_cast<Button*>(sender));
    return 1;
}

int32_t OnLoadPageButton(UiObject*, int32_t, uint32_t)
{
    if (sLoadPlace.campaign) {
        if (gLoadChosenName) {
            char name[kListedNameLength + 1];
            CopyString(name, gLoadChosenName, sizeof name);   // the page goes while it loads
            LoadCampaignGame(name);
        }
        MarkCampaignSaved();
        return 1;
    }
    // In a mission: the mission ends and the front end starts the chosen save in its place.
    if (!gLoadChosenName)
        return 1;
    char name[kListedNameLength + 1];
    char path[kPendingSaveNameSize];
    CopyString(name, gLoadChosenName, sizeof name);
    if (!MakePath("saves", name, SaveExtension(sLoadPlace), path, sizeof path))
        return 1;
    if (gCampaignGame) {
        // A campaign save goes on with its mission only when it holds one; its campaign becomes
        // the working copy first, as the front end's load does.
        if (PeekSaveGameWord(name) == 0 || !CopySaveToTemp(name)) {
            PlaySound(kRefusedSound);
            return 1;
        }
        gRestoringMissionSave = 1;
    }
    CopyString(gPendingSaveName, path, sizeof gPendingSaveName);
    gRestartRequested = 1;
    return OnExitYes(nullptr, 514, 0);
}

int32_t OnLoadCancel(UiObject*, int32_t, uint32_t) { return CancelPage(sLoadPlace, kPageLoad, LoadGameMenu); }

// ---- the save page

int SaveGameMenu(int command)
{
    Control* const controls[] = {gSaveNameEntry, gSaveButton, gSaveCancel, gSaveList};
    switch (command) {
    case kPauseMenuBuild: {
        gLoadChosenName = nullptr;
        sSavePlace = CurrentPlace();
        if (sSavePlace.campaign)
            TitleCampaignScreen("SAVE GAME");
        FreeWidget(gSaveNameEntry);
        FreeWidget(gSaveList);
        FreeWidget(gSaveButton);
        FreeWidget(gSaveCancel);
        // The name proposed: "save", or in a mission the mission's own name.
        char proposed[kSaveNameLength + 1] = "save";
        if (!sSavePlace.campaign) {
            TakeSaveName(gLevelBaseName, proposed, sizeof proposed);
            if (!proposed[0])
                CopyString(proposed, "save", sizeof proposed);
        }
        const PauseMenuLayout& l = PauseLayout();
        const int font = sSavePlace.campaign ? 1 : l.fontIndex;
        const int32_t x = sSavePlace.left + (sSavePlace.campaign ? 10 : l.unit);
        const int32_t y = sSavePlace.campaign ? sSavePlace.bottom - 40
                                              : sSavePlace.bottom - 2 * (l.unit + l.buttonHeight);
        const int32_t width = sSavePlace.campaign ? sSavePlace.right - sSavePlace.left - 20 : l.buttonWidth;
        const int32_t height = sSavePlace.campaign ? 16 : l.buttonHeight;
        gSaveNameEntry = new TextEntry(-1, &font, proposed, &x, &y, &width, &height);
        gSaveNameEntry->m_depth = 1010;
        gSaveNameEntry->m_changeCallback = OnSaveNameEdit;
        gSaveNameEntry->SetMaxLength(kSaveNameLength);
        gSaveNameEntry->AddKeyCommand(13, OnSaveNameEnter);
        for (char c : kSwallowed)
            gSaveNameEntry->AddKeyCommand(uint8_t(c), nullptr);
        gSaveNameEntry->Activate();
        gSaveNameEntry->BeginEdit();
        gSaveList = MakeList(false, sSavePlace, OnSaveListItem);
        MakeButtons(sSavePlace, "SAVE", OnSaveButton, OnSaveCancel, &gSaveButton, &gSaveCancel);
        MakePanelTitle(sSavePlace, "SAVE GAME");
        break;
    }
    case kPauseMenuShow:
        ShowPage(controls, std::size(controls), true);
        if (gSaveNameEntry)
            gSaveNameEntry->BeginEdit();
        break;
    case kPauseMenuHide:
        ShowPage(controls, std::size(controls), false);
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gLoadSaveTitle);
        DrawPauseWidget(gSaveList);
        DrawPauseWidget(gSaveNameEntry);
        DrawPauseWidget(gSaveButton);
        DrawPauseWidget(gSaveCancel);
        DrawConfirmBox();
        break;
    case kPauseMenuClose:
        ClosePage(sSavePlace, gSaveNameEntry, gSaveList, gSaveButton, gSaveCancel);
        break;
    default:
        break;
    }
    return 1;
}

int32_t OnSaveListItem(UiObject* sender, int32_t, uint32_t)
{
    const char* text = GetItemText(static_cast<Button*>(sender));
    if (!gSaveNameEntry || !text)
        return 1;
    char lower[kTextEntrySize];
    size_t n = 0;
    for (; text[n] && n + 1 < sizeof lower; ++n)
        lower[n] = char(tolower(uint8_t(text[n])));
    lower[n] = '\0';
    gSaveNameEntry->SetText(lower);
    return 1;
}

int OnSaveNameEdit(TextEntry*, int, uint32_t)
{
    SetPanelTitle("SAVE GAME");
    if (gSaveList) {
        gSaveList->SetHoverItem(nullptr);
        gSaveList->Select(nullptr);
    }
    return 1;
}

int32_t OnSaveButton(UiObject*, int32_t, uint32_t) { return SaveFromEntry(); }

int OnSaveNameEnter(TextEntry*, int, uint32_t) { return SaveFromEntry(); }

int32_t OnSaveCancel(UiObject*, int32_t, uint32_t) { return CancelPage(sSavePlace, kPageSave, SaveGameMenu); }

int CancelLoadSavePage() { return ClickCancel(gLoadCancel) || ClickCancel(gSaveCancel) ? 1 : 0; }
