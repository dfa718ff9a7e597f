// Explosions. STAND-IN: the option that spares the explosion's own side, the kind byte
// damage code reads, and the explosion and big explosion as the object bank makes them (on
// a billboard model), until the explosion code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class BillboardModel;
class WorldObject;

// 1 when the explosion (type 54) spares the objects of its own owner slot; no explosions
// exist yet, so 0.
int ExplosionSparesOwnSide(const WorldObject& explosion);
// The kind byte of an explosion (type 54); 0 here.
uint8_t ExplosionKindByte(const WorldObject& explosion);

// Type 54.
class Explosion : public MobileObject {
public:
    explicit Explosion(BillboardModel* model);
    explicit Explosion(WorldObject* prototype) : MobileObject(prototype) {}
};

// Type 55.
class BigExplosion : public MobileObject {
public:
    explicit BigExplosion(BillboardModel* model);
    explicit BigExplosion(WorldObject* prototype) : MobileObject(prototype) {}
};
