// Turreted units and buildings. STAND-IN: the aim heights that aiming at a flagged object
// adds, until the turreted classes carry aim-height fields.
#pragma once

class WorldObject;

// The sum of the object's two aim-height fields; no class carries them yet, so 0.
float GetAimHeights(const WorldObject& object);
