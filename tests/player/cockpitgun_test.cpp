// The cockpit guns: the load (the gun node's rest placement), the opposite wobble of a hit
// settling within 5 seconds on the host's clock, and the citadel gun's recoil restarting
// every reload + 1 ticks while its fire control is held.
#include "wraithworld.h"

#include "host/hostsys.h"
#include "host/hosttime.h"
#include "player/cockpitgun.h"
#include "player/rigidbody.h"
#include "render/modelnode.h"
#include "units/citadelturret.h"

namespace {

// Puts two small models into the test archive and runs the guns on a virtual clock that stands at
// 1000 ms when each test begins. The tests then act on the global gun models, bodies and recoil
// tick, so TearDown has to free the guns and turn the virtual clock off again.
class CockpitGunTest : public WraithWorld {
protected:
    void AddContent(kit::ArchiveWriter& game) override
    {
        kit::BdmNode body = kit::MakeBox({60, 20, 80}, {0, 0, 0}, 0);
        // This child's offset is what the load test expects back as the rest offset: y -40, z 120.
        body.Add({0, -40, 120}, kit::MakeBox({10, 10, 90}, {0, 0, 90}, 0));
        kit::BdmCollision collision;
        collision.radius = 100;
        collision.halfSize = {60, 20, 80};
        collision.spheres = {{{0, 0, 0}, 100}};
        ASSERT_TRUE(game.AddStored("models\\wra1.bdm",
                                   kit::BuildPlainBdm(300, {"fixture.bmp"}, body, collision, {}, {}).Data()));
        kit::BdmNode gun = kit::MakeBox({40, 20, 60}, {0, -30, 80}, 0);
        // The keys move the gun 20 units along -z and back to where it started.
        gun.translationKeys = {{0, 0, 0}, {0, 0, -20}, {0, 0, 0}};
        ASSERT_TRUE(game.AddStored("models\\citadel_guns_anim.bdm",
                                   kit::BuildPlainBdm(300, {"fixture.bmp"}, gun, collision, {}, {}).Data()));
    }
    void SetUp() override
    {
        WraithWorld::SetUp();
        CreateCameras();
        HostSetVirtualClock(true);
        HostSetVirtualTime(1000);
        ASSERT_EQ(LoadCockpitGuns(), 1);
    }
    void TearDown() override
    {
        // The load test has already freed the guns itself, so there this is a second call in a
        // row.
        FreeCockpitGuns();
        HostSetVirtualClock(false);
        WraithWorld::TearDown();
    }
    // Steps one gun body at the current virtual time and returns the matrix it fills in; callers
    // set the time first.
    static Matrix34 Wobble(int body)
    {
        Matrix34 m;
        gCockpitGunBodies[body]->Step(&m);
        return m;
    }
};

TEST_F(CockpitGunTest, TheLoadKeepsTheGunNodesRestPlacementAndFreeingClearsIt)
{
    ASSERT_NE(gCockpitGunModels[0], nullptr);
    ASSERT_NE(gCockpitGunModels[1], nullptr);
    EXPECT_TRUE(gCockpitGunModels[1]->m_renderFlags & kRenderFullBright);
    EXPECT_FLOAT_EQ(gCockpitGunRestOffset.y, -40.0f);
    EXPECT_FLOAT_EQ(gCockpitGunRestOffset.z, 120.0f);
    EXPECT_EQ(gCockpitGunRestAngles[0], 0);
    FreeCockpitGuns();
    EXPECT_EQ(gCockpitGunModels[1], nullptr);
    EXPECT_EQ(gCockpitGunBodies[0], nullptr);
    EXPECT_FLOAT_EQ(gCockpitGunRestOffset.z, 0.0f);
    // Drawing and jolting without them does nothing.
    SetCurrentCamera(gCockpitCamera);
    EXPECT_EQ(DrawCockpitGuns(1), 1);
    JoltCockpitGuns(nullptr, 1.0f, 0.0f, 0.0f, Vec3{0.0f, 0.0f, 0.0f});
}

TEST_F(CockpitGunTest, AHitWobblesTheGunAndItsNodeOppositeWaysAndBothSettleIn5Seconds)
{
    SetCurrentCamera(gCockpitCamera);
    // A fixed seed keeps the run repeatable; the durations below are still checked as a range, not
    // as exact values.
    HostSrand(3);
    const Vec3 hit{gCurrentCamera->x + 200.0f, gCurrentCamera->y, gCurrentCamera->z + 50.0f};
    JoltCockpitGuns(nullptr, 0.0f, 2000.0f, 0.0f, hit);
    ASSERT_EQ(gCockpitGunBodies[0]->m_segmentCount, 1);
    ASSERT_EQ(gCockpitGunBodies[1]->m_segmentCount, 1);
    for (int i = 0; i < 2; ++i) {
        uint32_t d = gCockpitGunBodies[i]->m_segmentContacts[0].duration;
        // The upper bound matters later: with every duration under 5000 ms, both wobbles are over
        // at 1000 + 5000.
        EXPECT_GE(d, 2500u);
        EXPECT_LT(d, 5000u);
    }
    // The jolt passed in y as 2000 is stored negated on the second body, which is what makes the
    // two turn against each other.
    EXPECT_FLOAT_EQ(gCockpitGunBodies[1]->m_segmentContacts[0].force.y, -2000.0f);

    // 1200 ms is less than the shortest duration allowed, 2500, so both bodies are still moving.
    HostSetVirtualTime(1000 + 1200);
    Matrix34 a = Wobble(0), b = Wobble(1);
    // The same axis, opposite turns: the off-diagonal terms of the turn have opposite signs.
    bool turned = false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && std::fabs(a.m[r][c]) > 1e-3f && std::fabs(b.m[r][c]) > 1e-3f) {
                // Records that at least one pair of terms was large enough to compare; otherwise
                // two motionless bodies would pass the loop unchecked.
                turned = true;
                EXPECT_LT(a.m[r][c] * b.m[r][c], 0.0f) << r << c;
            }
    EXPECT_TRUE(turned);

    HostSetVirtualTime(1000 + 5000);
    for (int i = 0; i < 2; ++i) {
        Matrix34 m = Wobble(i);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << i << r << c;
    }
}

TEST_F(CockpitGunTest, ACitadelGunFiringContinuouslyRestartsItsRecoilEveryReloadAndOneTicks)
{
    WeaponRecord* laser = TakeWeaponRecord();
    ASSERT_NE(laser, nullptr);
    laser->m_reload = 20;
    m_human->m_weaponRecords[kRecordCitadelTurret] = laser;
    CitadelTurret tower;
    m_human->m_pControlledVehicle = &tower;
    tower.m_heldBits = kWraithFire1;
    std::vector<int32_t> starts;
    // With a period of 21, 64 ticks hold four starts only if the first falls on the first tick: 1,
    // 22, 43 and 64.
    for (int i = 0; i < 64; ++i) {
        ++gGameTick;
        int32_t before = gCitadelGunRecoilTick;
        UpdateCockpitGunRecoil();
        // A tick of 0 means no recoil is running, so a change from 0 to nonzero marks a new start.
        if (before == 0 && gCitadelGunRecoilTick != 0)
            starts.push_back(gCitadelGunRecoilTick);
    }
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], 21);
    // Let go: the running recoil ends and no new one starts.
    tower.m_heldBits = 0;
    // The last start came on the final tick of the loop above, so 25 more ticks outlast a whole
    // 21-tick period.
    for (int i = 0; i < 25; ++i) {
        ++gGameTick;
        UpdateCockpitGunRecoil();
    }
    EXPECT_EQ(gCitadelGunRecoilTick, 0);
    // From the Wraith nothing recoils.
    m_human->m_pControlledVehicle = m_wraith;
    // The tower's trigger stays held, so the 0 below comes from the change of vehicle and not from
    // a released trigger.
    tower.m_heldBits = kWraithFire1;
    UpdateCockpitGunRecoil();
    EXPECT_EQ(gCitadelGunRecoilTick, 0);
    // The slot is emptied before the record goes back, so the player keeps no pointer to a
    // returned record.
    m_human->m_weaponRecords[kRecordCitadelTurret] = nullptr;
    ReturnWeaponRecord(laser);
}

}  // namespace
