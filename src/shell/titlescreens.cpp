// The title picture after the intro, the scrolling credits and the closing slides: three
// full-screen pictures, each on its own palette and timer.
#include "shell/titlescreens.h"

#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/videoscreens.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

#include <cstdio>

// Sets up and takes down three screens through pairs of enter and leave functions. An enter swaps
// in the picture's palette, stores its widgets in slots of the ShellMenus object and registers a
// timer; the matching leave removes that timer first, then deletes the widgets and nulls the
// slots. The nulls matter because the title and credits enters test their slots before building.
// In between, ScrollCredits moves the labels EnterCredits made and feeds them rows from
// gCreditsTable, keeping its place in gCreditsLine and gCreditsTail, which EnterCredits resets.
int32_t gCreditsLine = 0;
int32_t gCreditsTail = kCreditsLabels;

// Each row shows its heading when it has one, else its name; an empty row is a blank line.
const CreditsRow gCreditsTable[kCreditsRows] = {
    {"TESSAROK 2", ""},
    {"", ""},
    {"DESIGN AND PROGRAM", ""},
    {"", "The Tessarok 2 team"},
    {"", ""},
    {"GAME LOGIC", ""},
    {"", "Units, weapons and the world"},
    {"", "The Imperium and its squads"},
    {"", "Campaign and mission scripts"},
    {"", ""},
    {"RENDERER", ""},
    {"", "Eight-bit software rasteriser"},
    {"", "Terrain, sky and models"},
    {"", "Effects and particles"},
    {"", ""},
    {"FRONT END", ""},
    {"", "Menus, screens and the codex"},
    {"", "Debriefing and films"},
    {"", ""},
    {"CONTENT KIT", ""},
    {"", "Demo levels and pictures"},
    {"", "Models, sequences and palettes"},
    {"", "Sounds and music"},
    {"", ""},
    {"SOUND", ""},
    {"", "Mixer and positional voices"},
    {"", "Surround test"},
    {"", ""},
    {"NETWORK", ""},
    {"", "Sessions, lobby and chat"},
    {"", "Tick messages and take-over"},
    {"", ""},
    {"TESTING", ""},
    {"", "Unit tests and fuzz targets"},
    {"", "Headless end-to-end runs"},
    {"", "Benchmarks"},
    {"", ""},
    {"LIBRARIES", ""},
    {"", "SDL2"},
    {"", "SDL2_ttf"},
    {"", "FreeType"},
    {"", "FFmpeg"},
    {"", "libavcodec"},
    {"", "libavformat"},
    {"", "libswresample"},
    {"", "libavutil"},
    {"", "zlib"},
    {"", "Xlib"},
    {"", ""},
    {"FONTS", ""},
    {"", "Liberation Sans"},
    {"", "DejaVu Sans"},
    {"", ""},
    {"TOOLS", ""},
    {"", "GCC and Clang"},
    {"", "CMake"},
    {"", "Ninja"},
    {"", "ccache"},
    {"", "GoogleTest"},
    {"", "Google Benchmark"},
    {"", "AddressSanitizer"},
    {"", "UndefinedBehaviorSanitizer"},
    {"", "libFuzzer"},
    {"", "ImageMagick"},
    {"", "Git"},
    {"", ""},
    {"PLATFORM", ""},
    {"", "Linux"},
    {"", "The X Window System"},
    {"", "ALSA and PulseAudio"},
    {"", ""},
    {"SPECIAL THANKS", ""},
    {"", "Everyone who plays"},
    {"", "Everyone who reports a fault"},
    {"", "The free software community"},
    {"", ""},
    {"", ""},
    {"NO ANIMALS WERE HARMED", ""},
    {"", "in the making of this game"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", "Thank you for playing"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"TESSAROK 2", ""},
    {"", "The end"},
};

namespace {

// The same id as the click area the film screens use.
constexpr int32_t kCreditsHotSpotId = 362;
// The roll's window is 248 pixels high (147 to 395) and its right edge lies at 116 + 409 = 525.
constexpr int32_t kTextLeft = 116, kTextTop = 147, kTextBottom = 395, kTextWidth = 409;
// The first layout puts labels 20 apart, so 15 of them span 300 pixels, more than the window; a
// label reused later goes 5 below the bottom of the one before it.
constexpr int32_t kLineStep = 20, kLineGap = 5, kLabelDepth = 10;
constexpr uint8_t kHeadingColour = 245, kNameColour = 247, kVersionColour = 246;
constexpr float kVersion = 0.9f;

// Undoes the SetScreenHandler call of the title and credits enters, so that a key pressed on the
// next screen does not still ask for the main menu.
void ClearScreenKeys()
{
    if (gUiDispatcher)
        gUiDispatcher->ClearScreenHandler(0);
}

// Back to the shell's palette after a picture of its own.
void RestoreShellPalette()
{
    // The display is cleared before the palette changes: eight-bit pixels left on it would
    // otherwise turn up in the new colours. The text blend table is rebuilt after each palette
    // change here.
    ClearDisplay();
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
}

// Restyles a label for its next row. Font and colour are set every time, because a reused label
// may have held a heading before and a name now.
void SetLabelText(TextLabel* label, const char* text, int fontIndex, uint8_t colour)
{
    label->m_pFont = GetCharSet(fontIndex);
    label->m_textColour = colour;
    label->m_background = kNoFill;
    label->SetText(text);
}

}  // namespace

// Two decimals are kept, so 0.9f gives "VERSION:  0.90". A text longer than size - 1 characters is
// cut and still terminated.
void FormatVersion(float version, char* out, size_t size) { snprintf(out, size, "VERSION:  %.2f", double(version)); }

// ---- the title picture (row 26)

int32_t ShellMenus::EnterTitle(ShellMenus* menus)
{
    // A picture already in its slot means the screen is set up; going on would overwrite the
    // pointers and leak the widgets.
    if (!menus || menus->m_pTitlePicture)
        return 1;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\titlepal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pTitlePicture = ShowStillPicture("media\\dibs\\intros\\titlescreen.bmp");
    // A click or a key goes on at once, as from the films before it.
    menus->m_pTitleHotSpot = MakeVideoClickArea(kScreenMainMenu);
    // The third way on: with no click or key, the main menu is requested 5000 ms after the current
    // shell time.
    StartFiveSecondTimer(kScreenMainMenu, gShellTime);
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(EndVideoScreen, kScreenMainMenu);
    return 1;
}

int32_t ShellMenus::LeaveTitle(ShellMenus* menus)
{
    // A click or key can leave before the five seconds are up, so the timer may still be
    // registered; left alone, it would request the main menu from a later screen.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
    ClearScreenKeys();
    if (menus) {
        delete menus->m_pTitlePicture;
        menus->m_pTitlePicture = nullptr;
        delete menus->m_pTitleHotSpot;
        menus->m_pTitleHotSpot = nullptr;
    }
    // Runs even without menus, and before Build, so that the menu widgets are made under the
    // shell's own palette.
    RestoreShellPalette();
    if (menus)
        menus->Build();
    return 1;
}

// ---- the credits (row 9)

int32_t ShellMenus::EnterCredits(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // The menu's widgets are hidden here, not deleted as EnterSlides does with Teardown;
    // LeaveCredits deletes just the credits' own widgets and does not show these again.
    HideInactive(menus->m_pTitleButton);
    menus->HideMenuColumn(1, 1);
    HideInactive(menus->m_pLogoButton);
    menus->HideScreenWidgets();
    for (GridBox* frame : menus->m_pFrames)
        if (frame)
            frame->Hide();
    menus->HideSoloEntries();
    if (menus->m_pBackground)
        menus->m_pBackground->Hide();
    gCreditsStepLast = 0;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\creditspal.bmp");
    // The background, click area, labels and version text are made only where their slot is null,
    // so entering again without a leave reuses them.
    if (!menus->m_pCreditsBackground)
        menus->m_pCreditsBackground = ShowStillPicture("media\\dibs\\opts\\credits\\credits.bmp");
    if (!menus->m_pCreditsHotSpot) {
        menus->m_pCreditsHotSpot = new HotSpot(kCreditsHotSpotId, kShellRootId, kCmdShowScreen, kScreenMainMenu);
        if (menus->m_pCreditsHotSpot) {
            menus->m_pCreditsHotSpot->SetRect(0, 0, 640, 480);
            menus->m_pCreditsHotSpot->Enable();
        }
    }
    const uint8_t colour = kHeadingColour, none = kNoFill;
    const int32_t left = 0, top = 0;
    // The labels start blank, from y 147 down to 147 + 14 * 20 = 427. The first heading therefore
    // appears only after label 0 has passed the top and been reused.
    for (int i = 0; i < kCreditsLabels; ++i) {
        TextLabel*& label = menus->m_pCreditsLabels[i];
        if (!label)
            label = new TextLabel(" ", &colour, 2, kTextWidth, kLineStep, &left, &top, &none);
        if (label) {
            label->MoveTo(kTextLeft, kTextTop + i * kLineStep, kLabelDepth);
            label->Show();
        }
    }
    // Both counters restart here, so each visit rolls from the first row.
    gCreditsLine = 0;
    gCreditsTail = kCreditsLabels;
    if (gUiDispatcher) {
        gUiDispatcher->AddTimer(CreditsScrollTimer, 0);
        gUiDispatcher->SetScreenHandler(EndVideoScreen, kScreenMainMenu);
    }
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (!menus->m_pVersionLabel) {
        char text[32];
        FormatVersion(kVersion, text, sizeof text);
        const uint8_t version = kVersionColour;
        menus->m_pVersionLabel = new TextLabel(text, &version, 1, -1, kLineStep, &left, &top, &none);
    }
    // A width of -1 was given, so the label's real width is read from its rect to align it right:
    // 100 pixels wide, it goes to x = 525 - 100 = 425.
    if (TextLabel* v = menus->m_pVersionLabel) {
        const int32_t width = v->m_rect.right - v->m_rect.left;
        v->MoveTo(kTextLeft + kTextWidth - width, 435, 5);
        v->Show();
    }
    return 1;
}

// Moves the roll by step pixels, negative for upwards, and returns 1 once it is over. The labels
// form a ring: one that has left the top takes the next row and goes below the label before it, so
// 15 labels are enough for 88 rows.
int ShellMenus::ScrollCredits(int32_t step)
{
    for (int i = 0; i < kCreditsLabels; ++i) {
        TextLabel* label = m_pCreditsLabels[i];
        if (!label)
            continue;
        // The whole label must be above the window before its text changes, or a row would change
        // in view.
        if (label->m_rect.bottom < kTextTop) {
            if (gCreditsLine < kCreditsRows) {
                const CreditsRow& row = gCreditsTable[gCreditsLine];
                // The heading wins when a row has both texts. An empty row gets a single space, as
                // the labels had at the start, and still takes up a line.
                if (row.heading[0])
                    SetLabelText(label, row.heading, 2, kHeadingColour);
                else
                    SetLabelText(label, row.name[0] ? row.name : " ", 1, kNameColour);
                ++gCreditsLine;
            } else {
                SetLabelText(label, " ", 1, kNameColour);
                // Counts blank refills after the last row. Row 87 lands in label 87 % 15 = 12;
                // labels 13, 14 and 0 to 11 are blanked next, and the fifteenth refill is label 12
                // itself, so the roll ends just as the last row has left the top.
                --gCreditsTail;
            }
            // Adding kCreditsLabels before taking 1 keeps the index from going negative: label 0
            // follows label 14.
            const TextLabel* before = m_pCreditsLabels[(i + kCreditsLabels - 1) % kCreditsLabels];
            const int32_t y = before ? before->m_rect.bottom + kLineGap : kTextBottom;
            // Marked before the move, while the rect still tells the old place.
            label->MarkDirty();
            label->MoveTo(kTextLeft, y, kLabelDepth);
            // The new place can reach below the window, so the label stays hidden until the other
            // branch finds its bottom above 395.
            label->Hide();
        } else {
            label->MarkDirty();
            label->MoveBy(0, step, 0);
            if (label->m_rect.bottom < kTextBottom && !label->m_visible)
                label->Show();
        }
    }
    return gCreditsTail < 1 ? 1 : 0;
}

int32_t ShellMenus::LeaveCredits(ShellMenus* menus)
{
    // The timer goes before the labels it works on are deleted.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(CreditsScrollTimer);
    ClearScreenKeys();
    if (menus) {
        for (TextLabel*& label : menus->m_pCreditsLabels) {
            delete label;
            label = nullptr;
        }
        delete menus->m_pCreditsBackground;
        menus->m_pCreditsBackground = nullptr;
        delete menus->m_pCreditsHotSpot;
        menus->m_pCreditsHotSpot = nullptr;
        delete menus->m_pVersionLabel;
        menus->m_pVersionLabel = nullptr;
    }
    RestoreShellPalette();
    return 1;
}

// ---- the closing slides (row 34)

int32_t ShellMenus::EnterSlides(ShellMenus* menus)
{
    if (!menus)
        return 1;
    // The slides need none of the menu's widgets, so these are torn down before the first picture
    // is made.
    menus->Teardown();
    gSlideIndex = 0;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\slide1pal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    // Only the first slide is loaded here. The index, the start time and the palette all match it
    // before the timer is added.
    menus->m_pSlides[0] = ShowStillPicture("media\\dibs\\intros\\slide1.bmp");
    gSlideStart = gShellTime;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(ClosingSlidesTimer, 0);
    return 1;
}

// EnterSlides set no key handler or click area, so there is none to remove. The shell's palette is
// not restored here, unlike in the other two leaves.
int32_t ShellMenus::LeaveSlides(ShellMenus* menus)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(ClosingSlidesTimer);
    if (menus)
        for (ImageWidget*& slide : menus->m_pSlides) {
            // Slots whose slide was never loaded are null, and deleting null does nothing.
            delete slide;
            slide = nullptr;
        }
    return 1;
}
