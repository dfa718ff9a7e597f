// The Imperium AI's task steps over the human world: the AI with its call-ins and turret
// placements stood in for (each call-in makes an Imperium unit at the point, with its
// default order, unless the test refuses the type), the fake sliced pathfinder (side routes
// and explorations as the test planned them, the picks drawing from the shared table as the
// game's do), citadel towers with their turret places, and the steps run visit by visit.
#pragma once
#include "ai_fixture.h"
#include "planner_fixture.h"

#include "ai/aipathfinder.h"
#include "ai/imperiumtasks.h"
#include "render/terrain.h"
#include "world/paths/localpath.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "world/objects/proximity.h"
#include "world/sides/humanplayer.h"
#include "world/units/order.h"
#include "world/objects/typecodes.h"

#include <cstring>
#include <set>
#include <vector>

// The fake pathfinder with the searches the waves and hunts start: a side route ends after
// its calls at the planned cell with the planned result value; an exploration ends with its
// planned routes stored (the index of the last one as planned); a pick away from a route
// takes the next planned answer, a random pick the first stored route; both draw once.
class TaskPathfinder : public FakePathfinder {
public:
    struct Side {
        int calls = 1;
        float heuristic = 0.5f;
        int endX = 0, endZ = 0;
    };
    struct Start {
        int startX, startZ, awayX, awayZ;
        float distance;
        int side, skip;
    };

    int FindRouteForSide(uint8_t startX, uint8_t startZ, uint8_t awayX, uint8_t awayZ, float distance, Route* out,
                         int side, int skip, float, int32_t) override
    {
        sideStarts.push_back({startX, startZ, awayX, awayZ, distance, side, skip});
        m_kind = kSide;
        m_runId = ++m_runCounter;
        m_runLeft = plannedSide.calls - 1;
        return m_runLeft > 0 ? m_runId : EndSide(out);
    }
    int ExploreFrom(uint8_t x, uint8_t z, float budget, Route* out) override
    {
        explorations.push_back({x, z, budget});
        m_kind = kExplore;
        m_runId = ++m_runCounter;
        m_runLeft = exploreCalls - 1;
        m_exploreX = x;
        m_exploreZ = z;
        return m_runLeft > 0 ? m_runId : EndExplore(out);
    }
    int ContinueRoute(int id, Route* out) override
    {
        if (m_kind == kNone)
            return FakePathfinder::ContinueRoute(id, out);
        ++continues;
        if (--m_runLeft > 0)
            return m_runId;
        return m_kind == kSide ? EndSide(out) : EndExplore(out);
    }
    int GetSearchId() const override { return m_kind != kNone ? m_runId : FakePathfinder::GetSearchId(); }
    void Release() override
    {
        ++releases;
        m_kind = kNone;
        m_runId = 0;
        FakePathfinder::Release();
    }
    int LastCandidate() const override { return m_last; }
    int PickRouteAwayFrom(Route&, Route* out, int angle) override
    {
        DrawRandom();
        awayAngles.push_back(angle);
        size_t n = awayAngles.size() - 1;
        bool found = n < awayAnswers.size() ? awayAnswers[n] : false;
        if (found) {
            out->Clear();
            out->AppendCell(uint8_t(m_exploreX), uint8_t(m_exploreZ), 0.0f, 0);
            out->AppendCell(uint8_t(awayEnd + int(n)), uint8_t(awayEnd), 0.0f, 0);
        }
        return found ? 1 : 0;
    }
    Route* PickRandomRoute() override
    {
        if (m_last < 0)
            return nullptr;
        DrawRandom();
        ++randomPicks;
        m_random.Clear();
        m_random.AppendCell(uint8_t(m_exploreX), uint8_t(m_exploreZ), 0.0f, 0);
        m_random.AppendCell(uint8_t(randomEnd), uint8_t(randomEnd), 0.0f, 0);
        return &m_random;
    }

    // Nothing planned, started or picked.
    void Clear()
    {
        plannedSide = Side();
        exploreCalls = 1;
        plannedLast = 5;
        exploreEnd = 70;
        awayAnswers.clear();
        sideStarts.clear();
        explorations.clear();
        awayAngles.clear();
        continues = releases = randomPicks = 0;
        m_kind = kNone;
        m_runId = 0;
        m_last = -1;
    }

    // Someone else's search holds the pathfinder until Release.
    void Hold()
    {
        m_kind = kOther;
        m_runId = ++m_runCounter;
    }

    Side plannedSide;
    int exploreCalls = 1;
    int plannedLast = 5;       // the index of the last route an exploration stores
    int exploreEnd = 70;       // where the exploration's own route ends (x and z)
    std::vector<bool> awayAnswers;
    int awayEnd = 90, randomEnd = 40;
    std::vector<Start> sideStarts;
    std::vector<std::tuple<int, int, float>> explorations;
    std::vector<int> awayAngles;
    int continues = 0, releases = 0, randomPicks = 0;

private:
    enum Kind { kNone, kSide, kExplore, kOther };
    int EndSide(Route* out)
    {
        m_kind = kNone;
        m_runId = 0;
        const Start& s = sideStarts.back();
        out->Clear();
        out->AppendCell(uint8_t(s.startX), uint8_t(s.startZ), 0.0f, 0);
        out->AppendCell(uint8_t(plannedSide.endX), uint8_t(plannedSide.endZ), 0.0f, 0);
        out->m_heuristic = plannedSide.heuristic;
        return 0;
    }
    int EndExplore(Route* out)
    {
        m_kind = kNone;
        m_runId = 0;
        m_last = plannedLast;
        out->Clear();
        out->AppendCell(uint8_t(m_exploreX), uint8_t(m_exploreZ), 0.0f, 0);
        out->AppendCell(uint8_t(exploreEnd), uint8_t(exploreEnd), 0.0f, 0);
        return 0;
    }

    Kind m_kind = kNone;
    int m_runId = 0, m_runCounter = 500, m_runLeft = 0;
    int m_last = -1;
    int m_exploreX = 0, m_exploreZ = 0;
    Route m_random;
};

// The AI whose call-ins make units on the spot and whose turret placements are counted.
class TaskAi : public ImperiumAi {
public:
    struct CallIn {
        int type;
        Vec3 at;
        int task;
    };

    Unit* CallInUnit(int type, const Vec3& near, bool, float) override
    {
        calls.push_back({type, near, m_nCurrentTask});
        if (refused.count(type) || (refuseAfter >= 0 && int(calls.size()) > refuseAfter))
            return nullptr;
        Unit* u = MakeUnit(uint8_t(type), near);
        // A unit still teleporting in has no order yet.
        if (!ordered) {
            FreeOrders(u->m_pOrders);
            u->m_pOrders = nullptr;
        }
        return u;
    }
    int PlaceTowerTurret(int startAngle, int arc, bool) override
    {
        towerTurrets.push_back({startAngle, arc});
        return 1;
    }
    int PlaceTurretAtTower() override
    {
        ++atTower;
        return atTowerResult;
    }

    // An Imperium unit of the type at the point with its default order, in the Imperium's
    // list of units; heavy tanks (52) are of their own class.
    Unit* MakeUnit(uint8_t type, const Vec3& at)
    {
        static const float kHalf[3] = {100.0f, 100.0f, 100.0f};
        const Vec3 none = {0.0f, 0.0f, 0.0f};
        Unit* u = type == kTypeSwarmHeavyTank
                      ? new SwarmHeavyTank(kHalf, 100.0f, nullptr, 0, 0, 0, none, none, none, nullptr)
                      : new Unit;
        u->m_type = type;
        u->m_flags = kObjectUnit | kObjectMobile;
        u->m_hitPoints = 100;
        u->m_guid = gPlayers[kImperiumSlot]->NewGlobalGuid();
        u->m_position = Vec3{at.x, 0.0f, at.z};
        // The game's arrival draws for the unit's own scan phase; the steps' draws are what
        // the tests count, so this one is given back.
        const int32_t index = gRandomIndex;
        u->Reset();
        gRandomIndex = index;
        gPlayers[kImperiumSlot]->AddObject(u);
        made.push_back(u);
        return u;
    }

    std::vector<CallIn> calls;
    std::set<int> refused;
    int refuseAfter = -1;
    bool ordered = true;
    std::vector<std::pair<int, int>> towerTurrets;
    int atTower = 0;
    int atTowerResult = 1;
    std::vector<Unit*> made;
};

class TaskWorld : public AiWorld {
protected:
    void SetUp() override
    {
        AiWorld::SetUp();
        gAiPathfinder = &pathfinder;
        for (int i = 0; i < kSites; ++i) {
            for (int p = 0; p < 4; ++p)
                padPoints[i][p] = Vec3{sites[i].m_claimLowerX + 500.0f * float(p), 0.0f, sites[i].m_claimLowerZ};
            sites[i].m_padPoints = padPoints[i];
        }
        for (int type : {30, 36, 37, 39, 40})
            SetHumanStat(type, kUnitStatHitPoints, 100);
        gImperiumSettings.m_makeInitialSquad = 0;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        BuildTrigTables();
        // Flat open ground.
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i) {
            gTerrainCells[i].height = 0;
            gTerrainCells[i].flags = 0;
        }
        gLocalPathfinder.Reset();
    }

    void TearDown() override
    {
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        if (ai) {
            // The units sold or otherwise recycled are out of every list: freed here; the
            // rest go with the Imperium's objects.
            for (Unit* u : ai->made)
                if (u->m_guid == 0)
                    delete u;
            ai->made.clear();
        }
        for (Unit* u : extras)
            if (u->m_guid == 0)
                delete u;
        for (CitadelSite& site : sites) {
            site.m_padPoints = nullptr;
            for (Upgrade*& u : site.m_pPadUpgrades)
                for (CitadelTurretUpgrade* t : towers)
                    if (u == t)
                        u = nullptr;
        }
        for (WorldObject* t : towerStructures)
            delete t;
        for (CitadelTurretUpgrade* t : towers)
            delete t;
        gAiPathfinder = &GameAreaPathfinder();
        FreeTerrain();
        // The AI goes with the Imperium's objects.
        AiWorld::TearDown();
        ai = nullptr;
    }

    // The AI as the Imperium's mission start makes it, over the first `count` sites; no task
    // active.
    TaskAi* Start(int count = kSites)
    {
        gCitadelSiteCount = int16_t(count);
        if (ai) {
            // The earlier AI's units stay in the Imperium's lists, led by nobody.
            for (Unit* u : ai->made) {
                if (u->m_pFrontLink == ai)
                    u->m_pFrontLink = nullptr;
                extras.push_back(u);
            }
            ai->made.clear();
        }
        delete imperium()->m_pAi;
        imperium()->m_pAi = ai = new TaskAi;
        ai->Start(imperium()->NewGlobalGuid());
        ai->m_nActiveTasks = 0;
        return ai;
    }

    // Every site nobody's again with empty pads (their controllers stay the fixture's).
    void ResetSites()
    {
        for (int id = 0; id < kSites; ++id) {
            ReleaseSite(id);
            for (Upgrade*& u : sites[id].m_pPadUpgrades)
                u = nullptr;
            sites[id].m_occupiedCount = 0;
        }
    }

    // A claim with a real tower on pad 0: its controller counts turret places.
    CitadelTurretUpgrade* ClaimWithTower(Player* p, int id)
    {
        CitadelSite* site = Claim(p, id, false);
        // Made ownerless, so that it neither counts nor takes a tower from the bank.
        site->m_owner = nullptr;
        auto* tower = new CitadelTurretUpgrade(site);
        site->m_owner = p;
        auto* structure = new CitadelTurret;
        structure->m_flags |= kObjectBuilding | kObjectOnPad;
        structure->m_hitPoints = 100;
        structure->m_guid = p->NewGlobalGuid();
        structure->m_position = padPoints[id][0];
        structure->m_pOwningUpgrade = tower;
        tower->m_pStructure = structure;
        site->m_pPadUpgrades[0] = tower;
        ++site->m_occupiedCount;
        towers.push_back(tower);
        towerStructures.push_back(structure);
        return tower;
    }

    // The building kind's upgrade building on a pad of the site, counted for its owner.
    TestUpgrade* Building(CitadelSite* site, int pad, uint8_t type, int kind)
    {
        TestUpgrade* u = PutOnPad(site, pad, type, int16_t(kind));
        if (auto* owner = static_cast<CitadelPlayer*>(site->m_owner))
            ++owner->m_buildingCounts[kind];
        return u;
    }

    // The next draws of the shared table, from its current read position.
    static void Draws(const std::vector<float>& values)
    {
        int i = gRandomIndex;
        for (float v : values) {
            if (i == 1024)
                i = 0;
            gRandomTable[i++] = v;
        }
    }

    // The tank-proximity byte under a point: human player slot's tank near (or none).
    static void TankNear(const Vec3& p, int slot)
    {
        gTankProximityGrid[(int(p.z) >> 12) * 32 + (int(p.x) >> 12)] = slot >= 0 ? uint8_t(1 << slot) : 0;
    }

    // The task's step run at each visit, the tick one on at each, until it has left the
    // step (or the visits are used up); the visits it took.
    int RunStep(int task, int step, int visits = 50)
    {
        ai->m_nCurrentTask = task;
        int n = 0;
        while (n < visits && ai->IsTaskActive(task) && ai->m_nTaskStep[task] == step) {
            ++gGameTick;
            ++n;
            Visit(task);
        }
        return n;
    }
    // One visit of the task's current step.
    void Visit(int task)
    {
        ai->m_nCurrentTask = task;
        static const std::vector<void (ImperiumAi::*)(int)> kSteps[kAiTasks] = {
            {},
            {},
            {&ImperiumAi::PlanHunt, &ImperiumAi::RunHunt},
            {&ImperiumAi::PlanExpansion, &ImperiumAi::CallEscorts, &ImperiumAi::DeploySquad},
            {&ImperiumAi::ReviewCitadels, &ImperiumAi::CallDefenders},
            {&ImperiumAi::PlanWave, &ImperiumAi::SizeWave, &ImperiumAi::LaunchWave},
            {&ImperiumAi::PlanWave, &ImperiumAi::SizeWave, &ImperiumAi::LaunchWave},
            {},
            {&ImperiumAi::PlanSquadRoute, &ImperiumAi::CallEscorts, &ImperiumAi::DeploySquad},
        };
        const auto& steps = kSteps[task];
        int step = ai->m_nTaskStep[task];
        if (step < int(steps.size()))
            (ai->*steps[step])(task);
        else
            ai->FinishTask(task);
    }

    // The cells of a route, first to last.
    static std::vector<std::pair<int, int>> Cells(Route& route)
    {
        std::vector<std::pair<int, int>> cells;
        for (RouteChunk* c = route.StartWalk(); c; c = c->NextCell())
            cells.emplace_back(c->m_x[c->m_readIndex], c->m_z[c->m_readIndex]);
        return cells;
    }
    // A unit's orders from the top down: kind and priority.
    static std::vector<std::pair<int, int>> Orders(const Unit* u)
    {
        std::vector<std::pair<int, int>> out;
        for (const Order* o = u->m_pOrders; o && out.size() < 40; o = o->Next())
            out.emplace_back(o->m_kind, o->m_priority);
        return out;
    }
    // The calls of a type, in order.
    std::vector<TaskAi::CallIn> CallsOf(int type) const
    {
        std::vector<TaskAi::CallIn> out;
        for (const TaskAi::CallIn& c : ai->calls)
            if (c.type == type)
                out.push_back(c);
        return out;
    }

    TaskPathfinder pathfinder;
    TaskAi* ai = nullptr;
    Vec3 padPoints[kSites][4];
    std::vector<CitadelTurretUpgrade*> towers;
    std::vector<WorldObject*> towerStructures;
    std::vector<Unit*> extras;
};
