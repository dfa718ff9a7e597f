// Gate segments (type 63): the barrier pieces of a gate line. A raised segment blocks its
// terrain cell for both pathfinders and stops movement segments with its two faces; the
// script lowers and raises a line, and each segment starts the next one of its chain 13
// ticks after itself, so the movement ripples along the line. A rising segment crushes a
// Wraith under it.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"

class WorldObject;

constexpr int kGateRaised = 0;    // raised and at rest
constexpr int kGateLowered = 1;   // lowered and at rest: mobile objects pass
constexpr int kGateRising = 2;
constexpr int kGateSinking = 3;

constexpr int kGateMoveTicks = 62;     // a full raise or lower
constexpr int kGateRippleTicks = 13;   // from a segment's start to the next one's
constexpr int kGateCrushDamage = 50;
// A rising segment checks for a Wraith under it at most this often per tick.
constexpr int kGateCrushChecks = 16;

// The state of a gate segment; 0 for an object that is no gate.
int GetGateState(const WorldObject& gate);

// The height a gate segment or a marker stands at over (x, z): the lowest ground under its
// footprint, plus the water depth there, sunk 40 into a blocked cell or 100 into a deep one.
float PathObjectHeight(WorldObject& object, const Vec3& at, uint16_t heading);

// One of a segment's two collision faces.
struct GateFace {
    int16_t cornerCount = 4;
    Vec3 localNormal{0.0f, 0.0f, 0.0f};
    Vec3 localCorners[4] = {};
    Vec3 worldCorners[4] = {};
    Vec3 worldNormal{0.0f, 0.0f, 0.0f};
};

class Gate : public MobileObject {
public:
    // The prototype from its model data, and the bank's clone.
    Gate(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit Gate(WorldObject* prototype);

    void UpdateWorldPoints() override;
    int CollideWith(WorldObject* other, Vec3* contact) override;
    int TestCollision(WorldObject* mover, Vec3* contact, const Vec3* previousPosition) override;
    // Gates take no damage.
    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    void Save(SaveStream& stream) override;
    // 0 for a saved state outside 0..3 (the saved game is refused).
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override {}
    void Move() override {}
    void UpdateRenderMatrix() override;
    void UpdateRenderPoints() override;

    // Sets the segment on the ground at the point (sunk into water and deep cells) and
    // remembers whether its cells were blocked before it; 1 when placed.
    virtual int PlaceOnPath(uint32_t guid, const Vec3& position, uint16_t heading, int32_t firstOfLine);

    // Start raising (Close) or lowering (Open) this segment; the chain follows by itself.
    void Close();
    void Open();
    // 1 blocks the segment's obstacle cell and area cell; 0 restores what they were before.
    void SetCellsBlocked(int block);
    // Looks for a Wraith that the segment touches; it loses 50 hit points (and dies at 0).
    // 1 when one was found.
    int CrushWraith();

    int32_t m_moveStartTick = 0;
    int32_t m_state = kGateRaised;
    float m_topHeight = 0.0f;
    float m_bottomHeight = 0.0f;
    float m_step = 0.0f;
    uint16_t m_restHeading = 0;
    Gate* m_pNextGate = nullptr;
    int32_t m_areaCellWasBlocked = 0;
    int32_t m_obstacleCellWasBlocked = 0;
    int32_t m_firstOfLine = 0;
    int32_t m_spare = 0;
    int16_t m_faceCount = 2;
    GateFace m_faces[2];

private:
    // Keeps the highest of the model's spheres and builds the two faces from the half sizes.
    void BuildFaces();
    void StartMove(int state);
    // The faces by the matrix.
    void TransformFaces(const Matrix34& matrix);
    int Contact(WorldObject* other, const Vec3& otherPosition, const Vec3* otherCentres,
                const OutlineSegment* segments, Vec3* contact);
    int ObstacleCellX() const;
    int ObstacleCellZ() const;
};
