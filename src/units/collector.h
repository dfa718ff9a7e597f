// The swarm collector (type 71): the Imperium's scavenger that rises out of the ground under
// a wreck come to rest, flies up to it, takes it and dives back, at most ten at a time and
// spaced by the level's delay. The collector mound (type 72) is made as a prototype and a
// pool only; nothing takes one into the world.
#pragma once
#include <cstdint>

#include "weapons/pointseq.h"
#include "world/maths/util3d.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/plainform.h"
#include "world/objects/typecodes.h"

class Wreckage;
constexpr int32_t kMaxLiveCollectors = 10;
// The sounds of the collector's start.
constexpr int16_t kCollectorSound = 171;

class SwarmCollector : public PlainFormOf<BallisticObject, kTypeSwarmCollector> {
public:
    using PlainFormOf::PlainFormOf;
    ~SwarmCollector() override;

    void Recycle() override;
    void HandleUniverseTick() override;
    // The wreck's GUID keeps the wreck link's place in the record.
    void Save(SaveStream& stream) override;
    // The saved wreck is found again by its GUID at the relink; a gone one makes the
    // collector give up on its next tick.
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;
    // Not pulled down, and not stopped by the ground it rises out of.
    void ApplyGravity() override {}
    int IsBelowGround(Vec3*) override { return 0; }

    // Sends the collector up for the wreck.
    void Start(Wreckage* wreck);
    // The launch of Start with the given GUID under the point.
    void LaunchAt(uint32_t guid, const Vec3& point);
    // Whether this collector is on its way to fetch the wreck.
    bool IsFetching(const Wreckage& wreck) const;

    Wreckage* m_pWreck = nullptr;
    uint32_t m_wreckGuid = 0;
    int32_t m_leaving = 0;
    PointSequence* m_pPath = nullptr;
    Vec3 m_resumePoint = {};   // a restored collector's way to its wreck

private:
    void StartPath(const Vec3* points, int32_t count, float speed);
    void Launch(uint32_t guid, const Vec3& point);
};

// Type 72: a ballistic object that is no target and ignores damage.
class CollectorMound : public PlainFormOf<BallisticObject, 72> {
public:
    CollectorMound(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model)
        : PlainFormOf(halfSize, radius, spheres, sphereCount, model)
    {
        m_flags |= kObjectNeverTarget;
    }
    explicit CollectorMound(WorldObject* prototype) : PlainFormOf(prototype) {}
    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
};

// A wreck come to rest asks for a collector: 1 when one was asked of the object bank
// (whether or not one was free), else 0.
int32_t SpawnSwarmCollector(Wreckage* wreck);

// The first game tick at which a new collector may be sent; the level reader sets it when
// it reads the delay (the level code called it gNextCollectorRespawnTick).
extern int32_t gNextCollectorTick;
// Collectors started and not yet recycled.
extern int32_t gLiveCollectors;
// Mission start: no collector about, the first may come at once.
void ResetCollectors();
