// Thrown and dropped shots. STAND-IN: the grenade, disc, anvil and bomb in the plain form
// the object bank makes them in, with their type codes, the first three flying as plain
// projectiles, until the projectile classes are built.
#pragma once
#include <cstdint>

#include "weapons/projectile.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/plainform.h"

// Type 2.
class ShrapnelGrenade : public PlainFormOf<Projectile, 2> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 18.
class DiscShot : public PlainFormOf<Projectile, 18> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 19.
class AnvilShot : public PlainFormOf<Projectile, 19> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 64 (two models: "wbo1", "wka1").
class BomberBomb : public PlainFormOf<BallisticObject, 64> {
public:
    using PlainFormOf::PlainFormOf;
};
