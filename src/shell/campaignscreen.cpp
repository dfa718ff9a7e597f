// The campaign screens' frame: the map screen, its decorations and opening, and the
// campaign-select screen.
#include "shell/campaignscreen.h"

#include "mission/campaign.h"
#include "mission/campaignmap.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "platform/stringtable.h"
#include "platform/textutil.h"
#include "player/loadsavemenu.h"
#include "shell/callbacks.h"
#include "shell/layout.h"
#include "shell/msgbox.h"
#include "shell/screens.h"
#include "shell/screentable.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/blendtable.h"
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

#include <cctype>
#include <cstdio>
#include <cstring>

// Builds, shows and frees the widgets of the campaign map and of the campaign-select screen, which
// share the launch button, the two grid panels, the emitters and the pulses. The screen-table
// functions at the end reach it through gCampaignScreen. Entering the map compares the previous
// screen-stack entry: coming back from research or support puts everything up at once, while other
// entries arm a timer for the opening, whose steps hand over through animation end hooks. Creators
// mostly fill only empty pointers, so whoever frees a widget decides what the next entry builds
// anew. The select screen must therefore be left, and its pieces freed, before the map is entered.
CampaignScreen* gCampaignScreen = nullptr;

namespace {

constexpr uint8_t kShellText = 246, kGridColour = 240, kTabFrame = 245, kSelectFrame = 246;
constexpr int32_t kGridSpacing = 10;
constexpr int32_t kTabGroup = 2, kSelectGroup = 3;
constexpr uint32_t kPanelOpenMs = 500, kExitMs = 2000, kEmitterMs = 1500, kPulseMs = 1500;
constexpr uint32_t kCdFadeMs = 2500;
constexpr int32_t kCampaignCdTrack = 1;
// Bases into the string table: a campaign's number is added, so the captions take strings 76-78
// and the descriptions 79-81. String 3 names the palette's bitmap and follows the three money
// formats, 0-2.
constexpr uint32_t kPaletteString = 3, kSelectCaptionString = 76, kDescriptionString = 79;
constexpr int kSequenceFrames = 30;

// The screen-stack entries the frame tells its paths by.
constexpr int32_t kDebriefLeaves[3] = {71, 74, 77};
constexpr int32_t kResearchEnter = 114, kResearchLeave = 116, kSupportEnter = 120, kSupportLeave = 122;
constexpr int32_t kSelectEnter = 63, kSelectLeave = 65, kMainMenuEntries[2] = {6, 7};

// Indexed by campaign, then 0 for the normal picture and 1 for the dimmed one that stays up behind
// the research and support screens.
const char* const kBackgrounds[3][2] = {
    {"media\\dibs\\campaign\\campaign1.bmp", "media\\dibs\\campaign\\campaign1Dim.bmp"},
    {"media\\dibs\\campaign\\campaign2.bmp", "media\\dibs\\campaign\\campaign2Dim.bmp"},
    {"media\\dibs\\campaign\\campaign3.bmp", "media\\dibs\\campaign\\campaign3Dim.bmp"},
};
constexpr const char* kSelectBackground = "media\\dibs\\campaign\\campaignSelect.bmp";

struct TabSpec {
    const char* text;
    int32_t width, height, x, y;
    ControlCallback action;
};
// The order counts: ShowTabs marks 0, 1 or 2 by the running entry and hides 4 on the research and
// support pages, and HandleEscape clicks 0 or 4.
const TabSpec kTabs[kCampaignTabs] = {
    {"CAMPAIGN", 120, 20, 460, 325, OpenCampaignMap},
    {"R & D", 120, 20, 460, 365, OpenResearch},
    {"SUPPORT", 120, 20, 460, 395, OpenSupport},
    {"LOAD/SAVE", 120, 20, 460, 425, OpenLoadSaveTab},
    {"B\nA\nC\nK", 20, 70, 590, 350, SoloMenuButton},
};

// Emitters pair up by index: pair 0 stands at x 36 and 138, pair 1 at 194 and 392. The
// LightEmitterSet methods also mix left 0 with right 1 to span the whole width.
constexpr LayoutPoint kLeftEmitterAt[2] = {{36, 421}, {194, 421}};
constexpr LayoutPoint kRightEmitterAt[2] = {{138, 421}, {392, 421}};
constexpr LayoutPoint kLowerPulseAt[kCampaignLowerPulses] = {{34, 394}, {180, 394}, {192, 394}, {434, 394}, {585, 425}};
constexpr LayoutPoint kUpperPulseAt{585, 306};
constexpr LayoutPoint kTopExitAt{587, 286}, kBottomExitAt{587, 435};
constexpr LayoutPoint kSelectButtonAt[3] = {{34, 36}, {174, 66}, {338, 0}};
constexpr LayoutPoint kSelectCaptionAt[3] = {{64, 156}, {194, 106}, {468, 160}};

void Show(Widget* w)
{
    if (w)
        w->Show();
}

void Hide(Widget* w)
{
    if (w)
        w->Hide();
}

// Without a string table the text is empty, which FormatTakesInts rejects as a money format, so
// the built-in one is used.
const char* CampaignString(uint32_t index) { return gStringTable ? gStringTable->GetString(index) : ""; }

// The campaign's pictures: a number outside 0-2 takes campaign 0's.
int32_t PictureCampaign() { return gCurrentCampaign >= 0 && gCurrentCampaign <= 2 ? gCurrentCampaign : 0; }

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }
int32_t RunningEntry() { return gScreenStack.Top().id; }
// The stack is a ring. Adding kScreenRing - 1 before the remainder steps back one entry without
// going negative: from m_top 0 it reaches the last slot.
int32_t PreviousEntry() { return gScreenStack.m_entries[(gScreenStack.m_top + kScreenRing - 1) % kScreenRing].id; }

bool OnTechPage()
{
    const int32_t running = RunningEntry();
    return running == kResearchEnter || running == kSupportEnter;
}

TextLabel* MakeLabel(const char* text, int32_t width, int32_t height, int32_t x, int32_t y, int32_t depth)
{
    const int32_t centre = -1;
    const uint8_t none = kNoFill;
    auto* label = new TextLabel(text, &kShellText, 0, width, height, &centre, &centre, &none);
    if (label)
        label->MoveTo(x, y, depth);
    return label;
}

TextButton* MakeTextButton(int32_t id, const char* text, int32_t width, int32_t height, int32_t x, int32_t y,
                           ControlCallback action, const uint8_t& frame)
{
    auto* b = new TextButton(id, 1, text, 5, width, height, -1, -1, action, 0, nullptr, 0, nullptr);
    if (!b)
        return nullptr;
    b->MoveTo(x, y, 10);
    b->SetFrame(&frame);
    b->SetSounds(77, 78, 0);
    return b;
}

// The grid is made hidden, drawn at the start rectangle and aimed at the full one. Passing the
// same rectangle twice gives a panel that has nothing left to open.
GridBox* MakeGrid(const LayoutRect& full, const LayoutRect& start)
{
    auto* grid = new GridBox(&kGridColour, &kGridSpacing);
    if (!grid)
        return nullptr;
    grid->m_rect = UiRect{full.left, full.top, full.right, full.bottom};
    grid->m_drawn = UiRect{start.left, start.top, start.right, start.bottom};
    grid->m_startRect = grid->m_drawn;
    grid->m_targetRect = grid->m_rect;
    grid->m_depth = 6;
    return grid;
}

// Open at once: drawn over the whole rectangle.
void ShowFull(GridBox* grid)
{
    if (!grid)
        return;
    grid->m_drawn = grid->m_rect;
    grid->Show();
}

FlipbookWidget* MakeSprite(const char* sequence, const LayoutPoint& at, int32_t depth)
{
    return MakeFlipbook(sequence, kSequenceFrames, at.x, at.y, depth, true);
}

// "Lit": shown at its last frame. "Run": a timed loop forward.
void Light(FlipbookWidget* book)
{
    if (!book)
        return;
    // The animation is stopped first, or a loop started by Run could move the book off its last
    // frame.
    book->StopAnimation();
    book->Show();
    book->ShowFrame(book->m_frameCount - 1);
}

void Run(FlipbookWidget* book) { PlayFlipbook(book, -1, kPulseMs, 1); }

// Shown and animated to its last frame.
void PlayToLastFrame(FlipbookWidget* book, uint32_t ms, AnimFinishFn done = nullptr)
{
    if (!book)
        return;
    // A book of one frame has nothing to animate, so the end hook is called here. Otherwise the
    // step waiting on it, such as the opening of the panels, would not come.
    if (book->m_frameCount < 2) {
        book->Show();
        if (done)
            done(book, 0, 0);
        return;
    }
    PlayFlipbook(book, book->m_frameCount - 1, ms, 1, done);
}

ImageWidget* MakePicture(const char* file)
{
    auto* image = new ImageWidget(file, kImageSurface, 0);
    if (image)
        image->MoveTo(0, 0, 0);
    return image;
}

// The load/save page's list being typed into, or its back button: closed or clicked.
void EndLoadSaveStep()
{
    // A zero from CancelLoadSavePage means there was nothing to cancel, and only then is the
    // page's back button clicked.
    if (!CancelLoadSavePage())
        ClickLoadSaveBack();
}

bool Clickable(Control* c) { return c && c->m_registered; }

// A press and a release at the centre go through the control's own mouse handlers, so a key press
// takes the same path as a real click. The point is worked out before the press, because r refers
// to the control's live rectangle.
void Click(Control* c)
{
    const UiRect& r = c->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    c->OnLButtonDown(x, y, 0, 0);
    c->OnLButtonUp(x, y, 0, 0);
}

}  // namespace

// Checks a format from the string table before it reaches snprintf, where a wrong conversion would
// read arguments that were not passed. Only %d with flags and a width counts, and %% is skipped:
// "%d,%03d" passes for 2 and fails for 3, and "%s" or "%ld" fails for any count.
bool FormatTakesInts(const char* format, int count)
{
    if (!format)
        return false;
    int found = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // Flags and a width, as the thousands' "%03d" has.
        while (*p == '0' || *p == '-' || *p == ' ' || *p == '+')
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        // This also catches a % at the very end: p then stands on the terminator, and returning
        // here keeps the loop from stepping past it.
        if (*p != 'd')
            return false;
        ++found;
    }
    return found == count;
}

// Writes the amount in groups of three digits. With the built-in formats 1234567 becomes 1 and 234
// and 567, giving "1,234,567", and 45007 gives "45,007", the zeros coming from %03d. Negative
// amounts take the plain form.
void FormatCampaignMoney(int32_t money, char* out, size_t size)
{
    static const char* const kBuiltIn[3] = {"%d,%03d,%03d", "%d,%03d", "%d"};
    int kind;
    if (money >= 1000000)
        kind = 0;
    else if (money > 1000)
        kind = 1;
    else
        kind = 2;
    // The kind is also the string's index, and 3 - kind is the number of integers passed below:
    // three for kind 0, two for kind 1, one for kind 2.
    const char* format = CampaignString(uint32_t(kind));
    if (!FormatTakesInts(format, 3 - kind))
        format = kBuiltIn[kind];
    // The format is checked above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (kind == 0)
        snprintf(out, size, format, money / 1000000, (money % 1000000) / 1000, money % 1000);
    else if (kind == 1)
        snprintf(out, size, format, money / 1000, money % 1000);
    else
        snprintf(out, size, format, money);
#pragma GCC diagnostic pop
}

CampaignScreen::~CampaignScreen() { Destroy(); }

// ---- entering and leaving the map

void CampaignScreen::Enter()
{
    // The previous entry decides how much is set up again: a debriefing page clears m_saved, the
    // select screen or main menu starts the campaign's money and palette, and a research or
    // support page skips the opening.
    const int32_t previous = PreviousEntry();
    const bool fromMission = previous == kDebriefLeaves[0] || previous == kDebriefLeaves[1] ||
                             previous == kDebriefLeaves[2];
    const bool fromTechPage = previous == kResearchLeave || previous == kSupportLeave;
    const bool fresh = previous == kSelectLeave || previous == kMainMenuEntries[0] || previous == kMainMenuEntries[1];
    if (fromMission)
        m_saved = 0;
    if (fresh) {
        // Without a mission to start there is no campaign to show.
        if (!gCampaign || !gCampaign->m_pCurrentMission) {
            // Nothing has been created at this point, so the early return leaves only the request
            // for the main menu.
            const int width = 200, height = 120;
            ShellMessageBoxOk("No campaign", &width, &height);
            RequestScreen(kScreenMainMenu);
            return;
        }
        // Read only on a fresh entry. After a mission or a visit to research or support,
        // gCampaignMoney keeps its running value, which a reload here would overwrite.
        gCampaignMoney = gCampaign->GetTableEntry(gCampaign->m_pCurrentMission->m_campaign);
        SetPaletteFromBitmap(CampaignString(kPaletteString));
    }
    if (!m_pMoneyLabel)
        m_pMoneyLabel = MakeLabel("", 200, 12, 220, 439, 60);
    // The label stays hidden until ShowTabs brings it up together with the tab row.
    Hide(m_pMoneyLabel);
    // EnterSelect has already built this table with the same arguments, and on the way back from
    // research or support the map's earlier entry has, so both cases skip the work.
    if (previous != kSelectLeave && !fromTechPage)
        RebuildTextBlendTable(256, kShellText, 0, 0);
    CreateTabs();
    CreatePanels();
    CreateTitleButtons();
    // The top exit stands for the whole set of decorations. If it is still there, the sprites were
    // kept and only the pictures and the title are loaded again.
    if (!m_pTopExit)
        CreateDecorations();
    else
        LoadBackground();
    Show(m_pBackground);
    // These three are the pieces that emitter set C leaves out. They could still be showing from a
    // set lit earlier.
    Hide(m_pRightEmitters[0]);
    Hide(m_pLowerPulses[1]);
    Hide(m_pLowerPulses[2]);

    // Coming back from research or support, each piece goes straight to the state it has after the
    // opening, and no timer is started.
    if (fromTechPage) {
        ShowExitsAtLastFrame();
        HideEmitters();
        for (int i = 0; i < 4; ++i)
            Hide(m_pLowerPulses[i]);
        LightEmitterSetC();
        Show(m_pTitleLabel);
        ShowTabs();
        ShowActive(m_pBriefingButton);
        ShowActive(m_pLaunchButton);
        // The briefing button serves as the panel's title here: it is shown but takes no input.
        if (m_pBriefingButton)
            m_pBriefingButton->Deactivate();
        StartLowerPulses();
        StartPulses();
        ShowFull(m_pTextPanelGrid);
        ShowFull(m_pTabPanelGrid);
        ShowMissionBriefing(nullptr, 0);
        ShowStatusLine();
        return;
    }
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    if (gShellMenus)
        gShellMenus->RefreshLevelChoice(0);
    if (gCdAudio)
        FadeToCdTrack(kCampaignCdTrack, kCdFadeMs);
    // The opening starts from a timer instead of inside the screen change. Leave removes the
    // timer, so quitting the map early does not start the opening over another screen.
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(CampaignOpeningTimer, 0);
}

void CampaignScreen::Leave()
{
    for (RadioButton* tab : m_pTabs)
        HideInactive(tab);
    HideInactive(m_pBriefingButton);
    HideInactive(m_pLaunchButton);
    // Two different numbers are used below: m_target is a screen, which HideDecorations compares,
    // while the stack's current entry is an entry id, such as 114 or 120.
    const int32_t requested = gShellRoot ? gShellRoot->m_target : -1;
    HideDecorations(requested);
    const int32_t next = gScreenStack.Current();
    // For research and support the sprites, buttons and campaign are kept for the return. The
    // dimmed picture must be shown after HideDecorations, which hides both pictures.
    if (next == kResearchEnter || next == kSupportEnter) {
        Hide(m_pBackground);
        Show(m_pDimBackground);
    } else {
        // For other destinations the map is taken down. The tabs are only hidden here and are
        // freed by LeaveSelect, which Destroy also calls.
        FreeWidget(m_pBriefingButton);
        FreeWidget(m_pLaunchButton);
        DeleteDecorations();
        DeleteCampaign();
        FreeWidget(m_pMoneyLabel);
    }
    Hide(m_pTextPanelGrid);
    Hide(m_pTabPanelGrid);
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(CampaignOpeningTimer);
}

void CampaignScreen::Destroy()
{
    // LeaveSelect frees several of the widgets that the lines below free again. This relies on
    // FreeWidget clearing the pointer it is given.
    LeaveSelect();
    FreeWidget(m_pMoneyLabel);
    DeleteDecorations();
    for (FlipbookWidget*& b : m_pLeftEmitters)
        FreeWidget(b);
    for (FlipbookWidget*& b : m_pRightEmitters)
        FreeWidget(b);
}

// ---- the frame's parts

void CampaignScreen::CreateTabs()
{
    // Only missing tabs are made, so both Enter and ShowTabs can call this without losing a tab
    // that is already up.
    for (int i = 0; i < kCampaignTabs; ++i) {
        if (m_pTabs[i])
            continue;
        const TabSpec& t = kTabs[i];
        auto* tab = new RadioButton(kCampaignTabIdBase + i, kTabGroup, 1, t.text, 5, t.width, t.height, -1, -1, t.action,
                                    0, nullptr, 0, nullptr);
        if (!tab)
            continue;
        tab->MoveTo(t.x, t.y, 10);
        tab->SetFrame(&kTabFrame);
        tab->SetSounds(77, 78, 0);
        m_pTabs[i] = tab;
    }
}

void CampaignScreen::ShowTabs()
{
    CreateTabs();
    const bool techPage = OnTechPage();
    for (int i = 0; i < kCampaignTabs; ++i) {
        if (!m_pTabs[i])
            continue;
        if (techPage && i == 4)
            HideInactive(m_pTabs[i]);
        else
            ShowActive(m_pTabs[i]);
    }
    // The running entry gives the checked tab: 114 marks 1 (research), 120 marks 2 (support), and
    // anything else marks 0 (the map).
    const int marked = !techPage ? 0 : RunningEntry() == kResearchEnter ? 1 : 2;
    if (m_pTabs[marked])
        m_pTabs[marked]->Check();
    // On the map itself this grid is left to OpenPanels or ShowFull, so that it does not appear
    // before the opening reaches it.
    if (techPage)
        Show(m_pTabPanelGrid);
    // The title and the money line come with the tab row.
    if (gCampaign) {
        Show(m_pTitleLabel);
        ShowMoneyLabel();
    }
}

void CampaignScreen::CreateTitleButtons()
{
    if (!m_pBriefingButton)
        m_pBriefingButton = MakeTextButton(-1, "BRIEFING", 380, 14, 50, 300, PlayDeniedSound, kTabFrame);
    // The select screen keeps a launch button with another action in this same pointer. An
    // existing button is not replaced, so LeaveSelect has to free that one first, or the map's
    // LAUNCH would run the select screen's action.
    if (!m_pLaunchButton)
        m_pLaunchButton = MakeTextButton(-1, "LAUNCH", 180, 20, 150, 400, StartCampaignMission, kTabFrame);
}

void CampaignScreen::SetTitle(const char* text, int32_t x, int32_t y)
{
    CreateTitleButtons();
    if (!m_pBriefingButton)
        return;
    m_pBriefingButton->SetTextCentred(text ? text : "", &x, &y);
    m_pBriefingButton->Show();
}

void CampaignScreen::HideTitle() { Hide(m_pBriefingButton); }

void CampaignScreen::SetLaunchCaption(const char* text, int32_t x, int32_t y)
{
    // A null text leaves the present caption as it is, unlike SetTitle, which takes null as empty.
    if (!text)
        return;
    CreateTitleButtons();
    if (!m_pLaunchButton)
        return;
    char caption[64];
    // Upper-casing works on a local copy, so the caller's text is not changed. Only a to z are
    // converted: "Launch" becomes "LAUNCH", and digits and accented letters stay.
    CopyString(caption, text, sizeof caption);
    for (char* c = caption; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = char(*c - 'a' + 'A');
    m_pLaunchButton->SetTextCentred(caption, &x, &y);
    m_pLaunchButton->Show();
}

void CampaignScreen::ShowLaunchButton()
{
    if (!m_pLaunchButton)
        return;
    // Undoes DisableLaunchButton, which leaves the button in the disabled state as well as
    // inactive.
    m_pLaunchButton->SetState(kControlNormal);
    ShowActive(m_pLaunchButton);
}

void CampaignScreen::DisableLaunchButton()
{
    if (!m_pLaunchButton)
        return;
    // A disabled launch button stays visible. It only stops taking input.
    m_pLaunchButton->Show();
    m_pLaunchButton->SetState(kControlDisabled);
    m_pLaunchButton->Deactivate();
}

void CampaignScreen::ShowStatusLine()
{
    // The list is made on first use and then refilled. DeleteDecorations and LeaveSelect free it,
    // so each of the two screens builds its own.
    if (!m_pTextPanel) {
        m_pTextPanel = new TextScrollList(kCampaignTextPanelId, kListScrollBar, nullptr, kQuickSlider);
        if (!m_pTextPanel)
            return;
        m_pTextPanel->SetWidth(380);
        m_pTextPanel->SetHeight(70);
        m_pTextPanel->MoveTo(50, 320, 12);
        m_pTextPanel->SetFrameColour(&kShellText);
    }
    const char* text;
    if (CurrentScreen() == kScreenCampaignSelect) {
        // Campaign 2 takes string 81. The number goes through PictureCampaign, so one outside 0-2
        // shows campaign 0's description instead of reading an unrelated string.
        text = CampaignString(kDescriptionString + uint32_t(PictureCampaign()));
        ShowLaunchButton();
    } else if (gCampaign && gCampaign->m_pCurrentMission && !gCampaign->m_pCurrentMission->m_completed) {
        text = gMissionDescription;
    } else {
        text = "Mission Completed";
    }
    const uint32_t replace = 0, plain = 0;
    m_pTextPanel->AddText(text, &replace, &plain);
    ShowActive(m_pTextPanel);
}

void CampaignScreen::DeleteStatusLine() { FreeWidget(m_pTextPanel); }

void CampaignScreen::HidePanel() { Hide(m_pTextPanelGrid); }

void CampaignScreen::ShowDimBackground()
{
    Hide(m_pBackground);
    Show(m_pDimBackground);
}

void CampaignScreen::UpdateMoneyLabel()
{
    if (!m_pMoneyLabel)
        return;
    char text[48];
    FormatCampaignMoney(gCampaignMoney, text, sizeof text);
    const int32_t centre = -1;
    m_pMoneyLabel->SetTextAndFit(text, &centre, &centre);
    m_pMoneyLabel->Show();
    m_pMoneyLabel->MarkDirty();
}

void CampaignScreen::ShowMoneyLabel()
{
    if (!m_pMoneyLabel)
        m_pMoneyLabel = MakeLabel("", 200, 12, 220, 439, 60);
    UpdateMoneyLabel();
}

// Returns 1 when the key was used and 0 on screens that are not the campaign's. Escape clicks the
// tab that leads out: CAMPAIGN from research and support, BACK from the map. If that tab cannot be
// clicked, the key goes to the load/save page.
int CampaignScreen::HandleEscape()
{
    const int32_t screen = CurrentScreen();
    if (screen == kScreenResearch || screen == kScreenSupport) {
        if (Clickable(m_pTabs[0]))
            Click(m_pTabs[0]);
        EndLoadSaveStep();
        return 1;
    }
    if (screen == kScreenCampaignMap) {
        if (Clickable(m_pTabs[4])) {
            Click(m_pTabs[4]);
            return 1;
        }
        EndLoadSaveStep();
        return 1;
    }
    return 0;
}

void CampaignScreen::LoadBackground()
{
    const int32_t c = PictureCampaign();
    // The old pictures are always dropped, because gCurrentCampaign may have changed since they
    // were loaded. The new ones start hidden, and the caller shows the one it needs.
    FreeWidget(m_pBackground);
    FreeWidget(m_pDimBackground);
    m_pBackground = MakePicture(kBackgrounds[c][0]);
    m_pDimBackground = MakePicture(kBackgrounds[c][1]);
    char title[32];
    // The title counts from 1, so campaign 0 reads "CAMPAIGN 1". It uses the number itself, not
    // the picture fallback.
    snprintf(title, sizeof title, "CAMPAIGN %d", int(gCurrentCampaign + 1));
    if (m_pTitleLabel) {
        FreeWidget(m_pTitleLabel);
    }
    m_pTitleLabel = MakeLabel(title, -1, -1, 270, 460, 10);
}

// ---- decorations

void CampaignScreen::CreateDecorations()
{
    LoadBackground();
    for (int i = 0; i < kCampaignLowerPulses; ++i)
        if (!m_pLowerPulses[i])
            m_pLowerPulses[i] = MakeSprite("campLowerPulse", kLowerPulseAt[i], 30);
    if (!m_pUpperPulse)
        m_pUpperPulse = MakeSprite("campUpperPulse", kUpperPulseAt, 15);
    for (int i = 0; i < 2; ++i) {
        if (!m_pLeftEmitters[i])
            m_pLeftEmitters[i] = MakeSprite("campLeftS", kLeftEmitterAt[i], 6);
        if (!m_pRightEmitters[i])
            m_pRightEmitters[i] = MakeSprite("campRightS", kRightEmitterAt[i], 6);
    }
    CreateExitSprites();
}

void CampaignScreen::CreateExitSprites()
{
    if (!m_pTopExit)
        m_pTopExit = MakeSprite("topExit", kTopExitAt, 20);
    if (!m_pBottomExit)
        m_pBottomExit = MakeSprite("bottomExit", kBottomExitAt, 20);
}

// Makes just the pieces that emitter set C lights, without the map's pictures and title that
// CreateDecorations would load.
void CampaignScreen::CreateSelectDecorations()
{
    for (int i : {0, 3})
        if (!m_pLowerPulses[i])
            m_pLowerPulses[i] = MakeSprite("campLowerPulse", kLowerPulseAt[i], 30);
    if (!m_pLeftEmitters[0])
        m_pLeftEmitters[0] = MakeSprite("campLeftS", kLeftEmitterAt[0], 6);
    if (!m_pRightEmitters[1])
        m_pRightEmitters[1] = MakeSprite("campRightS", kRightEmitterAt[1], 6);
}

// This must run before StartPulses on the select screen: StartPulses takes a missing lower pulse 4
// as a sign that the map's decorations are needed and would create them all.
void CampaignScreen::CreatePulseSprites()
{
    if (!m_pLowerPulses[4])
        m_pLowerPulses[4] = MakeSprite("campLowerPulse", kLowerPulseAt[4], 15);
    if (!m_pUpperPulse)
        m_pUpperPulse = MakeSprite("campUpperPulse", kUpperPulseAt, 15);
}

// Clearing the top exit along with the rest is what makes the next Enter call CreateDecorations
// instead of only reloading the background.
void CampaignScreen::DeleteDecorations()
{
    for (FlipbookWidget*& b : m_pLeftEmitters)
        FreeWidget(b);
    for (FlipbookWidget*& b : m_pRightEmitters)
        FreeWidget(b);
    for (FlipbookWidget*& b : m_pLowerPulses)
        FreeWidget(b);
    FreeWidget(m_pUpperPulse);
    FreeWidget(m_pTopExit);
    FreeWidget(m_pBottomExit);
    FreeWidget(m_pTextPanel);
    FreeWidget(m_pTitleLabel);
    FreeWidget(m_pBackground);
    FreeWidget(m_pDimBackground);
}

void CampaignScreen::HideDecorations(int32_t requested)
{
    // Research and support keep the emitters, pulses and exits on screen. The text panel, title
    // and pictures below are hidden for every destination.
    if (requested != kScreenResearch && requested != kScreenSupport) {
        HideEmitters();
        for (FlipbookWidget* b : m_pLowerPulses)
            Hide(b);
        Hide(m_pUpperPulse);
        Hide(m_pTopExit);
        Hide(m_pBottomExit);
    }
    Hide(m_pTextPanel);
    if (m_pTextPanel)
        m_pTextPanel->Deactivate();
    Hide(m_pTitleLabel);
    Hide(m_pBackground);
    Hide(m_pDimBackground);
}

void CampaignScreen::HideEmitters()
{
    for (int i = 0; i < 2; ++i) {
        Hide(m_pLeftEmitters[i]);
        Hide(m_pRightEmitters[i]);
    }
}

// Lights the right-hand span: emitters at x 194 and 392, with the pulses at 192 and 434 running.
void CampaignScreen::LightEmitterSetA()
{
    Light(m_pLeftEmitters[1]);
    Light(m_pRightEmitters[1]);
    Run(m_pLowerPulses[2]);
    Run(m_pLowerPulses[3]);
}

// Lights the left-hand span: emitters at x 36 and 138, with the pulses at 34 and 180.
// HideLeftEmitters hides exactly these four.
void CampaignScreen::LightEmitterSetB()
{
    Light(m_pLeftEmitters[0]);
    Light(m_pRightEmitters[0]);
    Run(m_pLowerPulses[0]);
    Run(m_pLowerPulses[1]);
}

// Lights the outer pieces as one wide span, from x 36 to 392 with the pulses at 34 and 434. The
// select screen and the return from research or support use this set.
void CampaignScreen::LightEmitterSetC()
{
    Light(m_pLeftEmitters[0]);
    Light(m_pRightEmitters[1]);
    Run(m_pLowerPulses[0]);
    Run(m_pLowerPulses[3]);
}

void CampaignScreen::HideLeftEmitters()
{
    Hide(m_pLeftEmitters[0]);
    Hide(m_pRightEmitters[0]);
    Hide(m_pLowerPulses[0]);
    Hide(m_pLowerPulses[1]);
}

void CampaignScreen::StartLowerPulses()
{
    Run(m_pLowerPulses[0]);
    Run(m_pLowerPulses[3]);
}

void CampaignScreen::StartPulses()
{
    if (!m_pLowerPulses[4])
        CreateDecorations();
    Run(m_pLowerPulses[4]);
    Run(m_pUpperPulse);
    if (CurrentScreen() == kScreenCampaignSelect && gShellMenus)
        gShellMenus->ShowSideButton();
}

// The map's grids start as lines, which OpenPanels widens to the full rectangles.
void CampaignScreen::CreatePanels()
{
    if (!m_pTextPanelGrid)
        m_pTextPanelGrid = MakeGrid(kCampaignTextPanel, kCampaignPanelLines[0]);
    if (!m_pTabPanelGrid)
        m_pTabPanelGrid = MakeGrid(kCampaignSidePanel, kCampaignPanelLines[1]);
}

void CampaignScreen::CreateSelectPanels()
{
    // The select screen has its own side rectangle, so grids left from elsewhere are replaced, not
    // reused. Start and full rectangle are the same here, as these panels do not open.
    FreeWidget(m_pTextPanelGrid);
    FreeWidget(m_pTabPanelGrid);
    m_pTextPanelGrid = MakeGrid(kCampaignTextPanel, kCampaignTextPanel);
    m_pTabPanelGrid = MakeGrid(kCampaignSelectSidePanel, kCampaignSelectSidePanel);
    ShowFull(m_pTextPanelGrid);
    ShowFull(m_pTabPanelGrid);
}

void CampaignScreen::OpenPanels()
{
    if (!m_pTextPanelGrid || !m_pTabPanelGrid)
        return;
    // On the select screen the panels open without end hooks, so the map's briefing and pulses are
    // not started there.
    const bool select = RunningEntry() == kSelectEnter;
    const int32_t timed = -1, forwards = 1;
    GridBox* grids[2] = {m_pTextPanelGrid, m_pTabPanelGrid};
    AnimFinishFn done[2] = {ShowBriefingCallback, StartCampaignPulses};
    const LayoutRect* starts[2] = {&kCampaignPanelLines[0], &kCampaignPanelLines[1]};
    for (int i = 0; i < 2; ++i) {
        GridBox* g = grids[i];
        // The drawn rectangle goes back to the starting line, so that a grid already opened once
        // opens again from the start.
        g->m_drawn = UiRect{starts[i]->left, starts[i]->top, starts[i]->right, starts[i]->bottom};
        g->StartResize(g->m_rect, &timed, &kPanelOpenMs, &forwards, select ? nullptr : done[i]);
        g->Show();
    }
}

// Only the right emitter carries the end hook, so the panels start to open after 1500 ms. With
// their own 500 ms they are done at about 2000 ms, together with the two exits.
void CampaignScreen::PlayOpening()
{
    if (!m_pTopExit)
        CreateDecorations();
    PlayToLastFrame(m_pTopExit, kExitMs);
    PlayToLastFrame(m_pBottomExit, kExitMs);
    PlayToLastFrame(m_pLeftEmitters[0], kEmitterMs);
    PlayToLastFrame(m_pRightEmitters[1], kEmitterMs, CampaignOpenPanels);
}

void CampaignScreen::ShowExitsAtLastFrame()
{
    CreateExitSprites();
    Light(m_pTopExit);
    Light(m_pBottomExit);
}

// ---- the campaign-select screen

void CampaignScreen::EnterSelect()
{
    // CreateSelectButtons stores its launch button without looking at the old one, so any existing
    // button is freed here first.
    FreeWidget(m_pLaunchButton);
    if (!m_pSelectBackground)
        m_pSelectBackground = MakePicture(kSelectBackground);
    if (m_pSelectBackground) {
        m_pSelectBackground->MoveTo(0, 0, 0);
        m_pSelectBackground->Show();
    }
    RebuildTextBlendTable(256, kShellText, 0, 0);
    CreateSelectButtons();
    CreateSelectDecorations();
    CreateExitSprites();
    CreatePulseSprites();
    ShowExitsAtLastFrame();
    LightEmitterSetC();
    Run(m_pLowerPulses[0]);
    Run(m_pLowerPulses[3]);
    StartPulses();
}

void CampaignScreen::CreateSelectButtons()
{
    for (int i = 0; i < 3; ++i) {
        FreeWidget(m_pSelectButtons[i]);
        FreeWidget(m_pSelectCaptions[i]);
    }
    for (int i = 0; i < 3; ++i) {
        char names[3][64];
        const char* states[3] = {"Off", "Roll", "On"};
        // Campaign index 0 gives campaignSelect1Off, campaignSelect1Roll and campaignSelect1On:
        // the files count from 1, the buttons from 0.
        for (int s = 0; s < 3; ++s)
            snprintf(names[s], sizeof names[s], "media\\dibs\\campaign\\campaignSelect%d%s.bmp", i + 1, states[s]);
        auto* b = new RadioButton(kCampaignSelectButtonIdBase + i, kSelectGroup, names[0], names[1], names[2], nullptr,
                                  OnCampaignSelectButton, nullptr, nullptr);
        if (b) {
            // Sets the callback again with the button's index as its parameter, which
            // OnCampaignSelectButton takes as the campaign's number.
            b->SetCallbacks(OnCampaignSelectButton, uint32_t(i), nullptr, 0, nullptr);
            b->SetImagesKeyColour(kNoFill);
            b->SetImagesDrawMode(kDrawKeyed);
            b->MoveTo(kSelectButtonAt[i].x, kSelectButtonAt[i].y, 10);
            b->SetSounds(77, 78, 0);
            ShowActive(b);
        }
        m_pSelectButtons[i] = b;
        m_pSelectCaptions[i] = MakeLabel(CampaignString(kSelectCaptionString + uint32_t(i)), -1, -1,
                                         kSelectCaptionAt[i].x, kSelectCaptionAt[i].y, 15);
        Show(m_pSelectCaptions[i]);
    }
    // It shares m_pLaunchButton with the map but only moves on to the map screen, where the map's
    // own button starts the mission. It stays hidden until ShowStatusLine shows it.
    m_pLaunchButton = MakeTextButton(-1, "LAUNCH", 180, 20, 150, 400, OnCampaignSelectLaunch, kSelectFrame);
    if (!m_pSelectTitle)
        m_pSelectTitle = MakeLabel("CAMPAIGN SELECT", -1, -1, 260, 460, 10);
    Show(m_pSelectTitle);
    CreateSelectPanels();
}

void CampaignScreen::LeaveSelect()
{
    for (int i = 0; i < 3; ++i) {
        FreeWidget(m_pSelectButtons[i]);
        FreeWidget(m_pSelectCaptions[i]);
    }
    FreeWidget(m_pBriefingButton);
    FreeWidget(m_pLaunchButton);
    // The map only hides its tabs when it is left, so they can still exist here. They are freed
    // with the rest, and CreateTabs makes them again.
    for (RadioButton*& tab : m_pTabs)
        FreeWidget(tab);
    FreeWidget(m_pTextPanelGrid);
    FreeWidget(m_pTabPanelGrid);
    FreeWidget(m_pSelectBackground);
    FreeWidget(m_pSelectTitle);
    FreeWidget(m_pTextPanel);
    for (FlipbookWidget*& b : m_pLowerPulses)
        FreeWidget(b);
    FreeWidget(m_pUpperPulse);
    FreeWidget(m_pLeftEmitters[0]);
    FreeWidget(m_pRightEmitters[1]);
    // The top exit has to go, even though the map uses one too: if it remained, the map's Enter
    // would think its decorations complete and not create those freed here.
    FreeWidget(m_pTopExit);
    FreeWidget(m_pBottomExit);
}

int32_t OnCampaignSelectButton(UiObject*, int32_t, uint32_t index)
{
    // The index is unsigned, so this one test keeps gCurrentCampaign within 0-2.
    if (index > 2)
        return 1;
    // The number is set before the text is refreshed, because ShowStatusLine picks the description
    // by it. That call also enables LAUNCH.
    gCurrentCampaign = int32_t(index);
    if (gCampaignScreen)
        gCampaignScreen->ShowStatusLine();
    return 1;
}

int32_t OnCampaignSelectLaunch(UiObject*, int32_t, uint32_t)
{
    if (!gCampaignScreen)
        return 1;
    // The map is requested only if one of the three buttons is pressed in. With no choice made,
    // the click does nothing.
    for (RadioButton* b : gCampaignScreen->m_pSelectButtons)
        if (b && b->m_state == kControlPressed) {
            RequestScreen(kScreenCampaignMap);
            break;
        }
    return 1;
}

// ---- the screen table's rows 21 (campaign select) and 22 (campaign map)

int32_t ShellMenus::EnterCampaignSelect(ShellMenus* menus)
{
    if (menus && menus->m_pBackground)
        menus->m_pBackground->Hide();
    ClearDisplay();
    SetPaletteFromBitmap(CampaignString(kPaletteString));
    if (menus) {
        menus->CreateBackButton();
        menus->OpenSubMenuFrames(1, 0);
        menus->HideScreenWidgets();
    }
    if (gCampaignScreen)
        gCampaignScreen->EnterSelect();
    return 1;
}

int32_t ShellMenus::LeaveCampaignSelect(ShellMenus* menus)
{
    // The display is cleared only on the way back to the main menu. Going on to the map skips
    // this.
    if (gShellRoot && gShellRoot->m_target == kScreenMainMenu)
        ClearDisplay();
    if (menus)
        HideInactive(menus->m_pSideButton);
    if (gCampaignScreen)
        gCampaignScreen->LeaveSelect();
    return 1;
}

int32_t ShellMenus::EnterCampaignMap(ShellMenus* menus)
{
    if (menus) {
        HideInactive(menus->m_pSideButton);
        menus->HideScreenWidgets();
    }
    // The show-all switch of the weapon lists goes with every new entry to the map.
    gAllWeapons = 0;
    // A zero result skips the frame, so no map widgets are built. The function still returns 1.
    if (!EnterCampaignScreen())
        return 1;
    if (gCampaignScreen)
        gCampaignScreen->Enter();
    return 1;
}

int32_t ShellMenus::LeaveCampaignMap(ShellMenus*)
{
    // This comes before the frame's Leave, which may delete the campaign.
    LeaveCampaignScreen();
    if (gCampaignScreen)
        gCampaignScreen->Leave();
    return 1;
}
