// The damage multiplier table: every hit's raw damage is scaled by the factor of its damage
// kind (19 rows) against the armour class of what it hits (17 columns).
#pragma once
#include <cstdint>

constexpr int kDamageKinds = 19;
constexpr int kArmourClasses = 17;
constexpr int kCollisionDamageKind = 2;

// The factor of a damage kind against an armour class; 0.0 for a kind or class outside
// the table.
float DamageMultiplier(int kind, int armourClass);
