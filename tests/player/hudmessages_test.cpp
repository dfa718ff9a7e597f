// The HUD message lines: what a post refuses, the order texts take the screen in over the
// ticks, the message area of every case and display mode, and where the text is drawn.
#include "player/hudmessages.h"

#include "content/cstwriter.h"
#include "host/hostdisplay.h"
#include "mission/missionloop.h"
#include "player/headsup.h"
#include "player/overhead.h"
#include "player/input.h"
#include "support/process.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/text.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every character is one glyph 2 pixels wide and 2 high, so a text of n characters is
// 3n pixels wide.
class HudMessagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        kit::CharSetWriter w(2);
        w.MapAll(w.AddGlyph(2, {64, 64, 64, 64}));
        ASSERT_TRUE(w.Write(m_dir.File("test.cst")));
        ASSERT_EQ(m_font.Load("test.cst"), 1);
        ResetTextState();
        SetFont(&m_font);
        m_savedMode = gCurrentDisplayMode;
        gCurrentDisplayMode = 1;
        gInputMode = kInputWraith;
        gHudView = 0;
        gLastRunTick = 1000;
        CreateHudMessages();
        ASSERT_NE(gHudMessages, nullptr);
    }
    void TearDown() override
    {
        delete gHudMessages;
        gHudMessages = nullptr;
        gCurrentFont = nullptr;
        ResetTextState();
        gCurrentDisplayMode = m_savedMode;
        gInputMode = kInputNone;
        gHudView = 0;
        gLastRunTick = 0;
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    // One frame at a tick; what it shows.
    std::string Frame(int32_t tick)
    {
        gLastRunTick = tick;
        gHudMessages->UpdateAndDraw();
        return gHudMessages->m_shown;
    }

    TempDir m_dir;
    char m_oldDir[4096];
    CharSet m_font;
    int32_t m_savedMode = 1;
};

TEST_F(HudMessagesTest, APostIsRefusedWhenItCannotBeShown)
{
    const std::string longest(127, 'x');
    const std::string tooLong(128, 'y');
    struct Case {
        const char* text;
        int line;
        bool queued;
    };
    const Case cases[] = {
        {"no target found", 0, true}, {"no target found", 1, true}, {"no target found", 2, true},
        {longest.c_str(), 1, true},   {tooLong.c_str(), 1, false},  {"", 1, false},
        {nullptr, 1, false},          {"object view", -1, false},   {"object view", 3, false},
    };
    for (const Case& c : cases) {
        gHudMessages->Reset();
        gHudMessages->Post(c.text, c.line);
        int queued = 0;
        for (int line = 0; line < kHudMessageLines; ++line)
            queued += gHudMessages->m_count[line];
        EXPECT_EQ(queued, c.queued ? 1 : 0) << (c.text ? std::string(c.text).size() : 0) << " line " << c.line;
    }
    gHudMessages->Reset();
    gHudMessages->Post(longest.c_str(), 1);
    EXPECT_EQ(Frame(1000), longest);
    EXPECT_EQ(gHudMessages->m_shownWidth, -3 * 127);
}

TEST_F(HudMessagesTest, TheTextOnScreenIsRefusedUntilItHasGone)
{
    gHudMessages->Post("wraith view", 1);
    EXPECT_EQ(Frame(1000), "wraith view");
    gHudMessages->Post("wraith view", 1);
    gHudMessages->Post("wraith view", 0);
    EXPECT_EQ(gHudMessages->m_count[0] + gHudMessages->m_count[1], 0);
    // A text that only waits may wait three times over.
    for (int i = 0; i < 4; ++i)
        gHudMessages->Post("object view", 1);
    EXPECT_EQ(gHudMessages->m_count[1], 3);
    // Gone from the screen, it is taken again.
    EXPECT_EQ(Frame(1128), "");
    gHudMessages->Post("wraith view", 0);
    EXPECT_EQ(Frame(1129), "wraith view");
}

TEST_F(HudMessagesTest, TextsTakeTheScreenByUrgencyAndTime)
{
    // Four posts on line 1 in one frame: one shown at once, two after it 128 ticks apart,
    // the fourth dropped. A line-0 text replaces the shown line-1 text next frame; the
    // replaced one is lost, the waiting ones follow the line-0 text.
    gHudMessages->Post("one", 1);
    gHudMessages->Post("two", 1);
    gHudMessages->Post("three", 1);
    gHudMessages->Post("four", 1);
    struct Step {
        int32_t tick;
        const char* post;   // on line 0 before the frame, or null
        const char* shown;
        int32_t line;
    };
    const Step steps[] = {
        {1000, nullptr, "one", 1},
        {1000, nullptr, "one", 1},    // paused: the tick stands still and so does the text
        {1127, nullptr, "one", 1},
        {1128, nullptr, "", kNoHudMessageLine},
        {1128, nullptr, "two", 1},
        {1200, "powerup!", "powerup!", 0},
        {1327, nullptr, "powerup!", 0},
        {1328, nullptr, "", kNoHudMessageLine},
        {1329, nullptr, "three", 1},
        {1457, nullptr, "", kNoHudMessageLine},
        {1458, nullptr, "", kNoHudMessageLine},
    };
    for (const Step& s : steps) {
        if (s.post)
            gHudMessages->Post(s.post, 0);
        EXPECT_EQ(Frame(s.tick), s.shown) << s.tick;
        EXPECT_EQ(gHudMessageLine, s.line) << s.tick;
    }
}

TEST_F(HudMessagesTest, TheMessageAreaOfEachCaseAndDisplayMode)
{
    struct Case {
        int32_t inputMode, hudView, displayMode;
        int32_t rect[4];
    };
    const Case cases[] = {
        {7, 0, 0, {102, 230, 318, 239}}, {7, 2, 1, {178, 463, 638, 479}}, {7, 0, 2, {178, 463, 638, 479}},
        {7, 0, 3, {6, 585, 240, 598}},   {7, 0, 4, {14, 750, 214, 770}},
        {2, 2, 0, {44, 191, 170, 199}},  {2, 0, 1, {70, 405, 270, 417}},  {2, 0, 2, {70, 405, 270, 417}},
        {2, 0, 3, {150, 526, 350, 538}}, {2, 0, 4, {174, 744, 374, 756}},
        {1, 2, 0, {44, 196, 170, 204}},  {1, 2, 1, {220, 395, 420, 407}}, {3, 2, 2, {220, 395, 420, 407}},
        {1, 2, 3, {300, 470, 500, 482}}, {1, 2, 4, {220, 410, 520, 422}},
        {1, 0, 0, {5, 226, 112, 234}},   {1, 1, 1, {50, 460, 250, 472}},  {8, 0, 2, {50, 458, 250, 470}},
        {1, 0, 3, {130, 578, 330, 590}}, {4, 0, 4, {171, 744, 371, 756}},
    };
    for (const Case& c : cases) {
        gInputMode = c.inputMode;
        gHudView = c.hudView;
        gCurrentDisplayMode = c.displayMode;
        gHudMessages->Reset();
        EXPECT_EQ(std::vector<int32_t>(gHudMessages->m_rect, gHudMessages->m_rect + 4),
                  std::vector<int32_t>(c.rect, c.rect + 4))
            << c.inputMode << " " << c.hudView << " " << c.displayMode;
    }
}

TEST_F(HudMessagesTest, ANewDisplayModeEmptiesTheLinesAndMovesTheArea)
{
    gHudMessages->Post("one", 1);
    EXPECT_EQ(Frame(1000), "one");
    gHudMessages->Post("two", 1);
    gCurrentDisplayMode = 3;
    ReloadHud(3);
    EXPECT_EQ(gHudMessages->m_rect[0], 130);
    EXPECT_EQ(gHudMessages->m_count[1], 0);
    EXPECT_EQ(gHudMessages->m_expiryTick, 0);
    // What was shown is gone with its line, so a new text of any line shows next frame.
    EXPECT_EQ(gHudMessageLine, kNoHudMessageLine);
    gHudMessages->Post("three", 1);
    EXPECT_EQ(Frame(1001), "three");
}

TEST_F(HudMessagesTest, FormattedPostsAreBoundedAndOutsideTextIsNeverAFormat)
{
    gHudMessages->PostFormatted(1, "%d ammo for %s", 12, "laser");
    EXPECT_EQ(Frame(1000), "12 ammo for laser");
    // A peer's text with conversions in it shows as it is.
    const char* fromPeer = "100% %s %n";
    gHudMessages->PostFormatted(0, "%s", fromPeer);
    EXPECT_EQ(Frame(1001), fromPeer);
    // Too long once formatted: refused whole rather than shown cut.
    gHudMessages->Reset();
    gHudMessages->PostFormatted(1, "%s%s", std::string(100, 'a').c_str(), std::string(30, 'b').c_str());
    gHudMessages->PostFormatted(1, "%s", std::string(300, 'c').c_str());
    EXPECT_EQ(gHudMessages->m_count[1], 0);
}

TEST_F(HudMessagesTest, TheTextIsDrawnFlushRightOrFromTheLeftInsideTheArea)
{
    HostSurface* surface = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 640, 480, HOST_CAPS_OFFSCREENPLAIN, &surface), HOST_S_OK);
    SetTextColour(246);
    // The columns of row y that hold the text colour.
    auto columns = [&](int32_t y) {
        std::vector<int32_t> xs;
        HostSurfaceDesc d;
        EXPECT_EQ(HostLockSurface(surface, &d), HOST_S_OK);
        for (int32_t x = 0; x < 640; ++x)
            if (d.pixels[y * d.pitch + x] == 246)
                xs.push_back(x);
        HostRect all = {0, 0, 640, 480};
        HostUnlockSurface(surface);
        HostColourFill(surface, &all, 0);
        return xs;
    };
    auto draw = [&](int32_t tick) {
        LockSurface(surface);
        Frame(tick);
        UnlockSurface(surface);
    };
    // Area 50, 460, 250, 472 at 640x480.
    gHudMessages->Post("AB", 1);
    draw(1000);
    EXPECT_EQ(columns(460), (std::vector<int32_t>{244, 245, 247, 248}));
    EXPECT_TRUE(columns(459).empty());
    SetHudMessagesLeftAligned();
    draw(1001);
    EXPECT_EQ(columns(461), (std::vector<int32_t>{50, 51, 53, 54}));
    SetHudMessagesRightAligned();
    // A text wider than the area is cut at its left edge.
    gHudMessages->Reset();
    gHudMessages->Post(std::string(90, 'W').c_str(), 1);
    draw(1002);
    std::vector<int32_t> xs = columns(460);
    ASSERT_FALSE(xs.empty());
    EXPECT_GE(xs.front(), 50);
    EXPECT_LT(xs.back(), 250);
    // Expired, nothing is drawn.
    draw(1002 + kHudMessageTicks);
    EXPECT_TRUE(columns(460).empty());
    HostReleaseSurface(surface);
}

TEST_F(HudMessagesTest, ANavPointsBlinkingMarkerLeavesTheLinesColourAsItWas)
{
    // The radar draws the markers between the HUD's colour and the message line.
    HostSurface* surface = nullptr;
    ASSERT_EQ(HostCreateSurface(nullptr, 640, 480, HOST_CAPS_OFFSCREENPLAIN, &surface), HOST_S_OK);
    CharSet* font = gDefaultFont;
    gDefaultFont = &m_font;
    const int32_t tick = gGameTick;
    LockSurface(surface);
    for (int blink = 0; blink < 2; ++blink) {   // drawn in its colour, then in 0
        gGameTick += 17;
        SetTextColour(246);
        DrawDiamondMarker(100, 100, 4, 246);
        EXPECT_EQ(gTextColour, 246) << blink;
    }
    UnlockSurface(surface);
    gGameTick = tick;
    gDefaultFont = font;
    HostReleaseSurface(surface);
}

}  // namespace
