// The teleport explosion. STAND-IN: the mode the players read, the explosion as the object
// bank makes it (on a billboard model), and its start: taking an object out recycles it
// quietly at once, bringing one in places it (a defence turret joins its tower); the effect
// itself goes on the next tick, until the teleport code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class BillboardModel;
class WorldObject;

// 1 when the object is a teleport explosion (type 60) bringing an object in (mode 0);
// the stand-in brings objects in at once, so never.
int IsTeleportingObjectIn(const WorldObject& object);

// Type 60.
class TeleportExplosion : public MobileObject {
public:
    explicit TeleportExplosion(BillboardModel* model);
    explicit TeleportExplosion(WorldObject* prototype) : MobileObject(prototype) {}

    // The effect at the position for the object: out takes it away, in brings it there
    // under a new shared GUID of the effect's owner, linked to the tower of towerGuid when
    // one is given. 0 when the effect cannot be placed.
    int Start(uint32_t guid, const Vec3& position, uint16_t heading, WorldObject* object, int out, uint32_t towerGuid);
    // The effect ends on its next tick.
    void HandleUniverseTick() override;
};
