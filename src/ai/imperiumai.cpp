// STAND-IN until the AI code is built.
#include "ai/imperiumai.h"

#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "world/imperiumplayer.h"

void ImperiumAi::Start(uint32_t guid) { m_guid = guid; }

void ImperiumAi::Save(SaveStream& stream)
{
    stream.WriteUnsigned(m_guid);
    stream.WriteUnsigned(m_activeTaskMask);
}

int ImperiumAi::Load(SaveStream& stream)
{
    uint32_t guid = 0, mask = 0;
    stream.ReadUnsigned(&guid).ReadUnsigned(&mask);
    if (stream.Failed())
        return 0;
    m_guid = guid;
    m_activeTaskMask = mask;
    return 1;
}

void ImperiumAi::RecordAttack(CitadelSite* site, WorldObject* attacker)
{
    m_pLastAttackedSite = site;
    m_pLastAttacker = attacker;
    m_lastAttackTick = gGameTick;
    ++m_attacksRecorded;
}

void RecordImperiumCitadelAttack(CitadelSite* site, WorldObject* attacker)
{
    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    if (imperium && imperium->m_pAi && site)
        imperium->m_pAi->RecordAttack(site, attacker);
}
