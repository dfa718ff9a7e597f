// The Imperium AI's call-ins on open ground and a fake obstacle map, its defenders' caps,
// its tower turrets' quarters and types, route orders, attack records, tower fire, the
// nearest upgrade and the link notices that keep its groups' slots.
#include "callin_fixture.h"

#include "render/terrainheight.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "world/units/order.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A reference, not a copy: a value a test assigns through S is written into gImperiumSettings
// itself, so it has to be assigned before the call that depends on it.
ImperiumSettings& S = gImperiumSettings;

// Adds nothing to the fixture. It gives the suite its own name and is the base that TurretTest
// extends.
class CallInTest : public CallInWorld {};

// Where each call-in lands and what it draws, spends and gives back.
TEST_F(CallInTest, TheRingSearchFindsFreeGroundOrGivesTheInstanceBack)
{
    const Vec3 near = {40000.0f, 0.0f, 40000.0f};
    const Vec3 corner = CellCorner(near.x, near.z);
    struct Case {
        const char* what;
        uint8_t type;
        float unitRadius;
        // The radius the search starts from, passed to CallInUnit. It is separate from unitRadius,
        // which sets how far the ring grows between rounds.
        float radius;
        std::function<void()> arrange;
        bool placed;
        Vec3 at;          // x and z of the unit's place
        int draws;        // of the shared table: the cost's, one per ring point, and a
                          // placed unit's own
    };
    const float north = 40000.0f;
    // The draw counts spell out the search. Radius 4900 with a unit radius of 200: one cost draw,
    // five blocked points at 4900, growth by 3 x 200 to 5500, one free point there, one draw of
    // the unit's own, 1 + 5 + 1 + 1 = 8. From 5000 the next ring would be 5600, past the limit, so
    // it stops at 1 + 5 = 6. The closed cell uses five points on each of the nine rings 600, 1200
    // ... 5400, and 6000 is too far. Tries at the point itself draw nothing.
    const Case cases[] = {
        {"free ground at the point", 22, 200.0f, 0.0f, [] {}, true, corner, 2},
        {"radius 0 tries the point five times, then a ring 3 x the unit's radius out", 22, 200.0f, 0.0f,
         [&] { Blocker(corner.x, corner.z, 50.0f); }, true, CellCorner(near.x, north + 600.0f), 3},
        {"a unit without a radius grows by a cell", 22, 0.0f, -1.0f, [&] { Blocker(corner.x, corner.z, 50.0f); },
         true, CellCorner(near.x, north + 512.0f), 3},
        {"below the limit the search reaches the free ring", 22, 200.0f, 4900.0f,
         [&] { OpenRing(near.x, near.z, 5200.0f, 6300.0f); }, true, CellCorner(near.x, north + 5500.0f), 8},
        {"a ring grown to 5501 fails with free ground further out", 22, 200.0f, 5000.0f,
         [&] { OpenRing(near.x, near.z, 5200.0f, 6300.0f); }, false, {}, 6},
        {"5501 is refused before any search", 22, 200.0f, 5501.0f, [] {}, false, {}, 1},
        {"a cell closed on every side is no place for a soldier", 22, 200.0f, 0.0f,
         [&] { OpenRing(corner.x + 256.0f, corner.z + 256.0f, 0.0f, 300.0f); }, false, {}, 1 + 5 * 9},
        {"an AAV flies in over blocked ground", 24, 200.0f, 0.0f, [] { BlockEveryCell(true); }, true, corner, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from open ground: the blocked cells and the blocker objects of the case
        // before are both removed, or they would shape this search too. The list is emptied after
        // the deletes so that it keeps no dangling pointers.
        BlockEveryCell(false);
        for (WorldObject* o : blockers)
            delete o;
        blockers.clear();
        SetRadius(c.type, c.unitRadius);
        AddPoolInstances(c.type, 0, 1);
        // Counted after the instance is added and before the call, so a later difference comes
        // from the call alone: one fewer for a placed unit, none for a failed search.
        const int pooled = FreeClones(c.type);
        c.arrange();
        for (float& r : gRandomTable)
            r = 0.0f;   // every ring point due north; the cost draw below 0.5 ...
        gRandomTable[0] = 0.9f;   // ... except the first: a free unit
        // With the index back at 0, its value after the call is the number of draws made, which is
        // how the expected counts are compared.
        gRandomIndex = 0;
        Unit* u = ai->CallInUnit(c.type, near, false, c.radius);
        // A unit placed comes in through a teleport flash, whose start picks its art.
        EXPECT_EQ(gRandomIndex, c.draws + (c.placed ? 2 : 0));
        ASSERT_EQ(u != nullptr, c.placed);
        if (!u) {
            // The search had already taken an instance from the pool when it failed. An unchanged
            // count shows that it was put back.
            EXPECT_EQ(FreeClones(c.type), pooled);
            continue;
        }
        EXPECT_EQ(FreeClones(c.type), pooled - 1);
        EXPECT_EQ(u->m_position.x, c.at.x);
        EXPECT_EQ(u->m_position.z, c.at.z);
        // The teleport stands it on the ground at its half height, 3000 higher when it flies.
        EXPECT_EQ(u->m_position.y, 10.0f + ((u->m_flags & kObjectAirborne) ? 3000.0f : 0.0f));
        EXPECT_EQ(u->OwnerSlot(), kImperiumSlot);
        EXPECT_EQ(u->m_pOwnerPrev != nullptr, true);   // in the Imperium's lists
        // The unit leaves the world before the next case, so it neither stands in the way of that
        // search nor stays in the Imperium's lists.
        u->Recycle();
    }
}

TEST_F(CallInTest, TheWorldsEdgeIsRefusedBeforeAnySearch)
{
    // Each point has one coordinate exactly on a limit, 0 or 131072, and the other inside, so both
    // limits are exclusive on both axes. In cells of 512 the upper one is index 131072 >> 9 = 256.
    for (Vec3 near : {Vec3{0.0f, 0.0f, 5000.0f}, Vec3{5000.0f, 0.0f, 131072.0f}, Vec3{131072.0f, 0.0f, 9.0f},
                      Vec3{7000.0f, 0.0f, 0.0f}}) {
        AddPoolInstances(kTypeSwarmLightTank, 0, 1);
        const int pooled = FreeClones(kTypeSwarmLightTank);
        gRandomIndex = 0;
        EXPECT_EQ(ai->CallInUnit(kTypeSwarmLightTank, near, false, 0.0f), nullptr);
        // Only the cost draw was made. A search on rings would have moved the index further.
        EXPECT_EQ(gRandomIndex, 1);
        EXPECT_EQ(FreeClones(kTypeSwarmLightTank), pooled);
    }
}

TEST_F(CallInTest, HalfTheUnitsArePaidForAndTheMoneyGoesOnlyOnceOneStands)
{
    // With a price of 100, a balance of 99 is one short and 150 leaves 50.
    SetImperiumPrice(kTypeSwarmLightTank, 100);
    const Vec3 inside = {40000.0f, 0.0f, 40000.0f}, edge = {0.0f, 0.0f, 40000.0f};
    struct Case {
        const char* what;
        // The cost draw: below 0.5 the unit must be paid for, and 0.5 itself already counts as
        // free.
        float draw;
        int32_t money;
        Vec3 near;
        bool placed;
        int32_t moneyAfter;
    };
    // Money is checked before the search but taken only after a unit stands: the edge point fails
    // with 150 in hand and all 150 remain. A free unit skips the check altogether, so even a
    // balance of -500 does not stop it.
    const Case cases[] = {
        {"paid, short of money", 0.2f, 99, inside, false, 99},
        {"paid", 0.2f, 150, inside, true, 50},
        {"paid, no place found", 0.2f, 150, edge, false, 150},
        {"free, without money", 0.5f, 0, inside, true, 0},
        {"free, in debt", 0.7f, -500, inside, true, -500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        imperium()->m_money = c.money;
        gRandomIndex = 0;
        // Sets the draw that the call reads first, the one that decides between paid and free. It
        // follows the index reset so that the value lands where the call will read it.
        NextDraws({c.draw});
        Unit* u = ai->CallInUnit(kTypeSwarmLightTank, c.near, false, 0.0f);
        EXPECT_EQ(u != nullptr, c.placed);
        EXPECT_EQ(imperium()->m_money, c.moneyAfter);
        if (u)
            u->Recycle();
    }
}

TEST_F(CallInTest, TheHuntTakesOnlySoldiersAndAClientCallsInNothing)
{
    const Vec3 near = {40000.0f, 0.0f, 40000.0f};
    // Task 2 is the hunt. The tank and the AAV are refused at a point where the soldier then finds
    // a place, so it is the type that turns them away and not the ground.
    ai->m_nCurrentTask = 2;
    EXPECT_EQ(ai->CallInUnit(kTypeSwarmLightTank, near, false, 0.0f), nullptr);
    EXPECT_EQ(ai->CallInUnit(kTypeAav, near, false, 0.0f), nullptr);
    Unit* soldier = ai->CallInUnit(kTypeSoldier, near, false, 0.0f);
    ASSERT_NE(soldier, nullptr);
    soldier->Recycle();

    // Away from the hunt, so that the task cannot be the cause of the refusal that follows; only
    // the network role changes between the next two calls.
    ai->m_nCurrentTask = 4;
    gIsMultiplayer = 1;
    // Multiplayer without being host makes this a client. It must create no unit of its own and
    // must leave the pool as it was.
    gIsHost = 0;
    AddPoolInstances(kTypeSoldier, 0, 1);
    const int pooled = FreeClones(kTypeSoldier);
    EXPECT_EQ(ai->CallInUnit(kTypeSoldier, near, false, 0.0f), nullptr);
    EXPECT_EQ(FreeClones(kTypeSoldier), pooled);
    gIsHost = 1;
    Unit* onHost = ai->CallInUnit(kTypeSoldier, near, false, 0.0f);
    EXPECT_NE(onHost, nullptr);
    if (onHost)
        onHost->Recycle();
}

TEST_F(CallInTest, ABomberComesStraightIntoTheAirWithoutAMission)
{
    Unit* u = ai->CallInUnit(kTypeBomber, Vec3{40000.0f, 0.0f, 40000.0f}, false, 0.0f);
    ASSERT_NE(u, nullptr);
    auto* bomber = static_cast<BomberUnit*>(u);
    // No target point: no run of its own, at the cruise height of the first bomber.
    ASSERT_NE(bomber->m_pOrders, nullptr);
    // The bomber does carry an order, as the null check before this requires, but neither an
    // attack nor a flight, since no target was given.
    EXPECT_NE(bomber->m_pOrders->m_kind, kOrderAttack);
    EXPECT_NE(bomber->m_pOrders->m_kind, kOrderFlee);
    // The height is measured from the terrain under the point. Unlike the flying unit in the ring
    // search, which stands 3000 above its half height, the bomber starts at its own cruise
    // altitude.
    EXPECT_EQ(bomber->m_position.y, GetTerrainHeight(40000.0f, 40000.0f) + kFirstBomberAltitude);
    EXPECT_TRUE(ObjectsOf(imperium(), 60).empty());
    u->Recycle();
}

TEST_F(CallInTest, TheLineTestKeepsACallInOnTheSideOfThePoint)
{
    const Vec3 near = {40000.0f, 0.0f, 40000.0f};
    // A wall across the way from the point's cell to the first ring, 1200 north of it.
    SetRadius(kTypeSoldier, 400.0f);
    // The point lies in row 40000 >> 9 = 78, so the wall fills row 79. The first ring, 3 x 400 =
    // 1200 out, reaches z 41200 in row 80, just behind it.
    const int cx = int(near.x) >> 9, cz = int(near.z) >> 9;
    // Closes the point's own cell corner. Without this blocker the soldier would be placed at once
    // and no ring, and so no line test, would be reached.
    Blocker(CellCorner(near.x, near.z).x, CellCorner(near.x, near.z).z, 50.0f);
    // Seven cells wide around the point's column, so a straight line due north has to cross it.
    for (int x = cx - 3; x <= cx + 3; ++x)
        gLocalPathfinder.SetBlocked(x, cz + 1, true);
    for (float& r : gRandomTable)
        r = 0.0f;
    // The zeros send every ring point due north; this first value is the cost draw and makes the
    // soldier free.
    gRandomTable[0] = 0.9f;
    gRandomIndex = 0;
    // The third argument switches the line test. Without it the first ring point is taken although
    // the wall lies between.
    Unit* without = ai->CallInUnit(kTypeSoldier, near, false, 0.0f);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->m_position.z, CellCorner(near.x, near.z + 1200.0f).z);
    without->Recycle();
    // Rewinds to the same draws, so that the two searches differ in nothing but the line test.
    gRandomIndex = 0;
    Unit* with = ai->CallInUnit(kTypeSoldier, near, true, 0.0f);
    // Every ring point due north lies behind the wall: none is taken.
    EXPECT_EQ(with, nullptr);
}

TEST_F(CallInTest, DefendersFillEmptyEscortSlotsUpToTheSitesRoom)
{
    Claim(imperium(), 1, true);
    ai->AssessSites(1);
    // The task number picks the row of escort slots that new defenders go into, and the task's
    // target is the site they are counted at.
    ai->m_nCurrentTask = 4;
    ai->m_pTaskTarget[4] = &sites[1];
    const Vec3 near = sites[1].GetCentre();
    struct Case {
        const char* what;
        int type, count;
        // Index 0 counts soldiers, 1 AAVs and 2 tanks, light and heavy together.
        int32_t kinds[3];   // at the site before
        int32_t budget;
        bool slot7Taken;
        int made;
        int32_t kindsAfter[3];
    };
    S.m_defensiveSoldierCap = 6;
    S.m_defensiveTankCap = 2;
    S.m_defensiveAavCap = 2;
    // What is made is the smallest of the count asked for, the room under the cap and the free
    // slots: 8 soldiers asked with 4 of 6 present gives 2. Type 50 adds one to the tank count, but
    // each type 52 adds four, 5 + 2 x 4 = 13, and is called in even though 5 is already over the
    // cap of 2.
    const Case cases[] = {
        {"soldiers up to the cap", 22, 8, {4, 0, 0}, 20, false, 2, {6, 0, 0}},
        {"tanks up to the cap", 50, 3, {0, 0, 1}, 20, false, 1, {0, 0, 2}},
        {"AAVs over the cap: none", 24, 2, {0, 2, 0}, 20, false, 0, {0, 2, 0}},
        {"heavy tanks are not capped and count four", 52, 2, {0, 0, 5}, 20, false, 2, {0, 0, 13}},
        {"no call-ins left for the site", 22, 2, {0, 0, 0}, 0, false, 0, {0, 0, 0}},
        {"a filled slot is passed over", 22, 8, {0, 0, 0}, 20, true, 6, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slots still point at the units recycled at the end of the case before, and a slot
        // that isn't null counts as taken.
        for (Unit*& u : ai->m_pEscortUnits[4])
            u = nullptr;
        // The soldier in slot 7 is put there directly and not added to the kind counts, so the
        // full cap of 6 is still open and slots 6 to 1 get filled.
        Unit* kept = c.slot7Taken ? AiUnit(kTypeSoldier) : nullptr;
        ai->m_pEscortUnits[4][7] = kept;
        for (int k = 0; k < 3; ++k)
            ai->m_pSiteUnitKinds[1][k] = c.kinds[k];
        ai->m_pCallinBudget[1] = c.budget;
        // The first argument is a slot index across all sites: site 1 begins at 1 x kAiSiteSlots.
        EXPECT_EQ(ai->CallInDefenders(1 * kAiSiteSlots, c.count, c.type, near, 0.0f, false), c.made);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ai->m_pSiteUnitKinds[1][k], c.kindsAfter[k]) << k;
        int filled = 0;
        for (int k = 0; k < 8; ++k)
            if (ai->m_pEscortUnits[4][k] && ai->m_pEscortUnits[4][k] != kept)
                ++filled;
        EXPECT_EQ(filled, c.made);
        // From slot 7 down.
        if (c.made > 0) {
            EXPECT_NE(ai->m_pEscortUnits[4][c.slot7Taken ? 6 : 7], nullptr);
        }
        for (Unit* u : ai->m_pEscortUnits[4])
            if (u && u != kept)
                u->Recycle();
    }
}

class TurretTest : public CallInTest {
protected:
    // The order matters: the base sets up the world first, the tower must stand before TowerAt
    // looks it up, and the survey is made once the site and its tower are in place.
    void SetUp() override
    {
        CallInTest::SetUp();
        site = Claim(imperium(), 1, false);
        RaiseTower(site, 4);
        tower = TowerAt(1);
        ai->AssessSites(1);
        ai->m_nCurrentTask = 4;
        ai->m_pTaskTarget[4] = site;
        for (int type : {26, 27, 28})
            SetImperiumPrice(type, 50);
        // Enough for 20 turrets at 50 each. The test of the types places 13 in a row, 8 cases and
        // 5 draws, and must not run short on the way.
        imperium()->m_money = 1000;
        centre = {(site->m_bounds.minX + site->m_bounds.maxX) * 0.5f, 0.0f,
                  (site->m_bounds.minZ + site->m_bounds.maxZ) * 0.5f};
        S.m_turretCallinDelay = 640;
    }

    // A turret of the type standing at the heading from the box's middle, on the tower.
    WorldObject* Attached(uint8_t type, int heading)
    {
        // Headings run 2048 to the full turn, with 0 towards +z and 512 towards +x, so each
        // quarter is 512 wide.
        WorldObject* t = Spawn(imperium(), type,
                               Vec3{centre.x + SineOf(heading) * 1400.0f, 10.0f, centre.z + CosineOf(heading) * 1400.0f});
        tower->AddTurret(t);
        // The free places are a count of their own beside the turret list. Both have to change
        // together, or the tower would seem to have room it has already given away.
        --tower->m_freeTurretSlots;
        return t;
    }
    // The newest turret on the tower that is not among those given.
    WorldObject* NewTurret(std::initializer_list<WorldObject*> old)
    {
        // Returns the first turret not in the list, so it is the newest only if the caller names
        // all the older ones. An empty list gives whichever turret comes first.
        for (WorldObject* t : tower->m_pTurrets)
            if (t && std::find(old.begin(), old.end(), t) == old.end())
                return t;
        return nullptr;
    }
    // The inverse of the placing in Attached: the offset from the box's middle, turned back into a
    // heading.
    int HeadingOf(const WorldObject* t) const
    {
        return BearingTo(t->m_position.x - centre.x, t->m_position.z - centre.z);
    }

    CitadelSite* site = nullptr;
    CitadelTurretUpgrade* tower = nullptr;
    Vec3 centre{};
};

TEST_F(TurretTest, ATurretGoesInTheFirstQuarterWithoutOne)
{
    // A turret exactly at heading 512 holds the first and the second quarter.
    WorldObject* east = Attached(26, 512);
    gGameTick = 1000;
    ai->m_nOwnedShare = 40;
    // The result has three values: 1 for a turret placed, 0 when none is due or there is no tower,
    // and -1 when the attempt found no quarter or no free place.
    ASSERT_EQ(ai->PlaceTurretAtTower(), 1);
    WorldObject* placed = NewTurret({east});
    ASSERT_NE(placed, nullptr);
    int h = HeadingOf(placed);
    // The first two quarters are held, as both include their shared edge at 512, so the turret has
    // to stand in the third, 1024 to 1536.
    EXPECT_GE(h, 1024);
    EXPECT_LE(h, 1536);
    // Four places at the start, less the one attached by hand and the one just placed.
    EXPECT_EQ(tower->m_freeTurretSlots, 2);
    EXPECT_EQ(imperium()->m_money, 950);
    // The next one after the delay less the owned share: 1000 + 640 - 256.
    EXPECT_EQ(ai->m_nNextTurretTick, 1384);
    EXPECT_EQ(gArmingTowerGuid, 0u);
    EXPECT_EQ(ai->PlaceTurretAtTower(), 0);   // not due yet

    // Every quarter held: nothing placed.
    gGameTick = 2000;
    Attached(27, 1792);
    EXPECT_EQ(ai->PlaceTurretAtTower(), -1);
    EXPECT_EQ(imperium()->m_money, 950);

    // No free turret place: the next try waits the delay.
    tower->m_freeTurretSlots = 0;
    EXPECT_EQ(ai->PlaceTurretAtTower(), -1);
    // The owned share shortens this wait as well: 2000 + 640 - 256, where 256 is 40 percent of
    // 640.
    EXPECT_EQ(ai->m_nNextTurretTick, 2384);

    // No tower.
    gGameTick = 3000;
    ai->m_pTaskTarget[4] = &sites[2];
    EXPECT_EQ(ai->PlaceTurretAtTower(), 0);
}

TEST_F(TurretTest, TheLastAttackersBuildingsChooseTheTurret)
{
    struct Case {
        const char* what;
        std::vector<int> attackerKinds;
        std::vector<uint8_t> onTower;
        bool patriots;
        float draw;
        uint8_t type;
    };
    // The attacker's buildings decide what is needed, the turrets already up decide what is left
    // to choose. Against flyers the missing one of SAM (27) and gatling (26) is taken whatever the
    // draw; with both present a draw of 0.3 gives a SAM and 0.6 a gatling. A launcher brings a
    // patriot (28) only while patriot sites are on and none stands at the tower; otherwise the
    // draw decides again.
    const Case cases[] = {
        {"nothing that flies or strikes: gatling", {kKindTankUpgrade}, {}, true, 0.0f, 26},
        {"bombers and a gatling: SAM", {kKindBomberUpgrade}, {26}, false, 0.9f, 27},
        {"AAVs and a SAM: gatling", {kKindAavUpgrade}, {27}, false, 0.0f, 26},
        {"both on the tower: the draw, low", {kKindAavUpgrade}, {26, 27}, false, 0.3f, 27},
        {"both on the tower: the draw, high", {kKindAavUpgrade}, {26, 27}, false, 0.6f, 26},
        {"a launcher with patriot sites on", {kKindBmsLauncher}, {26, 27}, true, 0.0f, 28},
        {"a launcher with patriot sites off", {kKindBmsLauncher}, {26, 27}, false, 0.9f, 26},
        {"a launcher, a patriot already there", {kKindBmsLauncher}, {28}, true, 0.9f, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recycling alone would leave the tower's pointers behind, so each is cleared as well, and
        // the count of free places is put back to four by hand.
        for (WorldObject*& t : tower->m_pTurrets)
            if (t) {
                t->Recycle();
                t = nullptr;
            }
        tower->m_freeTurretSlots = 4;
        for (int& n : Human(1)->m_buildingCounts)
            n = 0;
        for (int kind : c.attackerKinds)
            Human(1)->m_buildingCounts[kind] = 1;
        // Says whose buildings are looked at; it must name the player whose counts were just
        // filled in.
        ai->m_nLastAttackerTeam = 1;
        S.m_enablePatriotSites = c.patriots;
        std::vector<WorldObject*> old;
        // One turret per quarter, at 128 and then 640, which leaves the last quarter free for the
        // one under test.
        int heading = 128;
        for (uint8_t type : c.onTower) {
            old.push_back(Attached(type, heading));
            heading += 512;
        }
        gRandomIndex = 0;
        // Where a draw decides the type it is the first one. The values after it are fixed at 0.5
        // so that the rest of the placing is the same in each case.
        NextDraws({c.draw, 0.5f, 0.5f, 0.5f});
        ai->m_nNextTurretTick = 0;
        // The quarter is given as its start and its width, here 1536 to 2048.
        ASSERT_EQ(ai->PlaceTowerTurret(1536, 512, false), 1);
        WorldObject* placed = nullptr;
        // Searched by hand because NewTurret takes an initializer list, which can't be built from
        // a vector.
        for (WorldObject* t : tower->m_pTurrets)
            if (t && std::find(old.begin(), old.end(), t) == old.end())
                placed = t;
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->m_type, c.type);
    }
    // With patriot sites off the Imperium never raises one.
    S.m_enablePatriotSites = 0;
    Human(1)->m_buildingCounts[kKindBmsLauncher] = 1;
    // Spread over the whole range of the draw, so that type 28 can't hide behind one lucky value.
    for (float draw : {0.0f, 0.25f, 0.5f, 0.75f, 0.99f}) {
        for (WorldObject*& t : tower->m_pTurrets)
            if (t) {
                t->Recycle();
                t = nullptr;
            }
        tower->m_freeTurretSlots = 4;
        NextDraws({draw, 0.5f});
        ASSERT_EQ(ai->PlaceTowerTurret(0, 512, false), 1);
        // The tower was emptied above, so with no old turrets to name the first one found is the
        // one just placed.
        EXPECT_NE(NewTurret({})->m_type, 28);
    }
    // Short of money.
    imperium()->m_money = 10;
    EXPECT_EQ(ai->PlaceTowerTurret(0, 512, true), -1);
}

TEST_F(CallInTest, RouteOrdersFollowTheCellsOrOnlyTheLastInANetworkGame)
{
    Unit* head = AiUnit(kTypeSwarmLightTank);
    Unit* follower = AiUnit(kTypeSwarmLightTank);
    head->Reset();
    follower->Reset();
    // Linked after both units are reset, so that the follower stands behind the head when the
    // orders are given, whatever a reset does to links.
    head->m_pRearLink = follower;
    Route route;
    // Forty cells in a row along x, from 10 to 49, all at z 20. An order's position is the cell
    // number times 1024.
    for (int i = 0; i < 40; ++i)
        route.AppendCell(uint8_t(10 + i), uint8_t(20), 1.0f, 0);
    route.m_first->m_readIndex = 7;   // a walk half done elsewhere does not matter

    // Collects the move orders from the top of the stack down, so the first entry is the order
    // given last. Orders of other kinds are passed over.
    auto orders = [](Unit* u) {
        std::vector<std::pair<float, float>> out;
        for (Order* o = u->m_pOrders; o; o = o->Next())
            if (o->m_kind == kOrderMoveTo)
                out.emplace_back(o->m_position.x, o->m_position.z);
        return out;
    };
    ai->GiveRouteOrders(head, 2, &route, false);
    std::vector<std::pair<float, float>> given = orders(head);
    // Cells 10 to 48 make 39 moves. An ASSERT, because the front and back of the list are read
    // next.
    ASSERT_EQ(given.size(), 39u);
    std::vector<float> xs;
    for (auto& p : given)
        xs.push_back(p.first);
    // Every cell but the last, in route order: the last given is on top.
    EXPECT_EQ(given.front().first, 48.0f * 1024.0f);
    EXPECT_EQ(given.back().first, 10.0f * 1024.0f);
    EXPECT_EQ(given.front().second, 20.0f * 1024.0f);
    EXPECT_TRUE(orders(follower).empty());

    // In a network game the whole route shrinks to a single move to its last cell, 49, the very
    // one left out before. The last argument now also hands that move to the follower.
    gIsMultiplayer = 1;
    head->Reset();
    head->m_pRearLink = follower;
    ai->GiveRouteOrders(head, 2, &route, true);
    EXPECT_EQ(orders(head), (std::vector<std::pair<float, float>>{{49.0f * 1024.0f, 20.0f * 1024.0f}}));
    EXPECT_EQ(orders(follower), (std::vector<std::pair<float, float>>{{49.0f * 1024.0f, 20.0f * 1024.0f}}));
}

TEST_F(CallInTest, AttacksOnItsCitadelsCountByTheAttackersKindAndTeam)
{
    CitadelSite* held = Claim(imperium(), 1, false);
    RaiseTower(held, 0);
    CitadelSite* towerless = Claim(imperium(), 2, false);
    ai->AssessSites(1);
    CitadelSite* theirs = Claim(Human(3), 3, false);

    auto* tank = static_cast<Unit*>(Spawn(Human(1), 23, Vec3{50000.0f, 0.0f, 50000.0f}));
    WraithUnit* wraith1 = GiveWraith(Human(2), 100);
    WorldObject* wreck = Spawn(Human(1), 66, Vec3{51000.0f, 0.0f, 50000.0f}, 0);
    // A shell is no unit, so the kind of attack comes from its shooter. The pointer counts only
    // while the shooter's GUID still equals the one noted in the shell.
    Projectile shell;
    shell.m_flags |= kObjectDamaging;
    shell.m_guid = 0x80000001u;
    shell.m_pShooter = tank;
    shell.m_shooterGuid = tank->m_guid;
    Projectile orphan;
    orphan.m_flags |= kObjectDamaging;
    orphan.m_guid = 0x80000001u;
    orphan.m_pShooter = tank;
    // The pointer still leads to a live tank but the GUIDs differ, so no kind is counted. The team
    // is still known without the shooter.
    orphan.m_shooterGuid = tank->m_guid + 64;   // its shooter gone, the object taken again
    Explosion blast;
    blast.m_guid = 0x80000002u;
    // A blast has no shooter to ask: its source type gives the kind of attack, and its GUID is the
    // only field set here that can give team 2.
    blast.m_sourceType = 25;
    Explosion wreckBlast;
    wreckBlast.m_guid = 0x80000002u;
    wreckBlast.m_sourceType = 66;
    // The table is flat, with one row of kPlayerSlots entries per player: this is the Imperium's
    // row, slot 4.
    gAlliances[kImperiumSlot * kPlayerSlots + 4] = 1;
    auto* allyTank = static_cast<Unit*>(Spawn(Human(4), 23, Vec3{52000.0f, 0.0f, 50000.0f}));
    auto* imperialTank = static_cast<Unit*>(Spawn(imperium(), 50, Vec3{53000.0f, 0.0f, 50000.0f}));

    struct Case {
        const char* what;
        CitadelSite* site;
        WorldObject* attacker;
        int kind, team;     // the count that rises, -1 none
        bool attackTick;    // the site's attack tick moves
        int lastTeam;       // the last attacker's team afterwards
    };
    // The order of the cases matters, because the last attacker's team carries over: the ally, the
    // Imperium's own tank and the attack on another side's citadel all leave the 1 set by the case
    // before them.
    const Case cases[] = {
        {"a tank's shell: a tank attack of its team", held, &shell, kAttackByTank, 1, true, 1},
        {"a shell whose shooter is gone", held, &orphan, -1, 1, true, 1},
        {"a Wraith", held, wraith1, kAttackByWraith, 2, true, 2},
        {"a bomber's blast", held, &blast, kAttackByBomber, 2, true, 2},
        {"wreckage counts nothing", held, wreck, -1, 1, true, 1},
        {"a blast of wreckage counts nothing", held, &wreckBlast, -1, 2, true, 2},
        {"the tank itself, at a towerless site: no attack tick", towerless, tank, kAttackByTank, 1, false, 1},
        {"an ally counts nothing", held, allyTank, -1, 4, false, 1},
        {"its own side counts nothing", held, imperialTank, -1, 8, false, 1},
        {"another side's citadel", theirs, tank, -1, 1, false, 1},
    };
    int32_t tick = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t before[kAiAttackKinds][8];
        // A copy of the whole table, so that the check covers every kind and team and would also
        // catch a count that rose in the wrong place.
        memcpy(before, ai->m_nAttackStats, sizeof before);
        int32_t siteTickBefore = ai->m_pSiteAttackTick[c.site->m_id];
        gGameTick = ++tick;
        ai->RecordAttack(c.site, c.attacker);
        for (int k = 0; k < kAiAttackKinds; ++k)
            for (int t = 0; t < 8; ++t)
                EXPECT_EQ(ai->m_nAttackStats[k][t], before[k][t] + (k == c.kind && t == c.team)) << k << " " << t;
        EXPECT_EQ(ai->m_pSiteAttackTick[c.site->m_id], c.attackTick ? tick : siteTickBefore);
        EXPECT_EQ(ai->m_nLastAttackerTeam, c.lastTeam);
    }
    // The cases run at ticks 101 to 110. The sixth is the last against the site with a tower; the
    // towerless site at 107 counts an attack but does not move this tick.
    EXPECT_EQ(ai->m_nLastAttackTick, 106);   // the last attack while a tower stood

    // Tower fire of the Imperium's tower moves its site's change tick; another GUID does nothing.
    gGameTick = 900;
    ai->NoteTurretActivity(held->m_pPadUpgrades[0]->m_pStructure->m_guid);
    EXPECT_EQ(ai->m_pSiteChangeTick[1], 900);
    gGameTick = 950;
    ai->NoteTurretActivity(tank->m_guid);
    EXPECT_EQ(ai->m_pSiteChangeTick[1], 900);
    EXPECT_EQ(ai->m_pSiteChangeTick[2], 0);
}

TEST_F(CallInTest, TheNearestLauncherIsFoundOnTheSitesWithBuildings)
{
    CitadelSite* a = Claim(imperium(), 0, true);
    CitadelSite* b = Claim(imperium(), 2, true);
    CitadelSite* c = Claim(imperium(), 3, true);
    PutOnPad(a, 1, 47, kKindBmsLauncher);
    PutOnPad(b, 1, 36, kKindInfantryUpgrade);
    TestUpgrade* onB = PutOnPad(b, 2, 47, kKindBmsLauncher);
    // A site with its launcher as its only building counts too little to be searched.
    TestUpgrade* lone = PutOnPad(c, 1, 47, kKindBmsLauncher);
    // Lowers the count so that it no longer matches the launcher on the pad. Site 0 also has a
    // single launcher but keeps its count, and is searched.
    --c->m_occupiedCount;
    ai->AssessSites(1);
    // Asked from the middle of site 3, where the uncounted launcher stands, so getting the one at
    // site 2 shows that site 3 was skipped and not merely further away.
    EXPECT_EQ(ai->FindNearestUpgrade(sites[3].GetCentre(), kKindBmsLauncher), onB);
    EXPECT_EQ(ai->FindNearestUpgrade(sites[0].GetCentre(), kKindBmsLauncher), a->m_pPadUpgrades[1]);
    EXPECT_NE(ai->FindNearestUpgrade(sites[3].GetCentre(), kKindBmsLauncher), lone);
    EXPECT_EQ(ai->FindNearestUpgrade(sites[0].GetCentre(), kKindEnergy), nullptr);
}

TEST_F(CallInTest, AGroupsSlotFollowsItsFirstUnitAndEmptiesWithTheLast)
{
    Unit* head = AiUnit(kTypeSoldier);
    Unit* second = AiUnit(kTypeSoldier, head);
    Unit* third = AiUnit(kTypeSoldier, second);
    // The AI itself is the front link of a group's first unit. That is how it gets word when this
    // unit goes, while the units behind are linked to each other.
    head->m_pFrontLink = ai;
    second->m_pFrontLink = head;
    third->m_pFrontLink = second;
    ai->m_pSiteUnits[2][5] = head;
    ai->m_pSiteSlotBusy[2][5] = 1;
    Unit* hunter = AiUnit(kTypeSwarmLightTank);
    Unit* hunterTwo = AiUnit(kTypeSwarmLightTank, hunter);
    hunter->m_pFrontLink = ai;
    hunterTwo->m_pFrontLink = hunter;
    ai->m_pHuntUnits[1][3] = hunter;

    head->UnlinkNeighbours();   // the head dies
    // The slot passes to the next unit, which now has the AI as its front link, and the busy flag
    // stays because the group's errand goes on.
    EXPECT_EQ(ai->m_pSiteUnits[2][5], second);
    EXPECT_EQ(second->m_pFrontLink, ai);
    EXPECT_EQ(ai->m_pSiteSlotBusy[2][5], 1);
    // The errand ends: the flag clears; the group stays.
    ai->FollowerIdle(second);
    EXPECT_EQ(ai->m_pSiteSlotBusy[2][5], 0);
    // Set again so that the last unlink has a flag to clear; otherwise the 0 at the end would
    // prove nothing.
    ai->m_pSiteSlotBusy[2][5] = 1;
    second->UnlinkNeighbours();
    EXPECT_EQ(ai->m_pSiteUnits[2][5], third);
    third->UnlinkNeighbours();
    EXPECT_EQ(ai->m_pSiteUnits[2][5], nullptr);
    EXPECT_EQ(ai->m_pSiteSlotBusy[2][5], 0);

    // A unit put behind a hunt group's head takes the head's slot.
    Unit* newcomer = AiUnit(kTypeSwarmLightTank);
    // The head's rear link has to be set before the notice: the AI recognises the slot by the unit
    // whose rear link is the newcomer.
    hunter->m_pRearLink = newcomer;
    ai->SetRearLink(newcomer);
    EXPECT_EQ(ai->m_pHuntUnits[1][3], newcomer);
    ai->SetRearLink(hunterTwo);   // nobody's rear link any more: nothing
    EXPECT_EQ(ai->m_pHuntUnits[1][3], newcomer);
    // The newcomer has no unit behind it to take over, so the slot is left empty.
    ai->ForgetLink(newcomer);
    EXPECT_EQ(ai->m_pHuntUnits[1][3], nullptr);
}

}  // namespace
