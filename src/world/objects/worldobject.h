// The root of everything in the battlefield. A world object is made only by the object
// bank: a prototype per type and variant, and clones of it that are placed, ticked,
// damaged, recycled onto the prototype's free list and handed out again.
//
// Its ObjectRoot links are its links in one world-grid cell list while it is placed and in
// its prototype's free list while it is recycled (a prototype's own next link heads that
// list); its ObjectLink links are its links in grid layer 3.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "platform/nodepool.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"

class GuidIndex;
class Player;
class SaveStream;
class Transform;
struct MovementPath;

// The owner slots of the low 6 bits of a GUID: 0..7 the human players, 8 the Imperium, 9 the
// rebels.
constexpr int kPlayerSlots = 10;
constexpr int kHumanSlots = 8;
constexpr int kImperiumSlot = 8;
constexpr int kRebelSlot = 9;

// Object flags; the bits not named here belong to derived classes and other subsystems.
constexpr uint32_t kObjectMobile = 0x1;
constexpr uint32_t kObjectBallistic = 0x2;
constexpr uint32_t kObjectDamaging = 0x4;           // projectiles and weapon objects
constexpr uint32_t kObjectUnit = 0x40;
constexpr uint32_t kObjectOnPad = 0x80;             // a building on a citadel pad
constexpr uint32_t kObjectBuilding = 0x100;
constexpr uint32_t kObjectAimHeight = 0x200;        // aiming at it adds its aim heights
constexpr uint32_t kObjectIgnoredByQueries = 0x400;
constexpr uint32_t kObjectNeverTarget = 0x800;
constexpr uint32_t kObjectHitsAir = 0x1000;
constexpr uint32_t kObjectHitsGround = 0x2000;
constexpr uint32_t kObjectAirborne = 0x4000;
constexpr uint32_t kObjectTargetUnit = 0x8000;      // counts as a unit for targeting
constexpr uint32_t kObjectTeleportingOut = 0x20000;
constexpr uint32_t kObjectFreezeRenderSpheres = 0x40000;
constexpr uint32_t kObjectFreezeWorldSpheres = 0x80000;
constexpr uint32_t kObjectGetsCommander = 0x100000;
constexpr uint32_t kObjectTeleportingIn = 0x200000;
constexpr uint32_t kObjectRenderSpheresFrozen = 0x400000;
constexpr uint32_t kObjectWorldSpheresFrozen = 0x800000;
constexpr uint32_t kObjectGridLayer1 = 0x1000000;
constexpr uint32_t kObjectGridLayer3 = 0x4000000;
// Cleared by Recycle: teleporting and sphere-freezing state.
constexpr uint32_t kObjectRecycleClears = 0xEE0000;

// A collision sphere: centre in the object's local frame and radius.
struct CollisionSphere {
    Vec3 centre;
    float radius;
};

// One segment of the footprint outline.
struct OutlineSegment {
    Vec3 start;
    Vec3 end;
};

// One part of an object broken into wreckage.
struct DebrisPart {
    int16_t partIndex;
    Vec3 position;
    int16_t heading, pitch, roll;
    int32_t modelValue;
    int32_t fling;
};

class WorldObject : public ObjectRoot, public ObjectLink {
public:
    // Both list bases live in the memory pool; one allocator for the whole object.
    static void* operator new(size_t size) { return PoolAlloc(size); }
    static void operator delete(void* p) { PoolFree(p); }

    // Everything zero or null, convertingPlayer -1, the outline built from zero sizes.
    WorldObject();
    // A prototype: owns the spheres and the model instance; no world sphere array.
    WorldObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                Transform* model);
    // A clone: shares the prototype's spheres, owns its world centres, outline and model clone.
    explicit WorldObject(WorldObject* prototype);
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;
    ~WorldObject() override;

    // The virtual operations, in their fixed order.
    virtual uint16_t GetHeading();
    virtual int16_t GetPose();
    virtual uint8_t GetType();
    // Places the object and registers it in the world grid. A position outside the world
    // from a peer is refused: the object goes back to its free list and the answer is 0.
    virtual int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll);
    virtual void UpdateMatrix();
    virtual void UpdateWorldPoints();
    virtual void Destroy(WorldObject* killer);
    virtual void CreditKill(WorldObject* killer);
    virtual void WarnUnderAttack();
    virtual void Explode(int kind, int extraCount, uint16_t soundId);
    virtual void SpawnDebris(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int fifth);
    virtual void Recycle();
    virtual int CollideWith(WorldObject* other, Vec3* contact);
    virtual int TestCollision(WorldObject* mover, Vec3* contact, const Vec3* previousPosition);
    virtual void BuildBoundingBox();
    virtual void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ, const Vec3* impactPoint);
    virtual int32_t ComputeDamage(WorldObject* attacker);
    virtual void HandleUniverseTick();
    virtual Vec3* GetPosition(Vec3* out);
    virtual void Animate();
    virtual void UpdateRenderState();
    virtual int32_t GetMaxHitPoints();
    virtual int32_t GetStat1();
    virtual int32_t GetArmorClass();
    virtual WorldObject* NextLiving();
    virtual void FollowWaypoints(MovementPath* waypoints);
    // The point's height may be changed in the caller's point.
    virtual void CommandMoveTo(Vec3& point);
    virtual void Speak(int event);
    virtual int32_t ComputeImpactDamage(WorldObject* wreckagePiece);
    virtual int IsUpgraded();
    virtual void LowestGroundUnder(Vec3* point, uint16_t heading);
    virtual void Save(SaveStream& stream);
    // 1 when loaded; 0 when the stream failed or the saved position lies outside the world
    // (the object then goes back to its free list and the saved game is to be refused).
    virtual int Load(SaveStream& stream);
    virtual void RelinkAfterLoad();
    virtual void DestroyAndRecycle(WorldObject* killer);

    // Height within +-30000, x and z at least 2 x radius inside the world's edges.
    int IsInsideWorld() const;
    void TransformBoundingBox(const Matrix34& matrix);
    // Inserts this object directly after the head object of an owner list.
    void LinkIntoOwnerList(WorldObject* head);
    // Removes it and clears ownerPrev; ownerNext stays, so a walk along the list that
    // recycles the object it is on goes on.
    void UnlinkFromOwnerList();
    // Gives the object a GUID; a listed object moves to it in its player's GUID index.
    void SetGuid(uint32_t guid);
    // A type-58 smoke puff at the point (one time in n when n is nonzero), near the camera only.
    int EmitSmoke(const Vec3& point, int oneInN, int smokeKind);
    // 1 when no layer-0 object of the 3 x 3 neighbourhood overlaps this object at the point.
    int IsSpaceFree(const Vec3& point) const;
    int CanPlaceAt(const Vec3& point) const;
    int32_t GetUpgradeCost(int level) const;
    uint16_t PickBySide(uint16_t forHumans, uint16_t forImperium) const;
    bool IsImperiumOwned() const { return OwnerSlot() == 8; }
    bool IsRebelOwned() const { return OwnerSlot() == 9; }
    bool IsLocallyOwned() const;

    int OwnerSlot() const { return int(m_guid & 63); }
    // The owner's player, or null for a slot without one.
    Player* OwnerPlayer() const;

    uint8_t m_type;
    uint32_t m_flags;
    uint32_t m_guid;               // owner slot in the low 6 bits; 0 while recycled
    int32_t m_convertingPlayer;    // -1 none
    int32_t m_conversionMeter;
    Vec3 m_position;
    uint16_t m_heading, m_pitch, m_roll;
    Vec3 m_halfSize;
    float m_radius;
    CollisionSphere* m_pSpheres;          // owned by the prototype, shared by its clones
    Vec3* m_pWorldSphereCentres;          // one per sphere; each clone owns its own
    int16_t m_sphereCount;
    OutlineSegment* m_pOutline;           // 4 segments, local
    OutlineSegment* m_pWorldOutline;      // the same in world space
    int32_t m_outlineCount;
    int32_t m_lastHitSegment;             // -1 none
    WorldObject* m_pOwnerNext;
    WorldObject* m_pOwnerPrev;
    // The GUID index of the player whose list holds the object (a list head: its player's),
    // and the GUID the object is indexed under. Written by the owner-list links and the index.
    GuidIndex* m_pGuidIndex;
    uint32_t m_indexedGuid;
    WorldObject* m_pPrototype;            // null for a prototype
    Transform* m_pModel;                  // owned
    int32_t m_hitPoints;
    int32_t m_stat1;                      // flat damage reduction
    int32_t m_armorClass;
    uint32_t m_controllerTick;
    uint8_t m_controllerSlot;
    // The layer-0 cell whose list and array the world grid keeps this object in; -1 when
    // it is in none. Written by the grid only.
    int16_t m_gridCell = -1;

protected:
    // Placement the world cannot take (outside it, or on a blocked cell). From a peer it is
    // refused: a debug text, the object back to its free list, 0. From the game's own
    // content it is fatal: a message box naming the object's type, then the exit code.
    int RefusePlacement(const Vec3& position, const char* reason, int exitCode);

private:
    void ClearFields();
    // The sphere tests of CollideWith and TestCollision; the other object's position and
    // sphere centres for the precise test are given.
    int TestContact(WorldObject* other, const Vec3& otherPosition, const Vec3* otherCentres, Vec3* contact);
};
