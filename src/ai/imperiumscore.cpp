// The Imperium AI's measures of the sites other sides own, from which a wave picks its
// target: effectiveness, upgrades used (with the threat table of the human players'
// attacks), lode, health, owner proximity, attack history and platform proximity; the note
// of a site chosen as a wave target; and whether a human player is exposed to a hunt.
#include "ai/imperiumai.h"

#include "ai/exchangesort.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include <climits>
#include <utility>

namespace {

// Threat table columns.
enum : int {
    kThreatSoldiers = 0,
    kThreatAavs = 1,
    kThreatTanks = 2,
    kThreatBombers = 3,
    kThreatSatellites = 4,
    kThreatTotal = 5,
};

// A hunted player is too strong where it stands above this.
constexpr float kExposedStrength = 1.0f;
// Citadel pads and rebel defences this near the quarry cover it.
constexpr float kCoverDistance = 18000.0f;
// The flag every structure carries.
constexpr uint32_t kStructureFlag = kObjectOnPad;

// The site's pad-0 point; false for a site without pads.
bool TowerPoint(const CitadelSite& site, Vec3* point)
{
    if (!site.m_padPoints || site.PadsInUse() < 1)
        return false;
    *point = site.m_padPoints[0];
    return true;
}

// The threat column and weight of an upgrade kind 1..10 (the boosters 6..10 as 1..5), with
// the attack kind whose count is weighted; false for any other kind.
bool ThreatOfKind(int kind, int* column, int* attackKind, float* weight)
{
    switch (kind > 5 && kind <= 10 ? kind - 5 : kind) {
    case 1: *column = kThreatSoldiers; *attackKind = kAttackBySoldier; *weight = 10.0f; return true;
    case 2: *column = kThreatTanks; *attackKind = kAttackByTank; *weight = 0.5f; return true;
    case 3: *column = kThreatAavs; *attackKind = kAttackByAav; *weight = 1.0f; return true;
    case 4: *column = kThreatBombers; *attackKind = kAttackByBomber; *weight = 10.0f; return true;
    case 5: *column = kThreatSatellites; *attackKind = kAttackBySatellite; *weight = 1.0f; return true;
    default: return false;
    }
}

// The human player's Wraith while it stands, else null.
WraithUnit* LiveWraith(const Player* player)
{
    if (!player || !player->IsHuman())
        return nullptr;
    WraithUnit* wraith = static_cast<const HumanPlayer*>(player)->m_pWraith;
    return wraith && wraith->m_guid != 0 && wraith->m_hitPoints > 0 ? wraith : nullptr;
}

}  // namespace

void ImperiumAi::ScoreEffectiveness()
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        int32_t score = 0;
        if (m_pEnemySites[i]) {
            const int32_t v = m_pAttackEffect[i];
            if (v < 10)
                score = int32_t(float(v) * 0.5f);
            else if (v < 50)
                score = 5 + int32_t(0.075f * float(v - 10));
            else
                score = 9;
        }
        m_pScoreEffect[i] = score;
    }
}

void ImperiumAi::RankThreats(ThreatTable& threats)
{
    for (auto& row : threats)
        for (float& v : row)
            v = 0.0f;
    for (int p = 0; p < kThreatPlayers; ++p) {
        const Player* player = gPlayers[p];
        if (!player || !player->IsHuman())
            continue;
        const auto* human = static_cast<const HumanPlayer*>(player);
        for (int kind = 1; kind <= 10; ++kind) {
            int column = 0, attackKind = 0;
            float weight = 0.0f;
            if (human->m_buildingCounts[kind] > 0 && ThreatOfKind(kind, &column, &attackKind, &weight))
                threats[p][column] += weight * float(m_nAttackStats[attackKind][p]);
        }
        threats[p][kThreatTotal] = threats[p][kThreatSoldiers] + threats[p][kThreatSatellites] +
                                   threats[p][kThreatAavs] + threats[p][kThreatBombers] + threats[p][kThreatTanks];
    }
}

void ImperiumAi::ScoreUpgradesUsed(ThreatTable& threats)
{
    RankThreats(threats);
    // Each class's share of the player's largest, in percent.
    int32_t share[kThreatPlayers][kThreatTotal] = {};
    for (int p = 0; p < kThreatPlayers; ++p) {
        float most = 0.0f;
        for (int c = 0; c < kThreatTotal; ++c)
            if (threats[p][c] > most)
                most = threats[p][c];
        for (int c = 0; c < kThreatTotal && most > 0.0f; ++c)
            share[p][c] = int32_t(threats[p][c] * 100.0f / most);
    }
    for (int i = 0; i < m_nSiteCount; ++i) {
        const CitadelSite* site = m_pEnemySites[i];
        if (!site || site->m_occupiedCount < 2) {
            m_pScoreUpgrades[i] = 0;
            continue;
        }
        // The second computer side's sites are not in the table: they add nothing.
        const int owner = site->m_owner ? site->m_owner->m_slot : -1;
        int32_t sum = 0;
        for (int k = 1; k < site->PadsInUse() && owner >= 0 && owner < kThreatPlayers; ++k) {
            const Upgrade* u = site->m_pPadUpgrades[k];
            int column = 0, attackKind = 0;
            float weight = 0.0f;
            if (!u || !ThreatOfKind(u->m_kind, &column, &attackKind, &weight))
                continue;
            sum += u->m_kind > 5 ? share[owner][column] >> 1 : share[owner][column];
        }
        m_pScoreUpgrades[i] = 1 + sum / 75;
    }
}

void ImperiumAi::ScoreLode()
{
    const int n = m_nSiteCount;
    int32_t* order = m_pScratchA;
    int32_t* key = m_pScratchB;
    for (int i = 0; i < n; ++i) {
        order[i] = i;
        key[i] = m_pEnemySites[i] ? m_pEnemySites[i]->m_claimValue : 0;
    }
    // Richest first; equal lodes in index order.
    ExchangeSort(
        n, [&](int a, int b) { return key[order[b]] > key[order[a]]; },
        [&](int a, int b) { std::swap(order[a], order[b]); });
    int32_t place = 0;
    for (int r = 0; r < n; ++r) {
        const int i = order[r];
        if (r > 0 && key[i] != key[order[r - 1]] && m_pEnemySites[order[r - 1]])
            ++place;
        m_pScoreLode[i] = m_pEnemySites[i] ? int32_t(int64_t(n - place) * 9 / n) : 0;
    }
}

void ImperiumAi::ScoreHealth()
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        const CitadelSite* site = m_pEnemySites[i];
        int32_t score = 0;
        if (site) {
            int64_t hitPoints = 0, most = 0;
            for (int k = 0; k < site->PadsInUse(); ++k) {
                Upgrade* u = site->m_pPadUpgrades[k];
                if (u && u->GetStructure()) {
                    hitPoints += u->GetHitPoints();
                    most += u->GetMaxHitPoints();
                }
            }
            // Structures without hit points to lose have no health to score.
            const int64_t pct = most > 0 ? hitPoints * 100 / most : 100;
            score = pct == 100 ? 0 : 3 + int32_t(2 * (99 - pct) / 33);
        }
        m_pScoreHealth[i] = score;
    }
}

void ImperiumAi::ScoreOwnerProximity()
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        const CitadelSite* site = m_pEnemySites[i];
        const WraithUnit* wraith = site ? LiveWraith(site->m_owner) : nullptr;
        Vec3 tower;
        int32_t score = 0;
        if (wraith && TowerPoint(*site, &tower)) {
            const float d = ApproxDistance(wraith->m_position.x, wraith->m_position.z, tower.x, tower.z);
            score = 9 - int32_t(d * 9.0f / float(kAiSightRange));
        }
        m_pScoreOwner[i] = score;
    }
}

void ImperiumAi::ScoreAttackHistory()
{
    int32_t most = 0;
    for (int i = 0; i < m_nSiteCount; ++i)
        if (m_pEnemySites[i] && m_pTargetInterval[i] > most)
            most = m_pTargetInterval[i];
    for (int i = 0; i < m_nSiteCount; ++i) {
        int32_t score = 0;
        if (m_pEnemySites[i]) {
            const int32_t v = m_pTargetInterval[i];
            // Never chosen, or no interval to measure against: the middle score.
            score = v < 0 || most == 0 ? 5 : 10 - int32_t(int64_t(v) * 10 / most);
        }
        m_pScoreHistory[i] = score;
    }
}

void ImperiumAi::ScorePlatformProximity(int32_t* out)
{
    for (int i = 0; i < m_nSiteCount; ++i) {
        const CitadelSite* site = m_pEnemySites[i];
        Vec3 tower;
        if (!site || !TowerPoint(*site, &tower)) {
            out[i] = 0;
            continue;
        }
        int32_t nearest = INT32_MAX;
        bool own = false;
        for (int j = 0; j < m_nSiteCount; ++j) {
            Vec3 platform;
            if (!m_pOwnSites[j] || !TowerPoint(*m_pOwnSites[j], &platform))
                continue;
            own = true;
            const int32_t d = int32_t(ApproxDistance(tower.x, tower.z, platform.x, platform.z));
            if (d < nearest)
                nearest = d;
        }
        out[i] = own ? 10 - int32_t(int64_t(nearest) * 10 / kAiSightRange) : 10;
    }
}

void ImperiumAi::NoteWaveTarget()
{
    const CitadelSite* target =
        m_nCurrentTask >= 0 && m_nCurrentTask < kAiTasks ? m_pTaskTarget[m_nCurrentTask] : nullptr;
    if (!target || target->m_id < 0 || target->m_id >= m_nSiteCount)
        return;
    const int i = target->m_id;
    const int32_t tick = gGameTick;
    if (m_pTargetInterval[i] >= 0)
        m_pTargetInterval[i] = int32_t((int64_t(tick) - m_pTargetTick[i] + m_pTargetInterval[i]) >> 1);
    else
        m_pTargetInterval[i] = tick >> 1;
    m_pTargetTick[i] = tick;
}

bool ImperiumAi::IsPlayerExposed(int slot)
{
    if (slot < 0 || slot >= kThreatPlayers || !gPlayers[slot])
        return false;
    const auto* player = static_cast<const HumanPlayer*>(gPlayers[slot]);
    if (!player->m_active)
        return false;
    // The quarry: the hunted object, or before the hunt has one the player's own tank,
    // which it is about to take.
    const WorldObject* quarry = nullptr;
    if (m_pHuntObject) {
        if (m_pHuntObject->m_guid != m_nHuntObjectGuid || m_pHuntObject->m_hitPoints < 1 || !player->m_pWraith)
            return false;
        quarry = m_pHuntObject;
    } else {
        quarry = LiveWraith(player);
        if (!quarry)
            return false;
    }

    const float strength = float(player->m_classCounters[1]) + float(player->m_classCounters[2]) +
                           0.25f * float(player->m_classCounters[0]) + 0.25f * float(player->m_unitCounts[0]) +
                           0.5f * float(player->m_unitCounts[1] + player->m_unitCounts[2]) +
                           0.5f * float(player->m_unitCounts[3]);
    if (strength > kExposedStrength)
        return false;

    const float x = quarry->m_position.x, z = quarry->m_position.z;
    for (int i = 0; gCitadelSites && i < gCitadelSiteCount; ++i) {
        const CitadelSite* site = gCitadelSites[i];
        if (!site || !site->m_owner || !site->m_padPoints)
            continue;
        for (int k = 0; k < site->PadsInUse(); ++k)
            if (site->m_pPadUpgrades[k] &&
                ApproxDistance(site->m_padPoints[k].x, site->m_padPoints[k].z, x, z) <= kCoverDistance)
                return false;
    }
    if (const Player* rebels = gPlayers[kRebelSlot]) {
        for (const WorldObject* o = rebels->m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext)
            if ((o->m_flags & kStructureFlag) && o->m_type != kTypeBomberBuilding &&
                ApproxDistance(o->m_position.x, o->m_position.z, x, z) <= kCoverDistance)
                return false;
    }
    return true;
}
