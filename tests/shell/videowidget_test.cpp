// The video widget over films the kit writes, run frame by front-end frame: the end
// callback once after the last frame, frames decoded only when due and at most once a
// frame, its own size or a size given, palette changes on their frames, deletion while
// playing, and films that do not open or break off.
#include "shell/videowidget.h"

#include "content/mediawriter.h"
#include "host/hosttime.h"
#include "host/hostvideo.h"
#include "support/mediafixture.h"
#include "ui/display.h"
#include "ui/widgetfixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct End {
    UiObject* widget;
    int32_t message;
    uint32_t context;
};
std::vector<End> sEnds;

int32_t RecordEnd(UiObject* widget, int32_t message, uint32_t context)
{
    sEnds.push_back(End{widget, message, context});
    return 1;
}

class VideoWidgetTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        sEnds.clear();
    }
    std::string Film(const TestFilm& film, const std::string& name = "film.smk")
    {
        EXPECT_TRUE(WriteTestFilm(m_sound.Folder() + "/" + name, film));
        return name;
    }
    // A widget over the file, its end recorded with context 58, at (x, y), started and shown.
    static VideoWidget* Play(const std::string& name, int32_t x, int32_t y, int32_t width = -1, int32_t height = -1)
    {
        auto* w = new VideoWidget(name.c_str(), width, height);
        w->m_endCallback = RecordEnd;
        w->m_endContext = 58;
        w->MoveTo(x, y, 6);
        w->Start();
        w->Show();
        return w;
    }
    // One front-end frame: the ticks, then the repaint, then the rest of 16 ms.
    static void Frame()
    {
        const uint32_t start = HostPeekTimeMs();
        gUiDispatcher->RunTicks();
        RedrawWidgets();
        const uint32_t spent = HostPeekTimeMs() - start;
        if (spent < 16)
            HostSleep(16 - spent);
    }
    static HostColour ScreenColour(uint8_t index)
    {
        HostColour c{};
        HostGetPaletteEntries(gPalette, index, 1, &c);
        return c;
    }
};

TEST_F(VideoWidgetTest, AThreeFrameFilmEndsOnceAfterItsThirdFrameAndDrawsNothingMore)
{
    TestFilm film;
    VideoWidget* w = Play(Film(film), 100, 100);
    ASSERT_TRUE(w->IsOpen());
    std::vector<int32_t> shown;   // the film's frame after each front-end frame
    for (int i = 0; i < 40; ++i) {
        Frame();
        shown.push_back(HostVideoFrameNumber(w->m_pVideo));
        if (HostVideoFrameNumber(w->m_pVideo) < 2) {
            EXPECT_TRUE(sEnds.empty()) << i;
            EXPECT_EQ(BackPixel(100, 100), kit::kFrameBorder) << i;   // where the widget is
        }
    }
    ASSERT_EQ(sEnds.size(), 1u);
    EXPECT_EQ(sEnds[0].widget, w);
    EXPECT_EQ(sEnds[0].message, -1);
    EXPECT_EQ(sEnds[0].context, 58u);
    EXPECT_EQ(shown.back(), 2);
    EXPECT_EQ(w->m_playing, 0u);
    EXPECT_EQ(gFlipOnRedraw, 1u);   // the whole screen shown again
    // Afterwards nothing is drawn (shown by copy again, so that the back buffer stays).
    gFlipOnRedraw = 0;
    ClearBackBuffer(9);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(BackPixel(100, 100), 9);
    EXPECT_EQ(BackPixel(130, 120), 9);
    EXPECT_EQ(sEnds.size(), 1u);
    delete w;
}

TEST_F(VideoWidgetTest, FramesDecodeOnlyWhenDueAndAtMostOncePerFrontEndFrame)
{
    TestFilm film;
    film.frames = 12;
    VideoWidget* w = Play(Film(film), 0, 0);
    std::vector<int32_t> shown;
    for (int i = 0; i < 20; ++i) {
        Frame();
        shown.push_back(HostVideoFrameNumber(w->m_pVideo));
    }
    EXPECT_EQ(shown[0], 0);   // the first frame at once
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i] - shown[i - 1], 1) << i;
    }
    // 15 frames a second against 62.5 front-end frames: a new frame every four or five.
    EXPECT_GE(shown.back(), 3);
    EXPECT_LE(shown.back(), 5);
    // Behind by a second, still one frame a front-end frame.
    const int32_t before = shown.back();
    HostSleep(1000);
    Frame();
    EXPECT_EQ(HostVideoFrameNumber(w->m_pVideo), before + 1);
    Frame();
    EXPECT_EQ(HostVideoFrameNumber(w->m_pVideo), before + 2);
    // Unstarted, nothing is decoded.
    auto* idle = new VideoWidget(Film(film, "idle.smk").c_str(), -1, -1);
    idle->Show();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(HostVideoFrameNumber(idle->m_pVideo), -1);
    delete idle;
    delete w;
}

TEST_F(VideoWidgetTest, WithoutASizeTheWidgetIsTheFilmsSizeAndWithOneTheFilmIsStretchedToIt)
{
    TestFilm film;
    film.width = 320;
    film.height = 240;
    const std::string name = Film(film);
    struct Case {
        int32_t width, height;
        UiRect rect;
        int32_t borderX, borderY;   // a pixel of the film's border as drawn
        int32_t outsideX, outsideY; // a pixel outside the film as drawn (-1: none)
    };
    const Case cases[] = {
        {-1, -1, UiRect{0, 0, 319, 239}, 319, 239, 320, 240},
        {640, 480, UiRect{0, 0, 639, 479}, 639, 479, -1, -1},
    };
    for (const Case& c : cases) {
        ClearBackBuffer(9);
        VideoWidget* w = Play(name, 0, 0, c.width, c.height);
        EXPECT_EQ(w->m_rect.left, c.rect.left);
        EXPECT_EQ(w->m_rect.right, c.rect.right);
        EXPECT_EQ(w->m_rect.bottom, c.rect.bottom);
        EXPECT_EQ(w->m_offScreen, c.width != -1 ? 1u : 0u);
        Frame();
        EXPECT_EQ(BackPixel(c.borderX, c.borderY), kit::kFrameBorder) << c.width;
        EXPECT_EQ(BackPixel(c.borderX / 2, c.borderY / 3), kit::kFrameGround) << c.width;
        if (c.outsideX >= 0) {
            EXPECT_EQ(BackPixel(c.outsideX, c.outsideY), 9) << c.width;
        }
        delete w;
    }
}

TEST_F(VideoWidgetTest, APaletteChangeTakesEffectOnTheFrameThatCarriesIt)
{
    TestFilm film;
    film.frames = 8;
    film.changeAt = 5;
    VideoWidget* w = Play(Film(film), 0, 0);
    int32_t seen = -1;
    for (int i = 0; i < 50 && w->m_playing; ++i) {
        Frame();
        const int32_t frame = HostVideoFrameNumber(w->m_pVideo);
        if (frame == seen)
            continue;
        seen = frame;
        const kit::Rgb ground = TestFilmGround(film, frame);
        const HostColour c = ScreenColour(kit::kFrameGround);
        EXPECT_EQ(c.red, ground.red) << frame;
        EXPECT_EQ(c.blue, ground.blue) << frame;
    }
    EXPECT_EQ(seen, 7);
    delete w;
}

TEST_F(VideoWidgetTest, DeletingAPlayingWidgetStopsItsFramesWithoutTheCallback)
{
    TestFilm film;
    film.frames = 30;
    film.hz = 440.0f;
    VideoWidget* w = Play(Film(film), 0, 0);
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_GT(HostVideoFrameNumber(w->m_pVideo), 0);
    delete w;
    ClearBackBuffer(9);
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_TRUE(sEnds.empty());
    EXPECT_EQ(BackPixel(0, 0), 9);
}

TEST_F(VideoWidgetTest, AFilmThatDoesNotOpenPlaysNothingAndOneThatBreaksOffEndsThere)
{
    std::ofstream(m_sound.Folder() + "/broken.smk") << "not a film";
    auto* none = new VideoWidget("broken.smk", -1, -1);
    EXPECT_FALSE(none->IsOpen());
    EXPECT_EQ(none->Start(), 1);
    EXPECT_EQ(none->m_playing, 0u);
    none->Show();
    for (int i = 0; i < 5; ++i)
        Frame();
    delete none;
    EXPECT_TRUE(sEnds.empty());

    // The fourth frame's picture data overwritten: three frames, then the end, once.
    TestFilm film;
    film.frames = 8;
    ASSERT_TRUE(DamageFilmFrame(m_sound.Folder() + "/" + Film(film, "cut.smk"), 3));
    VideoWidget* w = Play("cut.smk", 0, 0);
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_EQ(sEnds.size(), 1u);
    EXPECT_EQ(HostVideoFrameNumber(w->m_pVideo), 2);
    EXPECT_EQ(w->m_playing, 0u);
    delete w;
}

}  // namespace
