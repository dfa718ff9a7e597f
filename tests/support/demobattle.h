// A demo level set up in process by the mission's own set-up, for the benchmarks and tests
// that tick it: the headless host and a 640 x 480 display, the demo folder's game-wide state
// with a local session, the level's settings, the given player slots in play and their start
// slots, and the mission's loading steps. On it, a battle of heavy tanks of three sides, and
// the trace of the ticks that follow: every unit's position, hit points and target.
#pragma once
#include "host/host.h"
#include "host/hostwindow.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/missionsetup.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "support/missiontables.h"
#include "support/worldsum.h"
#include "ui/display.h"
#include "world/objects/obbank.h"
#include "world/paths/localpath.h"
#include "player/wraith.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"
#include "world/units/unit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline void SetUpDemoLevel(const char* level, std::initializer_list<int> slots)
{
    setenv("TESSAROK_HOST", "headless", 1);
    HostInit();
    CreateMainWindow(nullptr);
    SetDisplayMode(640, 480, 8);
    if (chdir(TESSAROK_DEMO_DIR) != 0)
        abort();
    EnterMissionGame("Bench", level);
    gParticipantCount = 1;
    LoadLevelSettings();
    for (int slot : slots)
        gPlayers[slot]->Activate();
    AssignStartSlots();
    PersistentDataInit();
    gSessionState = kSessionMission;
}

// The demo mission with slots 0, 8 and 9 in play, the sides of the battle.
struct DemoBattle {
    static constexpr int kSides[3] = {0, 8, 9};

    DemoBattle() { SetUpDemoLevel("demo.lfl", {kSides[0], kSides[1], kSides[2]}); }

    // n heavy tanks, a third to each side, on walkable ground at seeded places; the even ones
    // guard, the odd ones drive between two points. Fewer when the bank runs out.
    static std::vector<Unit*> AddTanks(int n)
    {
        std::vector<Unit*> tanks;
        uint32_t s = 777;
        for (int i = 0; i < n; ++i) {
            Player* owner = gPlayers[kSides[i % 3]];
            auto* u = static_cast<Unit*>(TakeObject(kTypeHeavyTank, 0));
            if (!u)
                break;
            Vec3 at;
            do {
                s = s * 1103515245u + 12345u;
                at.x = 20000.0f + float(s >> 16 & 0xFFFF) * 1.3f;
                s = s * 1103515245u + 12345u;
                at.z = 20000.0f + float(s >> 16 & 0xFFFF) * 1.3f;
            } while (IsObstacleCell(int(at.x) >> 9, int(at.z) >> 9));
            at.y = GetTerrainHeight(at.x, at.z);
            u->Place(owner->NewGlobalGuid(), at, uint16_t(i * 37 & 2047), 0, 0);
            owner->AddObject(u);
            if (i % 2 == 0) {
                u->PushOrder(0, kOrderGuardActive, nullptr, &at, 0, 0, 0);
            } else {
                Vec3 there = {at.x + 4000.0f, kAnyHeight, at.z + 3000.0f};
                Vec3 points[2] = {there, at};
                MovementPath path = {points, 2, 3};
                u->FollowWaypoints(&path);
            }
            tanks.push_back(u);
        }
        return tanks;
    }

    // Takes the tanks away again, and the wreckage the battle left in the players'
    // lists, so that the next battle starts on the same world.
    static void RemoveTanks(const std::vector<Unit*>& tanks)
    {
        for (Unit* u : tanks) {
            u->UnlinkFromOwnerList();
            u->Recycle();
        }
        for (Player* p : gPlayers) {
            for (WorldObject* o = p->m_listA.m_pOwnerNext; o;) {
                WorldObject* next = o->m_pOwnerNext;
                if (o->m_type == kTypeWreckage)
                    o->Recycle();
                o = next;
            }
        }
    }

    static void Tick() { AdvanceGameTicks(gGameTick + 1); }

    // FNV-1a over every object in every player's lists and each human player's Wraith, at
    // every 100th of the given ticks: type, GUID, position, hit points, and of a unit the
    // GUID of its target (0 for none); then the game tick and the shared random index.
    static uint64_t TraceTicks(int ticks)
    {
        WorldSum sum;
        auto object = [&](const WorldObject* o) {
            sum.Mix(o->m_type);
            sum.Mix(o->m_guid);
            sum.MixPosition(*o);
            sum.Mix(uint64_t(uint32_t(o->m_hitPoints)));
            if (o->m_flags & kObjectUnit) {
                const auto* u = static_cast<const Unit*>(o);
                sum.Mix(u->HasTarget() ? u->m_targetGuid : 0);
            }
        };
        for (int t = 1; t <= ticks; ++t) {
            Tick();
            if (t % 100)
                continue;
            ForEachPlayersObject(object);
            sum.Mix(uint64_t(gGameTick));
            sum.Mix(uint64_t(gRandomIndex));
        }
        return sum.sum;
    }

    // TraceTicks of the demo mission with n tanks added, played in a child process from the
    // mission as its set-up leaves it (whatever the caller's process has done). False when
    // the child gave no sum.
    static bool TraceInChild(int n, int ticks, uint64_t* sum)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            DemoBattle battle;
            AddTanks(n);
            uint64_t s = TraceTicks(ticks);
            _exit(write(fds[1], &s, sizeof s) == sizeof s ? 0 : 1);
        }
        close(fds[1]);
        bool got = child > 0 && read(fds[0], sum, sizeof *sum) == sizeof *sum;
        close(fds[0]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};
