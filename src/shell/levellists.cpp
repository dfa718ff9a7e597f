// The level and saved-game lists and the single-player starts.
#include "shell/levellists.h"

#include "host/hostfile.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "mission/missionsetup.h"
#include "mission/savegame.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "platform/debuglog.h"
#include "platform/filelist.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/msgbox.h"
#include "shell/profile.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"

#include <cstdio>
#include <cstring>
#include <vector>

// FillLevelList gives 7 and 8 keywords of their own; the starting 4 and the 5 of
// SelectNetworkLevels both end at MULTIPLAYER.
int32_t gLevelTypeFilter = 4;
char gSelectedLevel[kListEntryTextSize] = "";
// The click handlers write these names, and the load, delete and start handlers read them later.
// An empty string means no choice, so a handler that has used or refused a name empties it to keep
// a second press from acting on it again.
char gSelectedSave[kListEntryTextSize] = "";
char gSelectedSfl[kListEntryTextSize] = "";
int32_t gTrainingMission = 0;

namespace {

constexpr int32_t kLevelHighlightId = 522;
constexpr int32_t kCmdHighlightEntry = 1009;
constexpr int32_t kSflListId = 674;
constexpr int32_t kSaveListId = 673;
constexpr int kTrainingRecordSlot = 0;

// One directory listing: the names and the buffer they point into; files whose text holds
// one of the keywords, or every file without keywords.
struct FileList {
    std::vector<char> buffer = std::vector<char>(kFileListBufferSize);
    char* names[kFileListMax] = {};
    int count = 0;

    FileList(const char* pattern, const char* extension, const std::vector<const char*>& keywords)
    {
        // The members already have their defaults when this runs, so the buffer is at full size
        // before any name is written into it. No keywords are passed on as a null pointer with a
        // count of 0.
        count = ListFilesSorted(pattern, extension, names, buffer.data(), keywords.empty() ? nullptr : keywords.data(),
                                int(keywords.size()));
    }
    // A copy would own a second buffer while its names still pointed into the first one, so
    // copying is ruled out.
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    // Case-sensitive search from the front. FillLevelList uses it to take one listing away from
    // another.
    bool Holds(const char* name) const
    {
        for (int i = 0; i < count; ++i)
            if (strcmp(names[i], name) == 0)
                return true;
        return false;
    }
};

void PlaySound(int16_t id)
{
    if (gSoundMan) {
        // The pan goes over by address, so it needs a variable. Without a sound manager the call
        // is silent.
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(id, &centre);
    }
}

void AddEntry(ScrollList* list, const char* name, ControlCallback onClick, int32_t height, int32_t x, int32_t y)
{
    auto* entry = new TextButton(-1, 1, name, 6, list->GetItemWidth(), height, x, y, onClick, 0, nullptr, 0, nullptr);
    if (entry)
        list->AddItemBelow(entry);
}

void AddLevel(ScrollList* list, const char* name) { AddEntry(list, name, OnLevelClicked, -1, -1, -1); }

// -1 when there is no shell, which equals neither of the network set-up screens (43 and 52).
int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

// The entry's position in the shell's level list, or -1.
int32_t LevelEntryIndex(const Control* entry)
{
    // Entries are told apart by address, not by text, and counted from 0. One that sits in another
    // list is not found, and OnLevelClicked sends the -1 on as it is.
    int32_t index = 0;
    for (const Control* item = gShellMenus && gShellMenus->m_pLevelList ? gShellMenus->m_pLevelList->m_pFirstItem
                                                                        : nullptr;
         item; item = item->m_pNextItem, ++index)
        if (item == entry)
            return index;
    return -1;
}

// gLevelFileName = the entry's name + ".lfl"; false (and nothing changed) for a name too
// long for it.
bool NameLevelFile(const char* name)
{
    char file[kLevelFileNameSize];
    // snprintf returns the length the whole text needs, without its terminator, so a result equal
    // to the size is already too long. With a 20-byte buffer, a name of 15 characters makes 19 and
    // fits, while 16 makes 20 and is refused. Writing to a local first is what keeps
    // gLevelFileName whole on refusal.
    if (snprintf(file, sizeof file, "%s.lfl", name) >= int(sizeof file)) {
        DebugLog("Level name %s too long\n", name);
        return false;
    }
    CopyString(gLevelFileName, file, sizeof gLevelFileName);
    return true;
}

void EnsurePlayerName()
{
    if (!gPlayerName[0])
        CopyString(gPlayerName, "PLAYER", kPlayerNameSize);
}

// A fresh local session for a single-player start.
void FreshLocalSession()
{
    // EnterTrainingMenu has already begun a session when a training mission is picked, so the
    // running one is ended first. The carry state is cleared between the two sessions, before the
    // new one begins.
    EndLocalSession();
    ClearCampaignCarryState();
    BeginLocalSession();
}

// The training missions start without two weapons (entries 15 and 14 owned at level 0).
void PrepareTrainingRecord()
{
    int32_t* record = gCampaignPlayerRecords[kTrainingRecordSlot].m_values;
    record[15] = record[14] = 0;
}

// A saved game's name as the list showed it, when it can name a file of "saves" as it
// stands; a name that would have to be changed to be one is refused.
bool IsPlainName(const char* name)
{
    char safe[kListEntryTextSize];
    MakeSafeFileName(name, safe, sizeof safe);
    // The cleaned copy must equal the input exactly. An empty name is refused by its own test,
    // since it might pass the comparison.
    return name[0] && strcmp(safe, name) == 0;
}

bool SavePath(char* path, size_t size, const char* name, const char* extension)
{
    // "demo" with ".sav" gives "saves\demo.sav". On false the path may be unwritten (name refused)
    // or cut short (too long), so callers must not use it.
    return IsPlainName(name) && snprintf(path, size, "saves\\%s%s", name, extension) < int(size);
}

void SelectEntry(char* selected, ScrollList* otherList, char* other, UiObject* entry)
{
    // The other list's name goes first, even when that list does not exist; this is what keeps a
    // .sav and an .sfl from being selected together.
    other[0] = '\0';
    if (otherList)
        otherList->Select(nullptr);
    const char* text = GetItemText(static_cast<Button*>(entry));
    // The size is given by the constant because selected is a pointer here, and sizeof would
    // measure the pointer. An entry without text leaves the selection empty, which the load screen
    // treats as none.
    CopyString(selected, text ? text : "", kListEntryTextSize);
}

// The level lists shown: the level choice's and the network set-up's.
void RefreshShownLevelLists()
{
    // 0 for "grids", 1 for any other folder name.
    const int32_t custom = strcmp(gLevelFolder, "grids") != 0;
    if (gShellMenus)
        gShellMenus->RefreshLevelChoice(custom);
    if (gMultiplayerScreen)
        gMultiplayerScreen->RefreshLevelList(custom);
}

int32_t SetLevelTypeFilter(int32_t type)
{
    // Stored before the refresh, because FillLevelList reads it to choose the keyword.
    gLevelTypeFilter = type;
    if (gMultiplayerScreen)
        gMultiplayerScreen->RefreshLevelList(strcmp(gLevelFolder, "grids") != 0);
    return 1;
}

}  // namespace

// ---- the lists

int32_t FillLevelList(ScrollList* list, int32_t, int32_t gameType)
{
    if (!list)
        return 1;
    list->Clear();
    // The entry the name came from is gone, so StartSelectedLevel does nothing until a level is
    // clicked again.
    gSelectedLevel[0] = '\0';
    // The added "\*.lfl" is 6 characters and sizeof already counts a terminator, so 8 more bytes
    // hold even the longest folder name.
    char pattern[sizeof gLevelFolder + 8];
    snprintf(pattern, sizeof pattern, "%s\\*.lfl", gLevelFolder);
    const int32_t current = CurrentScreen();
    if (current == kScreenNetCreate || current == kScreenNetSetup) {
        const char* keyword = gLevelTypeFilter == 7 ? "RACETRACK" : gLevelTypeFilter == 8 ? "DEATHMATCH" : "MULTIPLAYER";
        FileList levels(pattern, ".lfl", {keyword});
        for (int i = 0; i < levels.count; ++i)
            AddLevel(list, levels.names[i]);
        return 1;
    }
    // The list may be filled while the shell is still on its way to the level choice, so the
    // target screen counts as well as the current one. On other screens the list stays cleared.
    const int32_t target = gShellRoot ? gShellRoot->m_target : -1;
    if (current != kScreenLevelChoice && target != kScreenLevelChoice)
        return 1;
    // With gAllLevels set, the keywords and the game type no longer matter.
    if (gAllLevels) {
        FileList levels(pattern, ".lfl", {});
        for (int i = 0; i < levels.count; ++i)
            AddLevel(list, levels.names[i]);
        return 1;
    }
    switch (gameType) {
    case 4:
    case 5: {
        FileList wanted(pattern, ".lfl", {gameType == 4 ? "QUICKSTART" : "MULTIPLAYER"});
        // ListFilesSorted can pick files by keyword but not leave them out, so a second listing
        // holds the unwanted ones and is subtracted. A file with both MULTIPLAYER and QUICKSTART
        // is in both listings for type 5 and is dropped; for type 4 it stays unless it also holds
        // CAMPAIGN.
        const std::vector<const char*> excluded =
            gameType == 4 ? std::vector<const char*>{"CAMPAIGN"} : std::vector<const char*>{"CAMPAIGN", "QUICKSTART"};
        FileList others(pattern, ".lfl", excluded);
        for (int i = 0; i < wanted.count; ++i)
            if (!others.Holds(wanted.names[i]))
                AddLevel(list, wanted.names[i]);
        break;
    }
    case 6: {
        FileList levels(pattern, ".lfl", {"CAMPAIGN"});
        for (int i = 0; i < levels.count; ++i)
            AddLevel(list, levels.names[i]);
        break;
    }
    default:
        break;
    }
    return 1;
}

int32_t FillSaveList(ScrollList* list, int32_t, int32_t)
{
    if (!list)
        return 1;
    list->Clear();
    gSelectedSave[0] = '\0';
    FileList saves("saves\\*.sav", ".sav", {});
    for (int i = 0; i < saves.count; ++i)
        AddEntry(list, saves.names[i], OnSaveClicked, 15, 3, 3);
    return 1;
}

int32_t FillSflList(ScrollList* list, int32_t, int32_t)
{
    if (!list)
        return 1;
    list->Clear();
    // Only this list's own name is dropped; a selected .sav stays selected.
    gSelectedSfl[0] = '\0';
    FileList games("saves\\*.sfl", ".sfl", {});
    for (int i = 0; i < games.count; ++i)
        AddEntry(list, games.names[i], OnSflClicked, 14, 3, 3);
    return 1;
}

// ---- the entries

int32_t OnLevelClicked(UiObject* entry, int32_t, uint32_t)
{
    const char* text = GetItemText(static_cast<Button*>(entry));
    if (!text)
        return 1;
    CopyString(gSelectedLevel, text, sizeof gSelectedLevel);
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kLevelHighlightId, kCmdHighlightEntry, LevelEntryIndex(static_cast<Control*>(entry)));
    // A name too long for a file is unselected again, and gLevelName and the settings stay those
    // of the level before.
    if (!NameLevelFile(gSelectedLevel)) {
        gSelectedLevel[0] = '\0';
        return 1;
    }
    // The level whose settings are read is the mission's level from now on.
    CopyString(gLevelName, gLevelFileName, sizeof gLevelName);
    UpdateLevelFileType();
    if (gProfile)
        gProfile->SetLastLevel(gSelectedLevel);
    gLoadoutConfirmed = 0;
    gLevelChanged = 1;
    gSettingsChanged = 1;
    // The settings are loaded before the carry state is captured and before the ratings and the
    // description are shown, so that these follow the clicked level and not the one before.
    LoadLevelSettings();
    CaptureCampaignCarryState();
    if (gShellMenus) {
        gShellMenus->ShowTechCredits();
        gShellMenus->ShowRatings(ComputeCampaignRating(), ComputeMissionDifficulty());
        gShellMenus->ShowObjectiveText(gMissionDescription);
    }
    // Only a host passes the change on. ForceUnready runs even when there is no multiplayer screen
    // to refresh.
    if (gIsMultiplayer && gIsHost) {
        if (gMultiplayerScreen)
            gMultiplayerScreen->RefreshHostSettings();
        ForceUnready();
    }
    return 1;
}

int32_t OnSaveClicked(UiObject* entry, int32_t, uint32_t)
{
    SelectEntry(gSelectedSave, gShellMenus ? gShellMenus->m_pSflList : nullptr, gSelectedSfl, entry);
    return 1;
}

int32_t OnSflClicked(UiObject* entry, int32_t, uint32_t)
{
    SelectEntry(gSelectedSfl, gShellMenus ? gShellMenus->m_pSaveList : nullptr, gSelectedSave, entry);
    return 1;
}

// ---- the load screen

int32_t OnLoadButton(UiObject*, int32_t, uint32_t)
{
    char path[kPendingSaveNameSize];
    if (gSelectedSave[0]) {
        // The save is checked before it replaces the campaign's working copy.
        if (!SavePath(path, sizeof path, gSelectedSave, ".sav") || !CopySaveToTemp(gSelectedSave)) {
            gSelectedSave[0] = '\0';
            PlaySound(79);
            const int width = 200, height = 120;
            ShellMessageBoxOk("Incompatible saved game", &width, &height);
            return 1;
        }
        // A non-zero word sends the save to the start screen as a mission to restore, with its
        // path left in gPendingSaveName. Zero leads to the campaign map, which works from the copy
        // CopySaveToTemp has just made.
        if (PeekSaveGameWord(gSelectedSave) != 0) {
            gRestoringMissionSave = 1;
            CopyString(gPendingSaveName, path, sizeof gPendingSaveName);
            ClearCampaignCarryState();
            BeginLocalSession();
            RequestScreen(kScreenStartGame);
        } else {
            RequestScreen(kScreenCampaignMap);
        }
        gSelectedSave[0] = '\0';
    } else if (gSelectedSfl[0] && SavePath(path, sizeof path, gSelectedSfl, ".sfl")) {
        // An .sfl is handed over by path alone: no working copy is made and gRestoringMissionSave
        // is not touched. If SavePath refuses the name, control falls to the last branch, which
        // plays sound 79 and keeps the selection.
        CopyString(gPendingSaveName, path, sizeof gPendingSaveName);
        if (gProfile)
            gProfile->SetLastLevel(gSelectedSfl);
        ClearCampaignCarryState();
        BeginLocalSession();
        RequestScreen(kScreenStartGame);
        gSelectedSfl[0] = '\0';
    } else {
        PlaySound(79);
        return 1;
    }
    PlaySound(78);
    return 1;
}

int32_t OnDeleteButton(UiObject*, int32_t, uint32_t)
{
    const int width = 200, height = 120;
    // A yes is passed on as key code 46, so the button and the Delete key share one way of
    // removing a file. The question is asked here and not in LoadScreenKey, so the key removes
    // without asking.
    if (ShellMessageBoxYesNo("Delete File?", &width, &height))
        LoadScreenKey(46, 0, 0);
    return 1;
}

int32_t LoadScreenKey(int32_t code, int32_t, uint32_t)
{
    if (code == 27) {
        if (gShellMenus)
            gShellMenus->Back();
        return 1;
    }
    if (code != 46)
        return 1;
    char path[kPendingSaveNameSize];
    bool named;
    if (gSelectedSave[0])
        named = SavePath(path, sizeof path, gSelectedSave, ".sav");
    else if (gSelectedSfl[0])
        named = SavePath(path, sizeof path, gSelectedSfl, ".sfl");
    else
        return 1;
    // A refused name stops before the file system is touched. After a failure the selection stays,
    // so the user can try again.
    if (!named || !HostRemoveFile(path)) {
        PlaySound(79);
        return 1;
    }
    gSelectedSave[0] = gSelectedSfl[0] = '\0';
    if (gUiDispatcher) {
        // Each list answers the notify by refilling itself from the folder, which takes the
        // removed file's entry away.
        gUiDispatcher->SendCommand(kSflListId, kCmdListNotify, 0);
        gUiDispatcher->SendCommand(kSaveListId, kCmdListNotify, 0);
    }
    return 1;
}

// ---- the starts

int32_t StartSelectedLevel(UiObject*, int32_t, uint32_t)
{
    if (!gSelectedLevel[0])
        return 0;
    EnsurePlayerName();
    // The file name is built again from the selection, because a demo or training start may have
    // overwritten gLevelFileName since the click. When the name does not fit, no screen is
    // requested, yet the result is still 1.
    if (NameLevelFile(gSelectedLevel))
        RequestScreen(kScreenStartGame);
    return 1;
}

int32_t StartDemoLevel(UiObject*, int32_t, uint32_t)
{
    EnsurePlayerName();
    CopyString(gLevelFileName, "demo.lfl", sizeof gLevelFileName);
    FreshLocalSession();
    // Clears what an earlier first training mission set, so that its prompts do not appear in the
    // demo.
    gTrainingMission = 0;
    RequestScreen(kScreenStartGame);
    return 1;
}

int32_t StartFirstTraining(UiObject*, int32_t, uint32_t)
{
    EnsurePlayerName();
    CopyString(gLevelFileName, "training1.lfl", sizeof gLevelFileName);
    FreshLocalSession();
    PrepareTrainingRecord();
    int32_t* record = gCampaignPlayerRecords[kTrainingRecordSlot].m_values;
    // Set for the first mission alone, on top of the two entries PrepareTrainingRecord zeroes.
    record[8] = record[47] = record[28] = -1;
    gTrainingMission = 1;
    RequestScreen(kScreenTrainingVideo);
    return 1;
}

int32_t StartTrainingMission(UiObject*, int32_t, uint32_t number)
{
    FreshLocalSession();
    PrepareTrainingRecord();
    // The menu sends 2 and 3 here, as its first entry has StartFirstTraining: 2 gives
    // "Training2.lfl" and sets gTrainingMission to 0.
    snprintf(gLevelFileName, sizeof gLevelFileName, "Training%u.lfl", number);
    gTrainingMission = number == 1;
    RequestScreen(kScreenTrainingVideo);
    return 1;
}

// ---- the level folder and the network game types

int32_t ChooseLevelFolder(UiObject*, int32_t, uint32_t)
{
    // Any folder other than "grids" switches back to "grids", so the toggle cannot get stuck on an
    // unexpected name.
    CopyString(gLevelFolder, strcmp(gLevelFolder, "grids") == 0 ? "custom" : "grids", sizeof gLevelFolder);
    RefreshShownLevelLists();
    return 1;
}

int32_t SelectRaceLevels(UiObject*, int32_t, uint32_t) { return SetLevelTypeFilter(7); }
int32_t SelectDeathmatchLevels(UiObject*, int32_t, uint32_t) { return SetLevelTypeFilter(8); }
int32_t SelectNetworkLevels(UiObject*, int32_t, uint32_t) { return SetLevelTypeFilter(5); }
