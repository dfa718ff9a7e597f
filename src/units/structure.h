// Structures: the base of every building. A structure collides by its model's convex faces
// (for the objects that need it) instead of spheres, answers aim queries with its aim point
// nearest the asker, burns on its fire points as its hit points fall, and on death collapses
// into a burning wreck or, hit by the right weapon, is blown apart into debris.
#pragma once
#include <cstdint>

#include "world/objects/bdm.h"
#include "world/objects/staticobject.h"

class FireEffect;
class Player;

constexpr int kStructureFires = 4;

class Structure : public StaticObject {
public:
    // A prototype: takes the faces, the aim points and the fire points of the model (model
    // space); the collision spheres of the model were dropped.
    Structure(uint8_t type, const float halfSize[3], float radius, int32_t partCount, StructurePart* parts,
              int32_t aimPointCount, Vec3* aimPoints, int32_t firePointCount, Vec3* firePoints, Transform* model);
    // A clone: its own world arrays over the prototype's model-space ones.
    explicit Structure(WorldObject* prototype);
    ~Structure() override;

    void UpdateWorldPoints() override;
    void Destroy(WorldObject* killer) override;
    // The fires put out and every fire point freed, then the root's recycle.
    void Recycle() override;
    int CollideWith(WorldObject* other, Vec3* contact) override;
    int TestCollision(WorldObject* mover, Vec3* contact, const Vec3* previousPosition) override;
    // Fires and smoke, near the camera only.
    void HandleUniverseTick() override;
    // The aim point nearest the point given in out (the structure's position without any).
    Vec3* GetPosition(Vec3* out) override;
    int32_t GetArmorClass() override;
    // The fires are not saved: they come back with the next fire update.
    int Load(SaveStream& stream) override;

    // Placement: on the lowest ground under the footprint when onGround is set; no fires.
    virtual int PlaceStructure(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                               int onGround);
    // The player's model variant of the structure's type.
    virtual int GetOwnerVariant(Player* player);

    // The fire count the hit points call for: 4 at none left, none from half on, at most the
    // fire points.
    int WantedFires() const;
    // Gives every burning fire to the wreck, the burning count dropping with each.
    void HandFiresTo(class Wreckage* wreck);

    int32_t m_partCount;
    StructurePart* m_pParts;
    FireEffect* m_pFires[kStructureFires] = {};
    Vec3* m_pFirePoints;          // world; the prototype's hold model space
    int32_t m_firePointCount;
    int32_t* m_pFirePointFree;    // 1 free, 0 holding a fire
    int32_t m_burningCount = 0;
    // The debris thrown when blown apart (lists A and B of the type, per variant), set by
    // the derived classes; list B is empty for every type the bank makes.
    int32_t* m_pDebrisCountsA = nullptr;
    DebrisPart** m_pDebrisListsA = nullptr;
    int32_t* m_pDebrisCountsB = nullptr;
    DebrisPart** m_pDebrisListsB = nullptr;
    Vec3* m_pAimPoints;           // world; the prototype's hold model space
    int32_t m_aimPointCount;
    int32_t m_ownsArrays;         // 1 in the prototype

protected:
    // Lists A (the type's wreck pieces) and B of a type.
    void SetDebrisLists(uint8_t type);
    // Puts every fire out and frees every fire point.
    void ClearFires(bool extinguish);

private:
    // The face test of the other object's outline segments against the faces.
    int FaceContact(WorldObject* other, const Vec3& otherPosition, const OutlineSegment* segments, Vec3* contact);
    void StartFires(int wanted);
    void EndFires(int wanted);
};
