// The Wraith prototype the benchmarks drive and draw: the demo Wraith's box and its four
// collision spheres, without a model.
#pragma once
#include "platform/newnew.h"
#include "player/wraith.h"

inline WraithUnit* MakeBenchWraithPrototype()
{
    const float half[3] = {90.0f, 55.0f, 140.0f};
    auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 4));
    spheres[0] = {{0, 40, 60}, 95};
    spheres[1] = {{0, 40, -60}, 95};
    spheres[2] = {{0, 95, 0}, 55};
    spheres[3] = {{0, 95, 110}, 25};
    return new WraithUnit(half, 170.0f, spheres, 2, 1, 1, Vec3{0, 70, 0}, Vec3{0, 20, 30}, Vec3{0, 0, 0}, nullptr);
}
