// The disruptor's discharge (type 10): a charged ball whose damage grows with the ticks the
// fire control was held and the charge stage reached. With a target it flies a cubic Bezier
// curve from the muzzle to the target, bending out sideways at random, its end following the
// target; without one it flies straight.
#pragma once
#include <cstdint>

#include "weapons/missiles.h"

class SequenceModel;

class StageWeaponShot : public HeatSeekingMissile {
public:
    StageWeaponShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                    SequenceModel* model);
    explicit StageWeaponShot(WorldObject* prototype);

    // Fires the discharge of a charge stage (0..3) held for the ticks, at a target (or none).
    void FireStage(uint32_t stage, int32_t held, WorldObject* target, uint32_t guid, const Vec3& position,
                   uint16_t heading, uint16_t pitch, uint16_t roll, WeaponRecord* record, WorldObject* shooter);
    // The curve steering.
    void ApplyGravity() override;
    void HandleUniverseTick() override { Move(); }
    // truncate(held x stage multiplier x damage) + 90.
    int32_t GetDamage() override;
    // The missile detonation with a blast of truncate(held x 0.016 x the record's blast).
    void Detonate(const Vec3& point, WorldObject* hitObject, int hitGround) override;
    void UpdateRenderState() override;

    // The curve's point at t (0..1) of the control points.
    Vec3 CurvePoint(float t) const;

    uint32_t m_stage = 0;
    WorldObject* m_pStageTarget = nullptr;
    uint32_t m_stageTargetGuid = 0;
    int32_t m_curveTicks = 0;
    Vec3 m_control[4] = {};
    int32_t m_held = 0;
    int32_t m_curving = 0;   // a curve was set up at firing

private:
    void SetUpCurve();
    // x and z within the world by the radius, the height at least radius + 10 over the ground.
    void KeepAboveGround(Vec3* p) const;
};
