// Light effects: the base of the effect records (smoke, fire, debris, particle bursts,
// flashes, smoke columns), which have no hit points, owner or network identity. A live
// effect sits in layer 4 of its world-grid cell and in the one active-effect list that the
// mission frame steps once a frame; a finished one goes back to its prototype's free list.
// Also the ground splash that projectiles and wrecks make on water-like cells.
#pragma once
#include <cstdint>

#include "platform/nodepool.h"
#include "world/maths/util3d.h"

class Transform;
class WorldObject;

class EffectObject : public ObjectRoot {
public:
    EffectObject() = default;
    // A prototype: the instance that draws it.
    explicit EffectObject(Transform* instance);
    // A clone: the prototype's type code and a clone of its instance.
    explicit EffectObject(EffectObject* prototype);
    // Unlinks the effect from its grid cell and the active list, deletes the instance.
    ~EffectObject() override;
    EffectObject(const EffectObject&) = delete;
    EffectObject& operator=(const EffectObject&) = delete;

    virtual uint8_t GetType() { return m_type; }
    // Live at the position, the instance placed there, linked into its layer-4 cell; 1. A
    // position outside the world's x-z sends the effect back to its free list instead: 0,
    // and the caller must not add it to the active list.
    virtual int Start(const Vec3& position);
    // Not live, out of its cell and the active list, position zero, at the head of its
    // prototype's free list.
    virtual void Recycle();
    // The position into the instance's translation; full also resets its rotation.
    virtual void UpdateTransform(int full);
    // One game tick of the effect, with gPrevFrameTick at the tick being stepped.
    virtual void Tick() {}
    // 0 asks the walk for one Tick per elapsed tick; nonzero: the effect stepped them itself.
    virtual int CatchUp(int32_t effectTick, int32_t elapsed) { return 0; }
    virtual void Draw();
    // The first live effect after this one in the active list, or null.
    virtual EffectObject* NextLive();

    // Links the effect at the head of the list (always gActiveEffects).
    void AddToList(EffectObject* head);
    // Takes it out of the active list; its next link stays, so a walk that is on it goes on.
    void UnlinkFromList();

    EffectObject* m_pListNext = nullptr;
    EffectObject* m_pListPrev = nullptr;
    Vec3 m_position = {};
    int m_live = 0;
    uint8_t m_type = 0;
    Transform* m_pInstance = nullptr;       // owned
    EffectObject* m_pPrototype = nullptr;   // null in a prototype
};

// The head of the active-effect list; its next link is the first active effect.
extern EffectObject gActiveEffects;

// The mission frame's effect step: every live effect is caught up on the ticks from
// gPrevFrameTick (the effect clock) to gLastRunTick, gPrevFrameTick stepping with them and
// set back after each effect. The frame then sets gPrevFrameTick to gLastRunTick.
void RunTickObjects(int32_t elapsed);
// Mission teardown: deletes the effects of the active list until it is empty.
void FreeTickObjects();

// The splash of an object on a water-like cell (flags 0x10 or 0x40): a particle burst and
// its sound at the terrain under the object, when debris is on and a camera is near.
void SpawnGroundSplash(uint8_t cellFlags, const WorldObject* object);
// The same for a debris piece at its position, twice its art's size.
void SpawnPieceSplash(uint8_t cellFlags, const EffectObject& piece, float artSize);
