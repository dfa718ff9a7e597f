// Citadel upgrades. STAND-IN: whether a building is still falling onto its pad, until the
// upgrade code is built.
#pragma once

class WorldObject;

// 1 when the object is a building of type 30, 36-46 or 47 whose upgrade has not yet landed;
// no upgrades exist yet, so 0.
int IsFallingUpgrade(const WorldObject& object);
