// STAND-IN until the proximity grid code is built.
#include "world/proximity.h"

#include "player/camera.h"
#include "world/worldobject.h"

int IsNearCamera(const WorldObject& object)
{
    if (!gCurrentCamera)
        return 0;
    float dx = gCurrentCamera->x - object.m_position.x;
    float dz = gCurrentCamera->z - object.m_position.z;
    return dx * dx + dz * dz <= 603979776.0f ? 1 : 0;
}
