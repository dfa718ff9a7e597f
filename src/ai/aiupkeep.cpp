// The Imperium AI's upkeep and the small decisions its citadel development leans on: the
// mines laid round newly taken citadels a few mask rows a tick, the measurement of an attack
// wave's effect on a citadel, the first base upgrade still missing, the booster to raise
// next, whether a citadel is safe to build on, and the call of an upgrade onto one.
#include "ai/imperiumai.h"

#include "ai/aiworld.h"
#include "ai/imperiumsettings.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/unitstats.h"
#include "units/upgrade.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/paths/localpath.h"
#include "world/paths/minemask.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"

// The three tables run in parallel, indexed by booster code. ChooseBooster offers code 1, for
// example, once two tank upgrades stand and no tank booster does.
const int32_t kBoosterPrereq[kBoosterCodes] = {kKindEnergy, kKindTankUpgrade, kKindBomberUpgrade, kKindAavUpgrade,
                                               kKindInfantryUpgrade};
const int32_t kBoosterPrereqCount[kBoosterCodes] = {2, 2, 2, 2, 2};
// ChooseBooster returns a building kind from this table, not the booster code that indexes it.
const int32_t kBoosterKind[kBoosterCodes] = {kKindBmsLauncher, kKindTankBooster, kKindBomberBooster, kKindAavBooster,
                                             kKindInfantryBooster};

namespace {

// Tested only at the end of a row: a tick that has laid 10 goes on to another row, and one with 11
// or more stops.
constexpr int kMinesAfterRow = 10;
constexpr uint8_t kLaidByAi = 66;
constexpr int32_t kSafeAfterTicks = 640;
constexpr float kUnsafeWraithDistance = 15000.0f;

bool HasRoom(const CitadelSite& site) { return site.m_padCount > site.m_occupiedCount; }

// A mine of type 16 already standing at exactly this x and z, in the point's grid cell.
bool MineStandsAt(float x, float z)
{
    // The search starts after the head node and covers this one cell. Exact float comparison works
    // because LaySiteMines derives the same whole numbers for a given row and column each time.
    ObjectRoot* head = gWorldGrid.GetCell(kLayerObjects, int(x) >> kGridCellShift, int(z) >> kGridCellShift);
    for (ObjectRoot* node = head ? head->m_next : nullptr; node; node = node->m_next) {
        const auto* o = static_cast<const WorldObject*>(node);
        if (o->m_type == kTypeMine && o->m_position.x == x && o->m_position.z == z)
            return true;
    }
    return false;
}

// The pad-0 point of a site (its tower's), or its centre when the map gave none.
Vec3 TowerPoint(const CitadelSite& site) { return site.m_padPoints ? site.m_padPoints[0] : site.GetCentre(); }

}  // namespace

// Works on one site at a time, with m_nMiningSite and m_nMiningRow carrying the place from one
// call to the next. The site cursor advances on each call, whether or not there are mines to lay.
void ImperiumAi::LaySiteMines()
{
    // With three sites the cursor goes 0, 1, 2, then -1, where it rests until something else sets
    // it.
    if (m_nSiteCursor >= 0 && ++m_nSiteCursor >= m_nSiteCount)
        m_nSiteCursor = -1;
    if (m_nMinedSites == 0)
        return;
    if (m_nMiningSite == -1) {
        // Takes the lowest set bit, so a mask of binary 10100 starts with site 2. The return above
        // matters here, as the builtin is undefined for 0.
        m_nMiningSite = __builtin_ctz(m_nMinedSites);
        m_nMiningRow = 0;
    }
    const int s = m_nMiningSite;
    CitadelSite* site = LevelSite(s);
    ImperiumPlayer* imperium = ImperiumSide();
    // A site without a mask, or no mine weapon to arm the mines: nothing to lay there.
    if (!site || s >= gCitadelMineMasks.m_count || !gCitadelMineMasks.m_masks || !m_pMineWeapon || !imperium) {
        // The bit must be dropped along with the site, or the next call would pick the same site
        // again and the others would never get their turn.
        m_nMinedSites &= ~(1u << (s & 31));
        m_nMiningSite = -1;
        return;
    }
    const uint8_t* mask = gCitadelMineMasks.m_masks[s];
    // Rounds the middle of the claim down to a 512-unit cell: bounds of 10000 and 11000 give
    // 10500, cell 20, and so 10240.
    const int cx = ((int32_t((site->m_claimLowerX + site->m_claimUpperX) / 2.0f) >> 9) & 255) * 512;
    const int cz = ((int32_t((site->m_claimLowerZ + site->m_claimUpperZ) / 2.0f) >> 9) & 255) * 512;
    const WeaponStats* stats = imperium->GetWeaponStatsRecord(kTypeMine, 0);
    const int16_t variant = int16_t(stats ? stats->Get(5) : 0);
    int laid = 0;
    for (int r = m_nMiningRow; r < kMineMaskSize; ++r) {
        for (int k = 0; k < kMineMaskSize / 8; ++k) {
            const uint8_t bits = mask[r * 10 + k];
            if (!bits)
                continue;
            // Bit 0 is the lowest column of its byte, and columns are visited downwards: byte 2
            // covers 23 to 16.
            for (int c = 8 * k + 7; c >= 8 * k; --c) {
                if (!((bits >> (c & 7)) & 1))
                    continue;
                // Shifts the mine within its cell by an amount fixed by row and column: row 3,
                // column 5 gives 212 * 16 = 3392, and 320 after the mask. A repeated pass
                // therefore finds its own mines through MineStandsAt.
                const int j = (212 * (1 + r * c)) & 511;
                // 20480 is 40 cells of 512, so mask column 40 falls in the centre cell.
                const int x = c * 512 + cx + j - 20480;
                const int z = r * 512 + cz + j - 20480;
                if (!(x > 0 && x < 131072 && z > 0 && z < 131072))
                    continue;
                Vec3 point = {float(x), 0.0f, float(z)};
                if (GetTanksNearPoint(point) || MineStandsAt(point.x, point.z) || IsObstacleCell(x >> 9, z >> 9))
                    continue;
                point.y = GetTerrainHeight(point.x, point.z);
                auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(kTypeMine, variant)));
                if (!mine)
                    continue;
                // A mine that cannot be placed is handed back, and only those added to the side
                // count towards the tick's limit.
                if (!mine->Place(imperium->NewGlobalGuid(), point, 0, 0, 0, m_pMineWeapon->m_pRecord, kLaidByAi)) {
                    mine->Recycle();
                    continue;
                }
                imperium->AddObject(mine);
                ++laid;
            }
        }
        // Stops only between rows because the row is all that is remembered; stopping within one
        // would lose the column.
        if (laid > kMinesAfterRow) {
            m_nMiningRow = r + 1;
            DebugLog("AI: tick %d mines site %d rows to %d laid %d\n", int(gGameTick), s, r, laid);
            return;
        }
    }
    DebugLog("AI: tick %d mines site %d done laid %d\n", int(gGameTick), s, laid);
    m_nMinedSites &= ~(1u << (s & 31));
    m_nMiningSite = -1;
}

// A nonzero start records the citadel's health as a percentage; a later call with 0 turns the loss
// since then into the attack's effect and closes the measurement.
void ImperiumAi::TrackAttackEffect(int site, int start)
{
    if (site < 0 || site >= m_nSiteCount)
        return;
    // A second start while one is running is ignored, so the first baseline stands.
    if (start && m_pAttackStartTick[site] >= 0)
        return;
    CitadelSite* s = LevelSite(site);
    // These values remain for a site that is missing, unowned or allied. On closing they count as
    // no health left, so the whole starting percentage becomes damage.
    int64_t health = 0, most = 1;
    if (s && s->m_owner && !gAlliances[kImperiumSlot * kPlayerSlots + s->m_owner->m_slot]) {
        most = 0;
        for (int pad = 0; pad < s->PadsInUse(); ++pad)
            if (Upgrade* u = s->m_pPadUpgrades[pad]) {
                health += u->GetHitPoints();
                most += u->GetMaxHitPoints();
            }
    }
    if (m_pAttackStartTick[site] >= 0) {
        // No structures to measure by: nothing left of them.
        const int32_t startMax = m_pAttackStartMax[site];
        // Measured against the maximum at the start, so lost buildings count as damage. From 4000
        // of 5000 down to 1500 is 80 to 30, a damage of 50.
        const int64_t now = startMax > 0 ? health * 100 / startMax : 0;
        int64_t damage = m_pAttackStartHealth[site] - now;
        if (damage < 0)
            damage = 0;
        const int32_t old = m_pAttackEffect[site];
        // A better result replaces the old one; otherwise the old one shrinks to a tenth, so 40
        // followed by a damage of 10 becomes 4.
        m_pAttackEffect[site] = damage > old ? int32_t(damage) : int32_t(float(old) * 0.1f);
    }
    if (!start) {
        m_pAttackStartHealth[site] = m_pAttackStartMax[site] = m_pAttackStartTick[site] = -1;
        return;
    }
    m_pAttackStartHealth[site] = most > 0 ? int32_t(health * 100 / most) : 0;
    m_pAttackStartMax[site] = int32_t(most > INT32_MAX ? INT32_MAX : most);
    m_pAttackStartTick[site] = gGameTick;
}

int ImperiumAi::FirstMissingUpgrade()
{
    Player* imperium = gPlayers[kImperiumSlot];
    for (int32_t k : m_nBasePlan) {
        if (k <= 0 || ImperiumBuildings(k) != 0)
            continue;
        if (k != kKindEnergy)
            return k;
        // Energy is returned only if an own site with a tower and claim value can take it. A full
        // site counts only when m_nFreePads is 0. Failing that, the scan moves on to later plan
        // entries.
        for (int i = 0; i < gCitadelSiteCount; ++i) {
            CitadelSite* site = LevelSite(i);
            if (site && site->m_owner == imperium && HasTower(site) && site->m_claimValue != 0 &&
                (m_nFreePads == 0 || HasRoom(*site)))
                return kKindEnergy;
        }
    }
    return 0;
}

int ImperiumAi::ChooseBooster()
{
    bool room = false;
    for (int i = 0; i < m_nSiteCount && !room; ++i) {
        CitadelSite* site = m_pOwnSites ? m_pOwnSites[i] : nullptr;
        room = site && HasRoom(*site) && site->m_claimValue > 0;
    }
    float r = DrawRandom();
    // The loop advances i before its first test. With the setting at -3 and a draw of 0.5, i
    // starts at 3 and code 4 is tried first.
    int i = gImperiumSettings.m_boosterType == -3 ? int(r * 4.0f) + 1 : int(r * 5.0f);
    for (int n = 0; n < kBoosterCodes; ++n) {
        i = (i + 1) % kBoosterCodes;
        if (i != m_nBoosterType && ImperiumBuildings(kBoosterPrereq[i]) >= kBoosterPrereqCount[i] &&
            ImperiumBuildings(kBoosterKind[i]) < 1)
            return kBoosterKind[i];
    }
    r = DrawRandom();
    i = int(r * 13.0f);
    // With no booster to raise, the plan entry with the fewest buildings wins. The random start
    // decides ties, since only a strictly lower count replaces the one kept. Energy needs a site
    // with room and claim value; -1 means nothing qualified.
    int kept = -1;
    for (int n = 0; n < 13; ++n) {
        i = (i + 1) % 13;
        const int k = m_nBasePlan[i];
        if (k > 0 && (kept < 0 || ImperiumBuildings(k) < ImperiumBuildings(kept)) && (k != kKindEnergy || room))
            kept = k;
    }
    return kept;
}

bool ImperiumAi::IsSiteSafe(int site)
{
    if (site < 0 || site >= m_nSiteCount)
        return false;
    const int32_t t = m_pSiteAttackTick[site];
    // A site attacked at tick 1000 is safe again from 1640 on. Before that, only a living player's
    // Wraith close to the tower point makes it unsafe.
    if (t < 1 || int64_t(gGameTick) - t >= kSafeAfterTicks)
        return true;
    CitadelSite* s = LevelSite(site);
    if (!s)
        return true;
    const Vec3 pad = TowerPoint(*s);
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* human = static_cast<HumanPlayer*>(gPlayers[slot]);
        WraithUnit* wraith = human && human->m_active ? human->m_pWraith : nullptr;
        if (wraith && wraith->m_hitPoints >= 1 &&
            ApproxDistance(wraith->m_position.x, wraith->m_position.z, pad.x, pad.z) < kUnsafeWraithDistance)
            return false;
    }
    return true;
}

// Returns the kind when the upgrade was called, or -1 when it is unaffordable, no site suits or
// the call fails. No second site is tried.
int ImperiumAi::CallUpgradeOnSite(int kind)
{
    Player* side = TickingSide();
    if (!side || !side->CanAfford(side->GetUpgradeCost(kind)))
        return -1;
    m_planner.Refresh(false);
    CitadelSite* chosen = nullptr;
    for (int i = 0; i < gCitadelSiteCount && i < m_nSiteCount; ++i) {
        CitadelSite* site = LevelSite(i);
        if (!site || site->m_owner != side || !HasRoom(*site) || !IsSiteSafe(i))
            continue;
        if (kind == kKindEnergy) {
            if (site->m_claimValue > 0) {
                chosen = site;
                break;
            }
            continue;
        }
        // A spent site first; else the last with lode, keeping the lode for energy.
        if (site->m_claimValue < 1) {
            chosen = site;
            break;
        }
        // No break here: a later spent site may still be found, and otherwise the last candidate
        // stands.
        chosen = site;
    }
    if (!chosen || chosen->CallUpgrade(kind, -1) != 0)
        return -1;
    DebugLog("AI: tick %d upgrade kind %d site %d\n", int(gGameTick), kind, int(chosen->m_id));
    return kind;
}
