// The pause menu as a player works it in the demo mission, with the mouse and the keys of an
// input script: Escape opens the main page over a view that stands still; OPTIONS, GRAPHICS,
// the carousel turned to SKY and the sky switched off, BACK, BACK; BRIEFING shows the demo's
// objective, OK; RESUME, a moment's drive without the sky; Escape again, Ctrl held hides the
// panel but not the cursor; EXIT MISSION asks "ARE YOU SURE?" and YES ends the mission (a
// level named on the command line then goes on to the slides).
#include "support/frames.h"
#include "support/menuscript.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kOptionsRowTops[] = {69, 99, 129, 219};
constexpr int32_t kCursorX = kPauseCursorX, kCursorY = kPauseCursorY;

enum Look { kOther, kRunning, kMainPage, kOptionsPage, kGraphicsPage, kMissionTextPage, kConfirm, kCursorOnly };

// The menu cursor, drawn in colour 246, about the point.
bool CursorAt(const CapturedFrame& f, int32_t x, int32_t y)
{
    int n = 0;
    for (int32_t j = y - 16; j <= y + 16; ++j)
        for (int32_t i = x - 16; i <= x + 16; ++i)
            n += f.At(i, j) == 246;
    return n >= 8;
}

bool Framed(const CapturedFrame& f, int32_t top) { return PauseRowFramed(f, top); }

bool AllFramed(const CapturedFrame& f, const int32_t* tops, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!Framed(f, tops[i]))
            return false;
    return true;
}

// Whether the rectangle (inclusive) holds pixels of a text: neither the panel's black nor its grid.
bool HoldsText(const CapturedFrame& f, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (f.At(x, y) != 0 && f.At(x, y) != 100)
                return true;
    return false;
}

Look LookOf(const CapturedFrame& f)
{
    if (f.width != 640)
        return kOther;
    if (ShowsPausePanel(f)) {
        // The confirm box, centred in the view: its grid on black in a one-pixel outline of 246.
        if (f.At(200, 240) == 246 && f.At(439, 279) == 246 && f.At(205, 205) == 0 && f.At(210, 205) == 100)
            return kConfirm;
        if (ShowsPauseMainPage(f))
            return kMainPage;
        if (AllFramed(f, kOptionsRowTops, std::size(kOptionsRowTops)) && !Framed(f, 39))
            return kOptionsPage;
        // The graphics page's left carousel arrow (the kit draws it in 243, lit 244).
        if (Framed(f, 219) && !Framed(f, 69) && (f.At(463, 79) == 243 || f.At(463, 79) == 244))
            return kGraphicsPage;
        if (Framed(f, 219) && !Framed(f, 69) && !Framed(f, 99) && HoldsText(f, 425, 89, 600, 130))
            return kMissionTextPage;
        return kOther;
    }
    if (!ShowsDemoWorld(f))
        return kOther;
    return CursorAt(f, kCursorX, kCursorY) ? kCursorOnly : kRunning;
}

// The terrain below the pause panel, right of the cockpit gun: the gun's wobble after a hit
// runs on the wall clock and goes on while the game is paused.
constexpr UiRect kStillTerrain{300, 260, 639, 440};

// Whether the sky's part of the view is one colour (the frame's clear colour without a sky).
bool SkyGone(const CapturedFrame& f)
{
    return !f.AnyBut(150, 90, 350, 140, f.At(150, 90));
}

TEST(PauseMenuE2eTest, ThePagesStandOverAFrozenViewTheSkyGoesAndExitMissionEndsTheMission)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    MenuScript s;
    s.Open(3000);
    s.Click(3300, 519, 109);   // OPTIONS
    s.Click(3700, 519, 79);    // GRAPHICS
    for (int i = 0; i < 5; ++i)
        s.Click(4000 + 400 * i, 577, 79);   // the carousel's right arrow, over to SKY
    s.Click(6000, 486, 134);   // SKY's down arrow: OFF
    s.Click(6400, 519, 229);   // BACK
    s.Click(6700, 519, 229);   // BACK
    s.Click(7000, 519, 139);   // BRIEFING
    s.Click(7500, 519, 229);   // OK
    s.Click(8000, 519, 169);   // RESUME
    s.At(8300, "keydown W");
    s.At(9300, "keyup W");
    s.Open(9600);
    s.At(9800, "keydown LCONTROL");
    s.At(9950, "keyup LCONTROL");
    s.Click(10200, 519, 199);   // EXIT MISSION
    s.Click(10600, 249, 259);   // YES
    s.At(14000, "quit");

    std::vector<Look> looks;
    std::vector<CapturedFrame> frames;
    ProcessResult r = RunGameCapturing(dir, {"demo.lfl"}, s.Text(), 900, 5, [&](int, const CapturedFrame& f) {
        looks.push_back(LookOf(f));
        frames.push_back(f);
    });
    EXPECT_EQ(r.status, 0) << r.output;

    // The pages in the order the script opens them, each stretch of frames once. YES resumes
    // the game and queues the abort, which runs at its tick: the world may show for the few
    // frames between (sampled every fifth frame, at most three samples).
    std::vector<Look> order;
    size_t afterYes = 0;
    for (Look l : looks) {
        if (!order.empty() && order.back() == kConfirm && l == kRunning) {
            ++afterYes;
            continue;
        }
        if (l != kOther && (order.empty() || order.back() != l))
            order.push_back(l);
    }
    EXPECT_LE(afterYes, 3u);
    EXPECT_EQ(order, (std::vector<Look>{kRunning, kMainPage, kOptionsPage, kGraphicsPage, kOptionsPage, kMainPage,
                                        kMissionTextPage, kMainPage, kRunning, kMainPage, kCursorOnly, kMainPage,
                                        kConfirm}));

    auto first = [&](Look look, size_t from) {
        while (from < looks.size() && looks[from] != look)
            ++from;
        return from;
    };
    const size_t main = first(kMainPage, 0);
    ASSERT_LT(main, looks.size());
    // The view stands still under the menu: the terrain below the panel is the same from the
    // first frame of the main page to the last of the first stretch.
    size_t last = main;
    while (last + 1 < looks.size() && looks[last + 1] == kMainPage)
        ++last;
    EXPECT_GT(last, main);
    EXPECT_TRUE(frames[main].Same(frames[last], kStillTerrain));

    // The sky showed before the pause and is gone once the game runs again.
    EXPECT_FALSE(SkyGone(frames[first(kRunning, 0)]));
    const size_t resumed = first(kRunning, main);
    ASSERT_LT(resumed, looks.size());
    EXPECT_TRUE(SkyGone(frames[resumed]));

    // Ctrl held while the menu is open leaves only the cursor over the still view.
    const size_t second = first(kMainPage, resumed), hidden = first(kCursorOnly, second);
    ASSERT_LT(hidden, looks.size());
    EXPECT_TRUE(frames[hidden].Same(frames[second], kStillTerrain));
}

}  // namespace
