// Light effects. STAND-IN: the effect base with its active-effect list, position and type
// code, and the smoke puff's start, until the effect code is built.
#pragma once

#include "platform/nodepool.h"
#include "world/util3d.h"

class EffectObject : public ObjectRoot {
public:
    // Links the effect at the head of the list (always gActiveEffects).
    void AddToList(EffectObject* head);

    EffectObject* m_pListNext = nullptr;
    EffectObject* m_pListPrev = nullptr;
    Vec3 m_position = {};
    int m_live = 0;
    uint8_t m_type = 0;
};

// The head of the active-effect list; its next link is the first active effect.
extern EffectObject gActiveEffects;

class SmokePuff : public EffectObject {
public:
    void Start(const Vec3& position, int smokeKind);
    int m_smokeKind = 0;
};
