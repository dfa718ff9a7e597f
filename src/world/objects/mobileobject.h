// Objects that move: units, the Wraith, transports, gates, explosions and, through
// BallisticObject, every projectile and piece of wreckage. A mobile object keeps a full
// world matrix, a second set of position and angles for drawing (the render copies), its
// collision spheres in render space, and the contacts its collision queries found this tick.
#pragma once
#include <cstdint>

#include "world/objects/worldobject.h"

class ObjectRecord;

class MobileObject : public WorldObject {
public:
    MobileObject();
    // A clone: the root's clone plus its own render sphere array and render outline.
    explicit MobileObject(WorldObject* prototype);
    // A prototype from model data.
    MobileObject(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Transform* model);
    ~MobileObject() override;

    uint16_t GetHeading() override;
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void UpdateMatrix() override;
    void UpdateWorldPoints() override;
    void SpawnDebris(int count, const DebrisPart* parts, float speedOffsetA, float speedOffsetB, int fifth) override;
    void Recycle() override;
    int TestCollision(WorldObject* mover, Vec3* contact, const Vec3* previousPosition) override;
    void HandleUniverseTick() override;
    void UpdateRenderState() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

    // The operations a mobile object adds, in their fixed order.
    // Records this tick's contacts with the objects around; 1 when one of them, not ignored
    // by the queries, is now closer than from the previous position.
    virtual int HandleCollisions(const Vec3& previousPosition);
    // The preferred object first, then as FindCollider (the Wraith also passes soldiers and
    // passable wreckage). The preferred object must not be null.
    virtual WorldObject* FindColliderFiltered(const Vec3& previousPosition, Vec3* contact, WorldObject* preferred);
    // The first object around whose collision test this object touches, or null.
    virtual WorldObject* FindCollider(const Vec3& previousPosition, Vec3* contact);
    // The per-tick movement step of derived classes.
    virtual void Move();
    // Moves the render copies part of the way toward the simulation state (network games).
    virtual void InterpolateRenderState();
    virtual void UpdateRenderMatrix();
    virtual void UpdateRenderPoints();

    // renderOutline = the matrix applied to every outline point.
    void TransformCorners(const Matrix34& matrix);
    // IsInsideWorld applied to the render position.
    int IsRenderInsideWorld() const;
    // Returns the contact list to the record pool.
    void ReleaseContacts();
    // A contact with the object at the point, at the head of the list (none when the record
    // pool is out of nodes).
    void AddContact(WorldObject* other, const Vec3& point);

    Vec3 m_renderPosition{0.0f, 0.0f, 0.0f};
    Vec3* m_pRenderSphereCentres = nullptr;       // one per collision sphere, owned
    OutlineSegment* m_pRenderOutline = nullptr;   // 4 segments, owned
    uint16_t m_renderRoll = 0, m_renderPitch = 0, m_renderHeading = 0;
    int32_t m_renderStamp = 0;                    // gLastRunTick at the last interpolation
    Matrix34 m_matrix{};
    ObjectRecord* m_pContacts = nullptr;          // this tick's contacts, newest first

protected:
    // Render copies = the simulation's position and angles.
    void SnapRenderState();

private:
    void AllocateRenderArrays();
    // Whether the own type's or the other's rules take o out of this object's collisions.
    int IsExcludedFromCollisions(WorldObject* other);
    // The first object around, other than skip, whose collision test this object touches;
    // with wraithPasses, the Wraith passes soldiers while airborne and passable wreckage.
    WorldObject* FirstColliderAround(const Vec3& previousPosition, Vec3* contact, const WorldObject* skip,
                                     bool wraithPasses);
};
