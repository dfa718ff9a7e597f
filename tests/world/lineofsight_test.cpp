// Terrain line of sight, ground-hit tracing and the obstacle-map line test on small
// synthetic maps.
#include "world/paths/lineofsight.h"

#include "render/terrain.h"
#include "world/paths/localpath.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Cell (x, z) of the obstacle map, 0..255 each.
void BlockCell(int x, int z) { gLocalPathfinder.m_obstacleMap[z * 32 + (x >> 3)] |= uint8_t(1 << (x & 7)); }

void SetColumnHeight(int cellX, int16_t height)
{
    for (int z = 0; z < 256; ++z)
        TerrainCellAt(cellX, z).height = height;
}

// The world coordinate of the centre of a cell.
float Centre(int cell) { return float(cell * 512 + 256); }

class LineOfSightTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(AllocTerrainCells(), 1);
        std::memset(gLocalPathfinder.m_obstacleMap, 0, sizeof gLocalPathfinder.m_obstacleMap);
    }
    void TearDown() override
    {
        FreeTerrain();
        std::memset(gLocalPathfinder.m_obstacleMap, 0, sizeof gLocalPathfinder.m_obstacleMap);
    }
};

void ExpectPoint(const Vec3& v, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

TEST_F(LineOfSightTest, CellHeightTakesTheCellUnderThePointWithoutInterpolation)
{
    TerrainCellAt(2, 3).height = -7;
    TerrainCellAt(3, 3).height = 900;
    TerrainCellAt(255, 0).height = 42;
    TerrainCellAt(254, 0).height = 17;
    EXPECT_EQ(GetCellHeight(1100.0f, 1600.0f), -7.0f);
    EXPECT_EQ(GetCellHeight(1535.9f, 1536.5f), -7.0f);
    EXPECT_EQ(GetCellHeight(-0.5f, 10.0f), 42.0f);       // -0.5 is taken as -1: the last column
    EXPECT_EQ(GetCellHeight(-512.0f, 10.0f), 17.0f);     // -512 as -513
    EXPECT_EQ(GetCellHeight(131072.0f + 1100.0f, 1600.0f), -7.0f);
}

TEST_F(LineOfSightTest, SightOverTerrainCases)
{
    // A ridge 500 high along the vertex column x = 2560, and along the map's seam. A level
    // line's zero step in z counts as one unit, so the blocking point drifts a little in z.
    SetColumnHeight(5, 500);
    SetColumnHeight(0, 500);
    struct Case {
        const char* what;
        Vec3 a, b;
        int clear;
        Vec3 hit;
    };
    const Case cases[] = {
        {"over flat ground", {1000, 100, 8000}, {2000, 100, 9000}, 1, {-1, -1, -1}},
        {"into the ridge", {1000, 100, 1000}, {5000, 100, 1000}, 0, {2560, 500, 1000 + 1560.0f / 4000}},
        {"into the ridge from the far side", {5000, 100, 1000}, {1000, 100, 1000}, 0,
         {2560, 500, 1000 + 2440.0f / 4000}},
        {"above the ridge", {1000, 600, 1000}, {5000, 600, 1000}, 1, {-1, -1, -1}},
        {"too far in x", {1000, 5000, 1000}, {19001, 5000, 1000}, 0, {-1, -1, -1}},
        {"too far in z", {1000, 5000, 1000}, {1000, 5000, 19001}, 0, {-1, -1, -1}},
        {"across the map's seam", {130500, 100, 3000}, {132000, 100, 3000}, 0, {131072, 500, 3000 + 572.0f / 1500}},
        {"a sloping line into the ridge", {1000, 100, 1000}, {5000, 100, 3000}, 0, {2560, 500, 1780}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasLineOfSight(c.a, c.b), c.clear) << c.what;
        ExpectPoint(gLineOfSightHit, c.hit.x, c.hit.y, c.hit.z, c.what);
    }
}

TEST_F(LineOfSightTest, OneCellOnInBothAxesTestsNoTerrain)
{
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i].height = 1000;
    // xs = xe and zs = ze: nothing is walked, even deep under the ground.
    EXPECT_EQ(HasLineOfSight(Vec3{1000, 0, 1000}, Vec3{1100, 0, 1100}), 1);
    EXPECT_EQ(HasLineOfSight(Vec3{1000, 0, 1000}, Vec3{1600, 0, 1600}), 0);
}

TEST_F(LineOfSightTest, GroundHitAlongHeadingAndPitch)
{
    Vec3 out;
    // 45 degrees down from 1000 units up over flat ground: the ground at z = 2048.
    ASSERT_EQ(FindGroundHit(Vec3{1000, 1000, 1000}, 0, 256, &out), 1);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 2048.0f);
    EXPECT_NEAR(out.x, 1000.0f, 0.5f);
    // Upward: nothing is hit.
    EXPECT_EQ(FindGroundHit(Vec3{1000, 1000, 1000}, 0, -256, &out), 0);
    ExpectPoint(out, -1, -1, -1, "upward");
}

TEST_F(LineOfSightTest, TracingStepsDownToTheGround)
{
    Vec3 out;
    ASSERT_EQ(TraceGroundHit(Vec3{1000, 1000, 1000}, Vec3{0, -1, 0}, 5000.0f, &out), 1);
    ExpectPoint(out, 1000, 0, 1000, "straight down");

    ASSERT_EQ(TraceGroundHit(Vec3{1000, 0.5f, 1000}, Vec3{0, -1, 0}, 5000.0f, &out), 1);
    ExpectPoint(out, 1000, 0.5f, 1000, "already on the ground");

    EXPECT_EQ(TraceGroundHit(Vec3{1000, 1000, 1000}, Vec3{0, -1, 0}, 500.0f, &out), 0);
    ExpectPoint(out, -1, -1, -1, "too short a trace");

    EXPECT_EQ(TraceGroundHit(Vec3{130900, 1000, 1000}, Vec3{1, 0, 0}, 50000.0f, &out), 0);
    ExpectPoint(out, -1, -1, -1, "leaving the world");

    // Direction by angles: 45 degrees down toward +x.
    ASSERT_EQ(FindGroundHitDir(Vec3{1000, 1000, 1000}, 256, 512, 5000.0f, &out), 1);
    EXPECT_NEAR(out.y, 0.0f, 0.5f);
    EXPECT_NEAR(out.x, 2000.0f, 1.0f);
}

TEST_F(LineOfSightTest, GridLineCases)
{
    BlockCell(40, 40);    // a start
    BlockCell(41, 45);    // an end
    BlockCell(60, 63);    // inside a straight z run
    BlockCell(73, 70);    // inside a straight x run
    BlockCell(91, 90);    // beside a diagonal
    BlockCell(112, 109);  // beside a general line
    struct Case {
        const char* what;
        int ax, az, bx, bz;
        int clear;
    };
    const Case cases[] = {
        {"from a blocked cell to a free one", 40, 40, 30, 30, 0},
        {"within one free cell", 30, 30, 30, 30, 1},
        {"to a blocked cell", 41, 40, 41, 45, 0},
        {"straight z through a block", 60, 60, 60, 66, 0},
        {"straight z back through it", 60, 66, 60, 60, 0},
        {"straight z beside it", 61, 60, 61, 66, 1},
        {"straight x through a block", 70, 70, 76, 70, 0},
        {"straight x clear", 70, 71, 76, 71, 1},
        {"diagonal past a side cell", 90, 90, 93, 93, 0},
        {"diagonal clear", 90, 80, 93, 83, 1},
        {"general line clear", 100, 109, 110, 123, 1},
        {"general line cutting a corner", 110, 109, 120, 113, 0},
        {"the same line one row up", 110, 110, 120, 114, 1},
    };
    for (const Case& c : cases) {
        Vec3 a = {Centre(c.ax), 0, Centre(c.az)};
        Vec3 b = {Centre(c.bx), 0, Centre(c.bz)};
        EXPECT_EQ(IsGridLineClear(a, b), c.clear) << c.what;
    }
}

TEST_F(LineOfSightTest, GridCellsWrapWhileTheCellTestDoesNot)
{
    BlockCell(0, 5);
    BlockCell(255, 9);
    // Beyond the east edge lies column 0; below 0 lies column 255.
    EXPECT_EQ(IsGridLineClear(Vec3{131072 + 256, 0, Centre(5)}, Vec3{131072 + 256, 0, Centre(7)}), 0);
    EXPECT_EQ(IsGridLineClear(Vec3{-256, 0, Centre(9)}, Vec3{-256, 0, Centre(12)}), 0);
    EXPECT_EQ(IsGridLineClear(Vec3{-256, 0, Centre(10)}, Vec3{-256, 0, Centre(12)}), 1);
    EXPECT_EQ(IsObstacleCell(0, 5), 1);
    EXPECT_EQ(IsObstacleCell(0, 6), 0);
    EXPECT_EQ(IsObstacleCell(255, 10), 0);
    EXPECT_EQ(IsObstacleCell(256, 5), 1);
    EXPECT_EQ(IsObstacleCell(-1, 10), 1);
    EXPECT_EQ(IsObstacleCell(3, 256), 1);
}

}  // namespace
