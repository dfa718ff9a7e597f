/*
 * Gives one masked heading for both layouts, adding the hull's heading for the launcher because
 * its turret yaw is relative.
 */
#include "units/turreted.h"

#include "units/bmslauncher.h"
#include "units/tank.h"
#include "world/maths/util3d.h"

int TurretHeadingOf(const WorldObject& object)
{
    if (object.m_type == kTypeBmsLauncher)
        return (object.m_heading + static_cast<const BmsLauncher&>(object).m_turretYaw) & kAngleMask;
    return static_cast<const TankUnit&>(object).m_turretYaw & kAngleMask;
}
