// The demo's map read with the demo's prototypes: every object row's object stands on the
// ground at its position, the citadel sites have their pads at terrain height, the Wraiths
// stand at the human starts armed from the demo model, and the map offers two human start
// slots.
#include "mission/mapfixture.h"

#include "player/wraith.h"
#include "units/citadel.h"
#include "weapons/weapon.h"
#include "units/upgrade.h"
#include "world/paths/localpath.h"
#include "world/objects/typecodes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The kind of the controller on a site's pad, 0 for an empty pad.
int KindOnPad(int site, int pad)
{
    const Upgrade* u = gCitadelSites[site]->m_pPadUpgrades[pad];
    return u ? u->GetKind() : 0;
}

class DemoMapTest : public MapReaderWorld {
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        Enter(TESSAROK_DEMO_DIR, "demo.slk", {0, 1, 8});
        gUseTerrainPaks = 1;   // the demo's packs; nothing is written into the demo folder
    }
};

TEST_F(DemoMapTest, ObjectsStandOnTheGroundSitesOnTheirPadsAndWraithsAtTheStarts)
{
    EXPECT_EQ(CountMapStartSlots("demo.slk"), 2);
    ASSERT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(gUseTerrainPaks, 1);   // its packs fit its tiles

    // The rows as the file gives them.
    FILE* file = fopen("grids/demo.slk", "rb");
    ASSERT_NE(file, nullptr);
    MapHeader header;
    MapRecords records;
    ASSERT_EQ(ParseMapHeader(file, &header), 1);
    ASSERT_EQ(fseek(file, header.slotsOffset, SEEK_SET), 0);
    ASSERT_EQ(ParseMapSections(file, header, &records), 1);
    fclose(file);

    std::vector<std::pair<WorldObject*, int>> objects = Objects();
    ASSERT_EQ(int(objects.size()), records.objects.count);
    int trees = 0, tanks = 0, buildings = 0;
    for (int i = 0; i < records.objects.count; ++i) {
        const MapObjectRow& row = records.objects.items[i];
        WorldObject* o = ObjectAt(row.x, row.z);
        ASSERT_NE(o, nullptr) << "row " << i;
        float ground = GetTerrainHeight(o->m_position.x, o->m_position.z);
        if (row.typeIndex == 165) {
            ++trees;
            EXPECT_EQ(o->m_type, 108);
            EXPECT_EQ(o->OwnerSlot(), 8);   // the last slot in play
            // On the lowest ground under its footprint, by its half height.
            Vec3 lowest = o->m_position;
            o->LowestGroundUnder(&lowest, o->m_heading);
            EXPECT_FLOAT_EQ(o->m_position.y, lowest.y) << "tree " << i;
            EXPECT_LE(o->m_position.y, ground + o->m_halfSize.y) << "tree " << i;
        } else {
            tanks += row.typeIndex == 33;
            buildings += row.typeIndex == 210;
            EXPECT_EQ(o->m_type, row.typeIndex == 33 ? 23 : 80);
            EXPECT_EQ(o->OwnerSlot(), 8);
            // A tank by its half height over the ground; a building on the lowest ground
            // under its footprint.
            if (o->m_type == kTypeHeavyTank)
                EXPECT_FLOAT_EQ(o->m_position.y, ground + o->m_halfSize.y) << "row " << i;
            else
                EXPECT_LE(o->m_position.y, ground + o->m_halfSize.y) << "row " << i;
        }
    }
    EXPECT_GT(trees, 100);
    EXPECT_GE(tanks, 6);
    EXPECT_GE(buildings, 3);
    // The Imperium's column follows its leader.
    NamedObjectRef* second = FindNamedObjectRef("imp_col_2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<Unit*>(second->object)->m_pFrontLink, FindNamedObjectRef("imp_col_1")->object);

    ASSERT_EQ(gCitadelSiteCount, 4);
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        const CitadelSite* site = gCitadelSites[i];
        ASSERT_EQ(site->m_padCount, 4) << "site " << i;
        for (int pad = 0; pad < site->m_padCount; ++pad) {
            const Vec3& p = site->m_padPoints[pad];
            EXPECT_FLOAT_EQ(p.y, GetTerrainHeight(p.x, p.z)) << "site " << i << " pad " << pad;
            EXPECT_TRUE(p.x >= site->m_claimLowerX && p.x <= site->m_claimUpperX) << "site " << i;
        }
    }
    EXPECT_EQ(gCitadelSites[0]->m_owner, gPlayers[0]);
    EXPECT_EQ(KindOnPad(0, 1), 11);
    EXPECT_EQ(gCitadelSites[1]->m_owner, gPlayers[8]);
    EXPECT_EQ(KindOnPad(1, 1), 2);
    EXPECT_EQ(KindOnPad(1, 2), 0);   // a light tank building stays off the Imperium's site
    EXPECT_EQ(gCitadelSites[2]->m_owner, nullptr);
    EXPECT_EQ(gCitadelSites[3]->m_claimValue, 5000);

    for (int slot : {0, 1}) {
        WraithUnit* wraith = static_cast<HumanPlayer*>(gPlayers[slot])->m_pWraith;
        ASSERT_NE(wraith, nullptr) << slot;
        EXPECT_FLOAT_EQ(wraith->m_position.x, records.starts[slot + 1].x * 512.0f);
        EXPECT_FLOAT_EQ(wraith->m_position.z, records.starts[slot + 1].z * 512.0f);
        EXPECT_FLOAT_EQ(gHumanStarts[slot].x, wraith->m_position.x);
    }
    EXPECT_FLOAT_EQ(gImperiumStart.x, records.starts[0].x * 512.0f);
    EXPECT_GT(records.paths.count, 0);
}

// The landscape players drive over: no step at the world's seam, slopes mostly walkable, a
// river of deep ground and a lake that refuses placement, sunk by the depth grid.
TEST_F(DemoMapTest, TheLandscapeWrapsWithoutAStepAndIsMostlyWalkable)
{
    ASSERT_EQ(LoadMapFile(), 1);
    int steepest = 0, seam = 0, river = 0, lake = 0, blocked = 0;
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x) {
            const TerrainCell& cell = TerrainCellAt(x, z);
            int across = std::abs(cell.height - TerrainCellAt(x + 1, z).height);
            int along = std::abs(cell.height - TerrainCellAt(x, z + 1).height);
            // Column 255 meets column 0 and row 255 row 0.
            if (x == 255)
                seam = std::max(seam, across);
            else
                steepest = std::max(steepest, across);
            if (z == 255)
                seam = std::max(seam, along);
            else
                steepest = std::max(steepest, along);
            river += (cell.flags & kTerrainDeep) != 0;
            lake += (cell.flags & kTerrainBlocked) != 0;
            // Cells the local pathfinder bars for their slope alone (the map's border aside).
            blocked += x > 0 && z > 0 && x < 255 && z < 255 && !(cell.flags & kTerrainImpassable) &&
                       IsObstacleCell(x, z);
        }
    // Nothing at the seam steeper than elsewhere, and nothing a tank cannot climb.
    EXPECT_LE(seam, steepest);
    EXPECT_LT(float(seam), gMaxStraightRise);
    EXPECT_GT(river, 500);
    EXPECT_GT(lake, 50);
    EXPECT_LT(blocked, kTerrainCellCount / 50);
    // The deepest water is well below the shore.
    float deepest = 0.0f;
    for (float x = 0.0f; x < 131072.0f; x += 256.0f)
        deepest = std::min(deepest, GetDepthAt(x, 100 * 512.0f));
    EXPECT_LT(deepest, -30.0f);
}

}  // namespace

// The demo's Wraith armed from the demo model: the cannon fires from its first two points,
// the missiles from the next two, and the twin cannon sits beside the first pair.
TEST_F(DemoMapTest, TheDemoWraithIsArmedFromItsModelsMuzzlePoints)
{
    ASSERT_EQ(LoadMapFile(), 1);
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    WraithUnit* wraith = human->m_pWraith;
    ASSERT_NE(wraith, nullptr);
    const Vec3* points = gObjectTypes[kTypeWraith].pointLists[0];
    ASSERT_EQ(gObjectTypes[kTypeWraith].pointCounts[0], 4);
    struct Case {
        int type;
        int first, second;
    };
    for (Case c : {Case{0, 0, 1}, Case{1, 2, 3}}) {
        auto* gun = static_cast<Gun*>(wraith->m_pWeapons[c.type]);
        ASSERT_NE(gun, nullptr) << c.type;
        EXPECT_FLOAT_EQ(gun->m_muzzle1.x, points[c.first].x) << c.type;
        EXPECT_FLOAT_EQ(gun->m_muzzle1.z, points[c.first].z) << c.type;
        EXPECT_FLOAT_EQ(gun->m_muzzle2.x, points[c.second].x) << c.type;
        EXPECT_FLOAT_EQ(gun->m_muzzle2.y, points[c.second].y) << c.type;
    }
    auto* twin = static_cast<Gun*>(wraith->m_pTwinCannon);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->m_twoMuzzles, 1);
    EXPECT_NE(twin->m_muzzle1.x, twin->m_muzzle2.x);
}
