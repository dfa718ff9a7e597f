// The front end's menus object: building and tearing down its widgets, the main menu
// frame and its build-up, the level choice labels, the audio panel and the back action.
#include "shell/shellmenus.h"

#include "host/hostfile.h"
#include "mission/level.h"
#include "net/mpscreen.h"
#include "platform/stringtable.h"
#include "shell/callbacks.h"
#include "shell/customize.h"
#include "shell/layout.h"
#include "shell/levellists.h"
#include "shell/optionslist.h"
#include "shell/profile.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Makes, places, shows and frees the widgets the front end's screens share. Leaving the start-up
// screen calls Build, which makes the level choice, audio and customize panels and the main menu's
// animated frame; the screens then show and hide these parts, and Teardown frees them on quitting
// or on destruction. The menu's pieces are flipbooks started in groups with common timings. Back
// is the one entry for going back and offers the action to each open part in turn. With
// gExitAfterMission set, Build and Teardown both do nothing.
ShellMenus* gShellMenus = nullptr;

namespace {

constexpr uint8_t kFrameColour = 245;
constexpr uint8_t kGridColour = 240;
constexpr int32_t kGridSpacing = 10;

constexpr LayoutPoint kScreenPoints[6] = {{354, 19}, {431, 158}, {432, 258}, {201, 182}, {182, 94}, {107, 158}};
constexpr LayoutPoint kSteamPoints[3] = {{251, 123}, {150, 14}, {231, 381}};
// Five heights stand here and two come from the layout; entry i goes with kPulseX[i].
constexpr int32_t kUpperPulseY[kMenuPulses] = {33, 143, 232, 318, 406, kUpperPulseExtraY[0], kUpperPulseExtraY[1]};
constexpr int32_t kLowerPulseY[kMenuPulses] = {60, 158, 250, 330, 420, kLowerPulseExtraY[0], kLowerPulseExtraY[1]};

// Whether a sequence can be made: its sprite file, or the first of its frame pictures, is
// in the archives or on the disk. A sequence with neither is missing and its flipbook stays
// empty; only a sequence whose frames stop short ends the program.
bool SequenceAvailable(const char* sequence)
{
    // For "steam1" the two names are "sprites\steam1.sqc" and "sprites\steam101_0000.bmp". For
    // each, the archives are asked before the disk.
    char sprite[96], frame[96];
    snprintf(sprite, sizeof sprite, "sprites\\%s.sqc", sequence);
    snprintf(frame, sizeof frame, "sprites\\%s01_0000.bmp", sequence);
    for (const char* path : {sprite, frame}) {
        if (GameFileInArchives(path))
            return true;
        if (FILE* f = HostFopen(path, "rb")) {
            fclose(f);
            return true;
        }
    }
    return false;
}

std::string SoundPicture(const std::string& name) { return "media\\dibs\\opts\\sound\\" + name + ".bmp"; }

}  // namespace

// A flipbook of a sprite sequence at a place, drawn keyed on 254 or opaque; not shown yet.
FlipbookWidget* MakeFlipbook(const char* sequence, int32_t frames, int32_t x, int32_t y, int32_t depth, bool keyed)
{
    auto* book = new FlipbookWidget;
    if (!book)
        return nullptr;
    const int32_t flags = 0;
    // A missing sequence still yields a placed widget without pictures, so the menu can be built
    // without that piece.
    if (SequenceAvailable(sequence))
        book->LoadSequence(sequence, &frames, &flags);
    if (keyed) {
        book->m_keyColour = kNoFill;
        book->SetDrawMode(kDrawKeyed);
    } else {
        book->SetDrawMode(kDrawOpaque);
    }
    book->MoveTo(x, y, depth);
    return book;
}

// Shows the flipbook and plays it: count frames (-1: looping) over ms.
void PlayFlipbook(FlipbookWidget* book, int32_t count, uint32_t ms, int32_t forwards, AnimFinishFn done)
{
    // A null book is skipped and done is dropped with it, so nothing that must happen may depend
    // on done alone.
    if (!book)
        return;
    const uint32_t hold = 0;
    book->Show();
    book->StartAnimation(&count, &ms, &forwards, &hold, done);
}

const char* ShellString(int index)
{
    // The front end's strings start at 0x40000, so index 5 asks for 0x40005. Without a table the
    // text is empty rather than null, which the label constructors receive directly.
    return gStringTable ? gStringTable->GetString(uint32_t(0x40000 + index)) : "";
}

void ShowActive(Control* c)
{
    // Null is accepted here and in HideInactive, so the panels can pass their whole list even when
    // a part was not made.
    if (!c)
        return;
    c->Show();
    c->Activate();
}

void HideInactive(Control* c)
{
    if (!c)
        return;
    c->Hide();
    c->Deactivate();
}

// Covers the whole 640 x 480 screen and makes no other widget; those wait for Build.
ShellMenus::ShellMenus() : Widget(kShellMenusId) { m_rect = UiRect{0, 0, 640, 480}; }

ShellMenus::~ShellMenus()
{
    Teardown();
    // The global is cleared only when it names this object, so destroying another instance leaves
    // the current one reachable.
    if (gShellMenus == this)
        gShellMenus = nullptr;
}

// ---- building

void ShellMenus::Build()
{
    if (gExitAfterMission)
        return;
    // The table must exist before the first label is made: ShellString would give empty text, and
    // the buttons take their labels when constructed.
    if (!gStringTable)
        gStringTable = new StringTable;
    // The level list marks a finished build, since the next call makes it. A second Build
    // therefore stops here instead of replacing widgets that are still in use.
    if (m_pLevelList)
        return;
    BuildLevelChoicePanel();
    BuildTechCreditLabels();
    BuildAudioPanel();
    if (!m_pCustomizePanel) {
        m_pCustomizePanel = new CustomizePanel;
        if (m_pCustomizePanel)
            m_pCustomizePanel->Build(0);
    }
    CreateScreenObjects();
    BuildMainMenuFrame();
    // Loaded only when absent; Teardown unloads the same group, so the two must name the same
    // number.
    if (gSoundMan && !gSoundMan->IsGroupLoaded(1))
        gSoundMan->LoadGroup(1);
    CreateMainMenu(1);
    CreateScrollArrows();
}

void ShellMenus::BuildLevelChoicePanel()
{
    // The arrays run in parallel: entry i gives a button its string, its action and its place.
    // kLevelChoiceX and kLevelChoiceY go on from there with 3 for the level list, 4 for the
    // description and 6 for the objective box; the rating labels take 7, 8, 9 and 5.
    const int strings[3] = {5, 6, 7};
    ControlCallback actions[3] = {StartSelectedLevel, OpenCustomize, ChooseLevelFolder};
    for (int i = 0; i < 3; ++i) {
        auto* b = new TextButton(-1, 2, ShellString(strings[i]), 6, -1, -1, -1, -1, actions[i], 0, nullptr, 0, nullptr);
        b->MoveTo(kLevelChoiceX[i], kLevelChoiceY[i], 10);
        b->SetSounds(77, 78, 0);
        b->SetFrame(&kFrameColour);
        m_pLevelButtons[i] = b;
    }
    m_pLevelList = new ScrollList(-1, kListHoverTracking | kListClickable | kListScrollBar | kListStick, nullptr,
                                  kQuickSlider);
    m_pLevelList->SetWidth(190);
    m_pLevelList->SetHeight(250);
    m_pLevelList->MoveTo(kLevelChoiceX[3], kLevelChoiceY[3], 10);
    m_pDescriptionList = new TextScrollList(900, kListScrollBar, nullptr, kQuickSlider);
    m_pDescriptionList->SetWidth(290);
    m_pDescriptionList->SetHeight(90);
    m_pDescriptionList->MoveTo(kLevelChoiceX[4], kLevelChoiceY[4], 10);
    const uint8_t descriptionFrame = 80;
    m_pDescriptionList->SetFrameColour(&descriptionFrame);
    // Entries 0 and 2 are fixed captions. Entries 1 and 3 hold placeholders that ShowRatings
    // overwrites, so their indices must stay as they are.
    const char* labels[4] = {"PLAYER RATING:", "NOTSET", "MAP RATING:", "(VERY EASY)"};
    const int places[4] = {7, 8, 9, 5};
    const uint8_t text = 246, none = kNoFill;
    const int32_t at = 0;
    for (int i = 0; i < 4; ++i) {
        m_pRatingLabels[i] = new TextLabel(labels[i], &text, 1, -1, -1, &at, &at, &none);
        m_pRatingLabels[i]->MoveTo(kLevelChoiceX[places[i]], kLevelChoiceY[places[i]], 10);
    }
    m_pObjectiveBox = new TextScrollList(-1, 0, nullptr, nullptr);
    m_pObjectiveBox->SetWidth(290);
    m_pObjectiveBox->SetHeight(60);
    m_pObjectiveBox->MoveTo(kLevelChoiceX[6], kLevelChoiceY[6], 10);
}

void ShellMenus::BuildTechCreditLabels()
{
    // The loop variable is a reference to the pointer, so each new label lands in the member
    // array. The blank text lasts only until ShowTechCredits, which needs both labels and so comes
    // after the loop.
    for (TextButton*& label : m_pTechCreditLabels)
        label = new TextButton(-1, 1, " ", 5, 280, -1, 0, -1, nullptr, 0, nullptr, 0, nullptr);
    ShowTechCredits();
}

void ShellMenus::BuildAudioPanel()
{
    m_pCdTrackLabel = new TextButton(-1, 1, "--", 6, 30, 30, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    const char* arrows[2] = {"uparrow", "downarrow"};
    for (int i = 0; i < 2; ++i) {
        const std::string on = SoundPicture(std::string(arrows[i]) + "On");
        const std::string roll = SoundPicture(std::string(arrows[i]) + "Roll");
        const std::string off = SoundPicture(std::string(arrows[i]) + "Off");
        // Both arrows share one callback and differ in its data: 1 for up and -1, carried as
        // unsigned, for down.
        auto* arrow = new Button(-1, on.c_str(), roll.c_str(), off.c_str(), nullptr, CdTrackArrow,
                                 i == 0 ? 1u : uint32_t(-1), nullptr, 0, nullptr);
        arrow->SetSounds(77, 78, 0);
        if (i == 1)
            arrow->SetImagesKeyColour(kNoFill);
        arrow->SetImagesDrawMode(kDrawKeyed);
        m_pCdArrows[i] = arrow;
    }
    const char* modes[3] = {"loop", "loop1", "random"};
    ControlCallback modeActions[3] = {SetCdLoopAll, SetCdLoopTrack, SetCdRandom};
    for (int i = 0; i < 3; ++i) {
        const std::string off = SoundPicture(std::string(modes[i]) + "Off");
        const std::string roll = SoundPicture(std::string(modes[i]) + "Roll");
        const std::string on = SoundPicture(std::string(modes[i]) + "On");
        // The pictures go in as off, roll, on, the reverse of the arrows above; the names must
        // follow that order.
        auto* mode = new RadioButton(-1, 3, off.c_str(), roll.c_str(), on.c_str(), nullptr, modeActions[i], nullptr,
                                     nullptr);
        mode->SetSounds(90, 90, 0);
        mode->SetImagesKeyColour(kNoFill);
        mode->SetImagesDrawMode(kDrawKeyed);
        m_pCdModes[i] = mode;
    }
    // Volumes run from 0 to 65535 and the slider from 0 to 1, so a volume of 32768 starts it at
    // about the middle. The slider reads the volume once here, when it is made.
    m_pMusicSlider = new Slider(-1, SoundPicture("musicSlider").c_str(), 160, 30, CdSliderInGame, 0, kSliderHorizontal,
                                float(GetCdVolume()) / 65535.0f, nullptr, OnCdVolumeSlider);
    m_pFxSlider = new Slider(-1, SoundPicture("fxSlider").c_str(), 160, 30, FxSliderDrag, 0, kSliderHorizontal,
                             float(GetWaveVolume()) / 65535.0f, FxSliderPress, OnFxVolumeSlider);
    m_pMusicLabel = new ImageWidget(SoundPicture("cdlabel").c_str(), kImageSurface, 0);
    m_pFxLabel = new ImageWidget(SoundPicture("fxlabel").c_str(), kImageSurface, 0);
    // Starts with string 4, the label for off; SetSurroundLabel changes it to string 3 for on. The
    // test box uses string 3 throughout.
    m_pSurroundButton = new CheckBox(-1, 1, ShellString(4), 6, -1, -1, -1, -1, ToggleSurroundSound, 0, nullptr, 0, nullptr);
    m_pSurroundTestBox = new CheckBox(-1, 1, ShellString(3), 6, -1, -1, -1, -1, OnSurroundTestBox, 0, nullptr, 0, nullptr);
    LayoutAudioPanel();
}

// Places the parts by fixed offsets from kAudioPanelX and kAudioPanelY. Entry 3 anchors the track
// label, with the arrows 55 to its left and 30 above and below, and the three mode buttons 40, 80
// and 120 to its right. A missing track label means the panel is not built.
void ShellMenus::LayoutAudioPanel()
{
    if (!m_pCdTrackLabel)
        return;
    const int32_t labelX = kAudioPanelX[3], labelY = kAudioPanelY[3];
    m_pCdTrackLabel->MoveTo(labelX, labelY, 10);
    if (m_pCdArrows[0])
        m_pCdArrows[0]->MoveTo(labelX - 55, labelY - 30, 10);
    if (m_pCdArrows[1])
        m_pCdArrows[1]->MoveTo(labelX - 55, labelY + 30, 10);
    for (int i = 0; i < 3; ++i)
        if (m_pCdModes[i])
            m_pCdModes[i]->MoveTo(labelX + 40 + 40 * i, labelY, 10);
    // Each row is a caption and its slider, the caption 60 to the left. The surround row has no
    // second widget, hence the null.
    Widget* rows[3][2] = {{m_pMusicLabel, m_pMusicSlider}, {m_pFxLabel, m_pFxSlider}, {m_pSurroundButton, nullptr}};
    for (int i = 0; i < 3; ++i) {
        if (rows[i][0])
            rows[i][0]->MoveTo(kAudioPanelX[i] - 60, kAudioPanelY[i], 10);
        if (rows[i][1])
            rows[i][1]->MoveTo(kAudioPanelX[i], kAudioPanelY[i], 10);
    }
    // The test box under the surround button.
    if (m_pSurroundTestBox)
        m_pSurroundTestBox->MoveTo(kAudioPanelX[2] - 60, kAudioPanelY[2] + 30, 10);
}

void ShellMenus::SetSurroundLabel(int32_t on)
{
    if (m_pSurroundButton)
        m_pSurroundButton->SetLabel(ShellString(on ? 3 : 4));
}

void ShellMenus::ShowAudioPanel()
{
    Control* controls[] = {m_pCdTrackLabel, m_pCdArrows[0], m_pCdArrows[1], m_pCdModes[0], m_pCdModes[1],
                           m_pCdModes[2],   m_pMusicSlider, m_pFxSlider,    m_pSurroundButton};
    for (Control* c : controls)
        ShowActive(c);
    for (ImageWidget* label : {m_pMusicLabel, m_pFxLabel})
        if (label)
            label->Show();
    // Without a profile, surround counts as off.
    const int32_t surround = gProfile ? gProfile->surround : 0;
    if (m_pSurroundButton) {
        if (surround)
            m_pSurroundButton->Check();
        else
            m_pSurroundButton->Uncheck();
    }
    SetSurroundLabel(surround);
    if (m_pSurroundTestBox) {
        // The test box starts unchecked at every showing, and it can be reached only while
        // surround is on.
        m_pSurroundTestBox->Uncheck();
        m_pSurroundTestBox->SetLabel(ShellString(3));
        if (surround)
            ShowActive(m_pSurroundTestBox);
        else
            HideInactive(m_pSurroundTestBox);
    }
    // The timer refreshes the track label while the panel is up. HideAudioPanel and FreeAudioPanel
    // both remove it.
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(UpdateCdTrackLabel, 0);
}

void ShellMenus::HideAudioPanel()
{
    Control* parts[] = {m_pCdTrackLabel, m_pCdArrows[0], m_pCdArrows[1], m_pCdModes[0],    m_pCdModes[1],
                        m_pCdModes[2],   m_pMusicSlider, m_pFxSlider,    m_pSurroundButton};
    for (Control* c : parts)
        HideInactive(c);
    HideInactive(m_pSurroundTestBox);
    if (m_pSurroundTestBox)
        m_pSurroundTestBox->Uncheck();
    // A surround test must not go on once the box that switches it off is hidden.
    StopSurroundTestBox();
    for (ImageWidget* label : {m_pMusicLabel, m_pFxLabel})
        if (label)
            label->Hide();
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(UpdateCdTrackLabel);
}

void ShellMenus::FreeAudioPanel()
{
    // The test and the timer stop before the widgets go, so that no later tick works on a freed
    // label.
    StopSurroundTestBox();
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(UpdateCdTrackLabel);
    FreeWidget(m_pCdTrackLabel);
    FreeWidgets(m_pCdArrows);
    FreeWidgets(m_pCdModes);
    FreeWidget(m_pMusicSlider);
    FreeWidget(m_pFxSlider);
    FreeWidget(m_pMusicLabel);
    FreeWidget(m_pFxLabel);
    FreeWidget(m_pSurroundButton);
    FreeWidget(m_pSurroundTestBox);
}

void ShellMenus::BuildMainMenuFrame()
{
    // The background doubles as the mark that the frame exists; a second call would otherwise make
    // every flipbook again.
    if (m_pBackground)
        return;
    m_pBackground = new ImageWidget("media\\dibs\\mainmenu\\mainmenu.bmp", kImageSurface, 0);
    m_pBackground->MoveTo(0, 0, 0);
    m_pLogoButton = new Button(-1, "media\\dibs\\mainmenu\\shelllogo.bmp", "media\\dibs\\mainmenu\\shelllogo2.bmp",
                               "media\\dibs\\mainmenu\\shelllogo2.bmp", nullptr, OpenNetCustomize, 0, nullptr, 0,
                               nullptr);
    const uint8_t logoFrame = 101;
    m_pLogoButton->SetFrame(&logoFrame);
    m_pLogoButton->SetImagesKeyColour(kNoFill);
    m_pLogoButton->SetImagesDrawMode(kDrawKeyed);
    const LayoutRect& title = kMenuRects[0];
    // The logo is aligned by its right edge, 10 inside the title frame, so its width must be
    // known: the button has to be constructed first.
    m_pLogoButton->MoveTo(title.right - 10 - m_pLogoButton->GetWidth(), title.top + 10, 10);
    // The four pieces stand 88 apart, at heights 130, 218, 306 and 394.
    for (int k = 0; k < 4; ++k)
        m_pMediumD[k] = MakeFlipbook("mediumD", 30, 0, 130 + 88 * k, 6, true);
    m_pLargeD = MakeFlipbook("largeD", 30, 0, 3, 6, true);
    m_pUpperS = MakeFlipbook("mmUpperS", 30, 570, 125, 6, true);
    m_pLowerS = MakeFlipbook("mmLowerS", 30, 570, 436, 6, true);
    for (int i = 0; i < 6; ++i) {
        char name[16];
        snprintf(name, sizeof name, "screen%d", i + 1);
        m_pScreens[i] = MakeFlipbook(name, 16, kScreenPoints[i].x, kScreenPoints[i].y, 1, false);
    }
    for (int i = 0; i < 3; ++i) {
        char name[16];
        snprintf(name, sizeof name, "steam%d", i + 1);
        FlipbookWidget* steam = MakeFlipbook(name, 16, kSteamPoints[i].x, kSteamPoints[i].y, 1, false);
        if (steam) {
            // Gives the three steam jets the sounds 97, 98 and 99.
            steam->m_soundId = 96 + (i + 1);
            steam->m_soundOn = 1;
            // The pan is the picture's centre as a share of the screen's width, 0.5 being the
            // middle. A jet 40 wide at x 251 would give 271 / 640, about 0.42. MakeFlipbook has
            // already placed the widget, so its rectangle can be read here.
            steam->m_soundPan = float(steam->m_rect.left + (steam->m_rect.right - steam->m_rect.left) / 2) / 640.0f;
        }
        m_pSteam[i] = steam;
    }
    for (int i = 0; i < kMenuPulses; ++i) {
        m_pUpperPulses[i] = MakeFlipbook("mmUpperPulse", 30, kPulseX[i], kUpperPulseY[i], 18, true);
        m_pLowerPulses[i] = MakeFlipbook("mmLowerPulse", 30, kPulseX[i], kLowerPulseY[i], 18, true);
    }
    m_pExitThingy = MakeFlipbook("mmExitThingy", 16, 595, 208, 16, true);
    for (int i = 0; i < kMenuFrames; ++i) {
        auto* frame = new GridBox(&kGridColour, &kGridSpacing);
        const LayoutRect& rest = kMainMenuFrames[i];
        const LayoutRect& open = kMenuRects[i];
        // Drawing begins at the resting size, while the widget's own rectangle is the union with
        // the open size. A rest from 100 to 200 and an open frame from 80 to 180 give 80 to 200.
        frame->m_drawn = UiRect{rest.left, rest.top, rest.right, rest.bottom};
        // The widget covers all the frame may take.
        frame->m_rect = UiRect{std::min(rest.left, open.left), std::min(rest.top, open.top),
                               std::max(rest.right, open.right), std::max(rest.bottom, open.bottom)};
        frame->m_depth = 6;
        m_pFrames[i] = frame;
    }
}

// ---- the main menu's build-up

void ShellMenus::StepMenuBuild()
{
    // Starts the full slide, whose end calls EndMenuSlideIn, together with the pictures and the
    // frames, so that all three run side by side.
    SlideMenuPieces(1);
    PlayMenuScreens();
    AnimateMenuFrames(1);
}

void ShellMenus::SlideMenuPieces(int32_t full)
{
    // A full slide plays 29 frames and a short one 14, both over 1500 ms, so the short one runs at
    // about half the pace. All pieces share count and time; the callback therefore hangs on one
    // piece only and runs once for the whole group.
    const int32_t count = full ? 29 : 14;
    PlayFlipbook(m_pLargeD, count, 1500, 1, full ? EndMenuSlideIn : nullptr);
    for (FlipbookWidget* piece : m_pMediumD)
        PlayFlipbook(piece, count, 1500, 1);
    PlayFlipbook(m_pUpperS, count, 1500, 1);
    PlayFlipbook(m_pLowerS, count, 1500, 1);
}

void ShellMenus::PlayMenuScreens()
{
    // The steam plays 15 frames and stops, while the screens loop until something else stops them.
    for (FlipbookWidget* steam : m_pSteam)
        PlayFlipbook(steam, 15, 2000, 1);
    for (FlipbookWidget* screen : m_pScreens)
        PlayFlipbook(screen, -1, 2000, 1);
}

void ShellMenus::StartMenuPulses()
{
    const int32_t next = gShellRoot ? gShellRoot->m_target : -1;
    const bool every = gDebriefReturnScreen == 88 || gDebriefReturnScreen == 37 ||
                       (next != 71 && next != 74 && next != 77);
    const int pulses = every ? kMenuPulses : 1;
    // Either every pulse pair runs or only the first. Without a shell root the target is -1, which
    // counts as every. The lower pulses play backwards, against the upper ones.
    for (int i = 0; i < pulses; ++i) {
        PlayFlipbook(m_pUpperPulses[i], -1, 1500, 1);
        PlayFlipbook(m_pLowerPulses[i], -1, 1500, 0);
    }
    PlayFlipbook(m_pExitThingy, -1, 2000, 1);
}

// ---- the level choice's labels

void ShellMenus::ShowTechCredits()
{
    // Both labels are written together or not at all, so the method may be called before the panel
    // is built.
    if (!m_pTechCreditLabels[0] || !m_pTechCreditLabels[1])
        return;
    char text[64];
    snprintf(text, sizeof text, "Initial Tech Credits: %d", gTechCredits);
    m_pTechCreditLabels[0]->SetLabel(text);
    snprintf(text, sizeof text, "Credits Remaining:  %d", gTechCreditsLeft);
    m_pTechCreditLabels[1]->SetLabel(text);
}

void ShellMenus::ShowRatings(float playerRating, float missionRating)
{
    if (m_pRatingLabels[1]) {
        char text[32];
        // The rating is shown times ten with the rest cut off: 12.37 becomes 123.
        snprintf(text, sizeof text, "%d", int32_t(playerRating * 10.0f));
        m_pRatingLabels[1]->SetText(text);
    }
    if (m_pRatingLabels[3]) {
        // The same scale is used for the word: 45.0 gives 450 and "(MEDIUM)". Each limit belongs
        // to the next word up, so exactly 200 is "(EASY)"; only negative ratings are training.
        const float r = missionRating * 10.0f;
        const char* word = r < 0.0f     ? "TRAINING"
                           : r < 200.0f ? "(VERY EASY)"
                           : r < 400.0f ? "(EASY)"
                           : r < 600.0f ? "(MEDIUM)"
                           : r < 800.0f ? "(HARD)"
                                        : "(EXPERT)";
        m_pRatingLabels[3]->SetText(word);
    }
}

void ShellMenus::ShowObjectiveText(const char* description)
{
    if (!m_pObjectiveBox)
        return;
    const uint32_t replace = 0, plain = 0;
    m_pObjectiveBox->AddText(description ? description : "", &replace, &plain);
    // The level choice shows the chosen level's description in its description list.
    const int32_t current = gShellRoot ? gShellRoot->m_current : -1, target = gShellRoot ? gShellRoot->m_target : -1;
    // The target is tested as well as the current screen, so the text also arrives while the
    // change to the level choice is still under way.
    if (m_pDescriptionList && (current == kScreenLevelChoice || target == kScreenLevelChoice))
        m_pDescriptionList->AddText(description ? description : "", &replace, &plain);
}

int32_t ShellMenus::ForwardBindingCommand(int32_t command, int32_t argument)
{
    return gUiDispatcher ? gUiDispatcher->SendCommand(200, command, argument) : 0;
}

// ---- back

int ShellMenus::Back()
{
    if (m_pSideButton && m_pSideButton->m_visible) {
        RadioButton* side = m_pSideButton;
        const UiRect& r = side->m_rect;
        // The middle of the button is worked out before the press, while its rectangle still
        // exists, and lies inside it, so press and release act as a real click.
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        // BACK's action may make the side button anew: the old one is gone then.
        const uint32_t made = m_sideButtonsMade;
        side->OnLButtonDown(x, y, 0, 0);
        // A count is compared rather than the pointer, because a new button could be given the old
        // one's address.
        if (m_sideButtonsMade == made)
            side->OnLButtonUp(x, y, 0, 0);
        return 1;
    }
    // From here on the first part that takes the action ends the search, so the order decides who
    // goes back when several exist. Each may be absent. The result is 0 when nobody took it.
    if (gMultiplayerScreen && gMultiplayerScreen->OnBack())
        return 1;
    if (m_pCustomizePanel && m_pCustomizePanel->OnBack())
        return 1;
    if (gDebriefScreen && gDebriefScreen->OnBack())
        return 1;
    if (gCampaignScreen && gCampaignScreen->HandleEscape())
        return 1;
    return gCodexScreen && gCodexScreen->HandleEscape() ? 1 : 0;
}

// ---- teardown

void ShellMenus::Teardown()
{
    // Matches the test in Build: a run that makes no menus has none to free. The destructor calls
    // this too, so it can run after the quit screen already has.
    if (gExitAfterMission)
        return;
    FreeWidget(m_pCustomizePanel);
    delete gMultiplayerScreen;
    // Back and other users test this pointer, so it must not outlive the object.
    gMultiplayerScreen = nullptr;
    FreeWidget(m_pLevelList);
    FreeWidget(m_pSflList);
    // Lists that Build does not make itself are freed here as well: this object owns whatever its
    // members point to, so a widget added to the class needs its line in this method.
    FreeWidget(m_pSaveList);
    FreeWidget(m_pDescriptionList);
    FreeWidgets(m_pRatingLabels);
    FreeWidgets(m_pTechCreditLabels);
    FreeWidget(m_pObjectiveBox);
    FreeWidgets(m_pLevelButtons);
    FreeWidgets(m_pSoloEntries);
    FreeWidgets(m_pOptionsEntries);
    FreeWidgets(m_pDifficultyButtons);
    FreeWidgets(m_pTrainingEntries);
    FreeWidget(m_pCreditsPicture);
    FreeWidget(m_pCreditsBackground);
    FreeWidget(m_pCreditsHotSpot);
    FreeWidgets(m_pCreditsLabels);
    FreeWidget(m_pVersionLabel);
    FreeControls();
    FreeOptionsList();
    FreeLoadGame();
    FreeWidget(m_pNameEntry);
    FreeWidget(m_pTitleButton);
    FreeWidgets(m_pMenuButtons);
    FreeWidget(m_pSideButton);
    FreeWidget(m_pBackground);
    FreeWidget(m_pLogoButton);
    FreeWidgets(m_pMediumD);
    FreeWidget(m_pLargeD);
    FreeWidget(m_pUpperS);
    FreeWidget(m_pLowerS);
    FreeWidgets(m_pScreens);
    FreeWidgets(m_pSteam);
    FreeWidgets(m_pUpperPulses);
    FreeWidgets(m_pLowerPulses);
    FreeWidget(m_pExitThingy);
    FreeWidgets(m_pFrames);
    // A build-up still waiting on its timer must not step on after the menu's pieces are gone.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(MenuBuildTimer);
    if (gSoundMan && gSoundMan->IsGroupLoaded(1))
        gSoundMan->UnloadGroup(1);
    FreeScrollArrows();
    FreeAudioPanel();
    // The counterpart of CreateScreenObjects in Build.
    DeleteScreenObjects();
}
