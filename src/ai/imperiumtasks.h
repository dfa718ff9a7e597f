// What the Imperium AI's task steps share: where a site is and what stands on its pads,
// units kept from one visit to the next (held with the GUID they had, since a recycled
// object is handed out again at once), the sale of a unit for what is left of its price,
// and the trace lines the steps write.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"
#include "world/units/unit.h"

class CitadelSite;
class CitadelTurretUpgrade;
class ImperiumPlayer;

ImperiumPlayer* ImperiumSide();

// The middle of the site's claim rectangle (height 0).
Vec3 ClaimMiddle(const CitadelSite& site);
// Whether the site has a tower on pad 0.
bool HasTower(const CitadelSite* site);
// The controller of the site's tower, null without one.
CitadelTurretUpgrade* TowerUpgradeOf(CitadelSite* site);
// The level's site with the id, null when the table has none there.
CitadelSite* LevelSite(int32_t id);
// The area cell (1024 units) of a world coordinate, by arithmetic shift.
uint8_t AreaCellOf(float v);
// The structure of the site's n-th occupied pad (0 the first), counting from pad 0; null
// when fewer pads are occupied or its structure has gone.
WorldObject* OccupiedPadStructure(CitadelSite* site, int n, int firstPad = 0);
// Pads that hold an upgrade, from pad 0.
int OccupiedPads(const CitadelSite* site);

// A unit kept in a slot with its GUID: the unit while it still has that GUID, else the
// slot is emptied and null answered.
inline Unit* KeptUnit(Unit*& slot, uint32_t guid)
{
    if (slot && (guid == 0 || slot->m_guid != guid))
        slot = nullptr;
    return slot;
}
void KeepUnit(Unit*& slot, uint32_t& guid, Unit* unit);
// A unit the AI holds at the head of a group: live and the Imperium's.
bool IsLiveImperiumUnit(const WorldObject* object);

// Sells an Imperium unit or turret back: the Imperium earns trunc(its price x hit points /
// maximum hit points), a network game hears of the removal, and the object is recycled.
void SellForRefund(Unit* unit);

// The trace: "AI: tick <tick> task <task> " and the rest, one line.
void TraceTask(int task, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A call-in of the task: the units of a type it brought in for the point.
void TraceCallIn(int task, int type, int count, const Vec3& point);
