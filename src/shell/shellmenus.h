// The front end's menus object: the widgets that outlive single screens (the animated main
// menu frame, the main menu's buttons, the level choice panel with its ratings and tech
// credit labels, the audio panel, the closing slides and the title picture) and the screen
// functions of the screen table, which all receive it. One instance, gShellMenus, made by
// the shell root, deleted before a mission and made again after it.
#pragma once
#include <cstdint>
#include "ui/widget.h"

class Button;
class CheckBox;
class CustomizePanel;
class FlipbookWidget;
class GridBox;
class HotSpot;
class ImageWidget;
class KeyBindingList;
struct LayoutRect;
class RadioButton;
class RectBox;
class ScrollList;
class Slider;
class SmoothScrollList;
class TextButton;
class TextEntry;
class TextLabel;
class TextScrollList;

constexpr int32_t kShellMenusId = 70;
constexpr int kMenuFrames = 8;
constexpr int kMenuPulses = 7;
constexpr const char* kShellPalette = "media\\palettes\\shellpal.bmp";
constexpr const char* kMainMenuTitle = "MAIN MENU\t\t";

class ShellMenus : public Widget {
public:
    ShellMenus();
    ~ShellMenus() override;

    // Builds whatever is missing; once per object (the level choice panel tells).
    void Build();
    // Deletes the widgets and the screen objects.
    void Teardown();

    // The main menu's buttons: the title, SOLO, MULTI, CODEX, OPTIONS and the side button,
    // once, hidden.
    void CreateMainMenu(int32_t flag);
    // The side button becomes EXIT (shown and active unless the main menu's opening shows it).
    void CreateExitButton();
    // The side button becomes BACK, whose click depends on the screen being entered: the
    // controls' cancel, the customize panel's back, else the main menu with EXIT again.
    // Shown and active, except the campaign select's tall variant, which stays hidden.
    void CreateBackButton();
    void ShowSideButton();
    // The four menu buttons and the side button (the title too with withTitle); the SOLO
    // entries too on the SOLO menu.
    void ShowMenuColumn(int32_t withTitle);
    void HideMenuColumn(int32_t withTitle, int32_t withSide);
    void ShowSoloEntries();
    void HideSoloEntries();
    void SetTitleText(const char* text);
    // The main menu frame's pictures, pieces and frames hidden (a screen of its own comes).
    void HideScreenWidgets();
    // The four OPTIONS entries, once: graphics, controls, audio, difficulty.
    void CreateOptionsEntries();
    // Opening a sub-screen: the menu's frames fold away from the menu rows (four, or six
    // with sixFrames; the title's frame with withTitle) in 500 ms; then the title shows and
    // the sub-screen being entered opens (the controls' title, the level choice).
    void OpenSubMenuFrames(int32_t withTitle, int32_t sixFrames);
    // The frames folded at once, without an animation.
    void ResetMenuFrames();
    // The large frame (the wide panel's) shown and resized to a rectangle over 500 ms.
    void ResizeLargeFrame(const LayoutRect& to, AnimFinishFn done);

    // The level choice's buttons, lists and ratings shown (START disabled on an empty list);
    // after a debriefing view also the title "DEMO" and BACK.
    void ShowLevelChoice();
    // The level list refilled when shown: its first entry chosen, or START disabled and the
    // description emptied; the folder button names the other folder (custom: the custom one
    // is shown).
    void RefreshLevelChoice(int32_t custom);
    // Once the menus are back after a debriefing view, the menu frames open onto the level
    // choice (a timer that runs once).
    static int32_t ReturnToLevelChoice(int32_t zero, int32_t code, uint32_t data);
    // The description list as the network set-up shows it.
    void SetDescriptionListSize();
    // The customize screen's hidden one-line entry shown (and edited) or hidden; only on
    // that screen. Enter or Tab hands its text to the shell's hidden codes.
    void ToggleNameEntry();
    // The controls screen: its title and the wide panel opening, then the view of the key
    // configuration mode (keyboard: the mouse settings; joystick: the input layouts).
    void SetControlsTitle();
    void CloseControlsFrames();
    void ShowKeyConfig();
    void ShowControlsMode();
    // One step of the credits roll; 1 once the roll has ended.
    int ScrollCredits(int32_t step);

    // The tech credits of the level choice: "Initial Tech Credits: %d", "Credits Remaining:  %d".
    void ShowTechCredits();
    // The player rating (0 to 100) and the chosen level's rating, as the labels show them.
    void ShowRatings(float playerRating, float missionRating);
    void ShowObjectiveText(const char* description);
    void LayoutAudioPanel();
    void ShowAudioPanel();
    void HideAudioPanel();
    void SetSurroundLabel(int32_t on);
    // A command to the key-binding list (widget 200), for the input code.
    int32_t ForwardBindingCommand(int32_t command, int32_t argument);

    // The front end's back action (Escape): the side button's own click when it is shown,
    // else the first of the screen objects that takes it.
    int Back();

    // The main menu's build-up, started by MenuBuildTimer: the side pieces slide in, the
    // screens and steam play, and the frames open onto the menu rows; when they are open the
    // menu column shows.
    void StepMenuBuild();
    void SlideMenuPieces(int32_t full);
    void PlayMenuScreens();
    // Every pulse, or after some debriefing views only the first pair.
    void StartMenuPulses();
    void AnimateMenuFrames(int32_t withTitle);

    // The screen functions: (menus) -> 1 when finished.
    static int32_t EnterStartup(ShellMenus* menus);
    static int32_t LeaveStartup(ShellMenus* menus);
    static int32_t EnterQuit(ShellMenus* menus);
    static int32_t EnterMainMenu(ShellMenus* menus);
    static int32_t EnterSoloMenu(ShellMenus* menus);
    static int32_t LeaveSoloMenu(ShellMenus* menus);
    static int32_t EnterOptionsMenu(ShellMenus* menus);
    static int32_t LeaveOptionsMenu(ShellMenus* menus);
    static int32_t EnterControls(ShellMenus* menus);
    static int32_t LeaveControls(ShellMenus* menus);
    static int32_t EnterDifficulty(ShellMenus* menus);
    static int32_t LeaveDifficulty(ShellMenus* menus);
    static int32_t EnterGraphics(ShellMenus* menus);
    static int32_t LeaveGraphics(ShellMenus* menus);
    static int32_t EnterAudio(ShellMenus* menus);
    static int32_t LeaveAudio(ShellMenus* menus);
    static int32_t EnterLevelChoice(ShellMenus* menus);
    static int32_t LeaveLevelChoice(ShellMenus* menus);
    static int32_t EnterCustomize(ShellMenus* menus);
    static int32_t LeaveCustomize(ShellMenus* menus);
    static int32_t EnterLoadGame(ShellMenus* menus);
    static int32_t LeaveLoadGame(ShellMenus* menus);
    static int32_t EnterTrainingMenu(ShellMenus* menus);
    static int32_t LeaveTrainingMenu(ShellMenus* menus);
    static int32_t EnterStartGame(ShellMenus* menus);
    static int32_t EnterNetConnectionType(ShellMenus* menus);
    static int32_t LeaveNetConnectionType(ShellMenus* menus);
    static int32_t EnterNetCreateGame(ShellMenus* menus);
    static int32_t LeaveNetCreateGame(ShellMenus* menus);
    static int32_t EnterNetSessionWait(ShellMenus* menus);
    static int32_t LeaveNetSessionWait(ShellMenus* menus);
    static int32_t EnterNetJoinGame(ShellMenus* menus);
    static int32_t LeaveNetJoinGame(ShellMenus* menus);
    static int32_t EnterNetGameSetup(ShellMenus* menus);
    static int32_t LeaveNetGameSetup(ShellMenus* menus);
    static int32_t EnterNetCustomize(ShellMenus* menus);
    static int32_t LeaveNetCustomize(ShellMenus* menus);
    static int32_t EnterStartNetGame(ShellMenus* menus);
    static int32_t LeaveStartNetGame(ShellMenus* menus);
    static int32_t EnterDebrief(ShellMenus* menus);
    static int32_t LeaveDebrief(ShellMenus* menus);
    static int32_t EnterCredits(ShellMenus* menus);
    static int32_t LeaveCredits(ShellMenus* menus);
    static int32_t EnterDebriefStats(ShellMenus* menus);
    static int32_t LeaveDebriefStats(ShellMenus* menus);
    static int32_t EnterDebriefDetails(ShellMenus* menus);
    static int32_t LeaveDebriefDetails(ShellMenus* menus);
    static int32_t EnterCodex(ShellMenus* menus);
    static int32_t LeaveCodex(ShellMenus* menus);
    static int32_t EnterTitle(ShellMenus* menus);
    static int32_t LeaveTitle(ShellMenus* menus);
    static int32_t EnterSlides(ShellMenus* menus);
    static int32_t LeaveSlides(ShellMenus* menus);
    static int32_t EnterPublisherLogo(ShellMenus* menus);
    static int32_t LeavePublisherLogo(ShellMenus* menus);
    static int32_t EnterMakerLogo(ShellMenus* menus);
    static int32_t LeaveMakerLogo(ShellMenus* menus);
    static int32_t EnterIntro(ShellMenus* menus);
    static int32_t LeaveIntro(ShellMenus* menus);
    static int32_t EnterCreditsVideo(ShellMenus* menus);
    static int32_t LeaveCreditsVideo(ShellMenus* menus);
    static int32_t EnterTrainingVideo(ShellMenus* menus);
    static int32_t LeaveTrainingVideo(ShellMenus* menus);
    static int32_t EnterCampaignSelect(ShellMenus* menus);
    static int32_t LeaveCampaignSelect(ShellMenus* menus);
    static int32_t EnterCampaignMap(ShellMenus* menus);
    static int32_t LeaveCampaignMap(ShellMenus* menus);
    static int32_t EnterResearch(ShellMenus* menus);
    static int32_t LeaveResearch(ShellMenus* menus);
    static int32_t EnterSupport(ShellMenus* menus);
    static int32_t LeaveSupport(ShellMenus* menus);
    static int32_t EnterCampaignIntroVideo(ShellMenus* menus);
    static int32_t LeaveCampaignIntroVideo(ShellMenus* menus);
    static int32_t EnterCampaignWinVideo(ShellMenus* menus);
    static int32_t LeaveCampaignWinVideo(ShellMenus* menus);

    // The main menu frame.
    ImageWidget* m_pBackground = nullptr;
    Button* m_pLogoButton = nullptr;
    FlipbookWidget* m_pMediumD[4] = {};
    FlipbookWidget* m_pLargeD = nullptr;
    FlipbookWidget* m_pUpperS = nullptr;
    FlipbookWidget* m_pLowerS = nullptr;
    FlipbookWidget* m_pScreens[6] = {};
    FlipbookWidget* m_pSteam[3] = {};
    FlipbookWidget* m_pUpperPulses[kMenuPulses] = {};
    FlipbookWidget* m_pLowerPulses[kMenuPulses] = {};
    FlipbookWidget* m_pExitThingy = nullptr;
    GridBox* m_pFrames[kMenuFrames] = {};
    // The main menu's buttons.
    RadioButton* m_pTitleButton = nullptr;
    RadioButton* m_pMenuButtons[4] = {};
    RadioButton* m_pSideButton = nullptr;
    uint32_t m_sideButtonsMade = 0;   // side buttons made so far (each EXIT or BACK anew)
    TextButton* m_pSoloEntries[4] = {};
    TextButton* m_pOptionsEntries[4] = {};
    RadioButton* m_pDifficultyButtons[3] = {};
    TextButton* m_pTrainingEntries[3] = {};
    // The level choice panel.
    TextButton* m_pLevelButtons[3] = {};
    ScrollList* m_pLevelList = nullptr;
    // The load screen's lists of ".sfl" (widget 674) and ".sav" (673) games, built with it.
    ScrollList* m_pSflList = nullptr;
    ScrollList* m_pSaveList = nullptr;
    TextScrollList* m_pDescriptionList = nullptr;
    TextLabel* m_pRatingLabels[4] = {};   // "PLAYER RATING:", the player's, "MAP RATING:", the map's
    TextScrollList* m_pObjectiveBox = nullptr;
    TextButton* m_pTechCreditLabels[2] = {};
    // The audio panel.
    TextButton* m_pCdTrackLabel = nullptr;
    Button* m_pCdArrows[2] = {};
    RadioButton* m_pCdModes[3] = {};
    Slider* m_pMusicSlider = nullptr;
    Slider* m_pFxSlider = nullptr;
    ImageWidget* m_pMusicLabel = nullptr;
    ImageWidget* m_pFxLabel = nullptr;
    CheckBox* m_pSurroundButton = nullptr;
    CheckBox* m_pSurroundTestBox = nullptr;   // built with the audio screen
    // The controls screen, built with it: the key-binding list (widget 200), Ok, Restore
    // Defaults and the mode button, the two frames, the flip-mouse box, the mouse labels and
    // sliders (sensitivity, acceleration) and the input layouts 885-887.
    KeyBindingList* m_pBindingList = nullptr;
    TextButton* m_pControlsButtons[3] = {};
    RectBox* m_pControlsBoxes[2] = {};
    CheckBox* m_pFlipMouseBox = nullptr;
    TextLabel* m_pMouseLabels[2] = {};
    Slider* m_pMouseSliders[2] = {};
    RadioButton* m_pInputLayoutButtons[3] = {};
    // The graphics screen, built with it: the options list (widget 530) and its arrows.
    SmoothScrollList* m_pOptionsList = nullptr;
    Button* m_pOptionsArrows[2] = {};
    // The load screen's labels and its DELETE and LOAD buttons, built with it.
    TextLabel* m_pLoadLabels[2] = {};
    TextButton* m_pLoadButtons[2] = {};
    // The customize screen's hidden entry (widget 840), made when first shown.
    TextEntry* m_pNameEntry = nullptr;
    // The credits screen's picture, kept while the OPTIONS menu is shown.
    ImageWidget* m_pCreditsPicture = nullptr;
    // The credits: the background, its full-screen click area, the 15 rolling lines and the
    // version, built with the screen.
    ImageWidget* m_pCreditsBackground = nullptr;
    HotSpot* m_pCreditsHotSpot = nullptr;
    TextLabel* m_pCreditsLabels[15] = {};
    TextLabel* m_pVersionLabel = nullptr;
    // The closing slides and the title picture with its click area.
    ImageWidget* m_pSlides[3] = {};
    ImageWidget* m_pTitlePicture = nullptr;
    HotSpot* m_pTitleHotSpot = nullptr;
    CustomizePanel* m_pCustomizePanel = nullptr;

private:
    // The EXIT side button in place of the side button, hidden.
    void MakeExitButton();
    // The frame animations' common step: frame i resizes from its drawn rectangle to one
    // of its two rectangles over 500 ms (the first with done as its end hook).
    void ResizeFrame(int i, bool open, AnimFinishFn done);
    void BuildLevelChoicePanel();
    void BuildTechCreditLabels();
    void BuildAudioPanel();
    void BuildMainMenuFrame();
    void FreeAudioPanel();
    // The widgets of the controls, graphics and load screens, deleted.
    void FreeControls();
    void FreeOptionsList();
    void FreeLoadGame();
};

// Present while the front end runs; null inside a mission.
extern ShellMenus* gShellMenus;

// The profile's graphics settings through setOption (the renderer's SetGraphicsOption) in
// the renderer's order, the horizon (options 4 and 5) first put back in the renderer's units
// from the hundredths the graphics screen shows.
void ApplyProfileGraphics(void (*setOption)(int option, int value));

class Control;
// Text index of the shell's string bank (bank 4); empty without the string table.
const char* ShellString(int index);
// What the screens do with their controls: shown and taking the mouse, or neither.
void ShowActive(Control* control);
void HideInactive(Control* control);
// A flipbook of a sprite sequence ("sprites\<name>.sqc") at a place, drawn keyed on 254 or
// opaque, not shown; a missing sequence leaves it empty.
FlipbookWidget* MakeFlipbook(const char* sequence, int32_t frames, int32_t x, int32_t y, int32_t depth, bool keyed);
// Shows the flipbook and plays count frames (-1: a timed run) over ms.
void PlayFlipbook(FlipbookWidget* book, int32_t count, uint32_t ms, int32_t forwards, AnimFinishFn done = nullptr);
