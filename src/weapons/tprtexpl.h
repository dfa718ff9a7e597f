// The teleport explosion. STAND-IN: the mode the players read and the explosion as the
// object bank makes it (on a billboard model), until the teleport code is built.
#pragma once

#include "world/mobileobject.h"

class BillboardModel;
class WorldObject;

// 1 when the object is a teleport explosion (type 60) bringing an object in (mode 0);
// no teleport explosions exist yet.
int IsTeleportingObjectIn(const WorldObject& object);

// Type 60.
class TeleportExplosion : public MobileObject {
public:
    explicit TeleportExplosion(BillboardModel* model);
    explicit TeleportExplosion(WorldObject* prototype) : MobileObject(prototype) {}
};
