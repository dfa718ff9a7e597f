// The campaign map screen: the campaign state on entry and leave, the mission buttons, the
// briefing and the START action.
#include "mission/campaignmap.h"

#include "host/hostfile.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "mission/script.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/stringtable.h"
#include "platform/textutil.h"
#include "shell/msgbox.h"
#include "shell/screens.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/textlabel.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/uidispatch.h"
#include "world/sides/humanplayer.h"

#include <cstring>

// Runs the campaign map from entry to leave. Entry either goes on with the campaign in memory or
// builds it from the table, fills it from the temp save where one is due and applies the result of
// a mission just played. The missions to show get buttons in gMissionButtons, indexed by mission
// id, and these are rebuilt after a choice. Choosing a mission makes it current and renews the
// briefing, and START requests the next screen. Leaving for a mission writes the temp save before
// the campaign is deleted, and the return restores from that file.
BlinkPanel* gMissionButtons[kMissionButtonSlots] = {};

namespace {

// Indexed by mission id, so the order matters: mission 12 plays 114, while missions 15 to 18 and
// 20 share 113.
constexpr int32_t kBriefingSounds[32] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                         112, 114, 115, 116, 113, 113, 113, 113, 117, 113, 118,
                                         119, 120, 121, 122, 123, 124, 125, 126, 127, 128};
constexpr int32_t kOtherBriefingSound = 90;
constexpr int32_t kRefusedSound = 79;
constexpr uint32_t kPaletteStringId = 3;
constexpr uint32_t kDefaultPlayerNameId = 47;
constexpr int32_t kCampaignSelectLeave = 65;
constexpr int32_t kSupportLeave = 120, kResearchEnter = 114, kResearchLeave = 116, kMapEnter = 66, kMapLeave = 68;
constexpr int32_t kKeepCampaignRow = 111, kStartGameEnter = 57;
constexpr uint8_t kButtonFrame = 240, kButtonCompleted = 250, kButtonInner = 246, kCurrentCompleted = 249;

bool OneOf(int32_t v, std::initializer_list<int32_t> list)
{
    for (int32_t x : list)
        if (v == x)
            return true;
    return false;
}

void PlayInterfaceSound(int32_t id, float pan)
{
    if (gSoundMan)
        gSoundMan->PlayPannedSound(int16_t(id), &pan);
}

// The level name shown for a mission: up to its first '.', at most 30 characters.
void MissionCaption(const CampaignMission& mission, char* out, size_t size)
{
    char name[31];
    CopyString(name, mission.m_name, sizeof name);
    if (char* dot = strchr(name, '.'))
        *dot = '\0';
    CopyString(out, name, size);
}

// Both ends stay -1 without a current mission, so a loop running up to last does nothing.
void RangeOfCurrent(int32_t* first, int32_t* last)
{
    *first = *last = -1;
    if (gCampaign && gCampaign->m_pCurrentMission)
        gCampaign->GetCampaignRange(gCampaign->m_pCurrentMission->m_campaign, first, last);
}

void ShowStatusLine()
{
    if (gCampaignScreen)
        gCampaignScreen->ShowStatusLine();
}

// Returning from a played mission: lives and free units carried, the outcome paid, a switch
// taken, the raised limits and the campaign values kept. The next mission id or kCampaignUnset.
int32_t ApplyMissionResult(int32_t next)
{
    // The cast holds only for a human player. Without one the function stops here, and even the
    // scripts' requests stay as they are.
    auto* p = gPlayers[0] && gPlayers[0]->IsHuman() ? static_cast<HumanPlayer*>(gPlayers[0]) : nullptr;
    if (!p)
        return next;
    int32_t* record = gCampaignPlayerRecords[0].m_values;
    // Lives go back to 5 whatever the mission left, while the free units are taken over as they
    // stand.
    record[kRecordLives] = 5;
    record[kRecordFreeSoldiers] = p->m_freeUnits[kFreeSoldiers];
    record[kRecordFreeTanks] = p->m_freeUnits[kFreeHeavyTanks];
    record[kRecordFreeAavs] = p->m_freeUnits[kFreeAavs];
    record[kRecordFreeBombers] = p->m_freeUnits[kFreeBombers];
    CampaignMission* mission = gCampaign->m_pCurrentMission;
    if (p->m_counters.m_missionOutcome && mission) {
        // The flag makes a mission pay once: a reward of 500 with a script reward of 200 adds 700
        // the first time and nothing on a later success.
        if (!mission->m_completed) {
            mission->m_completed = 1;
            gCampaignMoney += mission->m_reward + gScriptMissionReward;
        }
        // A switch counts only after a success. The requested mission is an offset from the first
        // mission of the target campaign: if that one is number 12, a request of 3 gives mission
        // 15. Without a mission request only gCurrentCampaign changes and next is kept.
        if (gSwitchToCampaign != kScriptUnset) {
            if (gSwitchToCampaign >= 0 && gSwitchToCampaign < gCampaign->m_campaignCount) {
                gCurrentCampaign = gSwitchToCampaign;
                const CampaignMission* first = gCampaign->m_firstMissions.FindByCampaign(gCurrentCampaign);
                if (gSwitchToMission != kScriptUnset && first) {
                    const int32_t id = first->m_number + gSwitchToMission;
                    if (gCampaign->m_missions.FindByNumber(id))
                        next = id;
                    else
                        DebugLog("Campaign switch to mission %d of campaign %d: no such mission\n", int(gSwitchToMission),
                                 int(gSwitchToCampaign));
                }
            } else {
                DebugLog("Campaign switch to campaign %d: no such campaign\n", int(gSwitchToCampaign));
            }
        }
    }
    // The requests are dropped after a lost mission too, so that they cannot be applied to the
    // result of a later one.
    gScriptMissionReward = 0;
    gSwitchToCampaign = gSwitchToMission = kScriptUnset;
    for (int i = 0; i < kCampaignTechItems; ++i) {
        const int32_t raised = gScriptTechLevelCaps[i];
        // Limits only rise, and never past the item's last level. With a limit of 1 and four
        // levels, caps of 2 and 3 are taken, while 1 and 4 are ignored.
        if (raised != kScriptUnset && raised > gCampaignTechLimits[i] && raised <= TechItemLevelCount(i) - 1)
            gCampaignTechLimits[i] = raised;
    }
    memcpy(gCampaignVariableSnapshot, gCampaignVariables, sizeof gCampaignVariableSnapshot);
    return next;
}

// Entry has already begun a local session when the table fails, so it is ended here before the
// player goes back to the campaign selection.
void RefuseCampaignTable()
{
    const int width = 240, height = 120;
    ShellMessageBoxOk("Campaign table missing or damaged", &width, &height);
    EndLocalSession();
    RequestScreen(kScreenCampaignSelect);
}

}  // namespace

int32_t BriefingSound(int32_t missionId)
{
    return missionId >= 0 && missionId < 32 ? kBriefingSounds[missionId] : kOtherBriefingSound;
}

// Returns 0 only when the table cannot be used; another screen is then already requested and no
// buttons are built.
int32_t EnterCampaignScreen()
{
    DeleteMissionButtons();
    ShowArrowCursor();
    SetTextClip(0, 0, 640, 480);
    const int32_t previous = gShellRoot ? gShellRoot->m_previous : -1;
    const bool fromTab = OneOf(previous, {kScreenResearch, kScreenSupport, kScreenCampaignMap});
    const bool fromMission = OneOf(previous, {kScreenDebrief, kScreenDebriefStats, kScreenDebriefDetails});
    // Coming from another tab with a campaign in memory and no load pending, the state is left
    // alone and only the buttons are rebuilt. In the other cases the carry state, session and
    // campaign are set up again.
    if (!(fromTab && !gCampaignLoadPending && gCampaign)) {
        ClearCampaignCarryState();
        BeginLocalSession();
        const int32_t pending = gCampaignLoadPending;
        // Cleared before the table and the save are read, so a load that fails is not tried again
        // at the next entry.
        gCampaignLoadPending = 0;
        if (!Campaign::Begin()) {
            RefuseCampaignTable();
            return 0;
        }
        int32_t next = kCampaignUnset;
        // A pending load, a debriefing, or the start or load screen before this one means that a
        // campaign is under way, so the temp save is read instead of starting afresh.
        const bool fresh = !pending && !OneOf(previous, {kScreenDebrief, kScreenDebriefStats, kScreenDebriefDetails,
                                                         kScreenStartGame, kScreenLoadGame});
        bool restored = false;
        if (!fresh) {
            // LoadTemp changes all or nothing, so after a failure the campaign made by Begin is
            // still whole and gets the starting records and money below.
            restored = gCampaign->LoadTemp() != 0;
            if (!restored) {
                DebugLog("The campaign could not be restored from %s; a new one begins\n", kCampaignTempPath);
                if (pending) {
                    const int width = 200, height = 120;
                    ShellMessageBoxOk("Incompatible saved game", &width, &height);
                }
            }
        }
        if (!restored) {
            ResetCampaignPlayerRecords();
            gCampaignMoney = gCampaign->GetTableEntry(gCurrentCampaign);
        } else {
            if (gCampaign->m_startMission != kCampaignUnset)
                next = gCampaign->m_startMission;
            if (HumanPlayer* p = gPlayers[0] && gPlayers[0]->IsHuman() ? static_cast<HumanPlayer*>(gPlayers[0]) : nullptr)
                for (int k = 0; k < 2; ++k)
                    if (p->m_techGrantMask & (1u << k))
                        gCampaignPlayerRecords[0].m_values[5 + k] = 0;
            // A pending load wins over a mission result: the restored state then stands as saved,
            // even when a debriefing was the previous screen.
            if (!pending && fromMission)
                next = ApplyMissionResult(next);
        }
        if (next != kCampaignUnset) {
            gCampaign->SetStartMission(next);
            gCampaign->SelectMission(next);
        } else if (!fromMission) {
            // Begin leaves mission 0 current, which lies before the range of a later campaign.
            // With a range of 12 to 20 the selection moves from 0 to 12, but a restored mission 14
            // stays.
            int32_t first = -1, last = -1;
            gCampaign->GetCampaignRange(gCurrentCampaign, &first, &last);
            if (first >= 0 && gCampaign->m_pCurrentMission->m_number < first)
                gCampaign->SelectMission(first);
        }
        if (!gCampaign->m_pCurrentMission)
            gCampaign->SelectMission(0);
    }
    // Changing tabs keeps the picture and its palette, as does coming from kCampaignSelectLeave;
    // other entries clear the display and load the palette anew.
    if (!fromTab && previous != kCampaignSelectLeave) {
        ClearDisplay();
        if (gStringTable)
            SetPaletteFromBitmap(gStringTable->GetString(kPaletteStringId));
    }
    BuildMissionButtons();
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(CampaignScreenKey, 0);
    return 1;
}

int32_t LeaveCampaignScreen()
{
    if (gUiDispatcher)
        gUiDispatcher->ClearScreenHandler(0);
    DeleteMissionButtons();
    const int32_t top = gScreenStack.Top().id;
    const int32_t next = gScreenStack.Current();
    (void)kResearchLeave;
    // With the support row on top, the campaign, its session and the display are kept, and nothing
    // is saved, unless one of these two rows follows.
    if (top == kSupportLeave && next != kResearchLeave && next != kMapLeave)
        return 1;
    // The temp save has to be written before DeleteCampaign below, as the entry after the mission
    // reads it back. While gRestoringMissionSave is set the temp file is left as it is; the flag
    // works once and is cleared here.
    if (next == kStartGameEnter && !gRestoringMissionSave) {
        if (gCampaign && !gCampaign->Save(nullptr, 1))
            DebugLog("The campaign could not be written to %s\n", kCampaignTempPath);
    } else {
        gRestoringMissionSave = 0;
    }
    gLoadSavePageOpen = 0;
    // Going to the research or support tab keeps the campaign, so that the entry from a tab finds
    // it in memory.
    if (top != kSupportLeave && next != kResearchEnter && next != kSupportLeave) {
        if (next != kMapEnter) {
            ClearDisplay();
            SetPaletteFromBitmap(kShellPalette);
        }
        DeleteCampaign();
        // On these two ways out the session and the variable snapshot outlive the campaign object;
        // on the others they are ended and zeroed.
        if (next != kKeepCampaignRow && next != kStartGameEnter) {
            // The campaign is left: the pause menu saves single missions again.
            gCampaignGame = 0;
            EndLocalSession();
            memset(gCampaignVariableSnapshot, 0, sizeof gCampaignVariableSnapshot);
        }
    }
    // gLevelFileName is set by ShowMissionBriefing from the current mission, so the briefing has
    // to have run for the mission being started.
    if (next == kStartGameEnter)
        PlayCampaignFilm(gLevelFileName, kFilmOpening);
    return 1;
}

// Each slot is nulled after its panel is gone, so a repeated call finds nothing to delete.
void DeleteMissionButtons()
{
    for (BlinkPanel*& button : gMissionButtons) {
        if (button) {
            button->Hide();
            button->Deactivate();
            delete button;
        }
        button = nullptr;
    }
}

void BuildMissionButtons()
{
    DeleteMissionButtons();
    if (!gCampaign || !gCampaign->m_pCurrentMission)
        return;
    int32_t first = -1, last = -1;
    RangeOfCurrent(&first, &last);
    // The id is also the index into gMissionButtons, hence the second bound. Without a range last
    // is -1 and no button is made.
    for (int32_t id = first < 0 ? 0 : first; id <= last && id < kMissionButtonSlots; ++id) {
        CampaignMission* mission = gCampaign->GetMission(id);
        if (!mission || !(gCampaign->IsMissionVisible(first, last, id) || mission == gCampaign->m_pCurrentMission))
            continue;
        // Of two buttons at one place the lower id gives way; the current mission moves with it.
        bool moved = false;
        // Only higher ids are looked at: if missions 4, 7 and 9 share a place and are all visible,
        // 4 gives way to 7 and 7 to 9, so just 9 gets a button.
        for (int32_t other = id + 1; other <= last && other < kMissionButtonSlots; ++other) {
            const CampaignMission* o = gCampaign->GetMission(other);
            if (o && o->m_mapX == mission->m_mapX && o->m_mapY == mission->m_mapY &&
                (gCampaign->IsMissionVisible(first, last, other) || o == gCampaign->m_pCurrentMission)) {
                moved = true;
                if (mission == gCampaign->m_pCurrentMission) {
                    // The current mission has changed, so the briefing and status line are renewed
                    // and the buttons are built again from the start, which also removes those
                    // already made. The selection moves to a higher id each time, so the recursion
                    // ends.
                    gCampaign->SelectMission(other);
                    ShowMissionBriefing(nullptr, 0);
                    ShowStatusLine();
                    BuildMissionButtons();
                    return;
                }
                break;
            }
        }
        if (moved)
            continue;
        auto* button = new BlinkPanel;
        // A box of 40 by 40 around the map point: 100,200 gives 80,180 to 120,220. The frame lies
        // one pixel inside it.
        const UiRect outer{mission->m_mapX - 20, mission->m_mapY - 20, mission->m_mapX + 20, mission->m_mapY + 20};
        button->m_missionId = id;
        button->m_rect = outer;
        button->m_pBackground->m_rect = outer;
        button->m_pBackground->m_colour = mission->m_completed ? kButtonCompleted : kButtonFrame;
        button->m_pFrame->m_rect = UiRect{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        button->m_pFrame->m_colour = kButtonInner;
        // Missions still to be done blink, completed ones stand still.
        button->m_pFrame->m_blinkOn = mission->m_completed ? 0 : 1;
        // Replaces the colour chosen above, so the current mission stands out whether it is
        // completed or not.
        if (mission == gCampaign->m_pCurrentMission)
            button->m_pBackground->m_colour = mission->m_completed ? kCurrentCompleted : kButtonInner;
        char caption[31];
        MissionCaption(*mission, caption, sizeof caption);
        button->SetLabel(caption);
        if (TextLabel* label = button->m_pLabel) {
            const int32_t width = label->m_rect.right - label->m_rect.left;
            int32_t x = outer.left;
            // The caption starts at the button's left edge but may not run past x 639: a 60-pixel
            // caption at 600 is moved to 579.
            if (x + width > 639)
                x = 639 - width;
            label->MoveTo(x, outer.bottom + 5, label->m_depth);
        }
        // The id is kept as an unsigned parameter, the type in which ChooseCampaignMission takes
        // it before casting it back.
        button->m_pHotSpot->m_parameter = uint32_t(id);
        button->m_pHotSpot->SetRect(outer.left, outer.top, outer.right, outer.bottom);
        button->Show();
        button->Activate();
        gMissionButtons[id] = button;
    }
}

int32_t ShowMissionBriefing(UiObject*, int32_t)
{
    if (!gCampaign || !gCampaign->m_pCurrentMission)
        return 1;
    const CampaignMission& mission = *gCampaign->m_pCurrentMission;
    char level[kMissionNameSize];
    // The name comes from the table file, so it is turned into a file name before it becomes part
    // of a path. The result is also kept as the level to play.
    MakeSafeFileName(mission.m_name, level, sizeof level);
    CopyString(gLevelFileName, level, sizeof gLevelFileName);
    // The factor is 1/640, so the sound is panned by the mission's place across the screen: x 320
    // gives 0.5.
    PlayInterfaceSound(BriefingSound(mission.m_number), float(mission.m_mapX) * 0.0015625f);
    char path[96];
    snprintf(path, sizeof path, "grids\\%s", level);
    // Emptied first, so that a level that is missing or cannot be read does not show the previous
    // mission's text.
    gMissionDescription[0] = '\0';
    if (FILE* file = HostFopen(path, "r")) {
        // The defaults go in before the file is read, so settings the level leaves out do not keep
        // values from the one read before.
        SetLevelDefaults();
        LflFault fault{};
        if (ReadLflSettings(file, path, &fault) != 0)
            ReadMissionDescription();
        else
            DebugLog("Briefing: %s cannot be read\n", path);
        fclose(file);
    } else {
        DebugLog("Briefing: %s is missing\n", path);
    }
    char caption[31];
    MissionCaption(mission, caption, sizeof caption);
    int32_t first = -1, last = -1;
    RangeOfCurrent(&first, &last);
    if (gCampaignScreen) {
        gCampaignScreen->SetTitle("Mission Briefing:");
        gCampaignScreen->SetLaunchCaption(caption);
        // A mission can be shown and briefed without being playable; the launch button is then
        // disabled.
        if (gCampaign->IsMissionPlayable(first, last, mission.m_number))
            gCampaignScreen->ShowLaunchButton();
        else
            gCampaignScreen->DisableLaunchButton();
    }
    return 1;
}

int32_t ChooseCampaignMission(UiObject*, int32_t, uint32_t missionId)
{
    // A negative or unknown id leaves the selection, briefing and buttons as they were.
    if (!gCampaign || int32_t(missionId) < 0 || !gCampaign->m_missions.FindByNumber(int32_t(missionId)))
        return 1;
    // The selection comes first, because the briefing and the buttons are both made from the
    // current mission.
    gCampaign->SelectMission(int32_t(missionId));
    ShowMissionBriefing(nullptr, 0);
    ShowStatusLine();
    BuildMissionButtons();
    return 1;
}

int32_t StartCampaignMission(UiObject*, int32_t, uint32_t)
{
    // A completed mission can be selected and briefed but not started again; the refusal is only a
    // sound, panned to the middle.
    if (!gCampaign || !gCampaign->m_pCurrentMission || gCampaign->m_pCurrentMission->m_completed) {
        PlayInterfaceSound(kRefusedSound, 0.5f);
        return 1;
    }
    if (!gPlayerName[0] && gStringTable)
        CopyString(gPlayerName, gStringTable->GetString(kDefaultPlayerNameId), sizeof gPlayerName);
    // Stays set while the mission is played, since LeaveCampaignScreen clears it only when the
    // campaign itself is left.
    gCampaignGame = 1;
    RequestScreenAfterSecond(kScreenStartGame);
    return 1;
}

// Sets the campaign screen up again in place, for whichever tab is current. With no shell root
// only the key handler, title and tabs are dealt with.
void RefreshCampaignScreen()
{
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(CampaignScreenKey, 0);
    if (gCampaignScreen)
        gCampaignScreen->HideTitle();
    const int32_t shown = gShellRoot ? gShellRoot->m_current : -1;
    if (shown == kScreenCampaignMap) {
        // Building the buttons can move the selection to another mission at the same place, so the
        // briefing follows and describes the mission that ends up current.
        BuildMissionButtons();
        ShowMissionBriefing(nullptr, 0);
        ShowStatusLine();
    } else if (shown == kScreenSupport && gSupportScreen) {
        gSupportScreen->Enter();
    } else if (shown == kScreenResearch && gResearchScreen) {
        gResearchScreen->Enter();
    }
    if (gCampaignScreen)
        gCampaignScreen->ShowTabs();
}

int32_t CampaignScreenKey(int32_t code, int32_t flags, uint32_t data) { return ShellEscapeKey(code, flags, data); }
