// The Imperium's strategic AI. STAND-IN: the object the Imperium player owns, starts, thinks,
// saves and deletes, its active-task mask and the attack notice of its citadels, until the
// AI code is built. It decides nothing; it keeps the attacks it is told of.
#pragma once
#include <cstdint>

#include "ai/teamsim.h"
#include "world/unit.h"

class CitadelSite;

// Bits of the active-task mask: task t of the fifteen task slots is active when bit t is set.
constexpr uint32_t kAiTaskKeepsForces = 0x100;    // task 8
constexpr uint32_t kAiTaskGivenUp = 0x4000;       // task 14

class ImperiumAi : public Unit {
public:
    ImperiumAi() = default;

    // Takes its GUID (its team is the GUID's slot); the stand-in's mission set-up does nothing
    // and places nothing.
    void Start(uint32_t guid);
    // Counts the think steps.
    void Think() override { ++m_thinks; }
    // The stand-in's record: its GUID and active-task mask.
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override { ++m_relinks; }
    // Notes that an Imperium citadel was hit: the site, the attacker and the game tick.
    void RecordAttack(CitadelSite* site, WorldObject* attacker);

    uint32_t m_activeTaskMask = 0;
    int32_t m_thinks = 0;
    int32_t m_relinks = 0;
    CitadelSite* m_pLastAttackedSite = nullptr;
    WorldObject* m_pLastAttacker = nullptr;
    int32_t m_lastAttackTick = -1;
    int32_t m_attacksRecorded = 0;
};

// The Imperium's AI notes that one of its citadels was hit by the attacker; nothing while
// the Imperium has no AI.
void RecordImperiumCitadelAttack(CitadelSite* site, WorldObject* attacker);
