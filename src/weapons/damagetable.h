// The damage multiplier table. STAND-IN: the table's shape (19 damage kinds by 17 armour
// classes) and its lookup, every factor 1.0, until the weapon code is built.
#pragma once
#include <cstdint>

constexpr int kDamageKinds = 19;
constexpr int kArmourClasses = 17;
constexpr int kCollisionDamageKind = 2;

// The factor of a damage kind against an armour class; 0.0 for a kind or class outside
// the table.
float DamageMultiplier(int kind, int armourClass);
