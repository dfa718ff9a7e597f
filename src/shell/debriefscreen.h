// The debriefing after a mission (screens 70, 73 and 76): one object, gDebriefScreen, with
// three views. DEBRIEF shows the result, the score table and the mission's objective texts;
// STATS the mission's statistics and the kills by unit type; DETAILS every player's kills
// and losses by unit category. Four radio buttons switch between the views and leave
// (DONE). The background, the grid frame and the buttons stay while the views change; a
// view's widgets are built the first time it is entered and only shown again after that.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/newnew.h"
#include "ui/widget.h"

class FlipbookWidget;
class GridBox;
class ImageWidget;
class Player;
class RadioButton;
class RectBox;
class SpinArrowButton;
class TextLabel;
class TextScrollList;

constexpr int kDebriefColumns = 9;
constexpr int kDebriefSlots = 10;
constexpr int kDebriefStatRows = 20;

// The mission's last game was a network game (the debriefing then shows no status words).
extern int32_t gLastMissionWasNet;

// "%02d:%02d:%02d" of whole seconds (hours as many digits as they take; below 0 as 0).
std::string FormatElapsed(int64_t seconds);
// The seconds of game ticks: ticks x 0.032 s, toward zero.
int64_t TicksToSeconds(int64_t ticks);
// The race result: "You Won!" or "You Lost!" with the winner's name, then the places of the
// score list's rows whose slots took part (names by slot, null for none).
std::string BuildRaceSummary(const int32_t* rowSlots, int rows, int32_t localSlot, const char* const* names,
                             const bool* tookPart);
// The best laps ("name:ticks" lines) as "name: 00:01:05" or "name: NO LAPS" for 999999, each
// followed by a blank line.
std::string BuildBestLaps(const char* laps);
// A kill or loss count as shown: held to 0 .. 999.
int32_t CapCount(int32_t count);

class DebriefScreen : public PoolObject {
public:
    ~DebriefScreen();

    // The DEBRIEF view (again after STATS or DETAILS: shown, nothing rebuilt).
    void Enter();
    void EnterStats();
    void EnterDetails();
    // A view's leave: for another debriefing view only its own widgets hidden; else the
    // debriefing ends (every widget deleted, the menus' strips back).
    void Leave();
    void LeaveStats();
    void LeaveDetails();
    // The end of the debriefing and the texts, the par time and the Escape handler freed.
    void Clear();
    // On a debriefing view: clicks DONE when it is shown, 1. 0 elsewhere.
    int OnBack();
    // The ten value labels of a column lit (on) or plain.
    void HighlightColumn(int32_t column, int32_t on);
    // Builds the race result into texts 0 and 1.
    void BuildRaceResult();

    ImageWidget* m_pBackground = nullptr;
    GridBox* m_pGrid = nullptr;
    TextLabel* m_pTitle = nullptr;
    RadioButton* m_pViewButtons[4] = {};
    TextLabel* m_pScoreCaptions[5] = {};
    TextLabel* m_pScoreValues[5] = {};
    TextLabel* m_pHeadings[4] = {};
    TextScrollList* m_pLists[4] = {};
    // STATS.
    TextLabel* m_pStatCaptions[kDebriefStatRows] = {};
    TextLabel* m_pStatValues[kDebriefStatRows] = {};
    TextLabel* m_pStatTitle = nullptr;
    TextLabel* m_pStatHeadings[3] = {};
    RectBox* m_pStatBoxes[2] = {};
    // DETAILS.
    SpinArrowButton* m_pColumns[kDebriefColumns] = {};
    TextLabel* m_pDetailValues[kDebriefColumns][kDebriefSlots] = {};
    TextLabel* m_pNames[kDebriefSlots] = {};
    TextLabel* m_pDetailTitle = nullptr;
    TextLabel* m_pDetailHeading = nullptr;
    RectBox* m_pDetailBox = nullptr;

private:
    void ShowSummary(bool show);
    void ShowStats(bool show);
    void ShowDetails(bool show);
    // Every widget of the three views deleted; the records unset and the free units cleared.
    void EndDebriefing();
    // The upper and lower pulse strips where the menus keep them, saved while shown here.
    UiRect m_pulseHome[2] = {};
    bool m_pulsesMoved = false;
};

extern DebriefScreen* gDebriefScreen;
