// Light effects. STAND-IN: the effect base with its active-effect list, position, type
// code, instance and prototype (its two constructor forms for the object bank), its draw,
// the smoke puff's start, and the frame's step and the teardown's deletion of the list, until
// the effect code is built.
#pragma once
#include <cstdint>

#include "platform/nodepool.h"
#include "world/util3d.h"

class BillboardModel;
class Transform;

class EffectObject : public ObjectRoot {
public:
    EffectObject() = default;
    // A prototype: the instance that draws it.
    explicit EffectObject(Transform* instance);
    // A clone: the prototype's type code and a clone of its instance.
    explicit EffectObject(EffectObject* prototype);
    ~EffectObject() override;
    EffectObject(const EffectObject&) = delete;
    EffectObject& operator=(const EffectObject&) = delete;

    // Links the effect at the head of the list (always gActiveEffects).
    void AddToList(EffectObject* head);
    // The frame's drawing of a record of a visible cell; nothing here.
    virtual void Draw() {}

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

// The mission frame's step of the active effects by the ticks since the previous frame; the
// stand-in counts the calls and the ticks.
void RunTickObjects(int32_t elapsedTicks);
extern int32_t gEffectSteps;
extern int32_t gEffectStepTicks;
// Mission teardown: deletes the active effects from the head until the list is empty.
void FreeTickObjects();

// Type 58.
class SmokePuff : public EffectObject {
public:
    SmokePuff() = default;
    explicit SmokePuff(BillboardModel* model);
    explicit SmokePuff(EffectObject* prototype) : EffectObject(prototype) {}

    void Start(const Vec3& position, int smokeKind);
    int m_smokeKind = 0;
};
