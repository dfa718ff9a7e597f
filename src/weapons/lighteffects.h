// Light effects on billboards. STAND-IN: the fire and debris sprite as the object bank
// makes them (on a billboard model), with their type codes, until the effect code is built.
#pragma once

#include "weapons/effectobject.h"

class BillboardModel;

// Type 59.
class FireEffect : public EffectObject {
public:
    explicit FireEffect(BillboardModel* model);
    explicit FireEffect(EffectObject* prototype) : EffectObject(prototype) {}
};

// Type 65.
class DebrisSprite : public EffectObject {
public:
    explicit DebrisSprite(BillboardModel* model);
    explicit DebrisSprite(EffectObject* prototype) : EffectObject(prototype) {}
};
