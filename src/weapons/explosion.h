// Explosions. STAND-IN: the option that spares the explosion's own side and the kind byte
// damage code reads, until the explosion code is built.
#pragma once
#include <cstdint>

class WorldObject;

// 1 when the explosion (type 54) spares the objects of its own owner slot; no explosions
// exist yet, so 0.
int ExplosionSparesOwnSide(const WorldObject& explosion);
// The kind byte of an explosion (type 54); 0 here.
uint8_t ExplosionKindByte(const WorldObject& explosion);
