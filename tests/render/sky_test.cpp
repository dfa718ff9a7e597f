// The sky: the band's place by the heading, the dome's drift by the camera's position and
// the sky speed, the parts that load or not, and a mesh that cannot be had.
#include "content/bmpwriter.h"
#include "content/kitfile.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "player/camera.h"
#include "rasterfixture.h"
#include "render/polybuffers.h"
#include "render/sky.h"
#include "render/view.h"
#include "support/process.h"
#include "ui/display.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Sky : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(InitPolyBuffers(), 1);
        ASSERT_EQ(InitRasterTables(), 1);
        InitColourKeyTable();
        ASSERT_NE(getcwd(m_old, sizeof m_old), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("grids/skies")));
        SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
        m_saved = gCurrentCamera;
        gCurrentCamera = &m_camera;
        m_speed = gSkySpeed;
    }
    void TearDown() override
    {
        FreeSkyBitmaps();
        FreePolyBuffers();
        gCurrentCamera = m_saved;
        gSkySpeed = m_speed;
        EXPECT_EQ(chdir(m_old), 0);
    }
    // A sky bitmap of the size; texel (x, y), top row first, by f.
    template <typename F>
    void Write(const std::string& name, int w, int h, F f)
    {
        kit::Picture p(w, h);
        p.colours = std::vector<kit::Rgb>(256, kit::Rgb{0, 0, 0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.At(x, y) = uint8_t(f(x, y));
        ASSERT_TRUE(kit::WriteBmp(m_dir.File("grids/skies/" + name + ".bmp"), p));
    }
    // The three parts: a dome of colours 1..64, a horizon band with a marker column 200 at its
    // left edge and a skyline over colour 254.
    void WriteSky(const std::string& name, int secondSize = 32)
    {
        Write(name, 32, 32, [](int x, int y) { return 1 + (x + y) % 64; });
        if (secondSize)
            Write(name + "2", secondSize, secondSize, [](int x, int y) { return 70 + (x * 3 + y) % 50; });
        Write(name + "t", 64, 16, [](int x, int y) { return x == 0 ? 200 : y < 8 - (x % 5) ? 254 : 130 + x % 7; });
    }
    // The sky from the camera rasterised alone over colour 0.
    std::vector<uint8_t> Frame(int16_t heading, int16_t pitch, float x = 0, float z = 0)
    {
        m_camera.heading = uint16_t(heading & 2047);
        m_camera.pitch = pitch;
        gViewFrustum.position[0] = x;
        gViewFrustum.position[2] = z;
        ResetPolyBuffers();
        gFramePolygons = nullptr;
        DrawSky();
        Canvas c(640, 480, 0);
        c.Draw(gFramePolygons, false);
        EXPECT_TRUE(c.CanariesIntact());
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int xx = 0; xx < 640; ++xx)
                pixels.push_back(c.At(xx, y));
        return pixels;
    }
    TempDir m_dir;
    char m_old[4096] = "";
    FixedCamera m_camera;
    Camera* m_saved = nullptr;
    float m_speed = 1.0f;
};

TEST_F(Sky, TheBandMovesOneCopyEvery256HeadingUnits)
{
    WriteSky("test", 0);
    ASSERT_EQ(LoadSky("test"), 1);
    EXPECT_EQ(gSkyHorizonOn, 1);
    EXPECT_EQ(gSkyDomeOn, 0);
    const std::vector<uint8_t> at0 = Frame(0, 0);
    // Heading 0: the copies start at -42373.766, so the fifth begins on the view's axis;
    // its marker column is just right of the centre... the band's left edge lies at the
    // screen's left (x grows to the left in camera space).
    const int row = 240;
    int markers = 0;
    for (int x = 310; x < 330; ++x)
        markers += at0[size_t(row) * 640 + size_t(x)] == 200;
    EXPECT_GT(markers, 0);
    EXPECT_EQ(Frame(256, 0), at0);
    EXPECT_EQ(Frame(512, 0), at0);
    EXPECT_NE(Frame(128, 0), at0);
    // Only the band: nothing above its top edge on the screen.
    EXPECT_EQ(at0[10 * 640 + 320], 0);
}

TEST_F(Sky, TheDomeWrapsEvery200000UnitsAndItsDriftNeverStalls)
{
    WriteSky("test");
    ASSERT_EQ(LoadSky("test"), 1);
    ASSERT_EQ(gSkyDomeOn, 1);
    for (float& d : gTickDeltas)
        d = 0.0f;   // no drift from time
    const std::vector<uint8_t> here = Frame(0, -200, 1000, 3000);
    EXPECT_EQ(Frame(0, -200, 201000, 3000), here);
    EXPECT_NE(Frame(0, -200, 51000, 3000), here);
    // Overhead colours are the dome's.
    EXPECT_NE(here[50 * 640 + 320], 0);

    // Any sky speed gives a frame and keeps the drift within one wrap.
    for (float& d : gTickDeltas)
        d = 1.0f;
    for (float speed : {1.0f, 2.5f, 1e20f, std::nanf("")}) {
        gSkySpeed = speed;
        Frame(0, -200);
        EXPECT_GE(gSkyScroll, 0.0f) << speed;
        EXPECT_LE(gSkyScroll, 5000.0f) << speed;
    }
    // Each frame drifts by sky speed x 0.0125 x the ticks of the last 20 frames.
    gSkySpeed = 1.0f;
    gSkyScroll = 100.0f;
    Frame(0, -200);
    EXPECT_FLOAT_EQ(gSkyScroll, 100.0f + 20 * 0.05f * 0.25f);
}

TEST_F(Sky, TheDomeDriftsWithTheCameraAsItDoesWithTime)
{
    // 4000 units of the camera along each axis move the dome as 100 of drift do, in the same
    // direction: a camera 4000 on along both with drift 100 sees what one at 0 with drift 200
    // sees (the drift moves the dome along both axes at once).
    WriteSky("test");
    ASSERT_EQ(LoadSky("test"), 1);
    for (float& d : gTickDeltas)
        d = 0.0f;
    auto at = [&](float scroll, float x, float z) {
        gSkyScroll = scroll;
        return Frame(0, -200, x, z);
    };
    const std::vector<uint8_t> ahead = at(200.0f, 0, 0);
    EXPECT_EQ(at(100.0f, 4000, 4000), ahead);
    const std::vector<uint8_t> behind = at(100.0f, 0, 0);
    EXPECT_EQ(at(200.0f, -4000, -4000), behind);
    EXPECT_NE(ahead, behind);
    // Each axis on its own: x and z are not swapped.
    EXPECT_NE(at(100.0f, 4000, 0), at(100.0f, 0, 4000));
}

TEST_F(Sky, AsTheDriftGrowsTheDomeMovesTowardLowerXAndLowerZ)
{
    // Domes striped along one texture axis (a colour a row, or a column): the rows follow the
    // dome's place along the world's x, the columns along its z. As the drift grows the dome
    // slides toward lower x and z: above the camera ever lower rows and ever higher columns.
    for (float& d : gTickDeltas)
        d = 0.0f;
    struct Case {
        const char* what;
        bool byRow;
        int direction;   // the colour's change at the top of the view as the drift grows
    };
    for (const Case& c : {Case{"rows", true, -1}, Case{"columns", false, 1}}) {
        auto stripe = [&c](int x, int y) { return 1 + 2 * (c.byRow ? y : x); };
        Write("stripe", 32, 32, stripe);
        Write("stripe2", 32, 32, stripe);
        ASSERT_EQ(LoadSky("stripe"), 1);
        int last = -1;
        for (float scroll = 1000.0f; scroll <= 2200.0f; scroll += 300.0f) {
            gSkyScroll = scroll;
            const int colour = Frame(0, -200)[50 * 640 + 320];
            if (last >= 0) {
                EXPECT_GT((colour - last) * c.direction, 0) << c.what << " at " << scroll;
            }
            last = colour;
        }
    }
}

TEST_F(Sky, MissingOrSmallerPartsTurnTheirPartOffAndTheLoadResetsTheHistory)
{
    struct Case {
        const char* what;
        bool main, second, horizon;
        int secondSize;
        int dome, band;
    };
    const Case cases[] = {
        {"all three", true, true, true, 32, 1, 1},
        {"no second", true, false, true, 0, 0, 1},
        {"a smaller second", true, true, true, 16, 0, 1},
        {"a larger second", true, true, false, 64, 1, 0},
        {"none", false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string name = std::string("s") + std::to_string(&c - cases);
        if (c.main)
            Write(name, 32, 32, [](int, int) { return 5; });
        if (c.second)
            Write(name + "2", c.secondSize, c.secondSize, [](int, int) { return 6; });
        if (c.horizon)
            Write(name + "t", 64, 16, [](int, int) { return 7; });
        gGameTick = 55;
        gTickDeltas[3] = 9.0f;
        ASSERT_EQ(LoadSky(name.c_str()), 1) << c.what;
        EXPECT_EQ(gSkyDomeOn, c.dome) << c.what;
        EXPECT_EQ(gSkyHorizonOn, c.band) << c.what;
        EXPECT_EQ(gLastSkyTick1, 55);
        EXPECT_EQ(gTickDeltas[3], 1.0f);
        EXPECT_EQ(gSkyScroll, 0.0f);
        const std::vector<uint8_t> frame = Frame(0, -100);
        if (!c.dome && !c.band) {
            EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 640 * 480) << c.what;
        }
    }
    // A name that reaches outside the skies folder is cut to its last part.
    Write("local", 32, 32, [](int, int) { return 5; });
    ASSERT_EQ(LoadSky("..\\..\\local"), 1);
    EXPECT_EQ(gSkyMain.width, 32);
}

TEST_F(Sky, AMeshThatCannotBeHadLeavesTheSkyOff)
{
    WriteSky("test");
    // The three bitmaps take two allocations each (the file, the pixels); the mesh comes after.
    gPoolFailAfter = 6;
    EXPECT_EQ(LoadSky("test"), 0);
    gPoolFailAfter = -1;
    EXPECT_EQ(gSkyDomeOn, 0);
    EXPECT_EQ(gSkyHorizonOn, 0);
    const std::vector<uint8_t> frame = Frame(0, 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 640 * 480);
}

// The demo's level sky: all three parts, at widths the bitmap rows read whole at (a multiple
// of four), the dome filling the view looking up and the band alone across it looking level.
TEST_F(Sky, TheDemosSkyHasItsDomeAndBand)
{
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    ASSERT_EQ(LoadSky("tempsky"), 1);
    EXPECT_EQ(gSkyDomeOn, 1);
    EXPECT_EQ(gSkyHorizonOn, 1);
    for (const TextureRef* t : {&gSkyMain, &gSkySecond, &gSkyHorizon})
        EXPECT_EQ(t->width % 4, 0) << t->width;
    const std::vector<uint8_t> up = Frame(0, -400);
    EXPECT_EQ(std::count(up.begin(), up.end(), 0), 0);
    gSkyDomeOn = 0;   // the band alone
    const std::vector<uint8_t> level = Frame(0, 0);
    for (int x = 0; x < 640; x += 64) {
        int band = 0;
        for (int y = 0; y < 480; ++y)
            band += level[size_t(y) * 640 + size_t(x)] != 0;
        EXPECT_GT(band, 8) << "column " << x;
    }
}

}  // namespace
