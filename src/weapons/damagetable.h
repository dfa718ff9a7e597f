// The damage multiplier table. STAND-IN: every damage kind hits every armour class at
// multiplier 1, until the weapon damage code is built.
#pragma once

// The factor a damage of the kind is scaled by against the armour class.
float DamageMultiplier(int kind, int armorClass);
