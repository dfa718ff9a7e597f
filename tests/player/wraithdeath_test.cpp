// The Wraith's death and rebirth: the pieces of a death on the ground and in the air, the
// state change and the death camera (not once the mission is won), the owner leaving, and
// the rebirth's ring search (an occupied spot, every ring blocked) with the special
// weapons' ammunition kept.
#include "render/builtmesh.h"
#include "wraithworld.h"

#include "render/graphicsoptions.h"
#include "weapons/wreckage.h"
#include "world/bankslot.h"
#include "world/objects/typecodes.h"

#include <algorithm>

namespace {

class WraithDeathTest : public WraithWorld {
protected:
    void SetUp() override
    {
        WraithWorld::SetUp();
        CreateCameras();
        // The sprite pieces of a shattering are the debris code's; their art is not here.
        m_savedDebris = gDebrisOption;
        gDebrisOption = 0;
        for (int16_t k = 0; k < 3; ++k)
            if (!BankSlot(kTypeWreckage, k))
                BankSlot(kTypeWreckage, k) = new Wreckage;
        for (int t = 0; t < kWeaponCount; ++t)
            if (!m_human->m_pWraithRecords[t]) {
                WeaponRecord* r = TakeWeaponRecord();
                r->m_projectileType = uint8_t(t);
                r->m_ammunition = 10 + t;
                m_human->m_pWraithRecords[t] = r;
            }
        m_human->m_techLevels[0] = m_human->m_techLevels[1] = m_human->m_techLevels[16] = 0;
        Rearm();
        gInputMode = kInputWraith;
        SetCurrentCamera(gChaseCamera);
    }
    void TearDown() override
    {
        m_human->m_counters.m_missionOutcome = 0;
        m_human->m_counters.m_quitIndicator = 1;
        gDebrisOption = m_savedDebris;
        WraithWorld::TearDown();
    }
    int32_t m_savedDebris = 0;
    // Placed again where it stands, with the weapons its player now has.
    void Rearm()
    {
        gWorldGrid.Unregister(m_wraith);
        ASSERT_EQ(m_wraith->Place(m_wraith->m_guid, m_wraith->m_position, 0, 0, 0), 1);
    }
    std::vector<Wreckage*> Wrecks() const
    {
        std::vector<Wreckage*> out;
        for (WorldObject* o = m_human->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
            if (o->m_type == kTypeWreckage)
                out.push_back(static_cast<Wreckage*>(o));
        std::reverse(out.begin(), out.end());   // in the order they were made
        return out;
    }
    void Kill(WorldObject* attacker = nullptr)
    {
        m_wraith->m_hitPoints = 0;
        m_wraith->Destroy(attacker);
        m_wraith->Destroyed();
    }
    void Reborn(const Vec3& at)
    {
        gTickingPlayer = m_human;
        m_wraith->Rebirth(at, 0);
        gTickingPlayer = nullptr;
    }
};

TEST_F(WraithDeathTest, OnTheGroundItLeavesABurningShellAndItsTurretAndGunBurstOffLater)
{
    ASSERT_EQ(m_wraith->IsOnGround(), 1);
    Kill();
    std::vector<Wreckage*> w = Wrecks();
    ASSERT_EQ(w.size(), 3u);
    // The shell carries the debris; the turret bounces three times; the gun flies once.
    EXPECT_EQ(w[0]->m_wreckFlags & ~kWreckSmall, 0x6B6u);
    EXPECT_EQ(w[0]->m_life, 145);
    EXPECT_EQ(w[0]->m_launchDelay, 0);
    EXPECT_EQ(w[0]->m_cargoSound, 18);
    // The shell takes the hull's spheres, whether or not it could copy the hull's mesh.
    EXPECT_EQ(w[0]->m_sphereCount, m_wraith->m_turretPointStart);
    EXPECT_EQ(w[1]->m_wreckFlags & ~kWreckSmall, 0x316u | kWreckStarted);
    EXPECT_EQ(w[1]->m_launchDelay, 80);
    EXPECT_EQ(w[1]->m_bounces, 3);
    EXPECT_GE(w[1]->m_life, 60);
    EXPECT_LT(w[1]->m_life, 240);
    EXPECT_EQ(w[2]->m_wreckFlags & ~kWreckSmall, 0x316u | kWreckStarted);
    EXPECT_EQ(w[2]->m_launchDelay, 74);
    EXPECT_EQ(w[2]->m_bounces, 0);
    EXPECT_EQ(w[2]->m_life, 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(std::fabs(w[i]->m_velocity.x), 20.0f);
        EXPECT_LT(std::fabs(w[i]->m_velocity.x), 30.0f);
        EXPECT_EQ(w[i]->m_sourceGuid, w[0]->m_sourceGuid);
    }
    EXPECT_GE(w[1]->m_velocity.y, 50.0f);
    EXPECT_LT(w[1]->m_velocity.y, 70.0f);
    EXPECT_GE(w[2]->m_velocity.y, 70.0f);
    EXPECT_LT(w[2]->m_velocity.y, 90.0f);
    EXPECT_EQ(m_sounds.Count(18), 1u);
}

TEST_F(WraithDeathTest, InTheAirItShattersAtOnceAndAMoleMineThrowsThePiecesHigher)
{
    m_wraith->m_position.y += 200.0f;
    m_wraith->UpdateMatrix();
    ASSERT_EQ(m_wraith->IsOnGround(), 0);
    WorldObject mole;
    mole.m_type = kTypeMoleMine;
    mole.m_guid = 64u | uint32_t(kImperiumSlot);
    Kill(&mole);
    std::vector<Wreckage*> w = Wrecks();
    ASSERT_EQ(w.size(), 2u);   // no shell: the turret and the gun, at once
    for (Wreckage* piece : w) {
        EXPECT_EQ(piece->m_wreckFlags & ~kWreckSmall, 0x17u | kWreckStarted);
        EXPECT_EQ(piece->m_launchDelay, 0);
    }
    EXPECT_GE(w[0]->m_velocity.y, 110.0f);
    EXPECT_LT(w[0]->m_velocity.y, 130.0f);
    EXPECT_GE(w[1]->m_velocity.y, 130.0f);
    EXPECT_LT(w[1]->m_velocity.y, 150.0f);
}

TEST_F(WraithDeathTest, ADestroyedWraithIsEmptiedAndTheLocalPlayerGetsTheReviveCamera)
{
    m_wraith->m_pWeapons[16]->m_ammunition = 3;
    uint32_t guid = m_wraith->m_guid;
    Kill();
    EXPECT_EQ(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(m_wraith->m_guid, guid & 63);
    EXPECT_EQ(m_wraith->m_unitFlags, 0);
    for (Weapon* w : m_wraith->m_pWeapons)
        EXPECT_EQ(w, nullptr);
    EXPECT_EQ(m_wraith->m_ammunitionAtDeath[16], 3);
    EXPECT_EQ(gInputMode, kInputRevive);
    EXPECT_EQ(gCurrentCamera, gDeathCamera);

    // Reborn: mines kept at 3, the cannon full, back in the view it left.
    m_wraith->m_position = {kCentre, 0.0f, kCentre};
    Reborn(m_wraith->m_position);
    ASSERT_NE(m_wraith->m_pWeapons[16], nullptr);
    EXPECT_EQ(m_wraith->m_pWeapons[16]->m_ammunition, 3);
    ASSERT_NE(m_wraith->m_pWeapons[0], nullptr);
    EXPECT_EQ(m_wraith->m_pWeapons[0]->m_ammunition, m_human->m_pWraithRecords[0]->m_ammunition);
    EXPECT_EQ(gInputMode, kInputWraith);
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
    EXPECT_EQ(m_human->m_pendingVoice, 86);
}

TEST_F(WraithDeathTest, OnceTheMissionIsWonNeitherTheDeathCameraNorTheRevivePromptCome)
{
    m_human->m_counters.m_missionOutcome = 1;
    m_human->m_counters.m_quitIndicator = 0;
    // A hit does nothing then; a destruction by other means gives no death camera.
    m_wraith->LoseHitPoints(5000, nullptr);
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    Kill();
    EXPECT_EQ(gInputMode, kInputWraith);
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
}

TEST_F(WraithDeathTest, TheOwnerOutStopsTheLivingCodeAndShowsTheDeathCameraUnlessWon)
{
    m_wraith->OwnerOut();
    EXPECT_EQ(m_wraith->m_deathTick, gGameTick);
    EXPECT_EQ(gInputMode, kInputOutOfGame);
    EXPECT_EQ(gCurrentCamera, gDeathCamera);

    SetCurrentCamera(gChaseCamera);
    m_wraith->m_deathTick = -1;
    m_human->m_counters.m_missionOutcome = 1;
    m_human->m_counters.m_quitIndicator = 0;
    m_wraith->OwnerOut();
    EXPECT_EQ(gInputMode, kInputOutOfGame);
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
}

TEST_F(WraithDeathTest, RebirthOnAnOccupiedSpotTakesTheFirstFreePointOfTheRings)
{
    const int c = Cell(kCentre);
    Kill();
    // The point's cell blocked: ring 1000, angle 0, due +z.
    SetCellFlags(c, c, kTerrainBlocked);
    Reborn({kCentre, 0.0f, kCentre});
    EXPECT_FLOAT_EQ(m_wraith->m_position.x, kCentre);
    EXPECT_FLOAT_EQ(m_wraith->m_position.z, kCentre + 1000.0f);
    EXPECT_FLOAT_EQ(m_wraith->m_position.y, kHover);

    // That one too: the next of the 13, 170 steps round.
    Kill();
    SetCellFlags(c, Cell(kCentre + 1000.0f), kTerrainBlocked);
    Reborn({kCentre, 0.0f, kCentre});
    EXPECT_FLOAT_EQ(m_wraith->m_position.x, kCentre + 1000.0f * SineOf(170));
    EXPECT_FLOAT_EQ(m_wraith->m_position.z, kCentre + 1000.0f * CosineOf(170));
}

TEST_F(WraithDeathTest, WithEveryRingBlockedTheRebirthTakesThePointAndTheGameGoesOn)
{
    Kill();
    for (int cz = 0; cz < kTerrainSize; ++cz)
        for (int cx = 0; cx < kTerrainSize; ++cx)
            SetCellFlags(cx, cz, kTerrainBlocked);
    Reborn({kCentre + 300.0f, 0.0f, kCentre});
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    EXPECT_FLOAT_EQ(m_wraith->m_position.x, kCentre + 300.0f);
    EXPECT_FLOAT_EQ(m_wraith->m_position.z, kCentre);

    // A point outside the world is brought inside it.
    Kill();
    Reborn({-5000.0f, 0.0f, kCentre});
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    EXPECT_FLOAT_EQ(m_wraith->m_position.x, 2.0f * m_wraith->m_radius);
}

TEST_F(WraithDeathTest, TheGroundTestTakesUpForABrokenNormal)
{
    // Every corner on the same point: the normal has no length.
    for (Vec3& corner : m_wraith->m_contactCorners)
        corner = {0.0f, -kHover, 0.0f};
    EXPECT_EQ(m_wraith->IsOnGround(), 1);
    m_wraith->m_position.y = kHover + 79.0f;
    EXPECT_EQ(m_wraith->IsOnGround(), 1);
    m_wraith->m_position.y = kHover + 81.0f;
    EXPECT_EQ(m_wraith->IsOnGround(), 0);
}

}  // namespace
