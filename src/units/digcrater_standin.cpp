// STAND-IN until the crater digging is built: keeps the last call.
#include "units/digcrater.h"

DigCraterCall gLastDigCrater = {};
int32_t gDigCraterCalls = 0;

void DigCrater(const Vec3& position, float depth, int32_t radius)
{
    gLastDigCrater = {position, depth, radius};
    ++gDigCraterCalls;
}
