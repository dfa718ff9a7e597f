// The Imperium AI's sense: every 32nd tick it assesses the sites and decides which tasks
// become active: development, recycling, squads and expansion, attack waves with their
// frenzy and second waves, hunts, missile strikes, defence, repairs and tower replacement.
#include "ai/imperiumai.h"

#include "ai/imperiumsettings.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "units/citadel.h"
#include "world/sides/imperiumplayer.h"
#include "world/maths/util3d.h"

#include <cstdint>

namespace {

// A tick plus a setting without 32-bit overflow.
int64_t After(int32_t tick, int32_t delay) { return int64_t(tick) + delay; }

// The human players with convoy trucks, in slot order.
int CountConvoyOwners(int* slots)
{
    // Doubles as the next write index. Each slot adds at most one entry, so the caller's array
    // needs room for kHumanSlots; entries from the returned count on stay unset.
    int n = 0;
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (p && p->m_active && p->m_convoyCount > 0)
            slots[n++] = slot;
    }
    return n;
}

}  // namespace

void ImperiumAi::Sense()
{
    if (gGameTick % 32 != 0)
        return;
    const ImperiumSettings& s = gImperiumSettings;
    ImperiumPlayer* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    const int32_t tick = gGameTick;
    const int sites = m_nSiteCount;

    AssessSites(1);

    // Sites with a negative start tick are skipped. With a start at 1000, the pass at tick 1952 is
    // 952 ticks on and does nothing; the next, at 1984, is 984 on and calls TrackAttackEffect.
    for (int i = 0; i < sites; ++i)
        if (m_pAttackStartTick[i] >= 0 && tick - m_pAttackStartTick[i] > 960)
            TrackAttackEffect(i, 0);

    // Both floors must hold: 1920 ticks and half the strike rate. At a rate of 13440 the second,
    // 6720, decides; at 3840 both are 1920.
    m_bStrikeFarOff = !IsTaskActive(13) && int64_t(m_nNextStrikeTick) - tick >= 1920 &&
                      int64_t(m_nNextStrikeTick) - tick >= (s.m_ksatAttackRate >> 1);

    if (m_nDeadEnergyPads != 0)
        ActivateTask(11);
    if (m_nOwnCount != 0 && (FirstMissingUpgrade() != 0 || m_nFreePads != 0))
        ActivateTask(1);
    m_nOwnedShare = SiteRatio((m_nOwnCount - 1) * 80.0);

    if (IsTaskActive(8))
        return;

    // Shared by tasks 9 and 3: either one active, or a 9 started in the loop below, keeps the
    // expansion test further down from starting 3.
    bool retakePending = IsTaskActive(9) || IsTaskActive(3);
    if (!retakePending) {
        for (int i = 0; i < sites; ++i) {
            CitadelSite* site = gCitadelSites[i];
            if (site && !site->m_owner && m_pSiteUnitCount[i] != 0 &&
                After(m_pSiteChangeTick[i], s.m_replaceTowerDelay) < tick) {
                ActivateTask(9);
                retakePending = true;
            }
        }
    }

    // Without an own site every path in this block returns, so the wave and hunt code below is not
    // reached. Units still counted at any site put off both the rebuild and task 14.
    if (m_nOwnCount == 0) {
        if (m_nActiveTasks & kAiTaskBits)
            return;
        for (int i = 0; i < sites; ++i)
            if (m_pSiteUnitCount[i] != 0)
                return;
        int64_t price = int64_t(imperium->GetUpgradeCost(0)) + imperium->GetUnitCost(kTypeAav);
        if (imperium->m_money >= price && m_nSquadRebuilds < s.m_reinitSquadCount) {
            ActivateTask(8);
            ++m_nSquadRebuilds;
        } else {
            ActivateTask(14);
        }
        return;
    }

    // One of the three reasons is enough, but a free site is needed as well. A rate of 999999999
    // switches expansion off whatever the reason.
    if (!retakePending &&
        (m_nOwnCount < m_nEnemyCount || (FirstMissingUpgrade() != 0 && m_nFreePads == 0) ||
         After(m_nTaskTick[3], s.m_expandRate) < tick) &&
        m_nFreeCount != 0 && s.m_expandRate != 999999999)
        ActivateTask(3);

    const int32_t waves = s.m_attackWaves + SiteRatio(3.0 * (m_nOwnCount - 1) * s.m_attackWaves);

    if (m_nOwnCount != 0 && sites - m_nEnemyCount > s.m_psychoIndex)
        m_nFrenzyState = 0;

    // The frenzy state runs 0, 1, 2: waiting, sending, spent. A wave is counted each time task 5
    // is found idle, and the state turns 2 once the count exceeds the setting, so a setting of 2
    // gives three waves. State 2 holds until the test above resets it.
    if (!IsTaskActive(5)) {
        if (m_nFrenzyState == 1) {
            ++m_nFrenzyWaves;
            ActivateTask(5);
        }
        if (m_nFrenzyWaves > s.m_psychoWaves)
            m_nFrenzyState = 2;
    }

    // m_nWaves is the place in the current series. With waves at 2, the timed attack below sets 1,
    // a later idle pass starts another and sets 2, and the next one resets to 0, which lets the
    // timer open a new series.
    if (!IsTaskActive(5)) {
        if (waves <= m_nWaves)
            m_nWaves = 0;
        if (m_nWaves > 0 && m_nWaves < waves) {
            ActivateTask(5);
            ++m_nWaves;
        }
    }

    if (!IsTaskActive(5)) {
        int32_t interval = s.m_attackRate;
        if (s.m_moreCitadelsMoreAttacks)
            interval -= SiteRatio(0.9 * (m_nOwnCount - 1) * s.m_attackRate);
        if (m_bRecentlyAttacked)
            interval += 480;
        if (m_nFrenzyState < 1 && m_nOwnCount != 0 && sites - m_nEnemyCount <= s.m_psychoIndex) {
            interval = 0;
            m_nFrenzyState = 1;
            m_nFrenzyWaves = 0;
        }
        m_nAttackInterval = interval;

        if (m_bEnemySiteWithoutTower && s.m_towerlessAttackWaves != 0) {
            if (m_nTowerlessWaves == s.m_towerlessAttackWaves && After(m_nTaskTick[5], interval) < tick)
                m_nTowerlessWaves = 0;
            if (m_nTowerlessWaves < s.m_towerlessAttackWaves) {
                ++m_nTowerlessWaves;
                ActivateTask(5);
            }
        }

        if (m_nWaves == 0 && tick > After(m_nTaskTick[5], m_nAttackInterval) && m_nEnemyCount != 0 &&
            m_nOwnCount != 0) {
            m_nWaves = 1;
            ActivateTask(5);
            if (m_nEnemyCount >= 2) {
                float r = DrawRandom();
                if (s.m_secondAttackChance > r * 100.0f && !IsTaskActive(6)) {
                    m_nSecondWaves = 1;
                    ActivateTask(6);
                }
            }
        }
    }

    if (!IsTaskActive(6)) {
        if (waves <= m_nSecondWaves)
            m_nSecondWaves = 0;
        if (m_nSecondWaves > 0 && m_nSecondWaves < waves) {
            ActivateTask(6);
            ++m_nSecondWaves;
        }
    }

    const int32_t huntDelay = 1920 - SiteRatio((m_nOwnCount - 1) * 576.0);
    // The task is activated before its quarry is drawn; when neither chance hits, FinishTask(2)
    // takes it back. A convoy hit with no convoy owner falls through to the player chance.
    if (!IsTaskActive(2) && tick > After(m_nTaskTick[2], huntDelay)) {
        ActivateTask(2);
        float a = DrawRandom() * 100.0f;
        int32_t b = int32_t(DrawRandom() * 100.0f);
        int owners[kHumanSlots];
        int count = 0;
        if (a < s.m_attackConvoyRate && (count = CountConvoyOwners(owners)) > 0) {
            // With three owners and a draw of 0.5, k is int(1.5) + 1 = 2 and owners[1] is taken.
            int k = int(count * DrawRandom()) + 1;
            m_nHuntConvoyOwner = owners[k - 1];
        } else if (b < s.m_attackPlayerRate) {
            m_nHuntConvoyOwner = -1;
        } else {
            FinishTask(2);
        }
    }

    if (m_nBoosterType == 0 && m_nNextStrikeTick < tick && imperium->m_buildingCounts[kKindBmsLauncher] > 0)
        ActivateTask(13);
    if (m_nOwnCount > 0)
        ActivateTask(4);
    if (m_fWeakestPadHealth < 0.5f)
        ActivateTask(7);
    if (m_bOwnSiteWithoutTower)
        ActivateTask(10);
}
