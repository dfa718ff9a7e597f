// The jammer (type 49): a small installation a player calls in at a point. It rises out of
// the ground for 406 ticks, then stands and hums; while it stands, no player that is not
// allied with its owner can teleport anything into its circle or place a satellite strike
// there. IsPointJammed is that test; KsatStrike::TryPlace applies it to a strike.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"
#include "world/objects/typecodes.h"
constexpr int32_t kJammerRiseTicks = 406;
constexpr int32_t kJammerHumTicks = 64;

class Jammer : public MobileObject {
public:
    Jammer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit Jammer(WorldObject* prototype);

    // Pitch and roll are always 0: buried to rise during play, standing at level load or
    // a restore.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void Destroy(WorldObject* killer) override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    int32_t GetStat1() override;
    int32_t GetArmorClass() override;
    void Save(SaveStream& stream) override;
    // 0 refuses the record: a standing mark other than 0 or 1, a negative radius.
    int Load(SaveStream& stream) override;
    void Move() override {}

    // Whether it protects the point (x-z, strictly inside its radius, standing, alive, jamming).
    bool Protects(const Vec3& point) const;

    float m_radius = 0.0f;        // the owner's blast size of the type
    int32_t m_standing = 0;       // 0 rising, 1 standing
    int32_t m_riseStartTick = 0;
    int32_t m_jamming = 0;        // the owner's shot type of the type; 0 protects nothing
};

// Whether a standing jammer of a player in use, other than the slot and not allied with
// it, protects the point from what that slot would bring there.
bool IsPointJammed(const Vec3& point, int ownerSlot);
