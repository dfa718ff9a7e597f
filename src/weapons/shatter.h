// The debris that breaking objects and blasts throw: sprites flung from the points of a
// destroyed object's model, and dirt thrown up from the ground under an object (a splash
// instead on water and lava). Both do nothing while the debris option is off or the object
// is more than 24576 units from the camera.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class Transform;
class WorldObject;

// A piece from every step-th point of the model's point list (its root part's vertices)
// placed by the matrix, flung away from the object's position (20 / its radius, 0 for a
// radius of 0) with a random lift and the base velocity, on the shattered-object art; the
// pieces of odd steps get the bounce sound (-1 or 0xFFFF: none). Nothing for a step of 0.
void ShatterIntoDebris(WorldObject* object, Transform* model, const Matrix34& matrix, float vx, float vy, float vz,
                       int32_t step, int32_t bounceSound);
// Up to maximum - 1 pieces of ground debris thrown up under the object with the base
// velocity; on a water-like cell the ground splash instead.
void SpawnGroundDebris(WorldObject* object, int32_t maximum, float vx, float vy, float vz);
