// The spline gun's shot (type 14): a chain of short segments that wriggle toward a target,
// latch on to it and drain its hit points into the shooter. Each segment is drawn as a
// textured triangular tube along a cubic Bezier curve joining its neighbours, so that the
// chain looks like one cable from the gun to the target.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"

class BuiltMeshNode;

constexpr int kSplineRings = 9;
constexpr int kSplineRingVertices = 3;
constexpr int kSplineTubeVertices = kSplineRings * kSplineRingVertices;   // 27
constexpr int kSplineTubeFaces = (kSplineRings - 1) * 6;                  // 48
constexpr int32_t kExitSplineBitmap = 141414;

// The Bernstein weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t), t^3 at t = i / 8 (game start).
extern float gSplineBasis[kSplineRings][4];
void BuildSplineBasisTable();

class SplineShot : public Projectile {
public:
    // A prototype with its spheres and tube mesh (the spline bitmap of the variant's row).
    SplineShot(const float halfSize[3], float radius, CollisionSphere* spheres, BuiltMeshNode* tube);
    explicit SplineShot(WorldObject* prototype);
    ~SplineShot() override;

    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    // A lost chain target is forgotten along the chain; then the move.
    void HandleUniverseTick() override;
    void Move() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    // The segments ahead of it (toward the front) go with it.
    void Recycle() override;
    void UpdateRenderState() override;

    // The segment's own step: toward the chain target, with the sideways wave.
    void Step();
    // The four control points of the segment's curve.
    void ControlPoints(Vec3 out[4]) const;

    WorldObject* m_pPrevLink = nullptr;     // toward the gun: a segment or the shooter
    WorldObject* m_pNextLink = nullptr;     // toward the front: a segment or the latched object
    WorldObject* m_pChainTarget = nullptr;
    uint32_t m_chainTargetGuid = 0;
    Vec3 m_direction{0.0f, 0.0f, 1.0f};
    Vec3 m_waveOffset{0.0f, 0.0f, 0.0f};
    uint16_t m_wavePeriod = 4;
    uint8_t m_waveSign = 1;
    float m_tubeVertices[kSplineTubeVertices * 3] = {};

private:
    void SetUpTube();
    // The chain target (and GUID) of every segment from `from` toward the gun.
    static void SetTargetTowardGun(WorldObject* from, WorldObject* target, uint32_t guid);
};

// Whether the object is a live spline segment.
bool IsSplineSegment(const WorldObject* object);
// A spline shot prototype of the variant (null when memory runs out); a spline bitmap that
// cannot be loaded ends the program with 141414 after saying which.
SplineShot* MakeSplineShotPrototype(int16_t variant);
