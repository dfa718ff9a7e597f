// Image widgets (pictures from the archives as surfaces or in memory, their draw modes,
// own clips and missing files), TrueType text widgets, flipbooks (numbered frames and
// sprite sequences, counted and timed runs, holds, bounds) and text labels, as painted
// into the back buffer.
#include "ui/imagewidget.h"

#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/sqcwriter.h"
#include "platform/startup.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/textlabel.h"
#include "widgetfixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// 100 x 50: the key colour 200 in the top-left corner and along the top row's first
// ten pixels, colour 77 in the bottom-right corner, elsewhere 1 + (x + y) % 40.
uint8_t BlockPixel(int x, int y)
{
    // The two special cases come before the general formula, which stays within 1 to 40, so 200
    // and 77 occur nowhere else in the picture. Pixel (20, 10), which several tests sample, is 1 +
    // 30 % 40 = 31.
    if (y == 0 && x < 10)
        return 200;
    if (x == 99 && y == 49)
        return 77;
    return uint8_t(1 + (x + y) % 40);
}

// Gathers pictures in m_game and hands them over together with Load, so a test that needs its own
// frames adds them first and calls Load afterwards. Results are then judged by the colours found
// in the back buffer.
class ImageWidgetTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_game.AddStored("pics\\block.bmp", kit::BuildBmp(MakePicture(100, 50, BlockPixel)).Data());
    }
    void Load() { LoadArchive(m_game); }
    // Numbered frames of 20 x 10, frame i all colour 10 + i.
    void AddFrames(const char* pattern, const char* base, int count)
    {
        for (int i = 0; i < count; ++i) {
            char name[64];
            snprintf(name, sizeof name, pattern, base, i);
            m_game.AddStored(name, kit::BuildBmp(MakePicture(20, 10, [i](int, int) { return 10 + i; })).Data());
        }
    }
    // The colours of the back buffer in the rectangle (right and bottom outside).
    static std::set<uint8_t> ColoursIn(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // The set drops repeats, so its size is the number of different colours in the area,
        // wherever they lie.
        std::set<uint8_t> colours;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                colours.insert(BackPixel(x, y));
        return colours;
    }
    static void Paint(Widget& w)
    {
        // The widget is visible for this one redraw only, so a widget painted earlier in a test
        // adds nothing to a later picture.
        w.Show();
        RedrawWidgets();
        w.Hide();
    }

    kit::ArchiveWriter m_game;
};

// The rectangle ends just outside the picture: 10 + 100 = 110 and 10 + 50 = 60. So (109, 59) is
// the last painted pixel, while column 110 and row 60 keep the background.
TEST_F(ImageWidgetTest, APictureAtTenTenCoversItsSizeFromThere)
{
    Load();
    // 99 is not among the picture's colours, so a pixel that still reads 99 was not painted.
    ClearBackBuffer(99);
    ImageWidget w(1);
    // The widget is moved before it has a picture, so loading must build the rectangle from the
    // position already set.
    w.MoveTo(10, 10, 0);
    ASSERT_EQ(w.LoadImage("pics\\block.bmp"), 1);
    EXPECT_EQ(w.m_rect.left, 10);
    EXPECT_EQ(w.m_rect.top, 10);
    EXPECT_EQ(w.m_rect.right, 110);
    EXPECT_EQ(w.m_rect.bottom, 60);
    EXPECT_EQ(w.GetImageWidth(), 100);
    EXPECT_EQ(w.GetImageHeight(), 50);
    EXPECT_STREQ(w.m_pFileName, "pics\\block.bmp");
    Paint(w);
    EXPECT_EQ(BackPixel(10, 10), 200);
    EXPECT_EQ(BackPixel(30, 20), BlockPixel(20, 10));
    EXPECT_EQ(BackPixel(109, 59), 77);
    EXPECT_EQ(BackPixel(110, 30), 99);
    EXPECT_EQ(BackPixel(50, 60), 99);
    EXPECT_EQ(BackPixel(9, 9), 99);
}

TEST_F(ImageWidgetTest, DrawModesChooseWhatIsCopied)
{
    Load();
    struct Case {
        const char* what;
        int32_t mode;
        uint32_t keyColour;
        uint32_t stretch;
        uint8_t atKey, atCorner;   // the back buffer at (0, 0) and at (99, 49) of the picture
    };
    // In keyed mode a skipped pixel leaves the background's 99. With a key colour of 0 the colour
    // of the top-left pixel, 200, is skipped; with 77 given, the 200 is drawn and the bottom-right
    // corner is left out instead.
    const Case cases[] = {
        {"opaque", kDrawOpaque, 0, 0, 200, 77},
        {"keyed on the top-left pixel", kDrawKeyed, 0, 0, 99, 77},
        {"keyed on a given colour", kDrawKeyed, 77, 0, 200, 99},
        {"opaque from the source rect", kDrawOpaque, 0, 1, 200, 77},
    };
    for (const Case& c : cases) {
        ClearBackBuffer(99);
        ImageWidget w("pics\\block.bmp", kImageSurface, 0);
        w.MoveTo(20, 30, 0);
        w.m_keyColour = c.keyColour;
        w.m_stretch = c.stretch;
        w.SetDrawMode(c.mode);
        Paint(w);
        EXPECT_EQ(BackPixel(20, 30), c.atKey) << c.what;
        // The picture's last pixel lands at 20 + 99 = 119 and 30 + 49 = 79.
        EXPECT_EQ(BackPixel(119, 79), c.atCorner) << c.what;
        EXPECT_EQ(BackPixel(40, 40), BlockPixel(20, 10)) << c.what;
        // The flag goes up when a blit fails, as the stretched test below provokes, so 0 means
        // that the copy itself went through.
        EXPECT_EQ(gFlipOnRedraw, 0u) << c.what;
    }
}

TEST_F(ImageWidgetTest, StretchedModeScalesTheSourceIntoTheRect)
{
    Load();
    ClearBackBuffer(99);
    ImageWidget w("pics\\block.bmp", kImageSurface, 0);
    w.m_rect = UiRect{0, 0, 200, 100};   // twice the picture
    w.SetDrawMode(kDrawStretched);
    Paint(w);
    // Each source pixel becomes a block of 2 x 2, and the odd coordinates pick the block's last
    // pixel. Source (37, 21) is read back at (75, 43) and must be 1 + 58 % 40 = 19.
    for (auto [x, y] : {std::pair{0, 0}, {37, 21}, {99, 49}})
        EXPECT_EQ(BackPixel(2 * x + 1, 2 * y + 1), BlockPixel(x, y)) << x << "," << y;
    EXPECT_EQ(gFlipOnRedraw, 0u);
    // A source rect outside the picture cannot be blitted: from then on frames are flipped.
    w.m_sourceRect = UiRect{0, 0, 300, 100};
    Paint(w);
    EXPECT_EQ(gFlipOnRedraw, 1u);
    // The flag is global and stays up once set. Other tests expect 0, so it is put back here.
    gFlipOnRedraw = 0;
}

TEST_F(ImageWidgetTest, TheOwnClipAndTheFontsFlagLimitTheDrawing)
{
    Load();
    ClearBackBuffer(99);
    ImageWidget w("pics\\block.bmp", kImageSurface, 0);
    // The clip's right and bottom lie outside it, so column 39 is painted and column 40 is not.
    // The widget stands at (0, 0), which makes buffer and picture coordinates the same.
    w.SetClipRect(20, 10, 40, 30);
    Paint(w);
    EXPECT_EQ(BackPixel(20, 10), BlockPixel(20, 10));
    EXPECT_EQ(BackPixel(39, 29), BlockPixel(39, 29));
    EXPECT_EQ(BackPixel(40, 29), 99);
    EXPECT_EQ(BackPixel(19, 10), 99);
    // Before the shell's fonts are ready nothing is blitted.
    w.m_ownClipOn = 0;
    ClearBackBuffer(99);
    gShellFontsReady = 0;
    Paint(w);
    gShellFontsReady = 1;
    EXPECT_EQ(BackPixel(50, 20), 99);
}

TEST_F(ImageWidgetTest, AMissingFileLeavesAWidgetOfNoSizeThatDrawsNothing)
{
    Load();
    // A surface and an in-memory picture are held in different members, so both are checked to be
    // null after either kind of load fails.
    for (int kind : {kImageSurface, kImageInMemory}) {
        ImageWidget w("pics\\missing.bmp", kind, 0);
        EXPECT_EQ(w.m_pSurface, nullptr) << kind;
        EXPECT_EQ(w.m_pBitmap, nullptr) << kind;
        EXPECT_EQ(w.GetImageWidth(), 0) << kind;
        EXPECT_EQ(w.m_rect.right, 0) << kind;
        UiRect clip{0, 0, 10, 10};
        // Draw is called directly, not through a redraw, because its return value is what matters:
        // 0 when there is no picture to draw.
        EXPECT_EQ(w.Draw(nullptr, 0, 0, &clip), 0) << kind;
    }
}

TEST_F(ImageWidgetTest, AnInMemoryPictureIsScaledIntoItsArea)
{
    Load();
    ClearBackBuffer(99);
    // The in-memory kind fills m_pBitmap, yet its size and its place on the screen must match
    // those of a surface: the last pixel is at 5 + 99 = 104 and 5 + 49 = 54.
    ImageWidget w("pics\\block.bmp", kImageInMemory, 0);
    ASSERT_NE(w.m_pBitmap, nullptr);
    EXPECT_EQ(w.GetImageWidth(), 100);
    w.MoveTo(5, 5, 0);
    Paint(w);
    EXPECT_EQ(BackPixel(5, 5), 200);
    EXPECT_EQ(BackPixel(104, 54), 77);
    EXPECT_EQ(BackPixel(105, 54), 99);
    // The back buffer must not be left locked once the painting is over.
    EXPECT_EQ(gBackBufferLocked, 0);
}

// No archive is loaded here, because the surface is made from the given size alone and gets its
// content from Fill.
TEST_F(ImageWidgetTest, ASurfaceOfAGivenSizeIsFilledOnRequest)
{
    ImageWidget w(30, 20, 1);
    EXPECT_EQ(w.m_rect.right, 30);
    EXPECT_EQ(w.GetImageWidth(), 30);
    w.m_keyColour = 7;
    // A request of -1 stands for the widget's own key colour, here 7; 5 is used as it is.
    for (auto [request, colour] : {std::pair{5, 5}, {-1, 7}}) {
        w.Fill(request);
        ClearBackBuffer(99);
        Paint(w);
        EXPECT_EQ(BackPixel(0, 0), colour) << request;
        EXPECT_EQ(BackPixel(29, 19), colour) << request;
        EXPECT_EQ(BackPixel(30, 19), 99) << request;
    }
}

// ---- text widgets

TEST_F(ImageWidgetTest, ATextWidgetFilledWith254DrawsOnlyItsText)
{
    ClearBackBuffer(99);
    // With no size given the widget takes its size from the text, and kNoFill as the background
    // puts it into keyed mode, so that the area around the letters stays see-through.
    GdiTextWidget text("Hello", 255, 255, 255, 1, -1, -1, 0, 0, kNoFill);
    ASSERT_NE(text.m_pSurface, nullptr);
    EXPECT_GT(text.m_rect.right, 10);
    EXPECT_EQ(text.m_drawMode, kDrawKeyed);
    EXPECT_EQ(text.m_changed, 1u);
    text.MoveTo(50, 50, 0);
    Paint(text);
    std::set<uint8_t> colours = ColoursIn(50, 50, 50 + text.m_rect.right - text.m_rect.left,
                                          50 + text.m_rect.bottom - text.m_rect.top);
    // Exactly two colours, one of them the old background, leave a single colour for the letters.
    // A painted fill would show up as kNoFill.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_TRUE(colours.count(99));
    EXPECT_FALSE(colours.count(kNoFill));
}

TEST_F(ImageWidgetTest, AnEmptyTextLeavesTheTextWidgetBlank)
{
    GdiTextWidget text("Hello", 255, 255, 255, 1, 80, 20, 2, 2, 0);
    EXPECT_EQ(text.m_drawMode, kDrawOpaque);
    // SetText returns a positive value when it has drawn something and 0 for an empty text, which
    // still wipes the widget.
    EXPECT_GT(text.SetText("Again", 0), 0);
    ClearBackBuffer(99);
    Paint(text);
    EXPECT_EQ(ColoursIn(0, 0, 79, 19).size(), 2u);
    EXPECT_EQ(text.SetText("", 0), 0);
    // The back buffer is not cleared before this paint. Only a widget that covers its whole area
    // with the fill colour can remove both the 99 and the letters of "Again".
    Paint(text);
    EXPECT_EQ(ColoursIn(0, 0, 79, 19), (std::set<uint8_t>{0}));
}

TEST_F(ImageWidgetTest, ALabelFillsItsBackgroundAndRefitsItsText)
{
    ClearBackBuffer(99);
    uint8_t colour = 241, background = 242;
    // A text position of -1 asks for centring; other values are taken as they are, so the text
    // starts at row 3 here.
    int32_t centre = -1, top = 3;
    TextLabel label("AB", &colour, 0, 100, 20, &centre, &top, &background);
    EXPECT_EQ(label.m_textX, (100 - 2 * kBlockAdvance) >> 1);
    EXPECT_EQ(label.m_textY, 3);
    EXPECT_EQ(label.m_rect.right, 99);
    // The rectangle's right and bottom are the last pixels of the label, so refitting centres
    // within 99 and 19, not 100 and 20. Four characters with an advance of 6 start at (99 - 24) >>
    // 1 = 37.
    label.SetTextAndFit("ABCD", &centre, &centre);
    EXPECT_STREQ(label.m_pText, "ABCD");
    EXPECT_EQ(label.m_textX, (99 - 4 * kBlockAdvance) >> 1);
    EXPECT_EQ(label.m_textY, (19 - kBlockHeight) >> 1);
    label.m_frameOn = 1;
    label.m_frameOuter = 248;
    label.m_frameInner = 247;
    // The label now covers columns 10 to 109 and rows 10 to 29. The outer frame takes the
    // outermost pixels, the inner frame the next ones, and the background starts two pixels in.
    label.MoveTo(10, 10, 0);
    Paint(label);
    EXPECT_EQ(BackPixel(10, 10), 248);
    EXPECT_EQ(BackPixel(11, 11), 247);
    EXPECT_EQ(BackPixel(12, 12), 242);
    EXPECT_EQ(BackPixel(108, 28), 247);
    EXPECT_EQ(BackPixel(107, 27), 242);
    EXPECT_EQ(BackPixel(110, 10), 99);
    EXPECT_NE(BackPixel(10 + 37 + 1, 10 + 5 + 1), 242);   // the text
    // Sized to its text, without a background.
    uint8_t none = kNoFill;
    // A width and height of -1 fit the label to its text. The requested text position of 3 is then
    // ignored and the text starts at column 0.
    TextLabel bare("ABC", &colour, 0, -1, -1, &top, &top, &none);
    EXPECT_EQ(bare.m_rect.right, 3 * kBlockAdvance - 1);
    EXPECT_EQ(bare.m_rect.bottom, kBlockHeight - 1);
    EXPECT_EQ(bare.m_textX, 0);
    ClearBackBuffer(99);
    bare.MoveTo(200, 200, 0);
    Paint(bare);
    EXPECT_EQ(BackPixel(205, 200), 99);   // the gap after the first character
}

// ---- flipbooks

TEST_F(ImageWidgetTest, FlipbookFramesAreFoundUnderTheFirstPatternThatHasFrameZero)
{
    struct Case {
        const char* pattern;
        const char* base;
        int files, frames;
    };
    // The file counts test the limits too: 33 files are cut to kFlipbookFrames, and a base without
    // a frame zero gives an empty flipbook.
    const Case cases[] = {
        {"%s%02d.bmp", "anim\\plain", 4, 4},
        {"%s_%02d.bmp", "anim\\under", 3, 3},
        {"%s_%04d.bmp", "anim\\long", 2, 2},
        {"%s%02d.bmp", "anim\\many", 33, kFlipbookFrames},
        {"%s%02d.bmp", "anim\\none", 0, 0},
    };
    // The frames of all the cases go into one archive before it is loaded, so each base must be
    // found beside the others.
    for (const Case& c : cases)
        AddFrames(c.pattern, c.base, c.files);
    Load();
    for (const Case& c : cases) {
        FlipbookWidget book;
        book.MoveTo(30, 40, 0);
        book.LoadFrames(c.base);
        EXPECT_EQ(book.m_frameCount, c.frames) << c.base;
        if (!c.frames) {
            EXPECT_EQ(book.m_pSurface, nullptr);
            continue;
        }
        // The rectangle on the screen ends outside the frame, 30 + 20 = 50 and 40 + 10 = 50,
        // whereas the source rectangle names the last column, 19.
        EXPECT_EQ(book.m_rect.right, 50) << c.base;
        EXPECT_EQ(book.m_rect.bottom, 50) << c.base;
        EXPECT_EQ(book.m_sourceRect.right, 19) << c.base;
        book.ShowFrame(c.frames - 1);
        ClearBackBuffer(99);
        Paint(book);
        EXPECT_EQ(BackPixel(30, 40), 10 + c.frames - 1) << c.base;
    }
}

TEST_F(ImageWidgetTest, FlipbookFramesOutsideItsFramesAreNotShown)
{
    AddFrames("%s%02d.bmp", "anim\\three", 3);
    Load();
    FlipbookWidget book;
    book.LoadFrames("anim\\three");
    book.ShowFrame(1);
    // 3 is the first number past the end and -1 the first below the start. A refused number
    // changes neither the current frame nor the surface.
    for (int32_t bad : {3, -1, 31, 1000}) {
        book.ShowFrame(bad);
        EXPECT_EQ(book.m_currentFrame, 1) << bad;
        EXPECT_EQ(book.m_pSurface, book.m_pFrames[1]) << bad;
    }
}

int gFlipbookDone = 0;
int32_t FlipbookDone(AnimWidget*, int32_t, int32_t)
{
    ++gFlipbookDone;
    return 0;
}

// Eight steps in 1000 ms are 125 ms each. Time 500 is four steps, 4 - 4 = 0; time 750 is six
// steps, 4 - 6 = -2, which wraps to 3; time 1000 ends at -4, which wraps to 1.
TEST_F(ImageWidgetTest, ACountedRunBackwardsWrapsBelowFrameZero)
{
    AddFrames("%s%02d.bmp", "anim\\five", 5);
    Load();
    FlipbookWidget book;
    book.LoadFrames("anim\\five");
    gFlipbookDone = 0;
    gShellTime = 0;
    int32_t count = 8, backwards = 0;
    uint32_t duration = 1000, extra = 0;
    book.StartAnimation(&count, &duration, &backwards, &extra, FlipbookDone);
    EXPECT_EQ(book.m_currentFrame, 4);
    // The end is kept unwrapped, 4 - 8 = -4, and so can lie below zero. Only the frame that is
    // shown is wrapped into 0 to 4.
    EXPECT_EQ(book.m_endFrame, -4);
    EXPECT_EQ(book.m_direction, -1);
    const std::pair<uint32_t, int32_t> steps[] = {{250, 2}, {500, 0}, {750, 3}, {1000, 1}};
    for (auto [time, frame] : steps) {
        gShellTime = time;
        gAnimationRegistry.StepAll();
        EXPECT_EQ(book.m_currentFrame, frame) << time;
        EXPECT_EQ(book.m_pSurface, book.m_pFrames[frame]) << time;
    }
    // A counted run ends by itself: it goes idle, calls the callback once and leaves the registry.
    EXPECT_EQ(book.m_mode, kAnimIdle);
    EXPECT_EQ(gFlipbookDone, 1);
    EXPECT_EQ(gAnimationRegistry.m_count, 0);
}

// Going from frame 0 to frame 4 in 400 ms takes 100 ms a frame. The hold then lasts until 400 +
// 2000 = 2400, and the next run counts its time from there, so 2700 is 300 ms in and shows frame
// 3.
TEST_F(ImageWidgetTest, ATimedRunHoldsItsLastFrameForTheExtraTimeAndRunsAgain)
{
    AddFrames("%s%02d.bmp", "anim\\five", 5);
    Load();
    FlipbookWidget book;
    book.LoadFrames("anim\\five");
    book.m_soundOn = 1;
    book.m_soundId = 90;
    book.m_soundPan = 0.25f;
    gShellTime = 0;
    int32_t timed = -1, forwards = 1;
    uint32_t duration = 400, extra = 2000;
    book.StartAnimation(&timed, &duration, &forwards, &extra, nullptr);
    const std::pair<uint32_t, int32_t> steps[] = {
        {100, 1}, {200, 2}, {300, 3}, {400, 4},      // the run
        {1400, 4}, {2399, 4},                        // the hold
        {2400, 4}, {2500, 1}, {2700, 3}, {2800, 4},  // the next run
        {3000, 4},
    };
    for (auto [time, frame] : steps) {
        gShellTime = time;
        EXPECT_EQ(book.Animate(), 0) << time;
        EXPECT_EQ(book.m_currentFrame, frame) << time;
        // Neither the first run nor its hold plays the sound; it is heard once after the hold is
        // over.
        if (time == 2399) {
            EXPECT_TRUE(PlayedSounds().empty());
        }
    }
    EXPECT_EQ(book.m_phase, 1u);
    EXPECT_EQ(PlayedSounds(), (std::vector<int>{90}));
    EXPECT_EQ(PlayedPans()[0], -5000);   // a quarter across the screen
    // The run repeats after each hold, so it is stopped before the flipbook goes out of scope.
    book.StopAnimation();
}

TEST_F(ImageWidgetTest, ASpriteSequenceIsCopiedIntoTheFlipbookUpright)
{
    // Three frames of 6 x 4: frame f has colour 100 + f on its top row and 50 + f below.
    kit::SequenceWriter sprites(6, 4);
    for (int f = 0; f < 3; ++f) {
        // Despite its name, this holds the whole frame of 6 x 4 = 24 pixels; the loop then
        // recolours its first six, the top row.
        std::vector<uint8_t> top(24, uint8_t(50 + f));
        for (int x = 0; x < 6; ++x)
            top[size_t(x)] = uint8_t(100 + f);
        sprites.AddFrame(top);
    }
    m_game.AddStored("sprites\\spin.sqc", sprites.Build().Data());
    Load();
    FlipbookWidget book;
    int32_t count = 3, flags = 0;
    // The bare name is enough: the folder and the extension of sprites\spin.sqc are added by the
    // load.
    book.LoadSequence("spin", &count, &flags);
    ASSERT_NE(book.m_pSequence, nullptr);
    EXPECT_EQ(book.m_frameCount, 3);
    EXPECT_EQ(book.m_rect.right, 5);
    EXPECT_EQ(book.m_rect.bottom, 3);
    // The order goes forward past a frame and then back, so a frame can't depend on the one before
    // it having just been shown.
    for (int f : {0, 2, 1}) {
        book.ShowFrame(f);
        HostSurfaceDesc d;
        ASSERT_EQ(HostLockSurface(book.m_pSurface, &d), HOST_S_OK);
        EXPECT_EQ(d.pixels[0], 100 + f) << f;
        EXPECT_EQ(d.pixels[5], 100 + f) << f;
        // Row 3 is the bottom row. It is reached through the pitch, which may be wider than the
        // six pixels of the frame.
        EXPECT_EQ(d.pixels[3 * d.pitch], 50 + f) << f;
        HostUnlockSurface(book.m_pSurface);
    }
    book.ShowFrame(3);
    EXPECT_EQ(book.m_currentFrame, 1);
}

}  // namespace
