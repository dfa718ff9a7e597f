// STAND-IN until the citadel site code is built.
#include "units/citadel.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "units/upgrade.h"
#include "world/citadelplayer.h"

CitadelSite::CitadelSite(int32_t id, int32_t claimValue, const CitadelRect& claim, Vec3* padPoints,
                         uint16_t* padHeadings, int16_t upgradePads, CitadelRect* rects, int16_t rectCount)
    : m_id(id), m_claimLowerX(claim.minX), m_claimLowerZ(claim.minZ), m_claimUpperX(claim.maxX),
      m_claimUpperZ(claim.maxZ), m_claimValue(claimValue == -1 ? 5000 : claimValue), m_padHeadings(padHeadings),
      m_pRects(rects), m_rectCount(rectCount), m_padCount(int16_t(upgradePads + 1)), m_padPoints(padPoints),
      m_ownsArrays(true)
{
}

CitadelSite::~CitadelSite()
{
    if (!m_ownsArrays)
        return;
    PoolFree(m_padPoints);
    PoolFree(m_padHeadings);
    PoolFree(m_pRects);
}

int16_t CitadelSite::CallUpgrade(int kind, int32_t pad)
{
    if (kind < 1 || kind > 12)
        return -1;
    if (pad < 1 || pad >= PadsInUse())
        return 4;
    m_calledKinds[pad] = int16_t(kind);
    return 0;
}

int CitadelSite::PadsInUse() const { return m_padCount < 0 ? 0 : m_padCount < kCitadelPads ? m_padCount : kCitadelPads; }

int CitadelSite::Claim(Player* player, int)
{
    CitadelPlayer* claimant = AsCitadelPlayer(player);
    if (!claimant)
        return 0;
    if (m_owner && m_owner != player)
        return 2;
    if (m_owner == player)
        return 1;
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    CitadelSite* head = &claimant->m_claimedCitadels;
    m_owner = player;
    m_claimTick = gGameTick;
    m_pPrev = head;
    m_pNext = head->m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    head->m_pNext = this;
    return 1;
}

void CitadelSite::RecycleUpgrade(int32_t pad)
{
    if (pad >= 0 && pad < kCitadelPads)
        m_recycledPads |= 1 << pad;
}

void CitadelSite::UpdateUpgrades()
{
    for (int pad = 0; pad < PadsInUse(); ++pad)
        if (Upgrade* u = m_pPadUpgrades[pad])
            u->Update();
}

int32_t CitadelSite::GetIncome()
{
    if (!m_owner || PadsInUse() < 1 || !m_pPadUpgrades[0])
        return 0;
    return m_owner->GetStat(30, 5, 0);
}

void CitadelSite::Save(SaveStream& stream)
{
    stream.WriteInt(PadsInUse() > 0 && m_pPadUpgrades[0] ? 1 : 0);
    int32_t kinds[3] = {};
    for (int pad = 1; pad <= 3; ++pad)
        if (pad < PadsInUse() && m_pPadUpgrades[pad])
            kinds[pad - 1] = m_pPadUpgrades[pad]->GetKind();
    stream.WriteInts(kinds, 3);
}

int CitadelSite::Load(SaveStream& stream)
{
    int32_t tower = 0;
    int32_t kinds[3] = {};
    stream.ReadInt(&tower);
    size_t got = stream.ReadInts(kinds, 3);
    if (stream.Failed() || got != 3 || !AsCitadelPlayer(gLoadingPlayer))
        return 0;
    Claim(gLoadingPlayer, tower);
    return 1;
}

Vec3 CitadelSite::GetCentre() const
{
    return Vec3{0.5f * (m_claimLowerX + m_claimUpperX), 0.0f, 0.5f * (m_claimLowerZ + m_claimUpperZ)};
}

CitadelSite* GetBuildingSite(const WorldObject& building)
{
    if (!gCitadelSites)
        return nullptr;
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        CitadelSite* site = gCitadelSites[i];
        if (!site)
            continue;
        for (int pad = 0; pad < site->PadsInUse(); ++pad)
            if (site->m_pPadUpgrades[pad] && site->m_pPadUpgrades[pad]->m_pStructure == &building)
                return site;
    }
    return nullptr;
}

Unit* GetBuildingSiteUnit(const WorldObject&) { return nullptr; }
