// The missile launcher on its pad: a human owner's charge and the strike it counts, the
// launch toward a target due north, the twelve-missile salvo and a new target taken by the
// missiles still to come, the strike handed back when a launcher with one ready goes, and
// the saved charge with its refusals.
#include "citadelfixture.h"

#include "support/savedgame.h"
#include "units/bmslauncher.h"
#include "weapons/ballisticmissile.h"
#include "world/sides/humanplayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class LauncherTest : public CitadelWorld {
protected:
    // A site of the owner's with a launcher standing on pad 1, unfolded and idle.
    BmsLauncher* Raise(int slot)
    {
        MakeSites({3});
        Load();
        EXPECT_EQ(Site(0)->Claim(gPlayers[slot], 1), 3);
        EXPECT_EQ(Site(0)->CallUpgrade(kKindBmsLauncher, 1), 0);
        Upgrade* pad = Pad(0, 1);
        if (!pad || !pad->m_pStructure || pad->m_pStructure->m_type != kTypeBmsLauncher)
            return nullptr;
        auto* launcher = static_cast<BmsLauncher*>(pad->m_pStructure);
        launcher->m_hitPoints = 1 << 20;   // nothing it meets destroys it
        Ticks(70);   // unfolded: waiting for a launch
        EXPECT_EQ(launcher->m_launchState, 1);
        return launcher;
    }
    static int ReadyStrikes(int slot) { return Human(slot)->ReadyUnitCount(kTypeKsatStrike); }
    static std::vector<BallisticMissile*> MissilesInFlight()
    {
        std::vector<BallisticMissile*> out;
        for (BallisticMissile* m = gBallisticMissiles; m; m = m->m_pNextMissile)
            out.push_back(m);
        return out;
    }
    // Ticks until the launcher reaches the state, at most limit; false when it never does.
    static bool TicksUntilState(BmsLauncher* launcher, int state, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (launcher->m_launchState == state)
                return true;
            Ticks(1);
        }
        return launcher->m_launchState == state;
    }
};

TEST_F(LauncherTest, AHumanLauncherChargesOneStrikeAndNoMoreWhileItsStrikesMatchItsLaunchers)
{
    BmsLauncher* launcher = Raise(0);
    ASSERT_NE(launcher, nullptr);
    ASSERT_GT(launcher->m_chargeNeeded, 0.0f);
    // Its controller started the charge on landing: 5 a tick, held at the charge needed.
    const float before = launcher->m_charge;
    ASSERT_GE(before, 0.0f);
    Ticks(1);
    EXPECT_EQ(launcher->m_charge, std::min(before + 5.0f, launcher->m_chargeNeeded + 1.0f));
    const int full = int(std::ceil(launcher->m_chargeNeeded / 5.0f));
    Ticks(full);
    EXPECT_EQ(ReadyStrikes(0), 1);   // counted once
    EXPECT_EQ(launcher->m_charge, launcher->m_chargeNeeded + 1.0f);
    EXPECT_EQ(launcher->GetChargePercentLeft(), 0);
    Ticks(full);
    EXPECT_EQ(ReadyStrikes(0), 1);
    // Its owner holds as many ready strikes as it has launchers: a restarted charge stays put.
    Pad(0, 1)->RestartCharge();
    Ticks(full);
    EXPECT_EQ(launcher->m_charge, 0.0f);
    EXPECT_EQ(launcher->GetChargePercentLeft(), 100);
    EXPECT_EQ(ReadyStrikes(0), 1);
}

TEST_F(LauncherTest, ALauncherThatGoesWithAStrikeReadyHandsTheStrikeBack)
{
    BmsLauncher* launcher = Raise(0);
    ASSERT_NE(launcher, nullptr);
    Pad(0, 1)->RestartCharge();
    Ticks(int(std::ceil(launcher->m_chargeNeeded / 5.0f)) + 1);
    ASSERT_EQ(ReadyStrikes(0), 1);
    launcher->UnlinkFromOwnerList();
    launcher->Recycle();
    EXPECT_EQ(ReadyStrikes(0), 0);
}

TEST_F(LauncherTest, ATargetDueNorthOrSouthStillGivesTheTurretAHeading)
{
    BmsLauncher* launcher = Raise(8);
    ASSERT_NE(launcher, nullptr);
    struct Case {
        float dz;
        int heading;
    };
    for (const Case& c : {Case{30000.0f, 0}, Case{-30000.0f, 1024}}) {
        ASSERT_TRUE(TicksUntilState(launcher, 1, 2000));
        const Vec3 target = {launcher->m_position.x, 0.0f, launcher->m_position.z + c.dz};
        launcher->RequestLaunch(target);
        ASSERT_TRUE(TicksUntilState(launcher, 3, 5));
        EXPECT_EQ(launcher->m_targetHeading, c.heading) << c.dz;
        EXPECT_EQ(launcher->m_desiredTurretYaw, (c.heading - int(launcher->m_heading)) & 2047) << c.dz;
    }
}

TEST_F(LauncherTest, ASalvoIsTwelveMissilesAndANewTargetMidSalvoTakesTheRest)
{
    BmsLauncher* launcher = Raise(8);
    ASSERT_NE(launcher, nullptr);
    const Vec3 first = {launcher->m_position.x + 40000.0f, 0.0f, launcher->m_position.z};
    const Vec3 second = {launcher->m_position.x - 35000.0f, 0.0f, launcher->m_position.z};
    launcher->RequestLaunch(first);
    ASSERT_TRUE(TicksUntilState(launcher, 5, 1000));
    // The arm is raised and the turret on the target before the first leaves.
    EXPECT_LT(launcher->m_armPitch, -368);
    EXPECT_EQ(launcher->m_turretYaw, launcher->m_desiredTurretYaw);
    // Every missile as it leaves, with the destination it was given.
    std::vector<std::pair<uint32_t, Vec3>> fired;
    auto watch = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            Ticks(1);
            for (BallisticMissile* m : MissilesInFlight()) {
                bool seen = false;
                for (const auto& f : fired)
                    seen = seen || f.first == m->m_guid;
                if (!seen)
                    fired.emplace_back(m->m_guid, m->m_destination);
            }
        }
    };
    for (int i = 0; i < 2000 && fired.size() < 4; ++i)
        watch(1);
    ASSERT_EQ(fired.size(), 4u);
    launcher->RequestLaunch(second);   // mid-salvo: the missiles still to come take it
    while (launcher->m_launchState == 5 && fired.size() <= size_t(kSalvoMissiles))
        watch(1);
    ASSERT_EQ(fired.size(), size_t(kSalvoMissiles));
    int toFirst = 0, toSecond = 0;
    for (const auto& [guid, at] : fired) {
        // Each destination lies within the widest scatter of the point it was fired at.
        toFirst += std::hypot(at.x - first.x, at.z - first.z) <= 15001.0f;
        toSecond += std::hypot(at.x - second.x, at.z - second.z) <= 15001.0f;
    }
    EXPECT_EQ(toFirst, 4);
    EXPECT_EQ(toSecond, kSalvoMissiles - 4);
    // The request left waiting is a further salvo once the launcher has folded back.
    EXPECT_EQ(launcher->m_launchRequested, 1);
    ASSERT_TRUE(TicksUntilState(launcher, 1, 1000));
    EXPECT_TRUE(TicksUntilState(launcher, 5, 1000));
}

TEST_F(LauncherTest, TheSavedChargeComesBackAndAChargeOutsideMinusOneToNeededPlusOneIsRefused)
{
    BmsLauncher* launcher = Raise(0);
    ASSERT_NE(launcher, nullptr);
    const float needed = launcher->m_chargeNeeded;
    struct Case {
        float charge;
        bool loads;
    };
    for (const Case& c : {Case{-1.0f, true}, Case{123.0f, true}, Case{needed + 1.0f, true}, Case{-1.5f, false},
                          Case{needed + 2.0f, false}}) {
        launcher->m_charge = c.charge;
        SavedGame game;
        SaveStream out = game.Writer();
        launcher->Save(out);
        ASSERT_FALSE(out.Failed());
        auto* fresh = static_cast<BmsLauncher*>(static_cast<WorldObject*>(
            TakeObject(kTypeBmsLauncher, int16_t(gPlayers[0]->GetStat(kTypeBmsLauncher, kUnitStatModelVariant, 0)))));
        ASSERT_NE(fresh, nullptr);
        gLoadingPlayer = gPlayers[0];
        SaveStream in = game.Reader();
        const int loaded = fresh->Load(in);
        gLoadingPlayer = nullptr;
        EXPECT_EQ(loaded != 0, c.loads) << c.charge;
        if (loaded) {
            EXPECT_EQ(fresh->m_charge, c.charge);
            EXPECT_EQ(fresh->m_chargeNeeded, needed);
            fresh->Recycle();
        }
    }
}

}  // namespace
