// Gate lines on the test field: the segments along a path, the ripple, the cells they block,
// the Wraith crush, their collision and their saved block.
#include "mission/missionloop.h"
#include "support/savedgame.h"
#include "units/fieldworld.h"
#include "units/gate.h"
#include "units/pathlines.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"

#include <cmath>
#include <vector>

namespace {

// Builds gate lines from short paths, steps the world tick by tick and checks the segments through
// their fields, the obstacle grid and the area grid. MakeLine puts its line in the level's
// globals, and Chain reads the segments from the path's end back to its start, so chain[0] is the
// head that Open starts. The grids and the line array are global, so a case that builds several
// lines gives back the cells and frees each line before the next. Later cases set a state or
// position by hand to reach one branch of the collision, crush or load code.
constexpr float kX = 60000.0f, kZ = 60000.0f;

class GateTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        // The area grid is a global that outlives the fixture, so a cell left blocked by an
        // earlier test would change what segments here record as blocked before them.
        memset(gAreaPathfinder.m_baseGrid, 0, sizeof gAreaPathfinder.m_baseGrid);
    }
    void TearDown() override
    {
        // The lines go while the field still stands, since their segments are objects in it; the
        // grid is wiped after that, and the base fixture comes down last.
        FreeGateLines();
        memset(gAreaPathfinder.m_baseGrid, 0, sizeof gAreaPathfinder.m_baseGrid);
        FieldWorld::TearDown();
    }

    // A line of the points, registered as the level's only one.
    GateLine* MakeLine(const std::vector<Vec3>& points, const char* name = "gate_test")
    {
        auto* line = new GateLine(points.data(), int32_t(points.size()), name);
        // The array and the count are overwritten without freeing what was there, so FreeGateLines
        // must run before a second call in the same test.
        gGateLines = static_cast<GateLine**>(PoolAlloc(sizeof(GateLine*) * 1));
        gGateLines[0] = line;
        gGateLineCount = 1;
        return line;
    }

    static std::vector<Gate*> Chain(const GateLine* line)
    {
        // Follows the links from the line's first pointer, which holds the segment made last;
        // index 0 is therefore nearest the path's end and back() is at its start.
        std::vector<Gate*> out;
        for (Gate* g = line->m_pFirstGate; g; g = g->m_pNextGate)
            out.push_back(g);
        return out;
    }

    // Rounds down before the cast, so a negative coordinate would not fall into cell 0. 60000 /
    // 512 = 117.19 gives cell 117, and the next segment at 60502 gives 118.
    static int CellOf(float v) { return int(std::floor(v / 512.0f)); }
    static bool ObstacleAt(const Gate* g) { return IsObstacleCell(CellOf(g->m_position.x), CellOf(g->m_position.z)); }
    static bool AreaAt(const Gate* g)
    {
        // One area cell spans two by two obstacle cells, hence the halving: obstacle cell 117 lies
        // in area cell 58.
        return gAreaPathfinder.IsBaseBlocked(CellOf(g->m_position.x) / 2, CellOf(g->m_position.z) / 2);
    }
    void RunTicks(int n)
    {
        for (int i = 0; i < n; ++i)
            RunTick();
    }
};

TEST_F(GateTest, SegmentsStandEvery502UnitsOfEachLegWithTheHeadAtThePathsEnd)
{
    // A segment stands at a multiple of 502 that is strictly less than the leg's length: 1004
    // stops at 502 because the next would fall exactly on the end, while 1005 gets a third at
    // 1004.
    struct Case {
        float length;
        std::vector<float> at;
    };
    for (const Case& c : {Case{1000.0f, {0.0f, 502.0f}}, Case{1004.0f, {0.0f, 502.0f}}, Case{1005.0f, {0.0f, 502.0f, 1004.0f}},
                          Case{300.0f, {0.0f}}}) {
        GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + c.length, 0.0f, kZ}});
        std::vector<Gate*> chain = Chain(line);
        ASSERT_EQ(chain.size(), c.at.size()) << c.length;
        // The chain runs from the last made back to the first.
        for (size_t i = 0; i < chain.size(); ++i) {
            // Counts from the back of the chain, so that i follows the order along the path and
            // matches the expected offsets.
            const Gate* g = chain[chain.size() - 1 - i];
            EXPECT_FLOAT_EQ(g->m_position.x, kX + c.at[i]) << c.length;
            EXPECT_EQ(g->m_firstOfLine, i == 0 ? 1 : 0);
            EXPECT_EQ(g->m_state, kGateRaised);
            // A full circle is 2048 units. A leg along +x has angle 512, and the quarter turn of
            // 512 on top makes 1024.
            EXPECT_EQ(g->m_restHeading, 1024) << "along +x, turned a quarter";
            EXPECT_EQ(g->OwnerSlot(), 0);
            EXPECT_TRUE(ObstacleAt(g));
        }
        // Cells are released before the line goes; a cell still blocked would be noted by the next
        // case's segment as blocked before it came.
        for (Gate* g : chain)
            g->SetCellsBlocked(0);
        FreeGateLines();
    }
}

TEST_F(GateTest, ALegOfLengthZeroIsSkippedAndTheRestOfTheLineIsBuilt)
{
    // The first two points coincide, so that leg has no direction to step along. The second leg,
    // 600 long, gives segments at 0 and 502.
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX, 0.0f, kZ}, {kX, 0.0f, kZ + 600.0f}});
    std::vector<Gate*> chain = Chain(line);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_FLOAT_EQ(chain[0]->m_position.z, kZ + 502.0f);
    EXPECT_FLOAT_EQ(chain[1]->m_position.z, kZ);
    EXPECT_EQ(chain[1]->m_firstOfLine, 0) << "first of line is only the first leg's start";
}

TEST_F(GateTest, OpeningRipplesFromThePathsEnd13TicksASegmentAndEachSinksIn62Ticks)
{
    // 2100 units hold segments at 0, 502, 1004, 1506 and 2008, which makes five.
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 2100.0f, 0.0f, kZ}});
    std::vector<Gate*> chain = Chain(line);
    ASSERT_EQ(chain.size(), 5u);
    const float top = chain[0]->m_topHeight;
    // The travel is three half heights, so a lowered segment's upper edge ends one half height
    // below where its base stood.
    EXPECT_FLOAT_EQ(chain[0]->m_bottomHeight, top - 3.0f * chain[0]->m_halfSize.y);
    const int32_t t = gGameTick;
    chain[0]->Open();
    // The last of the five starts 4 * 13 = 52 ticks after the head and needs 62 more, so all are
    // down by about tick 114, well within 200.
    RunTicks(200);
    for (size_t i = 0; i < chain.size(); ++i) {
        // Open was called on the head alone; each later start tick comes from the segment before
        // it handing the move on 13 ticks later.
        EXPECT_EQ(chain[i]->m_moveStartTick, t + 13 * int(i)) << i;
        EXPECT_EQ(chain[i]->m_state, kGateLowered);
        EXPECT_FLOAT_EQ(chain[i]->m_position.y, chain[i]->m_bottomHeight);
        EXPECT_FALSE(ObstacleAt(chain[i]));
        EXPECT_FALSE(AreaAt(chain[i]));
    }
    EXPECT_EQ(chain.back()->m_firstOfLine, 1);

    // A full raise takes 62 ticks and ends at the rest heading.
    chain[0]->Close();
    EXPECT_TRUE(ObstacleAt(chain[0])) << "closing blocks at once";
    // Stops one tick short of the 62 to catch the segment still rising; the two ticks after it
    // step past the end.
    RunTicks(61);
    EXPECT_EQ(chain[0]->m_state, kGateRising);
    RunTicks(2);
    EXPECT_EQ(chain[0]->m_state, kGateRaised);
    EXPECT_FLOAT_EQ(chain[0]->m_position.y, top);
    EXPECT_EQ(chain[0]->m_heading, chain[0]->m_restHeading);
}

TEST_F(GateTest, ASegmentOnAnAlreadyBlockedCellLeavesItBlockedWhenLowered)
{
    const int cx = CellOf(kX + 502.0f), cz = CellOf(kZ);
    // Both grids are blocked before the line is built, because a segment notes the earlier state
    // of its cell when it is made. The cell is the one at +502, under chain[0].
    gLocalPathfinder.SetBlocked(cx, cz, true);
    gAreaPathfinder.SetCellBlocked(cx, cz, 1);
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 1000.0f, 0.0f, kZ}});
    std::vector<Gate*> chain = Chain(line);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->m_obstacleCellWasBlocked, 1);
    EXPECT_EQ(chain[1]->m_obstacleCellWasBlocked, 0);
    for (Gate* g : chain)
        g->SetCellsBlocked(0);
    // Releasing the cells skips those noted as blocked beforehand; without that note, lowering a
    // gate would open a way through an obstacle that was there first.
    EXPECT_TRUE(IsObstacleCell(cx, cz));
    EXPECT_TRUE(gAreaPathfinder.IsBaseBlocked(cx / 2, cz / 2));
    EXPECT_FALSE(ObstacleAt(chain[1]));
    gAreaPathfinder.SetCellBlocked(cx, cz, 0);
}

TEST_F(GateTest, TheAreaCellSwitchClearsTogglesOrSetsAndIgnoresCellsOutsideTheMap)
{
    AreaPathfinder& a = gAreaPathfinder;
    // Coordinates are obstacle cells and are halved: (21, 41) and (20, 40) both land in area cell
    // (10, 20). Mode 0 clears, 2 toggles, and 1 or 7 sets.
    EXPECT_EQ(a.SetCellBlocked(21, 41, 1), 1);
    EXPECT_TRUE(a.IsBaseBlocked(10, 20));
    EXPECT_EQ(a.SetCellBlocked(20, 40, 2), 1);
    EXPECT_FALSE(a.IsBaseBlocked(10, 20));
    EXPECT_EQ(a.SetCellBlocked(20, 40, 7), 1);
    EXPECT_TRUE(a.IsBaseBlocked(10, 20));
    EXPECT_EQ(a.SetCellBlocked(20, 41, 0), 1);
    EXPECT_FALSE(a.IsBaseBlocked(10, 20));
    // The valid range is 0 to 255 on each axis. -1 / 2 is 0 in integer division, so a range check
    // made after halving would let -1 through to a real cell.
    for (auto [x, z] : {std::pair{-1, 0}, {0, 256}, {256, 3}})
        EXPECT_EQ(a.SetCellBlocked(x, z, 1), 0);
}

TEST_F(GateTest, ARouteGoesRoundARaisedLineAndThroughALoweredOne)
{
    // A wall with one gap; the gate line fills the gap.
    const int wallX = 120;
    // 41 blocked cells with row 120 left free, in line with the start and goal, so the straight
    // way passes through the gap alone.
    for (int z = 100; z <= 140; ++z)
        if (z != 120)
            gLocalPathfinder.SetBlocked(wallX, z, true);
    GateLine* line = MakeLine({{wallX * 512.0f + 256.0f, 0.0f, 120 * 512.0f + 256.0f},
                               {wallX * 512.0f + 256.0f, 0.0f, 120 * 512.0f + 400.0f}});
    ASSERT_EQ(Chain(line).size(), 1u);
    auto cost = [&] {
        Route out;
        // A nonzero id means the search is unfinished and must be continued with RunSearch. The
        // loop is capped at 1000 calls, and an empty route reads as -1, which fails both
        // expectations below.
        int id = gLocalPathfinder.FindCellPath(110, 120, 130, 120, &out, -1.0f);
        for (int calls = 0; id != 0 && calls < 1000; ++calls)
            id = gLocalPathfinder.RunSearch(id, &out);
        return out.IsEmpty() ? -1.0f : out.m_cost;
    };
    const float raised = cost();
    EXPECT_GT(raised, 21.0f) << "round the wall's end";
    line->m_pFirstGate->Open();
    // 70 ticks outlast the 62 of a full sink, so the gap's cell is free; the straight route from
    // 110 to 130 then costs 20.
    RunTicks(70);
    EXPECT_FLOAT_EQ(cost(), 20.0f);
}

TEST_F(GateTest, OnlyARisingSegmentTouchesBySphereAtRestOnlyItsFacesStopSegments)
{
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 100.0f, 0.0f, kZ}});
    Gate* gate = line->m_pFirstGate;
    ASSERT_NE(gate, nullptr);
    TankUnit* tank = PlaceTank(1, kTypeHeavyTank, kX + 5000.0f, kZ);
    ASSERT_NE(tank, nullptr);
    // In front of the gate, its outline clear of the faces but its spheres touching the gate's.
    tank->m_position = {kX, tank->m_position.y, kZ + gate->m_halfSize.z + tank->m_halfSize.z + 10.0f};
    // The position was written directly, so the matrix and the outline points are brought up to
    // date before any collision check; otherwise the outline would still be 5000 units away.
    tank->UpdateMatrix();
    tank->UpdateWorldPoints();
    Vec3 contact;
    // Proves the spheres overlap, so the zeros below come from the gate's state and not from
    // distance.
    ASSERT_TRUE(SpheresTouch(gate->m_position, gate->m_radius, tank->m_position, tank->m_radius));
    for (int state : {kGateRaised, kGateSinking, kGateLowered}) {
        gate->m_state = state;
        EXPECT_EQ(gate->CollideWith(tank, &contact), 0) << state;
        EXPECT_EQ(tank->m_lastHitSegment, -1);
    }
    // No ticks run here, so gate and tank stand exactly where they did; the state alone turns the
    // same overlap into a hit.
    gate->m_state = kGateRising;
    EXPECT_EQ(gate->CollideWith(tank, &contact), 1);

    // Straddling a face: stopped at rest, by the segment that crosses it.
    gate->m_state = kGateRaised;
    tank->m_position = {kX, tank->m_position.y, kZ + gate->m_halfSize.z};
    tank->UpdateMatrix();
    tank->UpdateWorldPoints();
    EXPECT_EQ(gate->CollideWith(tank, &contact), 1);
    EXPECT_GE(tank->m_lastHitSegment, 0);
}

TEST_F(GateTest, ARisingSegmentOverAWraithTakes50ACheckAndBacksDownUntilClear)
{
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 100.0f, 0.0f, kZ}});
    Gate* gate = line->m_pFirstGate;
    gate->Open();
    RunTicks(70);
    ASSERT_EQ(gate->m_state, kGateLowered);
    WraithUnit* wraith = GiveWraith(0, kX, kZ);
    ASSERT_NE(wraith, nullptr);
    // 10000 is room for 200 crushes of 50 each.
    wraith->m_hitPoints = 10000;
    gate->Close();
    int32_t before = wraith->m_hitPoints;
    int ticks = 0;
    for (; ticks < 200 && gate->m_state == kGateRising; ++ticks) {
        RunTick();
        EXPECT_GE(gate->m_position.y, gate->m_bottomHeight);
        EXPECT_LE(gate->m_position.y, gate->m_topHeight);
        EXPECT_LE(before - wraith->m_hitPoints, 50 * kGateCrushChecks) << "bounded checks per tick";
        EXPECT_EQ((before - wraith->m_hitPoints) % 50, 0);
        // Reset each tick, so the limit above applies to one tick's loss and not to the running
        // total.
        before = wraith->m_hitPoints;
    }
    EXPECT_LT(wraith->m_hitPoints, 10000) << "crushed at least once";
    // A free raise takes 62 ticks, so still rising after 200 shows that the segment keeps backing
    // down.
    EXPECT_EQ(ticks, 200) << "it never gets over the Wraith";
    // Moved away, the segment rises to its top.
    wraith->m_position.x += 5000.0f;
    wraith->m_renderPosition = wraith->m_position;
    wraith->UpdateMatrix();
    wraith->UpdateWorldPoints();
    // The grid still holds the Wraith at its old place; it is taken out and put in again so that
    // lookups near the gate no longer find it.
    gWorldGrid.Unregister(wraith);
    gWorldGrid.Register(wraith);
    RunTicks(70);
    EXPECT_EQ(gate->m_state, kGateRaised);
}

TEST_F(GateTest, SavedLinesComeBackWithTheirStatesAndCellsAndForgedBlocksAreRefused)
{
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 1000.0f, 0.0f, kZ}});
    std::vector<Gate*> chain = Chain(line);
    ASSERT_EQ(chain.size(), 2u);
    chain[0]->Open();
    // The second segment starts 13 ticks after the head and sinks in 62, so both are down after
    // 75.
    RunTicks(80);
    ASSERT_EQ(chain[0]->m_state, kGateLowered);
    ASSERT_EQ(chain[1]->m_state, kGateLowered);
    // Closing the chain's last segment starts nothing else, which leaves one segment lowered and
    // one caught mid-rise in the save.
    chain[1]->Close();
    RunTicks(5);
    SavedGame game;
    {
        SaveStream out = game.Writer();
        SaveGateLines(out);
        ASSERT_FALSE(out.Failed());
    }
    const int32_t start1 = chain[1]->m_moveStartTick;
    // As the map makes them again: raised and blocking.
    for (Gate* g : chain) {
        g->m_state = kGateRaised;
        g->m_moveStartTick = 0;
        g->SetCellsBlocked(1);
    }
    {
        SaveStream in = game.Reader();
        ASSERT_EQ(LoadGateLines(in), 1);
    }
    EXPECT_EQ(gLoadingPlayer, nullptr);
    EXPECT_EQ(chain[0]->m_state, kGateLowered);
    EXPECT_FALSE(ObstacleAt(chain[0]));
    EXPECT_EQ(chain[1]->m_state, kGateRising);
    EXPECT_EQ(chain[1]->m_moveStartTick, start1);
    EXPECT_TRUE(ObstacleAt(chain[1]));

    // A state outside 0..3 is refused.
    std::vector<uint8_t> bytes = game.Bytes();
    std::vector<uint8_t> forged = bytes;
    ASSERT_GE(forged.size(), 4u);
    // The block's last four bytes are a segment's state with the low byte first, so this byte
    // alone makes the state 7.
    forged[forged.size() - 4] = 7;
    game.Replace(forged);
    {
        SaveStream in = game.Reader();
        EXPECT_EQ(LoadGateLines(in), 0);
    }
    // Cut short anywhere: refused, never a crash.
    for (size_t n : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1}) {
        FILE* f = SavedGame::Prefix(bytes, n);
        SaveStream in(f);
        EXPECT_EQ(LoadGateLines(in), 0) << n;
        fclose(f);
    }
}

TEST_F(GateTest, TheScriptsSwitchStartsOnlyTheHeadAndGateStateReadsTheSegment)
{
    GateLine* line = MakeLine({{kX, 0.0f, kZ}, {kX + 1000.0f, 0.0f, kZ}});
    std::vector<Gate*> chain = Chain(line);
    EXPECT_EQ(GetGateState(*chain[0]), kGateRaised);
    // No tick has run since, so the ripple has not reached the next segment and it still reads as
    // raised.
    chain[0]->Open();
    EXPECT_EQ(GetGateState(*chain[0]), kGateSinking);
    EXPECT_EQ(GetGateState(*chain[1]), kGateRaised);
    TankUnit* tank = PlaceTank(1, kTypeHeavyTank, kX + 5000.0f, kZ);
    EXPECT_EQ(GetGateState(*tank), 0);
}

}  // namespace
