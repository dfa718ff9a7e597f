// Debris sprites from a model. STAND-IN: the sprites a destroyed object throws from the
// vertices of its model, until the effect objects' debris is built. It throws nothing; it
// keeps the last call and counts them.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class Transform;
class WorldObject;

struct ShatterCall {
    WorldObject* object;
    Transform* model;
    Matrix34 matrix;
    Vec3 velocity;
    int32_t step;
    int32_t art;
};
extern ShatterCall gLastShatter;
extern int32_t gShatterCalls;

// Debris sprites from every step-th vertex of the model placed by the matrix, with the base
// velocity; nothing for a step of 0.
void ShatterIntoDebris(WorldObject* object, Transform* model, const Matrix34& matrix, float vx, float vy, float vz,
                       int32_t step, int32_t art);
