// The flame gun: its tables and flame shapes, the jet's links (the chain at the Wraith, the
// target spread by a touch, the newest link surviving its touch, a dead target dropped from
// the whole chain, the end of a link taking the older part along, the jet's sound), and the
// missing flame bitmap.
#include "units/fieldworld.h"

#include "mission/missionloop.h"
#include "render/terrainheight.h"
#include "weapons/flamegun.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <vector>

namespace {

TEST(FlameTables, DirectionsTurnFromUpTowardMinusXAndCellsStepAcrossTheTexture)
{
    InitFlameTables();
    const float r = std::sqrt(0.5f);
    const Vec3 expected[8] = {{0, 1, 0}, {-r, r, 0}, {-1, 0, 0}, {-r, -r, 0}, {0, -1, 0}, {r, -r, 0}, {1, 0, 0}, {r, r, 0}};
    for (int d = 0; d < 8; ++d) {
        EXPECT_NEAR(gFlameDirections[d].x, expected[d].x, 1e-6f) << d;
        EXPECT_NEAR(gFlameDirections[d].y, expected[d].y, 1e-6f) << d;
        EXPECT_EQ(gFlameDirections[d].z, 0.0f) << d;
    }
    EXPECT_EQ(gFlameTextureCells[0][0], 0.5f);
    EXPECT_EQ(gFlameTextureCells[0][1], 0.5f);
    EXPECT_EQ(gFlameTextureCells[7 + 8 * 5][0], 7 * 12.5f + 0.5f);
    EXPECT_EQ(gFlameTextureCells[7 + 8 * 5][1], 5 * 7.875f + 0.5f);
}

class FlameTest : public FieldWorld {
protected:
    void SetUp() override
    {
        // Made at game start, before any flame.
        InitFlameTables();
        FieldWorld::SetUp();
        TanksNear(true);
        m_record.m_projectileType = kTypeFlameGunShot;
        m_record.m_speed = 40.0f;
        m_record.m_life = 20;
        m_record.m_damage = 5;
        m_record.m_ammunition = -1;
        m_wraith = GiveWraith(0, 60000.0f, 60000.0f);
        ASSERT_NE(m_wraith, nullptr);
    }

    // A link fired for the Wraith at the point, heading along +z.
    FlameGunShot* Fire(Vec3 at)
    {
        auto* link = static_cast<FlameGunShot*>(static_cast<WorldObject*>(TakeObject(kTypeFlameGunShot, 0)));
        EXPECT_NE(link, nullptr);
        if (!link)
            return nullptr;
        link->Fire(Human(0)->NewLocalGuid(), at, 0, 0, 0, &m_record, m_wraith);
        Human(0)->AddObject(link);
        return link;
    }
    // A jet of n links, the oldest farthest out along +z.
    std::vector<FlameGunShot*> Jet(int n, float height = 300.0f)
    {
        std::vector<FlameGunShot*> links;
        for (int i = 0; i < n; ++i)
            links.push_back(Fire(Vec3{60000.0f, height, 60000.0f + 200.0f + 100.0f * float(n - i)}));
        return links;
    }
    static bool Live(const FlameGunShot* link, uint32_t guid) { return link->m_guid == guid && guid != 0; }

    WeaponRecord m_record{};
    WraithUnit* m_wraith = nullptr;
};

TEST_F(FlameTest, AFlameIsThirtySixTrianglesNarrowAtTheNearEndWiderOnAClone)
{
    auto* link = static_cast<FlameGunShot*>(static_cast<WorldObject*>(TakeObject(kTypeFlameGunShot, 0)));
    ASSERT_NE(link, nullptr);
    auto* prototype = static_cast<FlameGunShot*>(static_cast<WorldObject*>(gObjectTypes[17].prototypes[0]));
    ASSERT_NE(prototype, nullptr);
    auto* protoArt = dynamic_cast<FlameArt*>(prototype->m_pModel);
    auto* cloneArt = dynamic_cast<FlameArt*>(link->m_pModel);
    ASSERT_NE(protoArt, nullptr);
    ASSERT_NE(cloneArt, nullptr);
    EXPECT_NE(protoArt, cloneArt);
    EXPECT_EQ(cloneArt->m_pTexture, protoArt->m_pTexture);
    ASSERT_NE(protoArt->m_pTexture, nullptr);
    // Every corner lies on a row a of the flame (z = a - 0.5) within the width the row allows,
    // on the texture cell of its row; the clone's rows widen by 0.75 a, the prototype's by 0.5 a.
    struct Case {
        const FlameArt* art;
        float widening;
    };
    for (const Case& c : {Case{protoArt, 0.5f}, Case{cloneArt, 0.75f}}) {
        float widest = 0.0f;
        for (int i = 0; i < kFlameVertices; ++i) {
            const float x = c.art->m_vertices[i * 3], y = c.art->m_vertices[i * 3 + 1], z = c.art->m_vertices[i * 3 + 2];
            const float a = z + 0.5f;
            const int row = int(std::lround(a / 0.14285715f));
            ASSERT_GE(row, 0);
            ASSERT_LE(row, 7);
            EXPECT_NEAR(a, row * 0.14285715f, 1e-5f);
            const float across = std::sqrt(x * x + y * y);
            EXPECT_LE(across, 0.25f + c.widening * a + 1e-5f);
            widest = std::max(widest, across);
            EXPECT_EQ(c.art->m_baseV[i], gFlameTextureCells[8 * row][1]);
        }
        EXPECT_GT(widest, 0.25f) << "the far rows are wider than the nearest can be";
    }
    link->Recycle();
}

TEST_F(FlameTest, LinksChainFromTheWraithOutwardAndTheJetSoundStartsOnce)
{
    std::vector<FlameGunShot*> jet = Jet(3);
    EXPECT_EQ(m_wraith->m_pActiveFlame, jet[2]);
    EXPECT_EQ(jet[2]->m_pNewer, m_wraith);
    EXPECT_EQ(jet[2]->m_pOlder, jet[1]);
    EXPECT_EQ(jet[1]->m_pNewer, jet[2]);
    EXPECT_EQ(jet[1]->m_pOlder, jet[0]);
    EXPECT_EQ(jet[0]->m_pNewer, jet[1]);
    EXPECT_EQ(jet[0]->m_pOlder, nullptr);
    EXPECT_EQ(m_sounds.Count(kFlameJetSound), 1u);
    EXPECT_GE(FlameJetVoice(), 0);
    // A link's two spheres sit half its radius behind and ahead of it.
    for (FlameGunShot* link : jet) {
        EXPECT_GE(link->m_radius, 16.0f);
        EXPECT_LT(link->m_radius, 30.0f);
        ASSERT_EQ(link->m_sphereCount, 2);
        EXPECT_EQ(link->m_pSpheres[0].centre.z, -link->m_pSpheres[1].centre.z);
    }
    // The newest link carries the chain's target on; the first link after the Wraith let go
    // starts a new jet.
    jet[2]->m_pTarget = m_wraith;
    jet[2]->m_targetGuid = m_wraith->m_guid;
    FlameGunShot* next = Fire(Vec3{60000.0f, 300.0f, 60250.0f});
    EXPECT_EQ(next->m_pOlder, jet[2]);
    EXPECT_EQ(next->m_pTarget, m_wraith);
    m_wraith->m_pActiveFlame = nullptr;
    FlameGunShot* fresh = Fire(Vec3{60000.0f, 300.0f, 60250.0f});
    EXPECT_EQ(fresh->m_pOlder, nullptr);
    EXPECT_EQ(fresh->m_pTarget, nullptr);
}

TEST_F(FlameTest, ATouchTurnsTheNewerPartOfTheJetOntoWhatBurnsAndEndsTheOlderPart)
{
    std::vector<FlameGunShot*> jet = Jet(4);
    std::vector<uint32_t> guids;
    for (FlameGunShot* l : jet)
        guids.push_back(l->m_guid);
    // A tank off to the side of the jet, touched by its second-oldest link.
    TankUnit* tank = PlaceTank(8, kTypeHeavyTank, 60500.0f, 60000.0f);
    tank->m_hitPoints = 100000;
    jet[1]->TakeDamage(tank, 0.0f, 0.0f, 0.0f, &tank->m_position);
    EXPECT_FALSE(Live(jet[1], guids[1])) << "the touching link ends";
    EXPECT_FALSE(Live(jet[0], guids[0])) << "and the older part with it";
    EXPECT_EQ(jet[2]->m_pOlder, tank) << "the jet now ends at the tank";
    for (int i : {2, 3}) {
        EXPECT_EQ(jet[i]->m_pTarget, tank) << i;
        EXPECT_EQ(jet[i]->m_targetGuid, tank->m_guid) << i;
    }
    // From now on the rest of the jet bends toward the tank.
    const Vec3 before = jet[2]->m_position;
    RunTick();
    ASSERT_TRUE(Live(jet[2], guids[2]));
    Vec3 toTank = {tank->m_position.x - before.x, 0.0f, tank->m_position.z - before.z};
    NormalizeVector(&toTank);
    Vec3 step = {jet[2]->m_position.x - before.x, 0.0f, jet[2]->m_position.z - before.z};
    NormalizeVector(&step);
    EXPECT_GT(step.x * toTank.x + step.z * toTank.z, 0.99f);
    EXPECT_EQ(jet[2]->m_heading, uint16_t(Atan2Angle(jet[2]->m_direction.x, jet[2]->m_direction.z) & kAngleMask));
    EXPECT_GE(jet[2]->m_position.y, GetTerrainHeight(jet[2]->m_position.x, jet[2]->m_position.z) + 80.0f);
}

TEST_F(FlameTest, TheNewestLinkAtTheGunDetonatesAndGoesOn)
{
    std::vector<FlameGunShot*> jet = Jet(2);
    const uint32_t guid = jet[1]->m_guid;
    TankUnit* tank = PlaceTank(8, kTypeHeavyTank, 60500.0f, 60000.0f);
    tank->m_hitPoints = 100000;
    jet[1]->TakeDamage(tank, 0.0f, 0.0f, 0.0f, &tank->m_position);
    EXPECT_TRUE(Live(jet[1], guid));
    EXPECT_EQ(jet[1]->m_pTarget, tank);
    EXPECT_EQ(m_wraith->m_pActiveFlame, jet[1]);
    // A touch by something without hit points or a GUID does nothing.
    WorldObject ghost;
    ghost.m_hitPoints = 0;
    ghost.m_guid = 5;
    jet[0]->TakeDamage(&ghost, 0.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(jet[0]->m_pTarget, nullptr);
    EXPECT_EQ(jet[1]->m_pOlder, jet[0]);
}

TEST_F(FlameTest, ADeadTargetIsDroppedFromTheWholeChainAtOnce)
{
    std::vector<FlameGunShot*> jet = Jet(4);
    TankUnit* tank = PlaceTank(8, kTypeHeavyTank, 60500.0f, 60000.0f);
    tank->m_hitPoints = 100000;
    // The oldest link touches: the three newer ones burn toward the tank, the jet ends there.
    jet[0]->TakeDamage(tank, 0.0f, 0.0f, 0.0f, &tank->m_position);
    ASSERT_EQ(jet[1]->m_pOlder, tank);
    // The tank goes: its GUID changes.
    tank->m_guid = 0;
    jet[2]->HandleUniverseTick();
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(jet[i]->m_pTarget, nullptr) << i;
        EXPECT_EQ(jet[i]->m_targetGuid, 0u) << i;
    }
    EXPECT_EQ(jet[1]->m_pOlder, nullptr) << "the jet no longer ends at the tank";
}

TEST_F(FlameTest, ALinkThatEndsTakesEveryOlderLinkAndTheLastOneStopsTheSound)
{
    std::vector<FlameGunShot*> jet = Jet(3);
    std::vector<uint32_t> guids;
    for (FlameGunShot* l : jet)
        guids.push_back(l->m_guid);
    // The middle link leaves the world: the oldest goes with it, the newest forgets it.
    jet[1]->m_position.x = -10.0f;
    jet[1]->m_direction = {-1.0f, 0.0f, 0.0f};
    jet[1]->Move();
    EXPECT_FALSE(Live(jet[1], guids[1]));
    EXPECT_FALSE(Live(jet[0], guids[0]));
    ASSERT_TRUE(Live(jet[2], guids[2]));
    EXPECT_EQ(jet[2]->m_pOlder, nullptr);
    EXPECT_GE(FlameJetVoice(), 0);
    // The newest burns out after its life: the Wraith's jet is gone and the sound stops.
    for (int t = 0; t <= m_record.m_life + 1 && Live(jet[2], guids[2]); ++t)
        RunTick();
    EXPECT_FALSE(Live(jet[2], guids[2]));
    EXPECT_EQ(m_wraith->m_pActiveFlame, nullptr);
    EXPECT_EQ(FlameJetVoice(), -1);
}

TEST(FlameArtFiles, AMissingFlameBitmapEndsTheProgramNamingIt)
{
    TempDir dir;
    BuildObjectTypeTable();
    InitFlameTables();
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EXIT(MakePrototype(kTypeFlameGunShot, 0), testing::ExitedWithCode(kExitFlameBitmap & 0xFF),
                "Error loading bitmap bitmaps.flame\\.bmp in function FlameArt::FlameArt");
    EXPECT_EQ(chdir(old), 0);
}

}  // namespace
