// Wreckage (type 66): a piece of a destroyed object with its own copy of one model piece's
// mesh. It is flung, spins, bounces, lands and settles on the terrain, smokes, may crackle
// with small blasts, carries the fires of the object it came from, and at the end of its
// life explodes or simply goes. Wrecks are pooled in three variants sized by the mesh they
// hold; the WreckPieceRegistry records, for every model piece the model loader reads, which
// variant can hold it. Wrecks are not saved: every machine makes its own from the same deaths.
#pragma once
#include <cstdint>

#include "world/objects/ballisticobject.h"

class BuiltMeshNode;
class FireEffect;
class ModelNode;
class Transform;

// Wreck flags.
constexpr uint16_t kWreckInFlight = 0x0001;
constexpr uint16_t kWreckExplodes = 0x0002;
constexpr uint16_t kWreckLifeFromLanding = 0x0004;
constexpr uint16_t kWreckSpiralling = 0x0008;
constexpr uint16_t kWreckNoSmoke = 0x0010;
constexpr uint16_t kWreckStarted = 0x0020;
constexpr uint16_t kWreckTouched = 0x0040;
constexpr uint16_t kWreckCraterMark = 0x0080;
constexpr uint16_t kWreckDelayed = 0x0100;
constexpr uint16_t kWreckImmune = 0x0200;
constexpr uint16_t kWreckCrackles = 0x0400;
constexpr uint16_t kWreckSilentDeath = 0x0800;
constexpr uint16_t kWreckNeverExpires = 0x2000;
constexpr uint16_t kWreckSmall = 0x4000;

constexpr int kWreckVariants = 3;
// Vertex and face capacity of each variant's built mesh.
constexpr int16_t kWreckCapacities[kWreckVariants][2] = {{20, 20}, {55, 55}, {126, 220}};
// A wreck takes at most this many collision spheres of what it came from.
constexpr int kWreckMaxSpheres = 20;
constexpr int kWreckFires = 4;

// The first variant whose capacities hold the counts; -1 when none does.
int WreckVariantFor(int32_t vertexCount, int32_t faceCount);

class Wreckage : public BallisticObject {
public:
    // A prototype without a mesh (a piece that shows nothing).
    Wreckage();
    // A prototype on a built mesh of the variant's capacity.
    explicit Wreckage(BuiltMeshNode* mesh);
    explicit Wreckage(WorldObject* prototype);
    ~Wreckage() override;

    void UpdateMatrix() override;
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    void HandleUniverseTick() override;
    void Animate() override {}
    void UpdateRenderState() override;
    int32_t GetMaxHitPoints() override;
    void Save(SaveStream&) override {}
    int Load(SaveStream&) override { return 1; }
    void UpdateRenderMatrix() override;
    void HitGround(Vec3* scratch) override;
    void ApplyGravity() override;

    // GUID, position, angles, velocity, bounces, life (ticks), wreck flags, the GUID of what
    // broke up, launch delay (ticks).
    virtual void Start(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, float vx,
                       float vy, float vz, int16_t bounces, int32_t life, uint16_t flags, uint32_t sourceGuid,
                       int32_t launchDelay);

    // Copies the piece's mesh into the wreck's own and takes the spheres (at most 20); 0,
    // the wreck left empty, when the mesh does not fit.
    int SetModel(Transform* piece, const CollisionSphere* spheres, int16_t sphereCount);
    // Size 0: the mesh's own; otherwise radius = size and the axes scaled to match.
    void Rescale(float size);
    // What the wreck breaks into when it is destroyed in its turn, and the sound then.
    void SetCargo(int32_t countA, const DebrisPart* listA, int32_t countB, const DebrisPart* listB, int16_t sound,
                  float vx, float vy, float vz);
    // Takes over every fire of a dying object's four, emptying each and lowering its count.
    void TakeFires(FireEffect* fires[kWreckFires], int32_t* burning);

    int16_t m_bounces = 0;
    int32_t m_startTick = 0;
    int32_t m_life = 0;
    uint32_t m_sourceGuid = 0;    // wrecks of one source pass each other and it
    uint16_t m_wreckFlags = 0;
    float m_scale = 1.0f;
    FireEffect* m_pFires[kWreckFires] = {};
    int32_t m_fireCount = 0;
    int32_t m_crashVoice = -1;    // the playing voice of sound 8
    int32_t m_cargoCounts[2] = {};
    const DebrisPart* m_pCargo[2] = {};
    Vec3 m_cargoVelocity = {0.0f, 0.0f, 0.0f};
    int16_t m_cargoSound = -1;
    int32_t m_launchDelay = 0;
    // Read by the collision rules of other objects; no wreck sets them.
    int32_t m_passable = 0;       // the Wraith drives through it
    int32_t m_harmless = 0;       // its impacts do no damage

private:
    BuiltMeshNode* Mesh() const;
    float CrashPitch() const;
    void StopCrashSound();
    // One small blast at a random point of the mesh.
    void Crackle(const float* vertices, int32_t vertexCount);
    int32_t m_swarmCollectorGuid = 0;
};

// The model pieces that objects break into, by registry index, with the variant that holds
// each (-1: none; such a piece never becomes a wreck).
class WreckPieceRegistry {
public:
    // Mission start: empty, with room for 36.
    static void Init();
    // Appends the piece (owned from now on) with its variant, doubling the room when full;
    // 0, nothing entered, when memory runs out.
    static int Add(ModelNode* piece, int32_t variant);
    // Deletes every piece and frees the registry.
    static void Free();
    static int32_t Count();
    // Null or -1 outside the registry.
    static ModelNode* Piece(int32_t index);
    static int32_t Variant(int32_t index);
};
