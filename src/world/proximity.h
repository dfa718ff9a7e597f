// The tank-proximity grid. STAND-IN: the test whether an object is near the current camera,
// until the proximity grid code is built.
#pragma once

class WorldObject;

// 1 when the object is within 24576 units (x-z) of the current camera.
int IsNearCamera(const WorldObject& object);
