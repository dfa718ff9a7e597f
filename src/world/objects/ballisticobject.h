// A free-flying body: velocity and spin rates, gravity of 4 units per tick per tick,
// straight integration, collisions that damage both sides, and the ground test. Projectiles,
// bombs, power-ups and wreckage derive from it; classes that steer themselves replace Move.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"

constexpr float kGravity = 4.0f;

class BallisticObject : public MobileObject {
public:
    BallisticObject();
    explicit BallisticObject(WorldObject* prototype);
    BallisticObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                    Transform* model);

    void UpdateRenderState() override;
    void Move() override;

    // The operations a ballistic object adds, in their fixed order.
    // Places the object with the root's placement and sends it along its forward axis.
    virtual void Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                        float speed);
    virtual void LaunchWithVelocity(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                                    uint16_t roll, float vx, float vy, float vz, int16_t headingRate,
                                    int16_t pitchRate, int16_t rollRate);
    // 1 when the terrain under the position reaches the object's height.
    virtual int IsBelowGround(Vec3* scratch);
    virtual void HitGround(Vec3* scratch);
    // One tick of straight flight: position += velocity, angles += rates.
    virtual void Integrate();
    virtual void ApplyGravity();

    // Both sides of each contact take the hit, newest contact first; the list goes back to
    // its pool. 0 when this object died on one of them (its contacts went with it).
    int ExchangeHits();

    Vec3 m_velocity;            // units per tick
    int16_t m_headingRate;      // 2048ths of a turn per tick
    int16_t m_rollRate;
    int16_t m_pitchRate;

protected:
    // The render state of the frame; when drawAhead, moved on by the velocity and spin rates
    // for the ticks the frame runs ahead of the last network update.
    void UpdateRenderStateDrawnAhead(bool drawAhead);

private:
    // The render copies, the render matrix and points and an empty contact list: what every
    // launch does after placing.
    void StartFlight();
};
