// Force-feedback effects on a scripted stick: shared slots and their use counts, binding to
// another slot, the Wraith's table effect, no restart while playing, the recovery of an effect
// the device lost, and handles that have no device to play on.
#include "host/hosttime.h"
#include "player/forceeffect.h"
#include "support/scriptedstick.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The record numbers effects from 1, the set-up's force-feedback check's effect, on.
const ForceEffectKind* const kLaserKind = &gForceEffectKinds[10];

// Effects play for their time on the virtual clock.
class ForceEffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_virtual = HostUsesVirtualClock();
        HostSetVirtualClock(true);
    }
    void TearDown() override { HostSetVirtualClock(m_virtual); }
    bool m_virtual = true;
};

TEST_F(ForceEffectTest, TwoWeaponsOfOneKindShareASlotAndTheLastUnloadsIt)
{
    ScriptedStick stick;
    ASSERT_EQ(stick.present, 1);
    auto first = std::make_unique<ForceEffect>();
    auto second = std::make_unique<ForceEffect>();
    first->PlayTableEffect(0, kLaserKind);
    second->PlayTableEffect(0, kLaserKind);
    EXPECT_EQ(ScriptedStick::Calls(), (std::vector<std::string>{"create 2 ramp slot 0 duration 1000 gain 100 polar 0,0 "
                                                                "attack 0/10000 fade 0/10000 magnitude 0 period 0 "
                                                                "phase 0 trigger -1"}));
    EXPECT_EQ(gForceEffectSlots[0].useCount, 2);
    EXPECT_EQ(second->m_pEffect, first->m_pEffect);
    EXPECT_EQ(second->m_pKind, kLaserKind);

    first.reset();
    EXPECT_EQ(gForceEffectSlots[0].useCount, 1);
    EXPECT_EQ(gForceEffectSlots[0].free, 0);
    EXPECT_EQ(ScriptedStick::Count("unload"), 0);
    second->Start(1, 0);
    EXPECT_EQ(ScriptedStick::Count("start 2 iterations 1"), 1);
    second.reset();
    EXPECT_EQ(gForceEffectSlots[0].free, 1);
    EXPECT_EQ(gForceEffectSlots[0].effect, nullptr);
    EXPECT_EQ(ScriptedStick::Count("unload 2"), 1);
    EXPECT_EQ(ScriptedStick::Count("release 2"), 1);
}

TEST_F(ForceEffectTest, AHandleKeepsOneSlotAndNumbersBeyondTheTableBindNothing)
{
    ScriptedStick stick;
    ForceEffect effect;
    effect.PlayTableEffect(23, kLaserKind);
    EXPECT_EQ(effect.m_tableSlot, -1);
    EXPECT_TRUE(ScriptedStick::Calls().empty());
    effect.PlayTableEffect(3, kLaserKind);
    effect.PlayTableEffect(3, kLaserKind);   // the same again changes nothing
    EXPECT_EQ(gForceEffectSlots[3].useCount, 1);
    // Bound to another slot, it gives up the old one first.
    effect.PlayTableEffect(5, &gForceEffectKinds[4]);
    EXPECT_EQ(gForceEffectSlots[3].free, 1);
    EXPECT_EQ(gForceEffectSlots[3].useCount, 0);
    EXPECT_EQ(gForceEffectSlots[5].useCount, 1);
    EXPECT_EQ(effect.m_tableSlot, 5);
    EXPECT_EQ(ScriptedStick::Count("unload 2"), 1);
    EXPECT_EQ(ScriptedStick::Count("create 3 square slot 5"), 1);
}

TEST_F(ForceEffectTest, TheWraithsTableEffectIsTheSlowSineAtFortyFiveDegrees)
{
    ScriptedStick stick;
    ForceEffect wraith;
    wraith.CreateTableEffect(22);
    EXPECT_EQ(ScriptedStick::Calls(),
              (std::vector<std::string>{"create 2 sine slot 22 duration 100000 gain 10000 polar 4500,0 attack 5000/0 "
                                        "fade 250000/0 magnitude 10000 period 1000000 phase 0 trigger -1"}));
    EXPECT_EQ(gForceEffectSlots[22].effect, wraith.m_pEffect);
    // A second Wraith shares it.
    ForceEffect other;
    other.CreateTableEffect(22);
    EXPECT_EQ(other.m_pEffect, wraith.m_pEffect);
    EXPECT_EQ(ScriptedStick::Count("create"), 1);
    wraith.SetDirection(9000);
    EXPECT_EQ(ScriptedStick::Calls().back(), "direction 2 9000");
}

TEST_F(ForceEffectTest, StartDoesNotRestartAPlayingEffectAndRecoversALostOne)
{
    ScriptedStick stick;
    ForceEffect effect;
    effect.CreateTableEffect(22);   // plays 0.1 s
    HostClearJoystickEffects();
    effect.Start(1, 0);
    HostAdvanceTime(50);
    effect.Start(1, 0);
    EXPECT_EQ(ScriptedStick::Count("start"), 1);
    HostAdvanceTime(60);
    effect.Start(1, 0);
    EXPECT_EQ(ScriptedStick::Count("start"), 2);
    effect.Stop();
    EXPECT_EQ(ScriptedStick::Calls().back(), "stop 2");

    // The device forgot its effects: within the one call the device is reset, the effect
    // downloaded and started.
    HostScriptedStickLoseEffects();
    HostClearJoystickEffects();
    effect.Start(1, 0);
    EXPECT_EQ(ScriptedStick::Calls(),
              (std::vector<std::string>{"start 2 iterations 1", "reset", "download 2", "start 2 iterations 1"}));
    uint32_t status = 0;
    ASSERT_EQ(HostGetJoystickEffectStatus(effect.m_pEffect, &status), HOST_S_OK);
    EXPECT_EQ(status, HOST_EFFECT_PLAYING);
}

TEST_F(ForceEffectTest, WithoutAnEffectStartMakesOneOfItsKind)
{
    ScriptedStick stick;
    ForceEffect effect;
    effect.m_pKind = &gForceEffectKinds[13];
    effect.Start(1, 0);
    EXPECT_EQ(ScriptedStick::Count("create 2 triangle duration 1000"), 1);
    EXPECT_EQ(ScriptedStick::Calls().back(), "start 2 iterations 1");
}

TEST_F(ForceEffectTest, WithoutADeviceAHandleDoesNothingAndStillGivesUpItsSlot)
{
    InitForceEffectSlots();
    HostClearJoystickEffects();
    {
        ForceEffect effect;
        effect.PlayTableEffect(7, kLaserKind);
        EXPECT_EQ(effect.m_pEffect, nullptr);
        effect.Start(1, 0);
        effect.SetDirection(100);
        effect.Stop();
        EXPECT_EQ(gForceEffectSlots[7].useCount, 1);
    }
    EXPECT_EQ(gForceEffectSlots[7].free, 1);
    EXPECT_TRUE(HostJoystickEffects().empty());
    EXPECT_EQ(SetEffectDirection(nullptr, 100), HOST_E_INVALIDARG);
}

}  // namespace
