// STAND-IN until the effect objects' debris is built: keeps the last call.
#include "weapons/shatter.h"

ShatterCall gLastShatter = {};
int32_t gShatterCalls = 0;

void ShatterIntoDebris(WorldObject* object, Transform* model, const Matrix34& matrix, float vx, float vy, float vz,
                       int32_t step, int32_t art)
{
    gLastShatter = {object, model, matrix, {vx, vy, vz}, step, art};
    ++gShatterCalls;
}
