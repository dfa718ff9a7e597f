// The local player's commands in the demo mission, queued as the input code queues them and
// run at their ticks: a call-in of free soldiers, a jammer, an alliance, the abort (also the
// one the pause menu's EXIT MISSION makes) and the scheduled victory that end the loop, the
// random power-ups, and the same stream twice.
#include "mission/missionfixture.h"

#include "player/hudmessages.h"
#include "player/pausemenu.h"
#include "ui/button.h"
#include "player/wraith.h"
#include "weapons/powerup.h"
#include "world/sides/missionend.h"
#include "world/objects/tickmessage.h"

#include <cmath>
#include <algorithm>
#include <map>

namespace {

using DemoCommandsTest = DemoMission;

uint32_t Bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

std::vector<WorldObject*> ObjectsOf(Player* p, uint8_t type)
{
    std::vector<WorldObject*> out;
    for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
        for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
            if (o->m_type == type)
                out.push_back(o);
    return out;
}

TEST_F(DemoCommandsTest, ACallInOfFreeSoldiersTeleportsThemInAheadOfTheWraith)
{
    struct Seen {
        int32_t freeBefore = -1, freeAfter = -1, pointsBefore = 0, cost = 0;
        Vec3 wraith = {};
        uint32_t aim = 0;
        std::vector<Vec3> soldiers;
        size_t soldiersBefore = 0;
    } seen;
    m_onFrame = [&](size_t frame) {
        HumanPlayer* h = Human(0);
        if (frame == 10) {
            seen.freeBefore = h->m_freeUnits[kFreeSoldiers];
            seen.pointsBefore =
                h->m_commandPointsLeft < h->m_unitAllowanceLeft ? h->m_commandPointsLeft : h->m_unitAllowanceLeft;
            seen.cost = h->GetStat(kTypeSoldier, 20, 0);
            seen.soldiersBefore = ObjectsOf(h, 22).size();
            h->SendTickByteGUID(PLAYER_CALL_SOLDIER, 3, 6);
        }
        // Where they came in, the frame they are first seen, before they move on their own.
        if (frame > 10 && seen.soldiers.empty() && ObjectsOf(h, 22).size() > seen.soldiersBefore) {
            seen.wraith = h->m_pWraith->m_position;
            seen.aim = (uint32_t(h->m_pWraith->m_heading) + h->m_pWraith->m_turretYaw) & 2047;
            for (WorldObject* s : ObjectsOf(h, 22))
                seen.soldiers.push_back(s->m_position);
        }
    };
    Play(FramesUpTo(1000), {}, [&] { seen.freeAfter = Human(0)->m_freeUnits[kFreeSoldiers]; });
    EXPECT_EQ(seen.freeBefore, 3);
    EXPECT_EQ(seen.freeAfter, 2);
    ASSERT_EQ(seen.soldiers.size(), seen.soldiersBefore + 3);
    // The call-in started within the command points its three soldiers cost.
    EXPECT_GE(seen.pointsBefore, seen.cost);
    for (size_t i = seen.soldiersBefore; i < seen.soldiers.size(); ++i) {
        const Vec3& p = seen.soldiers[i];
        EXPECT_EQ(int32_t(p.x) % 512, 256);
        EXPECT_EQ(int32_t(p.z) % 512, 256);
        double dx = p.x - seen.wraith.x, dz = p.z - seen.wraith.z;
        double distance = std::sqrt(dx * dx + dz * dz);
        EXPECT_GE(distance, 6000.0 - 363.0);
        EXPECT_LE(distance, 6000.0 + 10 * 500.0 + 363.0);
        double heading = std::atan2(dx, dz) * 1024.0 / M_PI;
        double gap = std::fabs(std::fmod(heading - double(seen.aim) + 3072.0, 2048.0) - 1024.0);
        EXPECT_LE(gap, 64.0 + 4.0) << "soldier " << i;
    }
}

TEST_F(DemoCommandsTest, AJammerStandsAtItsPointAndAnAllianceChangesOnlyThePlayersRow)
{
    int32_t rowsBefore[kPlayerSlots * kPlayerSlots] = {};
    int32_t rowsAfter[kPlayerSlots * kPlayerSlots] = {};
    int32_t moneyBefore = 0, moneyAfter = 0, price = 0;
    std::vector<Vec3> jammers;
    m_onFrame = [&](size_t frame) {
        HumanPlayer* h = Human(0);
        if (frame == 5) {
            moneyBefore = h->m_money;
            price = h->GetStat(kTypeJammer, 8, 0);
            memcpy(rowsBefore, gAlliances, sizeof rowsBefore);
            h->SendTickPosGUID(PLAYER_CALL_JAMMER, Bits(40500.0f), Bits(61000.0f), 1);
            h->SendTickByte(PLAYER_SET_ALLIES, 1u << 3);
        }
    };
    Play(FramesUpTo(500), {}, [&] {
        moneyAfter = Human(0)->m_money;
        memcpy(rowsAfter, gAlliances, sizeof rowsAfter);
        for (WorldObject* j : ObjectsOf(Human(0), 49))
            jammers.push_back(j->m_position);
    });
    ASSERT_EQ(jammers.size(), 1u);
    EXPECT_FLOAT_EQ(jammers[0].x, 40500.0f);
    EXPECT_FLOAT_EQ(jammers[0].z, 61000.0f);
    // No citadel is held yet, so nothing is earned meanwhile.
    EXPECT_GT(price, 0);
    EXPECT_EQ(moneyAfter, moneyBefore - price);
    for (int row = 0; row < kPlayerSlots; ++row)
        for (int column = 0; column < kPlayerSlots; ++column) {
            int32_t expected = rowsBefore[row * kPlayerSlots + column];
            if (row == 0 && (column == 0 || column == 3))
                expected = 1;
            EXPECT_EQ(rowsAfter[row * kPlayerSlots + column], expected) << row << " " << column;
        }
}

TEST_F(DemoCommandsTest, AnAbortEndsTheLoopAtItsTick)
{
    int32_t abortTick = -1, endTick = -1;
    m_onFrame = [&](size_t frame) {
        if (frame == 100) {
            abortTick = gGameTick;
            Human(0)->AbortMission();
        }
    };
    Play(FramesUpTo(10000), {}, [&] { endTick = gGameTick; });
    EXPECT_STREQ(gMissionEndText, "Mission Aborted.");
    // The command runs at the tick it was stamped for, the next one to run, and the loop
    // stops in that frame.
    EXPECT_GE(endTick, abortTick);
    EXPECT_LE(endTick, abortTick + 2);
    EXPECT_LT(m_next, FramesUpTo(10000).size());
    EXPECT_EQ(Human(0)->m_inGame, 0);
}

// A single-player pause (the window losing the focus makes one) holds the game on the pause
// menu; its EXIT MISSION, answered YES, ends the mission as aborted.
TEST_F(DemoCommandsTest, APauseHoldsTheGameUntilExitMissionEndsItAsAborted)
{
    int32_t pauseTick = -1, heldTick = -1, clockTick = -1, endTick = -1;
    auto click = [](Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnLButtonDown(0, 0, 0, 0);
        button->OnLButtonUp(0, 0, 0, 0);
    };
    m_onFrame = [&](size_t frame) {
        if (frame == 100) {
            pauseTick = gGameTick;
            PauseGame();
        } else if (frame == 150) {
            heldTick = gGameTick;
            clockTick = GetRealGameTick();   // this test's clock runs on through the pause
            click(gPauseMenuButtons[kRowExitMission]);
            EXPECT_EQ(gConfirmBoxOpen, 1);
            click(gConfirmYes);
        }
    };
    Play(FramesUpTo(10000), {}, [&] { endTick = gGameTick; });
    EXPECT_LE(heldTick, pauseTick + 1);   // no ticks ran while the menu was open
    EXPECT_STREQ(gMissionEndText, "Mission Aborted.");
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(gPauseMenuPage, 0);
    EXPECT_GE(endTick, clockTick);
    EXPECT_LE(endTick, clockTick + 3);
    EXPECT_EQ(Human(0)->m_inGame, 0);
}

TEST_F(DemoCommandsTest, AWonMissionShowsItsTextAndEnds312TicksLater)
{
    int32_t endCalled = -1, endTick = -1;
    bool shown = false;
    m_onFrame = [&](size_t frame) {
        if (frame == 50) {
            endCalled = gGameTick;
            Human(0)->EndMission(1, "You win because everyone else is dead.", 312, 0);
            shown = PostedToHud("Mission succeeded!");
        }
    };
    Play(FramesUpTo(30000), {}, [&] { endTick = gGameTick; });
    EXPECT_TRUE(shown);
    EXPECT_STREQ(gMissionEndText, "You win because everyone else is dead.");
    // The leave is made at the end tick and stamped with the clock's tick, which may run a
    // tick or two ahead of the game's while a frame catches up.
    EXPECT_GE(endTick, endCalled + 312);
    EXPECT_LE(endTick, endCalled + 314);
    EXPECT_EQ(Human(0)->m_counters.m_missionOutcome, 1);
}

TEST_F(DemoCommandsTest, RandomPowerUpsFallNearTheWraithAtTheLevelsIntervals)
{
    struct Drop {
        int32_t tick;
        float distance;
        int32_t kind;
    };
    std::map<uint32_t, Drop> drops;
    // Every due tick the player set, in order: a pick that gives nothing (a weapon the Wraith
    // does not carry) sets the next one without a drop.
    std::vector<int32_t> dues;
    m_onFrame = [&](size_t) {
        HumanPlayer* h = Human(0);
        if (dues.empty() || dues.back() != h->m_nextPowerUpTick)
            dues.push_back(h->m_nextPowerUpTick);
        for (WorldObject* o : ObjectsOf(h, 69)) {
            if (drops.count(o->m_guid))
                continue;
            float dx = o->m_position.x - h->m_pWraith->m_position.x, dz = o->m_position.z - h->m_pWraith->m_position.z;
            drops[o->m_guid] = {gGameTick, std::sqrt(dx * dx + dz * dz), static_cast<Powerup*>(o)->m_kind};
        }
    };
    // Three minutes: some picks give nothing, so enough dues for more than one drop. The
    // Imperium's tanks ahead of the start would destroy the Wraith long before: god mode keeps
    // it whole, so that the drops keep coming round it.
    gGodModeLevel = 1;
    Play(FramesUpTo(180000));
    gGodModeLevel = 0;
    ASSERT_GE(drops.size(), 2u);
    ASSERT_GE(dues.size(), 3u);
    // 20 to 40 seconds apart: 625 to 1250 ticks, the first after the mission's start.
    EXPECT_GE(dues[0], 625);
    EXPECT_LE(dues[0], 1250);
    for (size_t i = 1; i < dues.size(); ++i) {
        EXPECT_GE(dues[i] - dues[i - 1], 625);
        EXPECT_LE(dues[i] - dues[i - 1], 1252);
    }
    for (auto& [guid, d] : drops) {
        EXPECT_GE(d.distance, 3000.0f - 1.0f);
        EXPECT_LE(d.distance, 6000.0f + 1.0f);
        // Only kinds the level's table weighs (lives weigh nothing).
        ASSERT_GE(d.kind, 0);
        ASSERT_LT(d.kind, kPowerUpKinds);
        EXPECT_GT(Human(0)->m_powerUps[d.kind].weight, 0) << d.kind;
        // Each falls a tick or two after a due tick.
        bool afterDue = std::any_of(dues.begin(), dues.end(), [&](int32_t due) { return d.tick > due && d.tick <= due + 2; });
        EXPECT_TRUE(afterDue) << d.tick;
    }
}

TEST_F(DemoCommandsTest, TheSameCommandStreamTwiceGivesTheSameWorld)
{
    auto stream = [this](size_t frame) {
        HumanPlayer* h = Human(0);
        if (frame == 8)
            h->SendTickByteGUID(PLAYER_CALL_SOLDIER, 3, 6);
        if (frame == 20)
            h->SendTickPosGUID(PLAYER_CALL_JAMMER, Bits(40500.0f), Bits(61000.0f), 1);
        if (frame == 30)
            h->SendTickGUID(PLAYER_CALL_LIGHTTANK, 2);
        if (frame == 45)
            h->SendTickByte(PLAYER_SET_ALLIES, 1u << 3);
    };
    // The last mission's hits leave the lean jolt either way round; the next mission starts
    // it again.
    gHitLeanJolt = -10;
    uint64_t sums[2] = {};
    int32_t ticks[2] = {};
    size_t units[2] = {};
    for (int run = 0; run < 2; ++run) {
        if (run == 1)
            gSessionState = 8;
        // The most called-in units seen at once: the Imperium's tanks ahead may destroy some
        // of them before the end.
        m_onFrame = [&, run](size_t frame) {
            stream(frame);
            units[run] = std::max(units[run], ObjectsOf(Human(0), 22).size() + ObjectsOf(Human(0), 51).size());
        };
        Play(FramesUpTo(5000), [] { EXPECT_EQ(gHitLeanJolt, 10); }, [&] {
            sums[run] = WorldChecksum();
            ticks[run] = gGameTick;
        });
    }
    EXPECT_EQ(ticks[0], ticks[1]);
    EXPECT_EQ(units[0], units[1]);
    EXPECT_GE(units[0], 4u);
    EXPECT_EQ(sums[0], sums[1]);
}

}  // namespace
