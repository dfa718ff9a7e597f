// The demo's battle, run in-process: the level "battle" read from the demo's map with four
// human and four Imperium heavy tanks across a field of walls, played tick by tick. The
// tanks find each other, drive routes round the walls and fire (real shells near the
// human player's Wraith, chance shots away from it), and the dead leave their turret and
// gun behind; saved and restored mid-fight the battle goes on; run twice it ends the same.
#include "fieldworld.h"
#include "support/wreckprobe.h"

#include "support/savedgame.h"
#include "world/objects/typecodes.h"

#include <map>
#include <set>

namespace {

constexpr int kBattleTicks = 3000;
// The tick of the run the restored battle is saved at: in the middle of the fighting, which
// runs from about tick 150 to 250; by tick 620 a Hive missile has taken the last Imperium tank.
constexpr int kRestoreTick = 200;

class BattleTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        EnterBattle();
    }
    void TearDown() override
    {
        LeaveBattle();
        FieldWorld::TearDown();
    }

    // The demo's battle map read; its eight tanks noted.
    void EnterBattle()
    {
        EnterDemoMap("battle");
        ASSERT_NE(Human(0)->m_pWraith, nullptr);
        for (int slot : {0, 8})
            for (WorldObject* o : Members(gPlayers[slot]->m_listB))
                if (o->m_type == kTypeHeavyTank)
                    m_tanks[o] = o->m_guid;
        ASSERT_EQ(m_tanks.size(), 8u);
    }
    void LeaveBattle()
    {
        LeaveDemoMap();
        m_tanks.clear();
        m_routed.clear();
        m_deadGuids.clear();
        m_restored = false;
    }
    // The world anew, as the next run finds it.
    void Again()
    {
        TearDown();
        SetUp();
    }

    // What a run of the battle shows.
    struct Outcome {
        int realShots = 0;      // primary firings with a human player's tank near
        int chanceShots = 0;    // firings settled by chance
        int routedTanks = 0;    // tanks that drove round the walls on waypoints
        int dead[2] = {};       // human, Imperium tanks destroyed
        int shotsAfterRestore = 0;
        int deadAfterRestore = 0;
        std::vector<std::string> endState;   // every tank's end, in GUID order
    };

    // One tick, with what the tanks did in it.
    void Tick(Outcome* out)
    {
        RunWorldTick();
        for (auto& [object, guid] : m_tanks) {
            if (guid == 0)
                continue;
            if (object->m_guid != guid) {
                // Gone back to the bank: destroyed.
                out->dead[(guid & 63) == 8 ? 1 : 0] += 1;
                if (m_restored)
                    out->deadAfterRestore += 1;
                m_deadGuids.push_back(guid);
                m_deadPieces.push_back(PiecesOf(static_cast<TankUnit*>(object), guid));
                guid = 0;
                continue;
            }
            auto* tank = static_cast<TankUnit*>(object);
            if (tank->m_pPrimaryGun && tank->m_pPrimaryGun->m_lastBurstFire == gGameTick) {
                out->shotsAfterRestore += m_restored ? 1 : 0;
                if (IsNearAnyTank(tank, tank->m_pTarget))
                    out->realShots += 1;
                else
                    out->chanceShots += 1;
            }
            for (const Order* o = tank->m_pOrders; o; o = o->Next())
                if (o->m_kind == kOrderMoveTo && o->IsWaypoint())
                    m_routed.insert(guid);
        }
    }

    void Finish(Outcome* out)
    {
        out->routedTanks = int(m_routed.size());
        std::map<uint32_t, std::string> ends;
        for (auto& [object, guid] : m_tanks) {
            if (guid == 0)
                continue;
            char line[160];
            snprintf(line, sizeof line, "%u at %.2f %.2f heading %d hp %d turret %d", unsigned(guid),
                     double(object->m_position.x), double(object->m_position.z), int(object->m_heading),
                     int(object->m_hitPoints), int(static_cast<TankUnit*>(object)->m_turretYaw));
            ends[guid] = line;
        }
        for (auto& [guid, line] : ends)
            out->endState.push_back(line);
        char counters[64];
        snprintf(counters, sizeof counters, "losses %d %d kills %d %d random %d", Human(0)->GetTotalLosses(),
                 gPlayers[8]->GetTotalLosses(), Human(0)->GetTotalKills(), gPlayers[8]->GetTotalKills(),
                 int(gRandomIndex));
        out->endState.push_back(counters);
    }

    // Every player's objects saved, taken out of the world and read back in, then relinked.
    void SaveAndRestore()
    {
        SavedGame game;
        SaveStream out = game.Writer();
        for (int slot : {0, 8})
            gPlayers[slot]->Save(out);
        ASSERT_FALSE(out.Failed());
        for (int slot : {0, 8})
            for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listC,
                                      &gPlayers[slot]->m_listD})
                while (WorldObject* o = head->m_pOwnerNext) {
                    o->UnlinkFromOwnerList();
                    if (head->m_pOwnerNext == o)
                        head->m_pOwnerNext = o->m_pOwnerNext;
                    o->Recycle();
                }
        // The Wraith is read back into itself.
        gWorldGrid.Unregister(Human(0)->m_pWraith);
        SaveStream in = game.Reader();
        for (int slot : {0, 8}) {
            gLoadingPlayer = gPlayers[slot];
            ASSERT_EQ(gPlayers[slot]->Load(in), 1) << slot;
        }
        gLoadingPlayer = nullptr;
        for (int slot : {0, 8})
            gPlayers[slot]->RelinkObjects();
        // The tanks are other objects now, under their saved GUIDs.
        std::map<WorldObject*, uint32_t> tanks;
        for (auto& [object, guid] : m_tanks) {
            if (guid == 0)
                continue;
            WorldObject* again = FindObjectByGuid(guid);
            ASSERT_NE(again, nullptr) << guid;
            tanks[again] = guid;
        }
        m_tanks = tanks;
        m_restored = true;
    }

    Outcome Run(int restoreAt)
    {
        Outcome out;
        for (int t = 0; t < kBattleTicks; ++t) {
            if (t == restoreAt)
                SaveAndRestore();
            Tick(&out);
        }
        Finish(&out);
        return out;
    }

    std::map<WorldObject*, uint32_t> m_tanks;   // GUID 0 once destroyed
    std::set<uint32_t> m_routed;
    std::vector<uint32_t> m_deadGuids;
    std::vector<int> m_deadPieces;   // the wreck pieces of each dead tank on its death tick
    bool m_restored = false;

    // The flying pieces a dead tank left that show its turret and its gun.
    static int PiecesOf(const TankUnit* tank, uint32_t guid)
    {
        int pieces = 0;
        for (WorldObject* o : Members(gPlayers[guid & 63]->m_listA))
            pieces += o->m_type == kTypeWreckage && static_cast<Wreckage*>(o)->m_sourceGuid == guid &&
                      (WreckShows(o, tank->m_pTurretNode) || WreckShows(o, tank->m_pGunNode));
        return pieces;
    }
};

TEST_F(BattleTest, TanksFindEachOtherRouteRoundTheWallsFireAndDie)
{
    Outcome out = Run(-1);
    EXPECT_GT(out.realShots, 0);
    EXPECT_GT(out.chanceShots, 0);
    EXPECT_GT(out.routedTanks, 0);
    EXPECT_GT(out.dead[0] + out.dead[1], 0);
    // The counters count the dead.
    EXPECT_EQ(Human(0)->GetTotalLosses(), out.dead[0]);
    EXPECT_EQ(gPlayers[8]->GetTotalLosses(), out.dead[1]);
    EXPECT_EQ(Human(0)->GetTotalKills() + gPlayers[8]->GetTotalKills(), out.dead[0] + out.dead[1]);
    // Each of them left its turret and its gun (which fly, land and go in their time).
    ASSERT_EQ(m_deadPieces.size(), m_deadGuids.size());
    for (size_t i = 0; i < m_deadGuids.size(); ++i)
        EXPECT_EQ(m_deadPieces[i], 2) << m_deadGuids[i];
}

TEST_F(BattleTest, TwoRunsEndTheSameAndARestoredBattleGoesOn)
{
    Outcome first = Run(-1);
    Again();
    Outcome second = Run(-1);
    EXPECT_EQ(second.endState, first.endState);
    EXPECT_EQ(second.realShots, first.realShots);
    EXPECT_EQ(second.chanceShots, first.chanceShots);

    // Saved and read back in the middle of the fighting, the tanks fight on to the end.
    Again();
    Outcome restored = Run(kRestoreTick);
    EXPECT_GT(restored.shotsAfterRestore, 0);
    EXPECT_GT(restored.deadAfterRestore, 0);
    EXPECT_EQ(gPlayers[8]->GetTotalLosses(), restored.dead[1]);
    EXPECT_EQ(Human(0)->GetTotalLosses(), restored.dead[0]);
}

}  // namespace
