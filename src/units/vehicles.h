// Vehicles. STAND-IN: the unit classes in the plain form the object bank makes them in,
// with their type codes, the next bomber's cruising height, the bomber's run (placed at its
// start, its target kept), the AAV's flight (straight at its speed, low over the ground, so
// that it can take a citadel) and the bomber's missiles (none), until the unit code is built.
#pragma once
#include <cstdint>

#include "world/units/unit.h"
#include "units/transportship.h"
#include "world/objects/plainform.h"

// The anti-air vehicle (type 24).
class AavUnit : public PlainFormOf<Unit, 24> {
public:
    using PlainFormOf::PlainFormOf;
    void StepMoving() override;
};

// Type 25.
class BomberUnit : public PlainFormOf<Unit, 25> {
public:
    using PlainFormOf::PlainFormOf;
    // A run from the start point to the target: the stand-in places the bomber at the start.
    void StartRun(uint32_t guid, const Vec3& start, float targetX, float targetZ);
    // One of its missiles dropped for a SAM site that fired at it: the stand-in carries none.
    void ReleaseMissile() {}
    float m_runTargetX = 0.0f;
    float m_runTargetZ = 0.0f;
};

// Type 31.
class ConvoyTruck : public PlainFormOf<Unit, 31> {
public:
    using PlainFormOf::PlainFormOf;
};

// Type 71.
class SwarmCollector : public PlainFormOf<Unit, 71> {
public:
    using PlainFormOf::PlainFormOf;
};

// The cruising height of the next bomber; mission set-up resets it to 4500.
extern float gNextBomberAltitude;
void ResetBomberAltitude();
