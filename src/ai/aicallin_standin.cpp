// STAND-IN until the Imperium's call-ins and attack records are built: the attack notice
// keeps the site, the attacker and the tick it is told of, and the relink after a load
// counts itself.
#include "ai/imperiumai.h"

#include "mission/missionloop.h"

void ImperiumAi::RecordAttack(CitadelSite* site, WorldObject* attacker)
{
    m_pLastAttackedSite = site;
    m_pLastAttacker = attacker;
    m_lastAttackTick = gGameTick;
    ++m_attacksRecorded;
}

void ImperiumAi::RelinkAfterLoad() { ++m_relinks; }
