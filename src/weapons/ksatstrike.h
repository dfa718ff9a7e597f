// The satellite strike. STAND-IN: the strike (type 67) and the model it draws, as the object
// bank makes them, until the strike code is built. Its placement (TryPlace, refused inside
// an unallied jammer's circle) is built with the jammer, in units/jammer.cpp.
#pragma once
#include <cstdint>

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
    // 1 when the strike was placed at the position under the GUID; 0 when a jammer refused it
    // (three refusal bursts and sound 7 there), the strike then still unplaced with its caller.
    int32_t TryPlace(uint32_t guid, const Vec3& position);
};
