// What the Imperium AI's task steps share: sites, kept units, sales and the trace.
#include "ai/imperiumtasks.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/sides/imperiumplayer.h"

#include <cstdarg>
#include <cstdio>

// The cast is not checked at run time, so slot kImperiumSlot has to hold an ImperiumPlayer.
ImperiumPlayer* ImperiumSide() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }

Vec3 ClaimMiddle(const CitadelSite& site)
{
    return Vec3{(site.m_claimLowerX + site.m_claimUpperX) * 0.5f, 0.0f,
                (site.m_claimLowerZ + site.m_claimUpperZ) * 0.5f};
}

// The pad count is tested before pad 0 is read, and a null site answers false.
bool HasTower(const CitadelSite* site) { return site && site->PadsInUse() > 0 && site->m_pPadUpgrades[0]; }

CitadelTurretUpgrade* TowerUpgradeOf(CitadelSite* site)
{
    // Pad 0 holds the tower's controller and nothing else.
    return HasTower(site) && site->m_pPadUpgrades[0]->GetKind() == 0
               ? static_cast<CitadelTurretUpgrade*>(site->m_pPadUpgrades[0])
               : nullptr;
}

CitadelSite* LevelSite(int32_t id)
{
    return gCitadelSites && id >= 0 && id < gCitadelSiteCount ? gCitadelSites[id] : nullptr;
}

// The result wraps at 256 cells: 5000 gives cell 4, and -1 gives 255.
uint8_t AreaCellOf(float v) { return uint8_t(int32_t(v) >> 10); }

int OccupiedPads(const CitadelSite* site)
{
    int n = 0;
    for (int pad = 0; site && pad < site->PadsInUse(); ++pad)
        if (site->m_pPadUpgrades[pad])
            ++n;
    return n;
}

WorldObject* OccupiedPadStructure(CitadelSite* site, int n, int firstPad)
{
    for (int pad = firstPad; site && pad < site->PadsInUse(); ++pad) {
        Upgrade* u = site->m_pPadUpgrades[pad];
        if (!u)
            continue;
        // The countdown moves on occupied pads alone: with pads 0, 2 and 3 occupied, n = 1 answers
        // pad 2's structure.
        if (n-- == 0)
            return u->GetStructure();
    }
    return nullptr;
}

void KeepUnit(Unit*& slot, uint32_t& guid, Unit* unit)
{
    // A GUID of 0 marks an empty entry, and KeptUnit answers null for it.
    slot = unit;
    guid = unit ? unit->m_guid : 0;
}

bool IsLiveImperiumUnit(const WorldObject* object)
{
    // Looking the GUID up must lead back to this very object; the pointer alone would not show
    // that the object is still registered.
    return object && object->m_guid != 0 && object->OwnerSlot() == kImperiumSlot &&
           FindObjectByGuid(object->m_guid) == object;
}

// A unit priced 400 with 150 of 300 hit points left brings 200. The price and the GUID are read
// before Recycle, after which the object may be handed out again.
void SellForRefund(Unit* unit)
{
    ImperiumPlayer* imperium = ImperiumSide();
    int32_t max = unit->GetMaxHitPoints();
    // A unit without a maximum is worth nothing back (the ratio would divide by zero).
    int32_t refund = max > 0 ? int32_t(double(imperium->GetUnitCost(unit->m_type)) * unit->m_hitPoints / max) : 0;
    imperium->AddMoney(refund);
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendRemove(unit->m_guid);
    unit->Recycle();
}

void TraceTask(int task, const char* format, ...)
{
    if (!DebugLogEnabled())
        return;
    // Longer text is cut to 255 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugLog("AI: tick %d task %d %s\n", int(gGameTick), task, text);
}

void TraceCallIn(int task, int type, int count, const Vec3& point)
{
    // A call-in that brought nobody writes no line.
    if (count > 0)
        TraceTask(task, "callin type %d count %d at %d %d", type, count, int(point.x), int(point.z));
}
