// The teleport explosion (type 60): the flash of a teleport, and the teleport itself. It
// shows the teleport art (26 ticks) and, on its 18th tick, completes the teleport of its
// one object: an object coming in (mode 0) is released into the world, an object going out
// (mode 1) is taken out of it, and the Wraith jumping through a teleporter (mode 2) has its
// drawn position moved to the flash. An enemy jammer blocks teleports into its radius
// (TryTeleportIn).
//
// The flash never owns its object: one coming in belongs to its player from the start, one
// going out stays listed until the completion removes it, and mission teardown deletes
// every object once.
#pragma once
#include <cstdint>

#include "weapons/explosion.h"

class BillboardModel;
class WorldObject;
class WraithUnit;

constexpr uint32_t kTeleportIn = 0;
constexpr uint32_t kTeleportOut = 1;
constexpr uint32_t kTeleportWraithJump = 2;
// The game tick after the start on which the teleport completes.
constexpr int32_t kTeleportCompletionTick = 18;

// 1 when the object is a teleport explosion (type 60) bringing an object in (mode 0).
int IsTeleportingObjectIn(const WorldObject& object);

class TeleportExplosion : public Explosion {
public:
    explicit TeleportExplosion(BillboardModel* model);
    explicit TeleportExplosion(WorldObject* prototype);
    // A flash deleted before its end (the mission's teardown) takes the object it was taking
    // out with it: nothing else holds that object, which would otherwise stay in the world.
    ~TeleportExplosion() override;

    // Starts a teleport in (mode 0) or out (mode 1) and the flash at the point. The player in
    // the flash GUID's slot owns an object coming in; it is placed and added to that player
    // here. 1 when the object is in or leaving; 0 when the teleport was cancelled (the tower
    // of towerGuid gone or leaving, or the object could not be placed): the object is back in
    // the bank and the flash plays all the same. Either way the caller hands the flash to a
    // player.
    int Start(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object, uint32_t mode,
              uint32_t towerGuid);
    // A teleport in, unless a living jammer of an active player, neither the flash's own nor
    // allied with it, covers the point in x and z (strictly inside its radius): then a burst
    // and sound 7 there, nothing started, and 0.
    int TryTeleportIn(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object);
    // The flash that carries the Wraith to a teleporter's destination (mode 2).
    void StartWraithJump(uint32_t guid, const Vec3& point, WraithUnit* wraith);
    void HandleUniverseTick() override;
    // Completes the teleport once; afterwards the flash holds no object.
    void CompleteTeleport();
    void Recycle() override;

    uint16_t m_teleportHeading = 0;
    WorldObject* m_pObject = nullptr;
    uint32_t m_objectGuid = 0;
    uint32_t m_towerGuid = 0;
    uint32_t m_mode = kTeleportIn;
};
