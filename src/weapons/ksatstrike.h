// The K-Sat strike (type 67): a column of light that comes down out of the sky onto a
// point, damaging everything it passes through on every tick, scorching the ground as it
// passes 5000 units above it, and ending when it reaches the ground. Its model is the
// KsatBeam, drawn in screen space as six four-sided effect polygons over a light halo. Its
// placement (TryPlace, refused inside an unallied jammer's circle) is built with the jammer,
// in units/jammer.cpp.
#pragma once
#include <cstdint>

#include "render/effectpoly.h"
#include "render/polygon.h"
#include "render/transform.h"
#include "world/objects/mobileobject.h"

class KsatStrike;

class KsatBeam : public Transform {
public:
    KsatBeam();
    KsatBeam* Clone() override;
    // The halo at the ground point under the strike and the six polygons standing on it.
    void Render() override;
    // The vertices of the width and height (two rows of seven, centred on 0).
    void SetSize(float width, float height);

    const KsatStrike* m_pStrike = nullptr;   // the strike it shows
    float m_width = 0.0f;
    float m_height = 0.0f;
    Vec3 m_vertices[14] = {};
    // The frame's screen-space copies the effect polygons point into.
    PolyVertex m_screen[14] = {};
    EffectPolygon m_polygons[6] = {};
};

// The beam's width h above the ground: widest (1000) at 5000, 0 at the ground and from
// 10000 up.
float KsatBeamWidth(float height);

class KsatStrike : public MobileObject {
public:
    KsatStrike(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               Transform* model);
    explicit KsatStrike(WorldObject* prototype);

    void Recycle() override;
    // A strike cannot be hurt.
    void TakeDamage(WorldObject*, float, float, float, const Vec3*) override {}
    void HandleUniverseTick() override;
    // Down, fast while high, slowly while the beam is wide; everything touched is damaged.
    void Move() override;

    // 1 when the strike was placed at the position under the GUID; 0 when a jammer refused it
    // (three refusal bursts and sound 7 there), the strike then still unplaced with its caller.
    int32_t TryPlace(uint32_t guid, const Vec3& position);

    KsatBeam* Beam() const;
};
