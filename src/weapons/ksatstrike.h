// The satellite strike. STAND-IN: the strike (type 67) and the model it draws, as the object
// bank makes them, until the strike code is built.
#pragma once

#include "render/transform.h"
#include "world/objects/mobileobject.h"
#include "world/objects/plainform.h"

// The strike's own model, made by its class.
class KsatModel : public Transform {
public:
    KsatModel* Clone() override { return new KsatModel; }
    void Render() override {}
};

class KsatStrike : public PlainFormOf<MobileObject, 67> {
public:
    using PlainFormOf::PlainFormOf;
};
