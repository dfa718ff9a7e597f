// The debriefing's three views.
#include "shell/debriefscreen.h"

#include "mission/campaignsave.h"
#include "mission/carry.h"
#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "player/msglog.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/text.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/missionend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Builds, shows and tears down the three views after a mission: summary, statistics and kill
// details. The ShellMenus functions at the end pass each screen change to the one gDebriefScreen.
// An enter builds its widgets once and only shows them again when the player comes straight from
// another view; a leave hides them when another view follows and otherwise frees everything
// through EndDebriefing. NextQueued and RunBefore read the screen stack to tell these cases apart.
// Enter also makes the background, grid and view buttons that all three views share, so the
// summary has to be entered first.
DebriefScreen* gDebriefScreen = nullptr;
int32_t gLastMissionWasNet = 0;

namespace {

constexpr uint8_t kFrameColour = 245, kGridColour = 240, kTitleColour = 246, kTextColour = 245;
constexpr int32_t kGridSpacing = 10, kViewGroup = 6;
// A best-lap entry with exactly this many ticks is printed as NO LAPS by BuildBestLaps instead of
// as a time.
constexpr int32_t kNoLaps = 999999;
constexpr const char* kDefaultParTime = "00:07:00";
constexpr const char* kLastCampaignLevel = "androkonB";
constexpr const char* kDebriefFolder = "media\\dibs\\debrief\\";
// The screen functions the views' enters and leaves are (row x 3 + column).
constexpr int32_t kSummaryEnter = 69, kSummaryLeave = 71, kStatsEnter = 72, kStatsLeave = 74;
constexpr int32_t kDetailsEnter = 75, kDetailsLeave = 77;
constexpr int32_t kTrackLost = 4, kTrackWonA = 3, kTrackWonB = 2;
constexpr uint32_t kFadeMs = 2500, kBannerMs = 1500;
// The text styles of the objective lists: status words, then the texts.
constexpr uint32_t kStatusStyle = 7, kTextStyle = 6;
// The kill and loss categories of the DETAILS columns, and their pictures.
constexpr int32_t kColumnCategories[kDebriefColumns] = {8, 0, 1, 6, 2, 3, 4, 7, 5};
// Runs in step with the category table above. Column 1, infantry, has category 0, so its kills are
// m_killCounts[0] and its losses m_killCounts[10]; column 3, htank, has category 6 and reads
// entries 6 and 16.
constexpr const char* kColumnPictures[kDebriefColumns] = {"wraith", "infantry", "lttank", "htank", "aav",
                                                          "bomber", "citadel", "building", "turret"};
// The object types of the STATS view's kills, in caption order.
constexpr int32_t kKillTypeRows[11] = {21, 30, 22, 51, 23, 24, 25, 26, 27, 28, 53};

// Accepts null, so the show functions can run over views that were never built or only partly
// built.
void ShowIf(Widget* w, bool show)
{
    if (!w)
        return;
    if (show)
        w->Show();
    else
        w->Hide();
}

TextLabel* Label(const char* text, int font, int32_t width, int32_t x, int32_t y, int32_t depth,
                 uint8_t colour = kTextColour)
{
    // A negative width passes -1 for the height too; with a given width the label is 20 high. The
    // constructor takes colours and offsets by address, hence the named locals.
    const int32_t left = 0, top = 0;
    const uint8_t none = kNoFill;
    auto* label = new TextLabel(text, &colour, font, width, width < 0 ? -1 : 20, &left, &top, &none);
    if (label)
        label->MoveTo(x, y, depth);
    return label;
}

// A label as wide as the grid frame with its text centred.
TextLabel* CentredLabel(const char* text, int font, int32_t y)
{
    const int32_t centre = -1, top = 0;
    const uint8_t none = kNoFill, colour = kTextColour;
    // The 540 matches the grid frame, which Enter sets from x 66 to 606.
    auto* label = new TextLabel(text, &colour, font, 540, 20, &centre, &top, &none);
    if (label)
        label->MoveTo(66, y, 30);
    return label;
}

RectBox* Outline(const LayoutRect& r)
{
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const uint32_t outline = 0;
    auto* box = new RectBox(&w, &h, &kFrameColour, &outline);
    if (box)
        box->MoveTo(r.left, r.top, 20);
    return box;
}

HumanPlayer* AsHuman(Player* p) { return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr; }

// The local player, or slot 0's player made the local one.
Player* TakeLocalPlayer()
{
    // This changes global state: when no local player is set and slot 0 holds a human, that player
    // becomes gLocalPlayer for all later code. If slot 0 has none, the result stays null and
    // callers must allow for it.
    if (!gLocalPlayer)
        if (HumanPlayer* first = AsHuman(gPlayers[0]))
            gLocalPlayer = first;
    return gLocalPlayer;
}

int32_t LocalSlot()
{
    Player* p = TakeLocalPlayer();
    return p ? int32_t(p->m_slot) : -1;
}

// A null player counts as neither succeeded nor aborted, so Enter treats that case as a lost
// mission. Aborted also requires that the mission was not won, so a win takes precedence over the
// quit indicator.
bool Succeeded(const Player* p) { return p && p->m_counters.m_missionOutcome != 0; }
// A mission the player left rather than ended: the end's quit indicator stays set.
bool Aborted(const Player* p) { return p && p->m_counters.m_quitIndicator != 0 && !Succeeded(p); }

int32_t CountTookPart()
{
    int32_t n = 0;
    for (int slot = 0; slot < kDebriefSlots; ++slot)
        n += WasPlayerInLastMission(slot) ? 1 : 0;
    return n;
}

// Gives an empty string, not null, for a slot out of range, an empty slot or a computer player, so
// the result can go straight into a text.
const char* NameOf(int slot)
{
    HumanPlayer* p = slot >= 0 && slot < kPlayerSlots ? AsHuman(gPlayers[slot]) : nullptr;
    return p ? p->m_name : "";
}

// The name a DETAILS row shows for a slot.
const char* DetailsName(int slot)
{
    // Slots 8 and 9 are shown under a race name instead of a player name. Slot 9 may be either of
    // two races, told apart by its soldier building's tech level: 2 or 3 means Androkulan, and any
    // other level or a missing player means Cormerran.
    if (slot == 9) {
        const int level = gPlayers[9] ? gPlayers[9]->GetTechLevel(kTypeSoldierBuilding) : 0;
        return level == 2 || level == 3 ? "Androkulan" : "Cormerran";
    }
    if (slot == 8)
        return "Trich";
    return NameOf(slot);
}

const char* StatusWord(int32_t status)
{
    // Any other status gives null, and Enter then adds the objective's text without a status line
    // above it.
    switch (status) {
    case kDebriefFailed: return "FAILED";
    case kDebriefAccomplished: return "ACCOMPLISHED";
    case kDebriefAborted: return "ABORTED";
    default: return nullptr;
    }
}

std::string Decimal(int64_t value) { return std::to_string(value); }

int32_t Status(int line) { return gDebriefLineStatus[line]; }

// Plays the campaign film of the kind for the level the mission came from.
void PlayOutcomeFilm(int32_t kind)
{
    PlayCampaignFilm(gLevelFileName, kind);
}

void AddLine(TextScrollList* list, const char* text, uint32_t style)
{
    const uint32_t append = 1;
    list->AddText(text, &append, &style);
}

// The hover callback carries only a pointer, so EnterDetails stores the column number in the
// pointer's own bits. It is turned back into a number here and never dereferenced.
int32_t OnColumnEnter(UiObject*, int32_t, const void* column)
{
    return HighlightDebriefColumn(nullptr, 0, uint32_t(reinterpret_cast<uintptr_t>(column)));
}

int32_t OnColumnLeave(UiObject*, int32_t, const void* column)
{
    return UnhighlightDebriefColumn(nullptr, 0, uint32_t(reinterpret_cast<uintptr_t>(column)));
}

// The leave functions use this to learn what comes next: while a leave runs, they expect the
// stack's current entry to be the function that follows it.
int32_t NextQueued() { return gScreenStack.Current(); }
// The entry just below the top of the ring. Adding kScreenRing before the remainder keeps the
// index from going negative: with m_top at 0 it gives the last entry, kScreenRing - 1.
int32_t RunBefore() { return gScreenStack.m_entries[(gScreenStack.m_top + kScreenRing - 1) % kScreenRing].id; }

bool OneOf(int32_t id, std::initializer_list<int32_t> ids)
{
    for (int32_t v : ids)
        if (id == v)
            return true;
    return false;
}

}  // namespace

// ---- text building

int64_t TicksToSeconds(int64_t ticks) { return int64_t(double(ticks) * 0.032); }

// 3725 seconds give 01:02:05. Negative times are shown as 00:00:00, and the hours are not wrapped,
// so from 100 hours on the field simply grows wider.
std::string FormatElapsed(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[48];
    snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
             int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

// Keeps each number to three digits, so the longest text in a DETAILS cell is 999/999, which fits
// the 16-byte buffer there.
int32_t CapCount(int32_t count) { return count < 0 ? 0 : count > 999 ? 999 : count; }

// Takes the slots in finishing order, the winner in row 0. The names and tookPart arrays must both
// have kDebriefSlots entries, as slots are checked only against that bound.
std::string BuildRaceSummary(const int32_t* rowSlots, int rows, int32_t localSlot, const char* const* names,
                             const bool* tookPart)
{
    auto name = [&](int32_t slot) -> const char* {
        return slot >= 0 && slot < kDebriefSlots && names[slot] ? names[slot] : "";
    };
    std::string text;
    const int32_t winner = rows > 0 ? rowSlots[0] : -1;
    if (winner == localSlot)
        text = "You Won!\n";
    else
        text = std::string("You Lost!\n") + name(winner) + " Won!\n";
    text += "\nPlace          Player Name\n";
    // Places count the lines written, not the rows read. With rows 2, -1, 0, where slots 2 and 0
    // took part, slot 2 becomes 1. and slot 0 becomes 2., with no gap for the skipped row.
    int place = 1;
    for (int row = 0; row < rows; ++row) {
        const int32_t slot = rowSlots[row];
        if (slot < 0 || slot >= kDebriefSlots || !tookPart[slot])
            continue;
        text += std::to_string(place++) + ".    " + name(slot) + "\n\n";
    }
    return text;
}

// Reads lines of the form name:ticks and writes each as name: time with a blank line after it. A
// line Ann:2900 is 92.8 seconds, cut to 92, and becomes Ann: 00:01:32. Null input gives an empty
// text, and blank lines are skipped.
std::string BuildBestLaps(const char* laps)
{
    std::string text;
    if (!laps)
        return text;
    const char* line = laps;
    while (*line) {
        const char* end = strchr(line, '\n');
        const std::string entry(line, end ? size_t(end - line) : strlen(line));
        // Without a closing newline the entry runs to the end of the text, so the pointer is set
        // on the terminating zero and the loop ends.
        line = end ? end + 1 : line + entry.size();
        if (entry.empty())
            continue;
        // Searching from the right lets a name contain colons itself. An entry with no colon is
        // taken as a name with 0 ticks and shows 00:00:00.
        const size_t colon = entry.rfind(':');
        const std::string who = colon == std::string::npos ? entry : entry.substr(0, colon);
        const long long ticks = colon == std::string::npos ? 0 : strtoll(entry.c_str() + colon + 1, nullptr, 10);
        text += who;
        if (ticks == kNoLaps)
            text += ": NO LAPS";
        else
            text += ": " + FormatElapsed(TicksToSeconds(ticks));
        text += "\n\n";
    }
    return text;
}

// ---- the object

DebriefScreen::~DebriefScreen() { Clear(); }

// Gathers names, participation and score order from the game's state and hands them to the text
// builders, which use only what they are passed.
void DebriefScreen::BuildRaceResult()
{
    const char* names[kDebriefSlots];
    bool tookPart[kDebriefSlots];
    for (int slot = 0; slot < kDebriefSlots; ++slot) {
        names[slot] = NameOf(slot);
        tookPart[slot] = WasPlayerInLastMission(slot) != 0;
    }
    int32_t rows[kScoreListRows];
    for (int row = 0; row < kScoreListRows; ++row)
        rows[row] = gScoreList.GetRowSlot(row);
    SetDebriefLine(0, BuildRaceSummary(rows, kScoreListRows, LocalSlot(), names, tookPart).c_str());
    if (gDebriefLines[1])
        SetDebriefLine(1, BuildBestLaps(gDebriefLines[1]).c_str());
}

void DebriefScreen::Enter()
{
    // Coming back from STATS or DETAILS only shows the summary again. Running the rest would
    // restart the music and film and format the race texts twice. The background tells whether the
    // widgets still exist, as EndDebriefing frees it.
    if (OneOf(RunBefore(), {kStatsLeave, kDetailsLeave}) && m_pBackground) {
        ShowSummary(true);
        return;
    }
    Player* local = TakeLocalPlayer();
    const bool succeeded = Succeeded(local), aborted = Aborted(local);
    if (gCdAudio) {
        // Only k equal to 0 picks the first winning track and the other values pick the second, so
        // with an even draw between 0 and 1 the first comes up about one time in three.
        const int k = int(DrawRandom() * 3.0f);
        FadeToCdTrack(!succeeded ? kTrackLost : k == 0 ? kTrackWonA : kTrackWonB, kFadeMs);
    }
    if (gCampaignGame) {
        // A campaign mission goes back to the map by default; only winning the last campaign level
        // changes that to the training menu. EndDebriefing reads this value again to decide about
        // free units and the palette.
        gDebriefReturnScreen = kScreenCampaignMap;
        if (!aborted) {
            if (succeeded) {
                if (strcmp(gLevelBaseName, kLastCampaignLevel) == 0)
                    gDebriefReturnScreen = kScreenTrainingMenu;
                PlayOutcomeFilm(kFilmWon);
            } else {
                // The film for a lost mission is played only while the human player has lives
                // left. An aborted mission plays none at all.
                const HumanPlayer* human = AsHuman(local);
                if (human && human->m_lives > 0)
                    PlayOutcomeFilm(kFilmLost);
            }
        }
    }
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (!m_pBackground) {
        m_pBackground = new ImageWidget("media\\dibs\\debrief\\debrief.bmp", kImageSurface, 0);
        if (m_pBackground)
            m_pBackground->MoveTo(0, 0, 0);
    }
    ShowIf(m_pBackground, true);
    // Cleared only after the return screen and the film have been chosen, because both depend on
    // it.
    gCampaignGame = 0;
    if (!m_pGrid) {
        m_pGrid = new GridBox(&kGridColour, &kGridSpacing);
        if (m_pGrid) {
            // All three rectangles get the same value, so the grid stands at its full 540 by 440
            // size from the start.
            m_pGrid->m_rect = m_pGrid->m_drawn = m_pGrid->m_startRect = UiRect{66, 20, 606, 460};
            m_pGrid->m_depth = 5;
        }
    }
    ShowIf(m_pGrid, true);

    // The score table.
    int32_t kills = 0, losses = 0;
    // The first ten entries of m_killCounts are kills and the next ten are losses, each by
    // category; the table shows the sums over all categories.
    if (local)
        for (int c = 0; c < 10; ++c) {
            kills += local->m_counters.m_killCounts[c];
            losses += local->m_counters.m_killCounts[10 + c];
        }
    const std::string values[5] = {
        Decimal(local ? local->m_counters.m_moneyReceived : 0),
        FormatElapsed(TicksToSeconds(int64_t(gGameTick) - int64_t(gMissionStartTick))),
        gDebriefParTime ? gDebriefParTime : kDefaultParTime,
        Decimal(kills),
        Decimal(losses),
    };
    // Only a network game on a racetrack level gets the race texts. They are put into the
    // debriefing lines before the lists below are filled from those lines.
    const bool race = gLastMissionWasNet && gRacetrackLevel;
    if (race)
        BuildRaceResult();
    // Comes after the race texts, so for an aborted mission they are dropped too and this single
    // line is all the lists have left to show.
    if (aborted) {
        ClearDebriefTexts();
        SetDebriefLine(0, "MISSION ABORTED.");
    }
    const char* captions[5] = {"Score:", "Elapsed Time:", "Par Time:", "Player Kills:", "Player Losses:"};
    for (int i = 0; i < 5; ++i) {
        if (!m_pScoreCaptions[i])
            m_pScoreCaptions[i] = Label(captions[i], 0, -1, kSummaryRowLeftX, kSummaryRowY[i], 30);
        if (!m_pScoreValues[i])
            m_pScoreValues[i] = Label(values[i].c_str(), 0, -1, kSummaryRowRightX, kSummaryRowY[i], 30);
        ShowIf(m_pScoreCaptions[i], true);
        ShowIf(m_pScoreValues[i], true);
    }

    // The view buttons, higher when the DETAILS rows leave room.
    const int32_t lift = CountTookPart() < 9 ? 10 : 0;
    static constexpr int32_t kWidths[4] = {130, 100, 110, 70};
    static constexpr const char* kTexts[4] = {"DEBRIEF", "STATS", "DETAILS", "DONE"};
    static constexpr ControlCallback kActions[4] = {ShowDebriefSummary, ShowDebriefStats, ShowDebriefDetails,
                                                    DebriefContinue};
    for (int i = 0; i < 4; ++i) {
        RadioButton*& b = m_pViewButtons[i];
        if (!b) {
            // The four buttons share one group, and Check below marks DEBRIEF as the view now
            // open. They are not hidden with the summary, which lets the player move between the
            // views and reach DONE from each.
            b = new RadioButton(890 + i, kViewGroup, 1, kTexts[i], 6, kWidths[i], 20, -1, -1, kActions[i], 0, nullptr,
                                0, nullptr);
            if (!b)
                continue;
            b->MoveTo(kSummaryColumnX[i], kSummaryColumnY[i] - lift, 30);
            b->SetFrame(&kFrameColour);
            b->SetSounds(77, 78, 0);
        }
        ShowActive(b);
    }
    if (m_pViewButtons[0])
        m_pViewButtons[0]->Check();

    // The title, when the local player took part.
    char level[kLevelNameSize];
    CopyString(level, gLevelName[0] ? gLevelName : gLevelBaseName, sizeof level);
    // Cuts the name at its first dot, so arena.lvl would be shown as arena. The copy is needed
    // because the global level name must stay whole.
    if (char* dot = strchr(level, '.'))
        *dot = '\0';
    const int32_t slot = LocalSlot();
    if (!m_pTitle && slot >= 0 && WasPlayerInLastMission(slot)) {
        std::string title = std::string(level) + " Debriefing: " +
                            (succeeded ? "ACCOMPLISHED" : aborted ? "ABORTED" : "FAILED");
        const int32_t centre = -1, top = 0;
        const uint8_t none = kNoFill;
        m_pTitle = new TextLabel(title.c_str(), &kTitleColour, 2, 540, 24, &centre, &top, &none);
        if (m_pTitle)
            m_pTitle->MoveTo(66, 30, 30);
    }
    ShowIf(m_pTitle, true);

    // The section headings and the objective lists.
    const char* headings[4] = {"Summary:", "Primary Objectives:", "Secondary Objectives:", "Bonuses:"};
    const char* raceHeadings[4] = {"Racing Summary:", "Best Lap:", " ", " "};
    for (int i = 0; i < 4; ++i) {
        if (!m_pHeadings[i])
            m_pHeadings[i] = Label(race ? raceHeadings[i] : headings[i], 1, -1, kSummaryHeaderX[i],
                                   kSummaryHeaderY[i], 20);
        ShowIf(m_pHeadings[i], true);
    }
    static constexpr int kLastText[4] = {0, 2, 4, 6};
    int text = 0;
    for (int k = 0; k < 4; ++k) {
        TextScrollList*& list = m_pLists[k];
        if (!list) {
            list = new TextScrollList(-1, kListScrollBar, nullptr, kQuickSlider);
            if (!list)
                continue;
            const LayoutRect& r = kSummaryBoxes[k];
            list->SetWidth(r.right - r.left);
            list->SetHeight(r.bottom - r.top);
            list->MoveTo(r.left, r.top, 15);
            list->SetFrameColour(&kFrameColour);
            for (; text <= kLastText[k]; ++text) {
                const char* line = gDebriefLines[text];
                if (!line)
                    continue;
                if (text != 0 && !gLastMissionWasNet)
                    if (const char* word = StatusWord(Status(text)))
                        AddLine(list, word, kStatusStyle);
                AddLine(list, line, kTextStyle);
            }
        }
        list->Activate();
        list->Show();
    }
    if (race) {
        // A race fills only the summary and the best laps, so the last two lists go, and the lap
        // list gets the height of the summary box.
        FreeWidget(m_pLists[2]);
        FreeWidget(m_pLists[3]);
        if (m_pLists[1])
            m_pLists[1]->SetHeight(kSummaryBoxes[0].bottom - kSummaryBoxes[0].top);
    }

    // The menus' strips give way to the two pulse strips sliding in.
    if (ShellMenus* menus = gShellMenus) {
        ShowIf(menus->m_pUpperS, false);
        ShowIf(menus->m_pLowerS, false);
        FlipbookWidget* pulses[2] = {menus->m_pUpperPulses[0], menus->m_pLowerPulses[0]};
        const int32_t y[2] = {19, 425};
        for (int i = 0; i < 2; ++i)
            if (pulses[i]) {
                // The strips' home places are saved only on the first move. Saving them again
                // while the strips are already here would lose the places that EndDebriefing must
                // put them back to.
                if (!m_pulsesMoved)
                    m_pulseHome[i] = pulses[i]->m_rect;
                pulses[i]->MoveTo(61, y[i], pulses[i]->m_depth);
                PlayFlipbook(pulses[i], -1, kBannerMs, 1);
            }
        m_pulsesMoved = true;
    }
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(ShellEscapeKey, 0);
}

void DebriefScreen::EnterStats()
{
    // The first caption shows whether this view has been built in the current debriefing;
    // EndDebriefing clears it, so the next mission gets fresh numbers.
    if (OneOf(RunBefore(), {kSummaryLeave, kDetailsLeave}) && m_pStatCaptions[0]) {
        ShowStats(true);
        return;
    }
    Player* local = TakeLocalPlayer();
    static constexpr const char* kCaptions[kDebriefStatRows] = {
        "Total Score", "Powerups Found", "Miles Driven", "Power Spent", "Power Extracted", "Destruction Value",
        "Primary Objectives\n Completed", "Secondary Objectives\n Completed", "Bonus Objectives\n Completed",
        "Wraith", "Citadel", "Infantry", "Light Tank", "Heavy Tank", "AAV", "Bomber", "Gatling Turret", "SAM",
        "Patriot Site", "BMS"};
    // All values start at 0 and stay so without a local player, so the view can still be shown.
    // Rows 0 to 5 are filled from the player's counters, 6 to 8 from the objective lines and 9 to
    // 19 with kills by type.
    int64_t values[kDebriefStatRows] = {};
    if (local) {
        const PlayerCounters& c = local->m_counters;
        const int64_t score = c.m_moneyReceived;
        values[0] = score * 113;
        if (local->IsHuman()) {
            // Power-ups found and the distance driven are the human player's counts over the run.
            const auto* human = static_cast<const HumanPlayer*>(local);
            values[1] = human->m_powerUpsCollected;
            // Whole-number division drops the rest, so 2500 steps show as 2.
            values[2] = human->m_wraithMotionSteps / 1000;
        }
        values[3] = c.m_moneySpent;
        values[4] = c.m_moneyEarnedAlive;
        values[5] = score * 1572;
        // Captions 9 to 19 and kKillTypeRows must keep the same order: row 9, Wraith, reads type
        // 21 and row 19, BMS, reads type 53.
        for (int i = 0; i < 11; ++i)
            values[9 + i] = c.m_killsByType[kKillTypeRows[i]];
    }
    values[6] = Status(1) + Status(2);
    values[7] = Status(3) + Status(4);
    values[8] = Status(5) + Status(6);
    for (int i = 0; i < kDebriefStatRows; ++i) {
        // Rows 0 to 8 form the left column and the rest the right one, whose tables start again at
        // index 0; row 9 uses kStatsRightY[0]. On the left, captions and values have separate
        // heights.
        const bool left = i < 9;
        const int32_t labelY = left ? kStatsLabelLeftY[i] : kStatsRightY[i - 9];
        const int32_t valueY = left ? kStatsValueLeftY[i] : kStatsRightY[i - 9];
        if (!m_pStatCaptions[i])
            m_pStatCaptions[i] = Label(kCaptions[i], 0, -1, left ? kStatsLabelLeftX : kStatsLabelRightX, labelY, 30);
        if (!m_pStatValues[i])
            m_pStatValues[i] =
                Label(Decimal(values[i]).c_str(), 0, -1, left ? kStatsValueLeftX : kStatsValueRightX, valueY, 30);
    }
    if (!m_pStatTitle)
        m_pStatTitle = CentredLabel("Mission Debriefing Stats", 2, kStatsHeaderY[0]);
    const char* headings[3] = {"KILLS BY:", " ", " "};
    for (int i = 0; i < 3; ++i)
        if (!m_pStatHeadings[i] && i > 0)
            m_pStatHeadings[i] = Label(headings[i], 1, -1, kStatsHeaderX[i], kStatsHeaderY[i], 20);
    // Place 0 of the header table belongs to the title above, so this heading takes place 1 and
    // the loop before it leaves it out.
    if (!m_pStatHeadings[0])
        m_pStatHeadings[0] = Label(headings[0], 1, -1, kStatsHeaderX[1], kStatsHeaderY[1], 20);
    for (int i = 0; i < 2; ++i)
        if (!m_pStatBoxes[i])
            m_pStatBoxes[i] = Outline(kStatsBoxes[i]);
    ShowStats(true);
}

void DebriefScreen::EnterDetails()
{
    // Building is skipped only when the view still exists and the player comes straight from
    // another debriefing view.
    if (OneOf(RunBefore(), {kSummaryLeave, kStatsLeave}) && m_pColumns[0]) {
        ShowDetails(true);
        return;
    }
    // With fewer than four players every second row is used, which spreads them out: three players
    // stand in rows 0, 2 and 4. With four or more the rows are filled one after another.
    const int32_t step = CountTookPart() < 4 ? 2 : 1;
    for (int c = 0; c < kDebriefColumns; ++c) {
        if (m_pColumns[c])
            continue;
        const std::string picture = std::string(kDebriefFolder) + kColumnPictures[c] + ".bmp";
        const char* file = picture.c_str();
        // The same picture serves for all four button images, and there is no click action; the
        // button matters for its hover callbacks, which light up the column's figures.
        auto* b = new SpinArrowButton(-1, file, file, file, file, nullptr, 0, nullptr, 0, nullptr);
        if (!b)
            continue;
        b->SetImagesKeyColour(kNoFill);
        b->SetImagesDrawMode(101);
        b->SetFrame(&kFrameColour);
        b->SetSounds(90, 90, 0);
        const void* column = reinterpret_cast<const void*>(uintptr_t(c));
        b->SetHoverCallbacks(OnColumnEnter, column, OnColumnLeave, column);
        b->MoveTo(kDetailsColumnX[c], kDetailsColumnY, 15);
        m_pColumns[c] = b;
    }
    for (int c = 0; c < kDebriefColumns; ++c) {
        int32_t row = 0;
        for (int slot = 0; slot < kDebriefSlots; ++slot) {
            if (!WasPlayerInLastMission(slot))
                continue;
            const Player* p = gPlayers[slot];
            const int32_t category = kColumnCategories[c];
            // Losses lie ten entries after the kills of the same category. A slot whose player
            // object is gone still gets a cell, showing 0/0.
            const int32_t kills = p ? CapCount(p->m_counters.m_killCounts[category]) : 0;
            const int32_t losses = p ? CapCount(p->m_counters.m_killCounts[10 + category]) : 0;
            char text[16];
            snprintf(text, sizeof text, "%d/%d", int(kills), int(losses));
            // The row test keeps the index within the position table, since the row can grow by
            // two for each player.
            if (!m_pDetailValues[c][slot] && row < kDebriefSlots)
                m_pDetailValues[c][slot] = Label(text, 0, 60, kDetailsColumnMarkX[c], kDetailsRowMarkY[row], 30);
            row += step;
        }
    }
    if (!m_pDetailTitle)
        m_pDetailTitle = CentredLabel("MISSION DEBRIEFING:  COMPARE DETAILS", 2, kDetailsLabelY[0]);
    if (!m_pDetailHeading)
        m_pDetailHeading = Label("Kills/Losses", 1, -1, kDetailsLabelX[1], kDetailsLabelY[1], 20);
    if (!m_pDetailBox)
        m_pDetailBox = Outline(kDetailsRows[0]);
    // Counts rows exactly as the loop over the figures does, with the same slots skipped and the
    // same step. The two must stay alike, or names would stand beside another player's numbers.
    int32_t row = 0;
    for (int slot = 0; slot < kDebriefSlots; ++slot) {
        if (!WasPlayerInLastMission(slot))
            continue;
        // The name stands 15 above its row mark, over the figures of the same player.
        if (!m_pNames[slot] && row < kDebriefSlots)
            m_pNames[slot] = Label(DetailsName(slot), 1, -1, 76, kDetailsRowMarkY[row] - 15, 30);
        row += step;
    }
    ShowDetails(true);
}

// Leaves the background, the grid and the view buttons alone, as the other two views use them as
// well.
void DebriefScreen::ShowSummary(bool show)
{
    ShowIf(m_pTitle, show);
    for (int i = 0; i < 5; ++i) {
        ShowIf(m_pScoreCaptions[i], show);
        ShowIf(m_pScoreValues[i], show);
    }
    for (TextLabel* h : m_pHeadings)
        ShowIf(h, show);
    for (TextScrollList* list : m_pLists)
        if (list) {
            if (show) {
                // A list needs its active state back along with its visibility, because hiding
                // goes through HideInactive.
                list->Activate();
                list->Show();
            } else {
                HideInactive(list);
            }
        }
}

void DebriefScreen::ShowStats(bool show)
{
    for (int i = 0; i < kDebriefStatRows; ++i) {
        ShowIf(m_pStatCaptions[i], show);
        ShowIf(m_pStatValues[i], show);
    }
    ShowIf(m_pStatTitle, show);
    for (TextLabel* h : m_pStatHeadings)
        ShowIf(h, show);
    for (RectBox* b : m_pStatBoxes)
        ShowIf(b, show);
}

void DebriefScreen::ShowDetails(bool show)
{
    for (SpinArrowButton* b : m_pColumns)
        if (b) {
            if (show)
                ShowActive(b);
            else
                HideInactive(b);
        }
    for (auto& column : m_pDetailValues)
        for (TextLabel* v : column)
            ShowIf(v, show);
    for (TextLabel* n : m_pNames)
        ShowIf(n, show);
    ShowIf(m_pDetailTitle, show);
    ShowIf(m_pDetailHeading, show);
    ShowIf(m_pDetailBox, show);
}

// The debriefing texts are not cleared here. When the debriefing ends from this view, LeaveDebrief
// deletes the object afterwards, and the destructor clears them through Clear.
void DebriefScreen::Leave()
{
    if (OneOf(NextQueued(), {kStatsEnter, kDetailsEnter})) {
        ShowSummary(false);
        return;
    }
    EndDebriefing();
    ClearDisplay();
}

// Moving to another view keeps every widget, so the numbers worked out on entry are still there on
// return. Any other next screen ends the whole debriefing, including the hidden views.
void DebriefScreen::LeaveStats()
{
    if (OneOf(NextQueued(), {kSummaryEnter, kDetailsEnter})) {
        ShowStats(false);
        return;
    }
    EndDebriefing();
    // The object stays; the texts it showed are not shown for a later mission.
    ClearDebriefTexts();
    ClearDisplay();
}

void DebriefScreen::LeaveDetails()
{
    if (OneOf(NextQueued(), {kSummaryEnter, kStatsEnter})) {
        ShowDetails(false);
        return;
    }
    EndDebriefing();
    ClearDebriefTexts();
    ClearDisplay();
}

// Ends the debriefing for all three views, whichever one the player leaves from. It can run a
// second time, as when the destructor follows Leave: the widget pointers are already cleared, and
// the built test below then returns before the menus are touched.
void DebriefScreen::EndDebriefing()
{
    MarkCampaignPlayerRecordsUnset();
    // The campaign map carries the free units the player kept into the next mission.
    if (gDebriefReturnScreen != kScreenCampaignMap)
        if (HumanPlayer* local = AsHuman(gLocalPlayer))
            for (int32_t& n : local->m_freeUnits)
                n = 0;
    // Has to be read before the background is freed, because that pointer is the only mark that
    // the debriefing was on screen.
    const bool built = m_pBackground != nullptr;
    FreeWidget(m_pBackground);
    FreeWidget(m_pGrid);
    FreeWidget(m_pTitle);
    FreeWidgets(m_pViewButtons);
    FreeWidgets(m_pScoreCaptions);
    FreeWidgets(m_pScoreValues);
    FreeWidgets(m_pHeadings);
    FreeWidgets(m_pLists);
    FreeWidgets(m_pStatCaptions);
    FreeWidgets(m_pStatValues);
    FreeWidget(m_pStatTitle);
    FreeWidgets(m_pStatHeadings);
    FreeWidgets(m_pStatBoxes);
    FreeWidgets(m_pColumns);
    for (auto& column : m_pDetailValues)
        FreeWidgets(column);
    FreeWidgets(m_pNames);
    FreeWidget(m_pDetailTitle);
    FreeWidget(m_pDetailHeading);
    FreeWidget(m_pDetailBox);
    if (!built)
        return;
    ShellMenus* menus = gShellMenus;
    // On the way to the campaign map the menu strips stay hidden and the palette is left as it is;
    // every other screen gets both back.
    if (gDebriefReturnScreen != kScreenCampaignMap) {
        if (menus) {
            ShowIf(menus->m_pUpperS, true);
            ShowIf(menus->m_pLowerS, true);
        }
        SetPaletteFromBitmap(kShellPalette);
        RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    }
    // Unlike the strips above, the pulses go back to their saved places for every return screen,
    // the campaign map included. They are also stopped and hidden.
    if (menus && m_pulsesMoved) {
        FlipbookWidget* pulses[2] = {menus->m_pUpperPulses[0], menus->m_pLowerPulses[0]};
        for (int i = 0; i < 2; ++i)
            if (pulses[i]) {
                pulses[i]->StopAnimation();
                pulses[i]->MoveTo(m_pulseHome[i].left, m_pulseHome[i].top, pulses[i]->m_depth);
                pulses[i]->Hide();
            }
    }
    m_pulsesMoved = false;
}

void DebriefScreen::Clear()
{
    EndDebriefing();
    ClearDebriefTexts();
    // The handler is removed only if it is still the one Enter set, so a handler installed since
    // by another screen stays in place.
    if (gUiDispatcher && gUiDispatcher->m_screenHandler == ShellEscapeKey)
        gUiDispatcher->ClearScreenHandler(0);
}

// Clicks the centre of DONE, so the button's own action runs just as for the mouse. It gives 1 on
// any of the three views, even if DONE is missing or hidden, and 0 on other screens.
int DebriefScreen::OnBack()
{
    const int32_t screen = gShellRoot ? gShellRoot->m_current : -1;
    if (!OneOf(screen, {kScreenDebrief, kScreenDebriefStats, kScreenDebriefDetails}))
        return 0;
    RadioButton* done = m_pViewButtons[3];
    if (done && done->m_visible) {
        const UiRect& r = done->m_rect;
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        done->OnLButtonDown(x, y, 0, 0);
        done->OnLButtonUp(x, y, 0, 0);
    }
    return 1;
}

void DebriefScreen::HighlightColumn(int32_t column, int32_t on)
{
    // The number arrives through a hover callback's pointer bits, so it is checked before it is
    // used as an index.
    if (column < 0 || column >= kDebriefColumns)
        return;
    // The lit background is the hover colour of button style 6, the style the view buttons use;
    // kNoFill takes it away again.
    const uint8_t back = on ? kButtonStyleTable[6][kControlHover].back : kNoFill;
    for (TextLabel* v : m_pDetailValues[column])
        if (v) {
            v->m_textColour = kTextColour;
            v->m_background = back;
            // The colours are written straight into the label's fields, so the label has to be
            // marked for redrawing here.
            v->MarkDirty();
        }
}

// ---- the screen table's rows 23 (and 39), 24 and 25

int32_t ShellMenus::EnterDebrief(ShellMenus*)
{
    // An object may remain from an earlier debriefing that was ended from STATS or DETAILS. Its
    // widgets are gone by then, so Enter builds them anew in the same object.
    if (!gDebriefScreen)
        gDebriefScreen = new DebriefScreen;
    if (gDebriefScreen)
        gDebriefScreen->Enter();
    return 1;
}

int32_t ShellMenus::LeaveDebrief(ShellMenus*)
{
    if (!gDebriefScreen)
        return 1;
    gDebriefScreen->Leave();
    // The object has to outlive a change to STATS or DETAILS, as those enter functions create none
    // and do nothing without it. The stack is read again here because Leave does not report which
    // way it went.
    if (!OneOf(NextQueued(), {kStatsEnter, kDetailsEnter})) {
        delete gDebriefScreen;
        gDebriefScreen = nullptr;
    }
    return 1;
}

int32_t ShellMenus::EnterDebriefStats(ShellMenus*)
{
    if (gDebriefScreen)
        gDebriefScreen->EnterStats();
    return 1;
}

int32_t ShellMenus::LeaveDebriefStats(ShellMenus*)
{
    // The object is not deleted here even when the debriefing ends; LeaveStats clears the texts
    // itself, and the next EnterDebrief uses the object again.
    if (gDebriefScreen)
        gDebriefScreen->LeaveStats();
    return 1;
}

int32_t ShellMenus::EnterDebriefDetails(ShellMenus*)
{
    // Relies on the object made by EnterDebrief; without it the view stays empty, and the function
    // still returns 1.
    if (gDebriefScreen)
        gDebriefScreen->EnterDetails();
    return 1;
}

int32_t ShellMenus::LeaveDebriefDetails(ShellMenus*)
{
    if (gDebriefScreen)
        gDebriefScreen->LeaveDetails();
    return 1;
}
