// The Imperium's hunts (task 2): a human player's tank or one of a player's convoy trucks
// as the quarry, routes explored outward from it, and soldiers, tanks and AAVs called in at
// the ends of those routes a few every 16 ticks, each ordered to engage the quarry.
#include "ai/imperiumai.h"

#include "ai/aipathfinder.h"
#include "ai/imperiumsettings.h"
#include "ai/imperiumtasks.h"
#include "mission/missionloop.h"
#include "player/wraith.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/units/order.h"

namespace {

// These waits are added to the current tick and kept in m_nHuntState, which PlanHunt compares with
// the clock before it goes on.
constexpr int32_t kNoQuarryWait = 160;
constexpr int32_t kNotExposedWait = 32;
constexpr int32_t kCallInterval = 16;
// A quarry that moves farther than this from where its routes were explored is explored again.
constexpr float kQuarryMoved = 4096.0f;
constexpr float kExploreRadius = 10.0f;
// The most stored routes an exploration may end with (as the index of the last one).
constexpr int kMostHuntRoutes = 20;
constexpr int kAwayAngle = 768;
// A failed exploration is tried again only when the player has not been hunted this long.
constexpr int32_t kRetryAfter = 9600;
constexpr int32_t kHuntPriority = 2;
// First index into m_pHuntUnits, so each kind has its own group for each hunted player.
enum : int { kRowSoldiers = 0, kRowTanks = 1, kRowAavs = 2 };

// Gives null for a slot out of range, such as the -1 that stands for no target, as well as for an
// empty slot.
HumanPlayer* Human(int slot)
{
    return slot >= 0 && slot < kHumanSlots ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
}

// A cell is 1024 world units wide: cell 5, 3 gives x 5120 and z 3072. The route must have a cell
// to read, so callers check for an empty one first.
Vec3 CellPoint(const Route& route)
{
    uint8_t x, z;
    route.LastCell(&x, &z);
    return Vec3{float(x) * 1024.0f, kAnyHeight, float(z) * 1024.0f};
}

}  // namespace

// The GUID shows whether the pointer still means the object that was chosen. Hit points below zero
// end the hunt of a tank in every case, but of a truck only when belowZero is set; exactly zero
// does not count as gone.
bool ImperiumAi::IsQuarryGone(bool belowZero)
{
    if (!m_pHuntObject || m_pHuntObject->m_guid != m_nHuntObjectGuid || m_nHuntObjectGuid == 0)
        return true;
    if (belowZero && m_pHuntObject->m_hitPoints < 0)
        return true;
    if (m_pHuntObject->m_type == kTypeWraith) {
        HumanPlayer* human = Human(m_nHuntTarget);
        return !human || !human->m_active || m_pHuntObject->m_hitPoints < 0;
    }
    return false;
}

// Back to phase 0, which picks a new quarry. m_nHuntState is left alone, so a wait set just before
// still applies.
void ImperiumAi::LoseQuarry(int task)
{
    DropSearch(task);
    m_nTaskPhase[task] = 0;
}

// Phase 0 picks the quarry, phase 1 starts exploring round it, phase 2 carries the search on and
// places the call-in points, and later phases call units in. A lost quarry leads back to phase 0,
// one that is hidden or has lost its search to phase 1.
void ImperiumAi::PlanHunt(int task)
{
    const int32_t tick = gGameTick;
    switch (m_nTaskPhase[task]) {
    case 0: {
        if (m_nHuntState > tick)
            return;
        m_pHuntObject = nullptr;
        m_nHuntObjectGuid = 0;
        m_nHuntTarget = -1;
        WorldObject* quarry = nullptr;
        if (m_nHuntConvoyOwner == -1) {
            int choice = -1;
            for (int slot = 0; slot < kHumanSlots; ++slot) {
                HumanPlayer* human = Human(slot);
                if (!human || !human->m_active || !human->m_pWraith || human->m_pWraith->m_hitPoints <= 0 ||
                    !IsPlayerExposed(slot))
                    continue;
                // The first candidate is taken without a draw and each later one replaces it two
                // times in three. With two players exposed the chances are 1/3 and 2/3, so higher
                // slots are favoured.
                if (choice < 0 || int(DrawRandom() * 3.0f) != 0)
                    choice = slot;
            }
            if (choice < 0) {
                m_nHuntState = tick + kNoQuarryWait;
                return;
            }
            m_nHuntTarget = choice;
            quarry = Human(choice)->m_pWraith;
        } else {
            // Only a human player's convoys are hunted.
            HumanPlayer* owner = Human(m_nHuntConvoyOwner);
            if (!owner) {
                FinishTask(task);
                return;
            }
            m_nHuntTarget = m_nHuntConvoyOwner;
            // Counted from 1 to match ++n below: 3 convoys and a draw of 0.5 give the second truck
            // in the list. If the list holds fewer trucks than that, no quarry is found and the
            // task finishes.
            const int k = int(DrawRandom() * float(owner->m_convoyCount)) + 1;
            int n = 0;
            for (WorldObject* o = owner->m_listB.m_pOwnerNext; o && !quarry; o = o->m_pOwnerNext)
                if (o->m_type == kTypeConvoyTruck && ++n == k)
                    quarry = o;
            if (!quarry) {
                FinishTask(task);
                return;
            }
        }
        // Phase 1 measures the quarry's movement from this point.
        m_vHuntPoint[m_nHuntTarget] = quarry->m_position;
        m_pHuntObject = quarry;
        m_nHuntObjectGuid = quarry->m_guid;
        m_nHuntState = 0;
        TraceTask(task, "hunt slot %d quarry type %d", int(m_nHuntTarget), int(quarry->m_type));
        m_nTaskPhase[task] = 1;
        return;
    }

    case 1: {
        if (IsQuarryGone(false)) {
            LoseQuarry(task);
            return;
        }
        if (tick < m_nHuntState)
            return;
        // A hidden player costs only a wait of 32 ticks; the quarry stays chosen.
        if (!IsPlayerExposed(m_nHuntTarget)) {
            m_nHuntState = tick + kNotExposedWait;
            return;
        }
        const Vec3 at = m_pHuntObject->m_position;
        Vec3& seen = m_vHuntPoint[m_nHuntTarget];
        // The new position is noted and the search dropped, so exploring begins on a later run,
        // once the quarry has moved no more than 4096 between checks.
        if (ApproxDistance(at.x, at.z, seen.x, seen.z) > kQuarryMoved) {
            seen = at;
            DropSearch(task);
            return;
        }
        if (m_nTaskSearch[task] == 0) {
            // The pathfinder serves one search at a time: another's is not cut short.
            if (gAiPathfinder->GetSearchId() != 0 || !m_pTaskRoute[task])
                return;
            // Zero means the search is already complete, and the code then runs on into phase 2 on
            // the same tick. Any other value is the id with which phase 2 continues it.
            m_nTaskSearch[task] = gAiPathfinder->ExploreFrom(AreaCellOf(at.x), AreaCellOf(at.z), kExploreRadius,
                                                             m_pTaskRoute[task]);
        }
        m_nTaskPhase[task] = 2;
        if (m_nTaskSearch[task] != 0)
            return;
        [[fallthrough]];
    }

    case 2: {
        if (IsQuarryGone(true)) {
            LoseQuarry(task);
            return;
        }
        if (m_nTaskSearch[task] != 0) {
            if (gAiPathfinder->GetSearchId() != m_nTaskSearch[task]) {
                // Another search took the pathfinder over: explore again.
                m_nTaskSearch[task] = 0;
                m_nTaskPhase[task] = 1;
                return;
            }
            m_nTaskSearch[task] = gAiPathfinder->ContinueRoute(m_nTaskSearch[task], m_pTaskRoute[task]);
            if (m_nTaskSearch[task] != 0)
                return;
        }
        // Set ahead of the checks; those that fail below put back phase 1 or finish the task.
        m_nTaskPhase[task] = 3;
        // The index of the last stored route, so -1 means none and 0 means one. An index of 20 is
        // still accepted, which is 21 routes; PlaceHuntPoints cuts these to 20.
        const int last = gAiPathfinder->LastCandidate();
        if (last < 0 || last > kMostHuntRoutes || m_pTaskRoute[task]->IsEmpty()) {
            TraceTask(task, "hunt slot %d explored %d routes", int(m_nHuntTarget), last + 1);
            // For a player last hunted at tick 1000, a failed search is repeated from tick 10601
            // on; before that the task ends.
            if (int64_t(tick) - m_nLastHuntTick[m_nHuntTarget] > kRetryAfter)
                m_nTaskPhase[task] = 1;
            else
                FinishTask(task);
            return;
        }
        if (!IsPlayerExposed(m_nHuntTarget)) {
            m_nTaskPhase[task] = 1;
            m_nHuntState = tick + kNotExposedWait;
            return;
        }
        PlaceHuntPoints(task, last + 1);
        return;
    }

    default:
        if (m_nHuntState > tick)
            return;
        // Set before the quarry is checked, so when it is lost here the choice of the next one
        // also waits 16 ticks.
        m_nHuntState = tick + kCallInterval;
        if (IsQuarryGone(true)) {
            LoseQuarry(task);
            return;
        }
        CallHuntForces(task);
        return;
    }
}

// Turns the explored routes into call-in points and sets how many units of each kind the whole
// hunt may call. The task's own route must not be empty, as it stands in wherever no other route
// is found.
void ImperiumAi::PlaceHuntPoints(int task, int stored)
{
    const ImperiumSettings& s = gImperiumSettings;
    ImperiumPlayer* imperium = ImperiumSide();
    // Each call-in point is the end of a route heading away from the one before, or of a
    // stored route at random; the first route is the exploration's own.
    Route* previous = NewRoute(m_pTaskRoute[task]);
    Route* picked = NewRoute(nullptr);
    int p = 0;
    m_nWavePointCount = stored < kMostHuntRoutes ? stored : kMostHuntRoutes;
    for (int i = 0; i < m_nWavePointCount; ++i) {
        const Route* end = nullptr;
        if (gAiPathfinder->PickRouteAwayFrom(*previous, picked, kAwayAngle)) {
            // Becomes 1 only if the first pick succeeds and then stays, so the forces below are
            // doubled in that case: a soldier force of 3 gives 6 soldiers, otherwise 3.
            p = i == 0 ? 1 : p;
            // The two routes change places so that the next pick is measured from this one. Both
            // remain owned here and each is released once after the loop.
            Route* swap = previous;
            previous = picked;
            picked = swap;
            end = previous;
        } else if (const Route* random = gAiPathfinder->PickRandomRoute()) {
            previous->CopyFrom(*random);
            end = previous;
        }
        if (!end || end->IsEmpty())
            end = m_pTaskRoute[task];
        m_vWavePoint[i] = CellPoint(*end);
    }
    ReleaseRoute(previous);
    ReleaseRoute(picked);

    const float times = float(p + 1);
    // A kind whose building does not stand gets zero, so CallHuntKind skips it.
    m_nWaveSoldiers[task] =
        imperium->m_buildingCounts[kKindInfantryUpgrade] > 0 ? int32_t(times * s.m_attackPlayerSoldierForce) : 0;
    m_nWaveTanks[task] = imperium->m_buildingCounts[kKindTankUpgrade] > 0 ? int32_t(times * s.m_attackPlayerTankForce) : 0;
    m_nWaveAavs[task] = imperium->m_buildingCounts[kKindAavUpgrade] > 0 ? int32_t(times * s.m_attackPlayerAavForce) : 0;
    // The current tick rather than a later one, so the first units can be called on the next run
    // without a wait.
    m_nHuntState = gGameTick;
    m_nWavePointIndex = 0;
    m_nLastHuntTick[m_nHuntTarget] = gGameTick;
    TraceTask(task, "hunt slot %d points %d soldiers %d tanks %d aavs %d", int(m_nHuntTarget), int(m_nWavePointCount),
              int(m_nWaveSoldiers[task]), int(m_nWaveTanks[task]), int(m_nWaveAavs[task]));
}

int ImperiumAi::CallHuntKind(int task, int row, int type, float force, int32_t* remaining)
{
    int called = 0;
    for (int i = 0; float(i) < force && *remaining > 0; ++i) {
        int t = type;
        // About one light tank in three is swapped for a heavy one while minder tanks are enabled;
        // other types are left as they are.
        if (type == kTypeSwarmLightTank && gImperiumSettings.m_enableMinderTanks && int(DrawRandom() * 3.0f) == 0)
            t = kTypeHeavyTank;
        const Vec3 at = m_vWavePoint[m_nWavePointIndex];
        Unit* u = CallInUnit(t, at, false, -1.0f);
        // The index is shared by the three kinds and kept between rounds, so units spread over the
        // points in turn instead of gathering at the first.
        if (++m_nWavePointIndex >= m_nWavePointCount)
            m_nWavePointIndex = 0;
        // A refused call-in uses its turn too, so that every hunt comes to an end.
        --*remaining;
        if (!u)
            continue;
        TraceCallIn(task, t, 1, at);
        PutAtGroupHead(m_pHuntUnits[row][m_nHuntTarget], u);
        u->OrderEngage(kHuntPriority, m_pHuntObject);
        ++called;
    }
    return called;
}

void ImperiumAi::CallHuntForces(int task)
{
    const ImperiumSettings& s = gImperiumSettings;
    // The index and the quarry slot are used as array subscripts in CallHuntKind, so values out of
    // range end the calling instead.
    if (m_nWavePointCount < 1 || m_nWavePointCount > kMostHuntRoutes || m_nHuntTarget < 0 || m_nHuntTarget >= kHumanSlots) {
        AdvanceStep(task);
        return;
    }
    if (m_nWavePointIndex < 0 || m_nWavePointIndex >= m_nWavePointCount)
        m_nWavePointIndex = 0;
    CallHuntKind(task, kRowSoldiers, kTypeSoldier, s.m_attackPlayerSoldierForce, &m_nWaveSoldiers[task]);
    CallHuntKind(task, kRowTanks, kTypeSwarmLightTank, s.m_attackPlayerTankForce, &m_nWaveTanks[task]);
    CallHuntKind(task, kRowAavs, kTypeAav, s.m_attackPlayerAavForce, &m_nWaveAavs[task]);
    // The step is over once each kind has used up its turns, whether or not those turns brought a
    // unit.
    if (m_nWaveSoldiers[task] <= 0 && m_nWaveTanks[task] <= 0 && m_nWaveAavs[task] <= 0)
        AdvanceStep(task);
}

void ImperiumAi::RunHunt(int task)
{
    // Clears any wait left by the calling rounds, so a new choice of quarry in PlanHunt is not
    // held back by it.
    m_nHuntState = 0;
    AdvanceStep(task);
}
