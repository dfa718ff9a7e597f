// STAND-IN until the explosion code is built.
#include "weapons/explosion.h"

int ExplosionSparesOwnSide(const WorldObject&) { return 0; }
