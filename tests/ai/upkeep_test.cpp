// The Imperium AI's upkeep and development choices: the mines laid round its sites row by
// row, the measured effect of an attack, the first missing base upgrade, the booster choice
// and the safety of a citadel.
#include "callin_fixture.h"

#include "weapons/mines.h"
#include "world/objects/proximity.h"
#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class UpkeepTest : public CallInWorld {
protected:
    void SetUp() override
    {
        CallInWorld::SetUp();
        MakeEmptyMineMasks();
        PrototypeOf(kTypeMine, 0);
        record.m_damage = 25;
        delete ai->m_pMineWeapon;
        ai->m_pMineWeapon = new DropLauncher(ai, &record, 87, Vec3{0.0f, 0.0f, 0.0f}, nullptr);
    }

    // Where a mask cell of a site puts its mine.
    std::pair<float, float> MinePoint(int site, int column, int row) const
    {
        int cx = ((int((sites[site].m_claimLowerX + sites[site].m_claimUpperX) / 2.0f) >> 9) & 255) * 512;
        int cz = ((int((sites[site].m_claimLowerZ + sites[site].m_claimUpperZ) / 2.0f) >> 9) & 255) * 512;
        int j = (212 * (1 + row * column)) & 511;
        return {float(column * 512 + cx + j - 20480), float(row * 512 + cz + j - 20480)};
    }
    std::set<std::pair<float, float>> Mines()
    {
        std::set<std::pair<float, float>> out;
        for (WorldObject* o : ObjectsOf(imperium(), 16))
            out.emplace(o->m_position.x, o->m_position.z);
        return out;
    }

    WeaponRecord record;
};

TEST_F(UpkeepTest, MinesGoDownARowAtATimeTenAndMoreATickSiteBySite)
{
    // Site 1: row 40 with 20 cells, row 41 with 3; site 0: one cell, marked too.
    for (int c = 20; c < 40; ++c)
        MarkMine(1, c, 40);
    for (int c = 50; c < 53; ++c)
        MarkMine(1, c, 41);
    MarkMine(0, 40, 40);
    ai->m_nMinedSites = 1u << 1;
    // A human tank near one cell of row 40 while it is laid.
    auto [nearX, nearZ] = MinePoint(1, 33, 40);
    const int nearCell = (int(nearZ) >> 12) * 32 + (int(nearX) >> 12);
    gTankProximityGrid[nearCell] = 1;

    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nMiningSite, 1);
    EXPECT_EQ(ai->m_nMiningRow, 41);   // the whole row, past ten
    std::set<std::pair<float, float>> first = Mines();
    gTankProximityGrid[nearCell] = 0;
    // The cells that share the tank's grid cell are passed over with it.
    std::set<std::pair<float, float>> row40;
    for (int c = 20; c < 40; ++c) {
        auto p = MinePoint(1, c, 40);
        if ((int(p.second) >> 12) * 32 + (int(p.first) >> 12) != nearCell)
            row40.insert(p);
    }
    EXPECT_EQ(first, row40);
    EXPECT_GT(first.size(), 10u);

    // Site 0 marked now waits for site 1.
    ai->m_nMinedSites |= 1u;
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nMinedSites, 1u);   // site 1 done
    EXPECT_EQ(ai->m_nMiningSite, -1);
    EXPECT_EQ(Mines().size(), first.size() + 3);
    EXPECT_EQ(Mines().count(MinePoint(1, 33, 40)), 0u);   // skipped for good
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nMinedSites, 0u);
    EXPECT_EQ(Mines().count(MinePoint(0, 40, 40)), 1u);
    for (WorldObject* o : ObjectsOf(imperium(), 16)) {
        auto* mine = static_cast<Mine*>(o);
        EXPECT_EQ(mine->m_pRecord, &record);
        EXPECT_EQ(mine->m_sourceType, 66);
    }

    // A cell whose mine stands already, or off the map, or blocked, gets none.
    const size_t before = Mines().size();
    MarkMine(0, 0, 0);     // off the map to the west
    MarkMine(0, 42, 40);   // free
    auto [bx, bz] = MinePoint(0, 41, 40);
    MarkMine(0, 41, 40);
    gLocalPathfinder.SetBlocked(int(bx) >> 9, int(bz) >> 9, true);
    ai->m_nMinedSites = 1u;
    ai->LaySiteMines();
    EXPECT_EQ(Mines().size(), before + 1);
    EXPECT_EQ(Mines().count(MinePoint(0, 42, 40)), 1u);
    ai->m_nMinedSites = 1u;   // the same cells again: their mines stand already
    ai->LaySiteMines();
    EXPECT_EQ(Mines().size(), before + 1);

    // Without the mine weapon nothing is laid and the site is let go.
    delete ai->m_pMineWeapon;
    ai->m_pMineWeapon = nullptr;
    ai->m_nMinedSites = 1u << 3;
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nMinedSites, 0u);
    EXPECT_EQ(Mines().size(), before + 1);
}

TEST_F(UpkeepTest, TheSiteCursorRunsToTheLastSiteAndStops)
{
    ai->m_nSiteCursor = 2;
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nSiteCursor, 3);
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nSiteCursor, -1);
    ai->LaySiteMines();
    EXPECT_EQ(ai->m_nSiteCursor, -1);
}

TEST_F(UpkeepTest, AnAttacksEffectIsTheShareOfHealthItTook)
{
    SetHumanStat(kTypeSoldierUpgradeBuilding, 0, 1000);
    SetHumanStat(kTypeTankUpgradeBuilding, 0, 1000);
    CitadelSite* theirs = Claim(Human(1), 1, false);
    WorldObject* a = PutOnPad(theirs, 1, 36, kKindInfantryUpgrade)->m_pStructure;
    WorldObject* b = PutOnPad(theirs, 2, 37, kKindTankUpgrade)->m_pStructure;
    a->m_hitPoints = b->m_hitPoints = 1000;
    gGameTick = 500;
    ai->TrackAttackEffect(1, 1);
    EXPECT_EQ(ai->m_pAttackStartHealth[1], 100);
    EXPECT_EQ(ai->m_pAttackStartMax[1], 2000);
    EXPECT_EQ(ai->m_pAttackStartTick[1], 500);
    a->m_hitPoints = 200;
    ai->TrackAttackEffect(1, 1);   // already measuring: nothing
    EXPECT_EQ(ai->m_pAttackStartTick[1], 500);
    ai->TrackAttackEffect(1, 0);
    EXPECT_EQ(ai->m_pAttackEffect[1], 40);
    EXPECT_EQ(ai->m_pAttackStartTick[1], -1);
    // A weaker attack keeps a tenth of the last.
    ai->TrackAttackEffect(1, 1);
    EXPECT_EQ(ai->m_pAttackStartHealth[1], 60);
    b->m_hitPoints = 950;
    ai->TrackAttackEffect(1, 0);
    EXPECT_EQ(ai->m_pAttackEffect[1], 4);

    // Structures without any maximum: 0 percent, never a division by zero.
    SetHumanStat(kTypeSoldierUpgradeBuilding, 0, 0);
    SetHumanStat(kTypeTankUpgradeBuilding, 0, 0);
    ai->TrackAttackEffect(1, 1);
    EXPECT_EQ(ai->m_pAttackStartHealth[1], 0);
    SetHumanStat(kTypeSoldierUpgradeBuilding, 0, 1000);
    ai->TrackAttackEffect(1, 0);
    EXPECT_EQ(ai->m_pAttackEffect[1], 0);

    // An allied owner's or an unowned citadel counts as nothing left.
    gAlliances[kImperiumSlot * kPlayerSlots + 1] = 1;
    ai->TrackAttackEffect(1, 1);
    EXPECT_EQ(ai->m_pAttackStartHealth[1], 0);
    EXPECT_EQ(ai->m_pAttackStartMax[1], 1);
    ai->TrackAttackEffect(1, 0);
    ai->TrackAttackEffect(3, 1);
    EXPECT_EQ(ai->m_pAttackStartMax[3], 1);
}

TEST_F(UpkeepTest, AnAttacksMeasureEndsOnlyMoreThan960TicksAfterItStarted)
{
    SetHumanStat(kTypeSoldierUpgradeBuilding, 0, 1000);
    CitadelSite* theirs = Claim(Human(1), 1, false);
    PutOnPad(theirs, 1, 36, kKindInfantryUpgrade)->m_pStructure->m_hitPoints = 1000;
    gGameTick = 640;
    ai->TrackAttackEffect(1, 1);
    ASSERT_EQ(ai->m_pAttackStartTick[1], 640);
    // The senses look every 32 ticks: at 960 after the start the measure goes on, at 992 it ends.
    gGameTick = 640 + 960;
    ai->Sense();
    EXPECT_EQ(ai->m_pAttackStartTick[1], 640);
    gGameTick = 640 + 992;
    ai->Sense();
    EXPECT_EQ(ai->m_pAttackStartTick[1], -1);
}

TEST_F(UpkeepTest, TheFirstMissingBaseUpgradeTakesEnergyOnlyWhereItCanStand)
{
    struct Case {
        const char* what;
        std::vector<int> built;
        bool tower, room;
        int32_t lode, freePads;
        int missing;
    };
    const Case cases[] = {
        {"nothing built: tank", {}, true, true, 5000, 3, 2},
        {"a tank: energy", {2}, true, true, 5000, 3, 10},
        {"no lode: energy is passed over", {2}, true, true, 0, 3, 4},
        {"no tower: energy is passed over", {2}, false, true, 5000, 3, 4},
        {"pads free elsewhere but not here: passed over", {2}, true, false, 5000, 2, 4},
        {"no pad free anywhere: energy still wanted", {2}, true, false, 5000, 0, 10},
        {"all five: none", {2, 10, 4, 1, 3}, true, true, 5000, 3, 0},
        {"boosters are not base upgrades", {2, 10, 4, 1}, true, true, 5000, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseSite(0);
        for (Upgrade*& u : sites[0].m_pPadUpgrades)
            u = nullptr;
        sites[0].m_occupiedCount = 0;
        CitadelSite* own = Claim(imperium(), 0, c.tower);
        if (!c.room)
            for (int pad = 1; pad < 4; ++pad)
                PutOnPad(own, pad, 36, kKindInfantryUpgrade);
        own->m_claimValue = c.lode;
        for (int32_t& n : imperium()->m_buildingCounts)
            n = 0;
        for (int kind : c.built)
            imperium()->m_buildingCounts[kind] = 1;
        ai->m_nFreePads = c.freePads;
        EXPECT_EQ(ai->FirstMissingUpgrade(), c.missing);
    }
}

TEST_F(UpkeepTest, TheBoosterChoiceSparesTheLevelsBoosterAndFallsBackOnTheLeastBuilt)
{
    CitadelSite* own = Claim(imperium(), 0, true);
    ai->AssessSites(1);
    auto counts = [](std::initializer_list<std::pair<int, int>> built) {
        for (int32_t& n : imperium()->m_buildingCounts)
            n = 0;
        for (auto [kind, n] : built)
            imperium()->m_buildingCounts[kind] = n;
    };
    // Two energy buildings and no launcher: the launcher fits, but booster code 0 is the
    // level's own and never chosen, whatever the draws.
    ai->m_nBoosterType = 0;
    counts({{10, 2}, {2, 1}, {4, 1}, {1, 1}, {3, 1}});
    for (float first : {0.0f, 0.19f, 0.2f, 0.5f, 0.81f, 0.99f})
        for (float second : {0.0f, 0.5f, 0.99f}) {
            NextDraws({first, second});
            EXPECT_NE(ai->ChooseBooster(), 5) << first << " " << second;
        }
    // Another code: the first booster whose prerequisites stand, from the index after the draw.
    ai->m_nBoosterType = 3;
    S.m_boosterType = 3;
    counts({{10, 2}, {2, 2}, {4, 1}, {1, 1}, {3, 1}});
    NextDraws({0.0f});   // i = 0: index 1 (tank) is looked at first
    EXPECT_EQ(ai->ChooseBooster(), kKindTankBooster);
    NextDraws({0.2f});   // i = 1: index 2 (bomber) lacks its second building, ... index 0
    EXPECT_EQ(ai->ChooseBooster(), kKindBmsLauncher);
    // RandomNoBMS draws one more: from index 1 up.
    S.m_boosterType = -3;
    NextDraws({0.99f});   // i = 4: index 0 next
    EXPECT_EQ(ai->ChooseBooster(), kKindBmsLauncher);
    S.m_boosterType = -2;

    // No booster fits: the base kind built least, energy only with room and lode.
    counts({{2, 1}, {4, 1}, {1, 1}, {3, 1}});
    NextDraws({0.0f, 0.0f});
    EXPECT_EQ(ai->ChooseBooster(), 10);
    own->m_claimValue = 0;
    NextDraws({0.0f, 0.0f});
    EXPECT_EQ(ai->ChooseBooster(), 4);
}

TEST_F(UpkeepTest, ACitadelIsSafeOnceItsLastAttackIs640TicksOldOrNoWraithIsNear)
{
    Claim(imperium(), 2, true);
    ai->AssessSites(1);
    HumanPlayer* enemy = Human(1);
    enemy->Activate();
    WraithUnit* w = GiveWraith(enemy, 100);
    w->m_position = sites[2].m_padPoints[0];   // on the tower pad
    wraith->m_position = Vec3{120000.0f, 0.0f, 120000.0f};   // the local player's, far off
    struct Case {
        const char* what;
        int32_t attackTick;
        int32_t tick;
        int32_t wraithHitPoints;
        float wraithOffset;
        bool safe;
    };
    const Case cases[] = {
        {"never attacked", -1, 5000, 100, 0.0f, true},
        {"attacked 640 ticks ago", 4360, 5000, 100, 0.0f, true},
        {"attacked 639 ticks ago, a Wraith on the pad", 4361, 5000, 100, 0.0f, false},
        {"attacked 639 ticks ago, the Wraith 14999 away", 4361, 5000, 100, 14999.0f, false},
        {"attacked 639 ticks ago, the Wraith 15000 away", 4361, 5000, 100, 15000.0f, true},
        {"attacked just now, the Wraith dead", 5000, 5000, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai->m_pSiteAttackTick[2] = c.attackTick;
        gGameTick = c.tick;
        w->m_hitPoints = c.wraithHitPoints;
        w->m_position.x = sites[2].m_padPoints[0].x + c.wraithOffset;
        EXPECT_EQ(ai->IsSiteSafe(2), c.safe);
    }
}

}  // namespace
