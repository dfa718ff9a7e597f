// The tank-proximity grid and the camera-distance tests.
#include "world/objects/proximity.h"

#include <gtest/gtest.h>

#include <memory>

#include "player/camera.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/worldobject.h"

namespace {

// Checks a 32 by 32 grid of bytes in which bit p of a cell says that player p's camera subject is
// within four cells, and the distance test around the current camera. The fixture publishes its
// own players through the global player table; a test places subjects, builds the grid, then reads
// it directly or through the lookups. The grid is global and not reset between tests, so a test
// must build it after placing its subjects and before reading.
class ProximityTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int slot = 0; slot < 8; slot++) {
            m_players[slot] = std::make_unique<HumanPlayer>(slot);
            gPlayers[slot] = m_players[slot].get();
        }
    }
    void TearDown() override
    {
        // The table holds raw pointers into this fixture, so they are cleared before its members
        // are destroyed.
        for (int slot = 0; slot < kPlayerSlots; slot++) gPlayers[slot] = nullptr;
        gCurrentCamera = nullptr;
    }
    // Puts player p in the game with a camera subject at (x, z).
    WorldObject* Subject(int p, float x, float z)
    {
        m_subjects[p].m_position = {x, 0.0f, z};
        m_players[p]->m_inGame = 1;
        m_players[p]->m_pCameraSubject = &m_subjects[p];
        return &m_subjects[p];
    }
    static int MarkedCells(uint8_t bit)
    {
        int count = 0;
        // Comparing with zero makes each marked cell count once; adding the masked byte itself
        // would add 8 per cell for bit 3.
        for (uint8_t byte : gTankProximityGrid) count += (byte & bit) != 0;
        return count;
    }
    // Rows run along x, so cell (10, 20) is byte 20 * 32 + 10 = 650.
    static uint8_t ByteAt(int cx, int cz) { return gTankProximityGrid[cz * 32 + cx]; }

    std::unique_ptr<HumanPlayer> m_players[8];
    WorldObject m_subjects[8];
    FixedCamera m_camera;   // the fixture's, so the current camera never points at a finished test's
};

TEST_F(ProximityTest, SubjectAtTheOriginMarksFiveByFiveCells)
{
    Subject(0, 0.0f, 0.0f);
    BuildTankProximityGrid();
    // The block would span -4 to 4 on both axes; clipping leaves 0 to 4, hence 5 * 5.
    EXPECT_EQ(MarkedCells(1), 25);
    for (int cz = 0; cz < 32; cz++)
        for (int cx = 0; cx < 32; cx++) EXPECT_EQ(ByteAt(cx, cz), (cx <= 4 && cz <= 4) ? 1 : 0) << cx << "," << cz;
}

TEST_F(ProximityTest, BlocksAreNineByNineClippedAndZMajor)
{
    // Cell (10, 20) and cell (31, 2).
    Subject(3, 10 * 4096.0f + 5.0f, 20 * 4096.0f + 5.0f);
    // The largest whole coordinate still in cell 31, since 32 * 4096 = 131072.
    Subject(5, 131071.0f, 2 * 4096.0f);
    BuildTankProximityGrid();
    EXPECT_EQ(MarkedCells(1 << 3), 81);
    EXPECT_EQ(ByteAt(6, 16), 1 << 3);
    EXPECT_EQ(ByteAt(14, 24), 1 << 3);
    EXPECT_EQ(ByteAt(15, 24), 0);
    EXPECT_EQ(ByteAt(20, 10), 0);   // the same cell with x and z swapped
    // Clipping leaves x cells 27 to 31 and z cells 0 to 6.
    EXPECT_EQ(MarkedCells(1 << 5), 5 * 7);
    EXPECT_EQ(ByteAt(27, 0), 1 << 5);
    EXPECT_EQ(ByteAt(26, 6), 0);
}

TEST_F(ProximityTest, NearbySubjectsShareCells)
{
    Subject(1, 50000.0f, 50000.0f);
    Subject(2, 58000.0f, 50000.0f);   // two cells further in x
    BuildTankProximityGrid();
    int shared = 0;
    for (uint8_t byte : gTankProximityGrid) shared += byte == ((1 << 1) | (1 << 2));
    // The subjects are in x cells 12 and 14, so their blocks 8 to 16 and 10 to 18 overlap in 10 to
    // 16, over the same nine z cells.
    EXPECT_EQ(shared, 7 * 9);
}

TEST_F(ProximityTest, PlayersOutOfTheGameMarkNothingButLoseTheirCounters)
{
    Subject(4, 50000.0f, 50000.0f);
    m_players[4]->m_inGame = 0;
    Subject(6, 9000.0f, 9000.0f);
    m_players[6]->m_pCameraSubject = nullptr;
    for (int p = 0; p < 8; p++)
        for (int32_t& counter : m_players[p]->m_classCounters) counter = 7;
    // A leftover byte shows that the build clears old marks even when no player adds new ones.
    gTankProximityGrid[100] = 0xff;
    BuildTankProximityGrid();
    EXPECT_EQ(MarkedCells(0xff), 0);
    for (int p = 0; p < 8; p++)
        for (int32_t counter : m_players[p]->m_classCounters) EXPECT_EQ(counter, 0) << "player " << p;
}

TEST_F(ProximityTest, Lookups)
{
    Subject(2, 4096.0f * 10, 4096.0f * 10);
    BuildTankProximityGrid();
    WorldObject nearObject, farObject, outside;
    nearObject.m_position = {4096.0f * 12, 0.0f, 4096.0f * 9};
    farObject.m_position = {4096.0f * 20, 0.0f, 4096.0f * 9};
    outside.m_position = {-5.0f, 0.0f, 4096.0f * 10};

    EXPECT_EQ(IsNearAnyTank(&nearObject, nullptr), 1 << 2);
    EXPECT_EQ(IsNearAnyTank(&farObject, nullptr), 0);
    // A match through the second object gives plain 1, not a player mask.
    EXPECT_EQ(IsNearAnyTank(&farObject, &nearObject), 1);
    EXPECT_EQ(IsNearAnyTank(&farObject, &farObject), 0);
    EXPECT_EQ(IsNearAnyTank(&outside, nullptr), 0);

    EXPECT_EQ(GetTanksNearPoint(nearObject.m_position), 1 << 2);
    EXPECT_NE(IsPlayerTankNear(2, nearObject.m_position), 0);
    EXPECT_EQ(IsPlayerTankNear(3, nearObject.m_position), 0);
    // Slot 8 has no bit in a byte-wide cell, and the answer is 0.
    EXPECT_EQ(IsPlayerTankNear(8, nearObject.m_position), 0);
    EXPECT_EQ(GetTanksNearPoint(Vec3{140000.0f, 0.0f, 5.0f}), 0);

    EXPECT_NE(IsTankNearEither(2, &nearObject, nullptr), 0);
    EXPECT_EQ(IsTankNearEither(1, &nearObject, nullptr), 0);
    // With a second object any player's subject counts.
    EXPECT_EQ(IsTankNearEither(1, &farObject, &nearObject), 1);
    EXPECT_EQ(IsTankNearEither(2, &farObject, &farObject), 0);
}

TEST_F(ProximityTest, NearTheCameraUpToExactly24576Units)
{
    m_camera.x = 50000.0f;
    m_camera.z = 60000.0f;
    gCurrentCamera = &m_camera;
    struct Case {
        float x, z;
        int near;
    };
    const Case cases[] = {
        {50000.0f + 24576.0f, 60000.0f, 1},
        {50000.0f, 60000.0f - 24576.0f, 1},
        {50000.0f + 24577.0f, 60000.0f, 0},
        {50000.0f + 17377.0f, 60000.0f + 17377.0f, 1},   // 24575.1 diagonally
        {50000.0f + 17400.0f, 60000.0f + 17400.0f, 0},
        {50000.0f, 60000.0f, 1},
    };
    for (const Case& c : cases) {
        WorldObject object;
        // The large height shows that only x and z count: with it, the cases at exactly 24576
        // would be too far.
        object.m_position = {c.x, 12345.0f, c.z};
        EXPECT_EQ(IsNearCamera(object), c.near) << c.x << "," << c.z;
        EXPECT_EQ(IsPointNearCamera(object.m_position), c.near) << c.x << "," << c.z;
    }
}

}  // namespace
