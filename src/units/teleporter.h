// Teleporters (type 61) and their pads (type 62): the map's teleporter rows. A teleporter
// floats 350 above its pad, keeps a destination, and while switched on shows a breathing
// particle beam near the camera; its pad shows the colours of the owner a script gives it.
#pragma once
#include <cstdint>

#include "world/objects/staticobject.h"

class BillboardModel;
class Player;
struct ParticleBurstDesc;

constexpr float kTeleporterHover = 350.0f;
constexpr float kTeleporterBeamRange = 24576.0f;
constexpr float kTeleporterFadeStep = 0.05f;
constexpr float kTeleporterBeamSize = 600.0f;

class TeleportPad : public StaticObject {
public:
    TeleportPad(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                Transform* model);
    explicit TeleportPad(WorldObject* prototype);

    // On the lowest ground under it, sunk by 0.32 of its half height.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    // Pads take no damage.
    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
};

class Teleporter : public StaticObject {
public:
    // The prototype on its camera-facing model (half sizes 300).
    Teleporter(const float halfSize[3], BillboardModel* model);
    explicit Teleporter(WorldObject* prototype);

    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
    void HandleUniverseTick() override;
    void UpdateRenderState() override {}
    void Save(SaveStream& stream) override;
    // 0 when the stream failed (the teleporter is back in the bank); a saved owner slot
    // outside -1..9 gives no owner colours.
    int Load(SaveStream& stream) override;
    // The pad from its saved GUID (none when no object has it), the owner colours from the
    // saved slot.
    void RelinkAfterLoad() override;

    // Floats 350 above the ground at the pad, heading 0, active, sending to the destination.
    int PlaceWithPad(uint32_t guid, const Vec3& padPosition, const Vec3& destination, TeleportPad* pad);
    // On or off; a change is heard (sound 10) where the teleporter stands.
    void SetActive(int32_t on);
    // The owner whose colours the pad shows; null for the neutral colours.
    void SetOwner(Player* owner);

    Vec3 m_destination = {0.0f, 0.0f, 0.0f};
    int32_t m_active = 0;
    TeleportPad* m_pPad = nullptr;
    Player* m_pTeleportOwner = nullptr;
    int32_t m_fadeDirection = 0;   // 0 fading out, 1 fading in
    float m_fade = 0.0f;
    int32_t m_lastUpdateTick = 0;

private:
    // Between Load and RelinkAfterLoad: the saved pad GUID and owner slot.
    uint32_t m_savedPadGuid = 0;
    int32_t m_savedOwnerSlot = -1;
};

// The beam's look, shared by every teleporter (its angles set before each burst).
extern ParticleBurstDesc gTeleporterBeam;
