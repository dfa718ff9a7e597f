// Explosions. STAND-IN: the option that spares the explosion's own side, until the
// explosion code is built.
#pragma once

class WorldObject;

// 1 when the explosion (type 54) spares the objects of its own owner slot; no explosions
// exist yet, so 0.
int ExplosionSparesOwnSide(const WorldObject& explosion);
