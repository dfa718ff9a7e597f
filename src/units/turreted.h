// Turreted units and buildings. STAND-IN: the aim heights that aiming at a flagged object
// adds, until the turreted classes are built.
#pragma once

class WorldObject;

// The sum of the object's two aim-height fields; there are no turreted classes yet, so 0.
float GetAimHeights(const WorldObject& object);
