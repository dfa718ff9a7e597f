// Whole frames of the demo world from fixed cameras: the sky, the terrain walk, the patch
// meshes and textures, the draw buckets, the demo's models, the soldiers with their shadows,
// a glowing laser shot and a fire with its halo, through the mission frame's order at a
// fixed noise seed and game tick. Each camera's colour and depth against the checksums of
// its table, the frame written as a TGA for a look when they differ.
#include "content/palette.h"
#include "content/tgawriter.h"
#include "mission/missionloop.h"
#include "support/demoscene.h"

#include <gtest/gtest.h>

namespace {

uint32_t Fnv(const void* data, size_t bytes, uint32_t h = 2166136261u)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

void WriteForALook(const DemoScene& scene, const std::vector<uint8_t>& colour, const std::string& name)
{
    kit::Picture p(scene.Width(), scene.Height());
    p.colours = kit::DemoPalette();
    p.pixels = colour;
    std::string path = std::string(testing::TempDir()) + name + ".tga";
    if (kit::WriteTga(path, p))
        fprintf(stderr, "written: %s\n", path.c_str());
}

class DemoFrames : public testing::Test {
protected:
    void SetUp() override
    {
        m_tick = gGameTick;
        m_hiRes = gHiResTextures;
        gGameTick = 100;
        gHiResTextures = 1;
    }
    void TearDown() override
    {
        gGameTick = m_tick;
        gHiResTextures = m_hiRes;
    }
    int32_t m_tick = 0, m_hiRes = 0;
};

TEST_F(DemoFrames, EachCameraDrawsItsFrameOfTheDemoWorld)
{
    DemoScene scene;
    ASSERT_TRUE(scene.Ok());
    ASSERT_TRUE(scene.SetUpMode(640, 480));
    struct Expected {
        uint32_t colour, depth;
    };
    const Expected expected[] = {{0x4aa8dd09, 0xcb83862c},
                                 {0xce797ab6, 0xf5cd71e3},
                                 {0xf1c6d7c0, 0x38fb65a4},
                                 {0x640f326c, 0x81d0ff26},
                                 {0xca7e7646, 0x6efe06ab},
                                 {0x504d3c4d, 0x0bc7f649}};
    const std::vector<SceneCamera>& cameras = DemoScene::Cameras();
    const int32_t quadDrops = gQuadDrops, haloRefusals = gLightHaloRefusals;
    const int64_t batchOverflows = int64_t(gBatchPolygons.overflows) + gBatchVertices.overflows +
                                   gBatchVertexLists.overflows + gBatchUVs.overflows;
    for (size_t i = 0; i < cameras.size(); ++i) {
        scene.DrawFrame(cameras[i]);
        std::vector<uint8_t> colour = scene.Colour();
        DemoScene::Present();
        uint32_t c = Fnv(colour.data(), colour.size());
        uint32_t d = Fnv(scene.Depth().data(), scene.Depth().size() * 2);
        EXPECT_EQ(c, expected[i].colour) << cameras[i].name << std::hex << " colour 0x" << c;
        EXPECT_EQ(d, expected[i].depth) << cameras[i].name << std::hex << " depth 0x" << d;
        if (c != expected[i].colour || d != expected[i].depth)
            WriteForALook(scene, colour, "demo-frame-" + std::to_string(i));
        EXPECT_EQ(gTerrainWalkCounts.droppedPatches, 0) << cameras[i].name;
        // Nothing of the objects and effects left out: quads, halos, billboards' batch room.
        EXPECT_EQ(gQuadDrops, quadDrops) << cameras[i].name;
        EXPECT_EQ(gLightHaloRefusals, haloRefusals) << cameras[i].name;
        EXPECT_EQ(gBatchPolygons.overflows + gBatchVertices.overflows + gBatchVertexLists.overflows +
                      gBatchUVs.overflows,
                  batchOverflows)
            << cameras[i].name;
    }
}

TEST_F(DemoFrames, TheTerrainCoversEveryColumnBelowItsSkylineWithoutCracks)
{
    DemoScene scene;
    ASSERT_TRUE(scene.Ok());
    ASSERT_TRUE(scene.SetUpMode(640, 480));
    scene.DrawModels(false);
    // Without the sky, the frame is cleared to a colour neither the tiles nor the fog give:
    // the magenta of the colour key, far from every colour of the ground (the dark grey 250
    // is the nearest colour of some fogged rock).
    SetDrawSky(0);
    const uint8_t background = 254;
    SetClearColour(background);
    for (const SceneCamera& c : DemoScene::Cameras()) {
        scene.DrawFrame(c);
        std::vector<uint8_t> colour = scene.Colour();
        // A height field seen from above: in each column the background lies above the
        // terrain's skyline only.
        int holes = 0, covered = 0;
        for (int x = 0; x < 640; ++x) {
            bool terrain = false;
            for (int y = 0; y < 480; ++y) {
                bool ground = colour[size_t(y) * 640 + size_t(x)] != background;
                covered += ground;
                holes += terrain && !ground;
                terrain = terrain || ground;
            }
        }
        EXPECT_EQ(holes, 0) << c.name;
        EXPECT_GT(covered, 640 * 100) << c.name;
        if (holes)
            WriteForALook(scene, colour, std::string("demo-cracks-") + c.name);
    }
    SetClearColour(DemoScene::kSkyColour);
}

TEST_F(DemoFrames, TheDomeAndTheHorizonBandFillTheSkyAboveTheHills)
{
    DemoScene scene;
    ASSERT_TRUE(scene.Ok());
    ASSERT_TRUE(scene.SetUpMode(640, 480));
    const uint8_t background = 250;   // neither sky, tiles nor fog give it
    SetClearColour(background);
    // The band's hills are colours 99 .. 106; the scene writes depth, the sky none.
    auto bandOrScene = [&scene](uint8_t colour, size_t at) {
        return (colour >= 99 && colour <= 106) || scene.Depth()[at] != 0xFFFF;
    };
    for (const SceneCamera& c : DemoScene::Cameras()) {
        scene.DrawFrame(c);
        std::vector<uint8_t> colour = scene.Colour();
        int uncovered = 0, columnsWithSky = 0;
        for (int x = 0; x < 640; ++x) {
            int y = 0;
            for (; y < 480 && !bandOrScene(colour[size_t(y) * 640 + size_t(x)], size_t(y) * 640 + size_t(x)); ++y)
                uncovered += colour[size_t(y) * 640 + size_t(x)] == background;
            columnsWithSky += y > 0;
        }
        EXPECT_EQ(uncovered, 0) << c.name;
        EXPECT_GT(columnsWithSky, 320) << c.name;
        if (uncovered)
            WriteForALook(scene, colour, std::string("demo-sky-") + c.name);
    }
    SetClearColour(DemoScene::kSkyColour);
}

}  // namespace
