// Where the front-end screens place their panels, buttons, pulses and frames: pixels of
// the 640 x 480 shell screen, rectangles (left, top, right, bottom), grouped by the screens
// that read them. Constant from the start.
#pragma once
#include <cstdint>

struct LayoutRect {
    int32_t left, top, right, bottom;
};
struct LayoutPoint {
    int32_t x, y;
};

// The scroll thumb of the shell's lists.
constexpr const char* kQuickSlider = "media\\dibs\\mainmenu\\quickslider.bmp";

// ---- the campaign screen and its select page (also the pause menu's campaign page and
// the briefings)
constexpr int32_t kCampaignExitSpriteX = 587;
constexpr int32_t kCampaignDecorationY[2] = {421, 421};
constexpr LayoutRect kCampaignTextPanel{40, 300, 440, 420};
constexpr LayoutRect kCampaignSidePanel{450, 315, 610, 455};
constexpr LayoutRect kCampaignSelectSidePanel{590, 315, 610, 455};
constexpr LayoutRect kCampaignPanelLines[2] = {{40, 420, 440, 420}, {610, 315, 610, 455}};
constexpr LayoutPoint kCampaignSelectButtons[2] = {{50, 150}, {300, 400}};
// The tabs; the last is the BACK button's column.
constexpr int32_t kCampaignTabX[5] = {460, 460, 460, 460, 590};
constexpr int32_t kCampaignTabY[5] = {325, 365, 395, 425, 350};
constexpr int32_t kCampaignDecorationX[5] = {34, 180, 192, 434, 585};
constexpr int32_t kCampaignPulseY[5] = {394, 394, 394, 394, 425};
constexpr LayoutPoint kCampaignPulseExtra{585, 306};

// ---- the codex and research screens
constexpr LayoutRect kCodexPanelLines[2] = {{36, 420, 186, 420}, {195, 420, 445, 420}};
constexpr LayoutRect kCodexPanel{610, 315, 610, 455};
constexpr int32_t kCodexPulseX[5] = {31, 181, 190, 440, 585};
constexpr int32_t kCodexPulseY[5] = {398, 398, 398, 398, 424};
constexpr LayoutRect kResearchPanelLines[3] = {{37, 420, 187, 420}, {197, 420, 437, 420}, {450, 240, 610, 240}};
constexpr int32_t kResearchButtonX[2] = {47, 47};
constexpr int32_t kResearchButtonY[2] = {190, 150};

// ---- the debriefing screens
constexpr LayoutRect kSummaryBoxes[4] = {{86, 80, 306, 300}, {326, 80, 596, 160}, {326, 190, 596, 270},
                                         {326, 300, 596, 380}};
constexpr int32_t kSummaryRowLeftX = 86, kSummaryRowRightX = 226;
constexpr int32_t kSummaryRowY[5] = {310, 330, 350, 370, 390};
constexpr int32_t kSummaryHeaderX[4] = {86, 326, 326, 326};
constexpr int32_t kSummaryHeaderY[4] = {60, 60, 170, 280};
constexpr int32_t kSummaryColumnX[4] = {86, 236, 356, 516};
constexpr int32_t kSummaryColumnY[4] = {440, 440, 440, 440};
constexpr LayoutRect kStatsBoxes[2] = {{86, 80, 346, 360}, {356, 80, 586, 360}};
constexpr int32_t kStatsLabelLeftX = 96, kStatsLabelRightX = 366;
constexpr int32_t kStatsLabelLeftY[9] = {100, 120, 140, 160, 180, 200, 220, 250, 280};
constexpr int32_t kStatsValueLeftX = 276, kStatsValueRightX = 546;
constexpr int32_t kStatsValueLeftY[9] = {100, 120, 140, 160, 180, 200, 230, 260, 290};
// The right column's labels and values both: 120 to 320 in steps of 20.
constexpr int32_t kStatsRightY[11] = {120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320};
constexpr int32_t kStatsHeaderX[3] = {66, 366, 536};
constexpr int32_t kStatsHeaderY[3] = {30, 100, 100};
constexpr LayoutRect kDetailsRows[9] = {{66, 20, 606, 100},  {66, 140, 606, 160}, {66, 180, 606, 200},
                                        {66, 220, 606, 240}, {66, 260, 606, 280}, {66, 300, 606, 320},
                                        {66, 340, 606, 360}, {66, 380, 606, 400}, {66, 420, 606, 440}};
constexpr int32_t kDetailsColumnX[9] = {78, 138, 198, 258, 318, 378, 438, 498, 558};
constexpr int32_t kDetailsColumnY = 52;
constexpr int32_t kDetailsColumnMarkX[9] = {66, 126, 186, 246, 306, 366, 426, 486, 546};
constexpr int32_t kDetailsRowMarkY[10] = {140, 180, 220, 260, 300, 340, 380, 420, 260, 340};
constexpr int32_t kDetailsLabelX[5] = {66, 76, 76, 76, 76};
constexpr int32_t kDetailsLabelY[5] = {30, 110, 170, 250, 330};

// ---- the main menu and its sub-pages
// The main menu's rectangles, which the sliding frames open to: the title frame, the four
// menu rows, the sub-screen panel, the side button's frame and the wide panel.
constexpr LayoutRect kMenuRects[8] = {{145, 35, 575, 95},   {95, 150, 265, 190},  {95, 240, 265, 280},
                                      {95, 325, 265, 365},  {95, 410, 265, 450},  {355, 150, 575, 450},
                                      {600, 240, 630, 300}, {25, 150, 575, 450}};
// The sliding frames' rest rectangles: the title, the four menu rows, the sub-screen
// panel, the side button and the wide panel, each folded to its left edge.
constexpr LayoutRect kMainMenuFrames[8] = {{145, 35, 145, 95},   {95, 150, 95, 190},   {95, 240, 95, 280},
                                           {95, 325, 95, 365},   {95, 410, 95, 450},   {575, 150, 575, 450},
                                           {600, 240, 600, 300}, {575, 150, 575, 450}};
// The four entries and, last, the EXIT button.
constexpr int32_t kMenuEntryX[5] = {157, 155, 152, 142, 598};
constexpr int32_t kMenuEntryY[5] = {165, 255, 340, 425, 240};
constexpr int32_t kPulseX[7] = {138, 91, 91, 91, 91, 569, 595};
constexpr int32_t kUpperPulseExtraY[2] = {134, 240};
constexpr int32_t kLowerPulseExtraY[2] = {420, 260};
// The level choice: its three buttons, then the lists and labels.
constexpr int32_t kLevelChoiceX[10] = {325, 325, 325, 43, 265, 265, 265, 60, 60, 60};
constexpr int32_t kLevelChoiceY[10] = {330, 370, 410, 170, 170, 280, 300, 157, 182, 207};
constexpr int32_t kAudioPanelX[4] = {405, 405, 405, 425};
constexpr int32_t kAudioPanelY[4] = {225, 255, 285, 180};
constexpr int32_t kLoadGameX[4] = {365, 400, 365, 365};
constexpr int32_t kLoadGameY[4] = {180, 220, 375, 425};
constexpr int32_t kLoadGameListX[2] = {365, 365};
constexpr int32_t kLoadGameListY[2] = {160, 260};

// ---- the controls screen
constexpr LayoutRect kControlsFrame{25, 150, 575, 450};
constexpr LayoutRect kControlsBoxes[2] = {{45, 160, 555, 200}, {45, 210, 555, 240}};
constexpr int32_t kInputLayoutRadioX[3] = {105, 395, 175};
constexpr int32_t kInputLayoutRadioY[3] = {228, 228, 210};
constexpr int32_t kMouseSliderKnobX[2] = {255, 255};
constexpr int32_t kMouseSliderKnobY[2] = {165, 185};
constexpr int32_t kMouseSliderLabelX[2] = {47, 47};
constexpr int32_t kMouseSliderLabelY[2] = {165, 185};
constexpr int32_t kControlsButtonX[4] = {45, 375, 225, 415};
constexpr int32_t kControlsButtonY[4] = {420, 420, 420, 170};
