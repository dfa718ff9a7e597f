// The mole mine: running along the ground to the end of its life, homing on its owner's
// target, the trigger rules by attacker and shooter, the thrown fall, hiding on water.
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "weaponworld.h"
#include "weapons/molemine.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

// Sends mole mines through simulated ticks in the weapon test world and compares their path,
// target, trigger, fall and visibility with expected values. A test fills m_record first, because
// FireMole hands its address to Fire, then makes a shooter and fires one mole for player 0.
// RunTick moves the world on, and a GUID of zero, or one that differs from the GUID noted at
// launch, tells that the mole is gone. A mole that is still alive at the end is recycled by its
// test.
class MoleTest : public WeaponWorld {
protected:
    MoleMine* FireMole(WorldObject* shooter, Vec3 at = {60000, 0, 60000}, uint16_t heading = 0)
    {
        // The failure is recorded with EXPECT because the ASSERT macros need a function returning
        // void. Callers therefore get null and check it with their own ASSERT_NE.
        auto* mole = static_cast<MoleMine*>(static_cast<WorldObject*>(TakeObject(kTypeMoleMine, 0)));
        EXPECT_NE(mole, nullptr);
        if (!mole)
            return nullptr;
        mole->Fire(gPlayers[0]->NewLocalGuid(), at, heading, 0, 0, &m_record, shooter);
        gPlayers[0]->AddObject(mole);
        return mole;
    }
    // A shooter of the type for the player, not in the grid.
    Dummy* Shooter(uint8_t type, int owner = 0)
    {
        Dummy* d = Target(owner, type, {20000, 300, 20000});
        return d;
    }
    // Tests count blasts exactly, so one left over from an earlier case would be counted again in
    // the next.
    static void ClearBlasts()
    {
        for (WorldObject* blast : OfType(0, kTypeExplosion))
            blast->Recycle();
    }
    WeaponRecord m_record;
};

TEST_F(MoleTest, WithoutATargetItRunsStraightAlongTheGroundAndBlowsUpWhenItsLifeEnds)
{
    SetRecord(m_record, kTypeMoleMine, 40.0f, 20, 30, 40);
    Dummy* wraith = Shooter(kTypeWraith);
    MoleMine* mole = FireMole(wraith);
    ASSERT_NE(mole, nullptr);
    EXPECT_EQ(mole->m_life, 20);   // not doubled without a target
    EXPECT_EQ(mole->m_pTarget, nullptr);
    EXPECT_FALSE(mole->m_flags & kObjectGridLayer1);
    EXPECT_LT(mole->m_startDepth, 0.0f);   // it rises out of the ground
    // For speed 40 the product is about 13.04, and the cast cuts it to 13 heading steps a tick,
    // out of 2048 for a full circle.
    EXPECT_EQ(mole->m_turnRate, int16_t(40.0f * 2048.0f * 0.00015915507752443827f));
    const uint32_t guid = mole->m_guid;
    const int32_t launch = gGameTick;
    for (int t = 0; t < 20 && mole->m_guid == guid; ++t) {
        RunTick();
        if (mole->m_guid != guid)
            break;
        EXPECT_FLOAT_EQ(mole->m_position.y, GetTerrainHeight(mole->m_position.x, mole->m_position.z) + 50.0f);
        EXPECT_FLOAT_EQ(mole->m_position.x, 60000.0f);   // straight on along its heading
        EXPECT_TRUE(OfType(0, kTypeExplosion).empty()) << "tick " << gGameTick - launch;
    }
    EXPECT_EQ(mole->m_startDepth, 0.0f);   // fully out after ten ticks
    // Still running at launch + life - 1; gone in a blast on the next tick.
    EXPECT_EQ(gGameTick, launch + 20);
    // Life 20 lets twenty RunTick calls pass with the mole alive; this twenty-first call ends it.
    // The tick check above also shows that the loop was not left early.
    RunTick();
    EXPECT_EQ(mole->m_guid, 0u);
    EXPECT_EQ(OfType(0, kTypeExplosion).size(), 1u);
    ClearBlasts();
}

TEST_F(MoleTest, ItTurnsTowardItsOwnersTargetAtItsTurnRateButNeverOntoItsOwnSideOrIntoTheAir)
{
    SetRecord(m_record, kTypeMoleMine, 40.0f, 200, 30, 40);
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    struct Case {
        const char* what;
        int owner;
        uint32_t flags;
        bool homes;
    };
    for (const Case& c : {Case{"enemy tank", 8, 0, true}, Case{"own tank", 0, 0, false},
                          Case{"enemy aircraft", 8, kObjectAirborne, false}}) {
        // Far off to the +x side: the mole must turn that way by its turn rate each tick.
        Dummy* target = Target(c.owner, kTypeHeavyTank, {80000, 0, 60000}, c.flags);
        // The mole finds its target through its owner, so pointer and GUID are both planted on
        // player 0 before the mole is fired.
        human->m_pRememberedTarget = target;
        human->m_rememberedTargetGuid = target->m_guid;
        MoleMine* mole = FireMole(Shooter(kTypeHeavyTank), {60000, 50, 60000});
        ASSERT_NE(mole, nullptr);
        const int start = mole->m_heading;
        RunTick();
        // Wraps the difference into -1024..1023, so a turn across heading zero stays small. From 0
        // to 2035: 2035 + 1024 = 3059, masked 1011, minus 1024 gives -13 instead of 2035.
        const int turned = ((int(mole->m_heading) - start + 1024) & 2047) - 1024;
        if (c.homes) {
            EXPECT_EQ(mole->m_pTarget, target) << c.what;
            EXPECT_NEAR(std::abs(turned), mole->m_turnRate, 1) << c.what;
            // Still at the record's speed along the ground.
            EXPECT_NEAR(std::hypot(mole->m_velocity.x, mole->m_velocity.z), 40.0f, 0.01f) << c.what;
            // Closer to the target than straight on would have been.
            EXPECT_GT(mole->m_position.x, 60000.0f) << c.what;
        } else {
            EXPECT_EQ(mole->m_pTarget, nullptr) << c.what;
            EXPECT_EQ(turned, 0) << c.what;
        }
        // A target that changes its GUID is dropped.
        if (c.homes) {
            // The remembered target is cleared first, so the owner no longer offers it. The target
            // object itself still exists with the same address; just its GUID differs, which is
            // what the mole has to notice.
            human->m_pRememberedTarget = nullptr;
            target->m_guid ^= 0x100;
            RunTick();
            EXPECT_EQ(mole->m_pTarget, nullptr) << c.what;
        }
        mole->Recycle();
        target->m_guid = 0;
    }
}

TEST_F(MoleTest, OnlyAnotherWraithsShotOrAUnitOrBuildingSetsItOff)
{
    SetRecord(m_record, kTypeMoleMine, 40.0f, 200, 30, 40);
    WeaponRecord laserRecord;
    SetRecord(laserRecord, kTypeLaserShot, 10.0f, 50, 5);
    Dummy* ownWraith = Shooter(kTypeWraith);
    Dummy* otherWraith = Shooter(kTypeWraith, 8);
    Dummy* tankShooter = Shooter(kTypeHeavyTank, 8);
    struct Case {
        const char* what;
        WorldObject* shotBy;   // a shot of this shooter, or the toucher itself when null
        uint32_t toucherFlags;
        bool setsOff;
    };
    const Case cases[] = {
        {"its own Wraith's shot", ownWraith, 0, false},
        {"a tank's shot", tankShooter, 0, false},
        {"another Wraith's shot", otherWraith, 0, true},
        {"a unit", nullptr, kObjectUnit, true},
        {"a building", nullptr, kObjectBuilding, true},
        {"something else", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        MoleMine* mole = FireMole(ownWraith);
        ASSERT_NE(mole, nullptr);
        const uint32_t guid = mole->m_guid;
        WorldObject* toucher = nullptr;
        Projectile* shot = nullptr;
        if (c.shotBy) {
            shot = static_cast<Projectile*>(static_cast<WorldObject*>(TakeObject(kTypeLaserShot, 0)));
            ASSERT_NE(shot, nullptr);
            // The GUID comes from slot 8 in each shot case, even for the mole's own Wraith, so the
            // shooter passed last is the one thing that differs between them.
            shot->Fire(gPlayers[8]->NewLocalGuid(), {61000, 300, 61000}, 0, 0, 0, &laserRecord, c.shotBy);
            toucher = shot;
        } else {
            Dummy* d = Target(8, kTypeHeavyTank, {62000, 0, 62000});
            // The unit flag is taken off before the case's flags go on. Otherwise the building
            // would count as a unit too, and "something else" would not be tested at all.
            d->m_flags = (d->m_flags & ~kObjectUnit) | c.toucherFlags;
            toucher = d;
        }
        mole->TakeDamage(toucher, 0, 0, 0, &mole->m_position);
        EXPECT_EQ(mole->m_guid == 0, c.setsOff) << c.what;
        EXPECT_EQ(OfType(0, kTypeExplosion).size(), c.setsOff ? 1u : 0u) << c.what;
        ClearBlasts();
        // A mole that was set off has already gone back to the bank, so it is recycled here just
        // when it still carries the GUID it was fired with.
        if (mole->m_guid == guid)
            mole->Recycle();
        if (shot)
            shot->Recycle();
    }
}

// Without a target too: it never hangs in the air.
TEST_F(MoleTest, AMoleThrownByAnAavFallsSmallAndLandsAtFullSize)
{
    SetRecord(m_record, kTypeMoleMine, 40.0f, 200, 30, 40);
    MoleMine* mole = FireMole(Shooter(kTypeAav), {60000, 600, 60000});
    ASSERT_NE(mole, nullptr);
    EXPECT_EQ(mole->m_airborne, 1);
    EXPECT_FLOAT_EQ(mole->m_scale, 0.01f);
    EXPECT_EQ(mole->m_humpSize, 0.0f);
    // The fall starts from rest whatever vertical speed Fire gave, so height must not grow from
    // the first tick on. The limit of 100 ticks below turns a mole that hangs in the air into a
    // failed check instead of an endless loop.
    mole->m_velocity.y = 0.0f;
    float lastY = mole->m_position.y;
    int ticks = 0;
    while (mole->m_airborne && ticks < 100) {
        RunTick();
        ++ticks;
        if (mole->m_airborne) {
            EXPECT_LT(mole->m_position.y, lastY + 0.001f);
            EXPECT_GE(mole->m_velocity.y, -150.0f);
            lastY = mole->m_position.y;
        }
    }
    EXPECT_EQ(mole->m_airborne, 0);
    EXPECT_FLOAT_EQ(mole->m_scale, 1.0f);
    EXPECT_FLOAT_EQ(mole->m_position.y, GetTerrainHeight(mole->m_position.x, mole->m_position.z) + 50.0f);
    EXPECT_EQ(mole->m_velocity.y, 0.0f);
    mole->Recycle();
}

TEST_F(MoleTest, OnWaterItIsHiddenButKeepsRunning)
{
    SetRecord(m_record, kTypeMoleMine, 40.0f, 200, 30, 40);
    MoleMine* mole = FireMole(Shooter(kTypeHeavyTank));
    ASSERT_NE(mole, nullptr);
    mole->m_renderPosition = mole->m_position;
    EXPECT_TRUE(mole->IsVisible());
    for (uint8_t flags : {uint8_t(0x10), uint8_t(0x40)}) {
        TerrainCellAt(int(mole->m_position.x) >> 9, int(mole->m_position.z) >> 9).flags = flags;
        // The second cell covers the mole's next step of 40 along z in case it crosses a cell
        // edge. Here 60000 and 60040 both fall in cell 117, so the second pass overwrites 0x10
        // with 0x40 and shows that either flag hides the mole by itself.
        TerrainCellAt(int(mole->m_position.x) >> 9, (int(mole->m_position.z) + 40) >> 9).flags = flags;
        const float z = mole->m_position.z;
        RunTick();
        mole->m_renderPosition = mole->m_position;
        EXPECT_FALSE(mole->IsVisible()) << int(flags);
        EXPECT_GT(mole->m_position.z, z) << int(flags);
        EXPECT_NE(mole->m_guid, 0u);
    }
    mole->Recycle();
}

}  // namespace
