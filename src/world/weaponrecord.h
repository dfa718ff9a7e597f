// Weapon records. STAND-IN: the pooled record the weapon-record pool makes, until the weapon
// record code is built.
#pragma once

class PoolNode;

// A new weapon record as its constructor sets it (weapon-record pool kind 5).
PoolNode* MakeWeaponRecordNode();
