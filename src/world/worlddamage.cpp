// World object damage and destruction. STAND-IN: the root's damage, kill-credit and
// explosion operations do nothing, until the damage code is built.
#include "world/worldobject.h"

void WorldObject::Destroy(WorldObject*) {}

void WorldObject::CreditKill(WorldObject*) {}

void WorldObject::WarnUnderAttack() {}

void WorldObject::Explode(int, int, uint16_t) {}

void WorldObject::TakeDamage(WorldObject*, float, float, float, const Vec3*) {}

int32_t WorldObject::ComputeDamage(WorldObject*) { return 0; }

int32_t WorldObject::ComputeImpactDamage(WorldObject*) { return 0; }
