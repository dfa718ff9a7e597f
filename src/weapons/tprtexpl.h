// The teleport explosion. STAND-IN: the mode the players read, the explosion as the object
// bank makes it (on a billboard model), and the teleports a player's commands and the
// citadels start: in, refused by an enemy jammer that covers the point or, for a defence
// turret, by its tower gone or leaving (the object then stands at the point at once, a
// turret joins its tower, and the flash goes back to the bank), and out (the object is
// flagged as teleporting out and the flash's next tick takes it away by its own removal, and
// the flash), and the Wraith's jump (moved on the flash's next tick), until the teleport
// code is built.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"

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

    // Brings the object in at the point with that heading and the flash's GUID: 1, or 0 when
    // a living jammer of an active, unallied player other than the GUID's covers the point.
    int TryTeleportIn(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object);
    // Mode 1 takes the object out of the world on the flash's next tick. Mode 0 places it
    // under the flash's GUID (the caller adds it to its owner), beside the tower of towerGuid
    // when one is given; 0 when that tower is gone or leaving or the object cannot be placed,
    // leaving the object and the flash to the caller.
    int Start(uint32_t guid, const Vec3& position, uint16_t heading, WorldObject* object, int mode,
              uint32_t towerGuid);
    // Mode 2: carries the Wraith that jumped through a teleporter to the point; on the
    // flash's next tick the Wraith's drawn position moves there, while it still holds its
    // GUID and lives.
    void StartWraithJump(uint32_t guid, const Vec3& point, WorldObject* wraith);
    void HandleUniverseTick() override;

    WorldObject* m_pLeaving = nullptr;
    uint32_t m_leavingGuid = 0;
    WorldObject* m_pJumper = nullptr;
    uint32_t m_jumperGuid = 0;
};
