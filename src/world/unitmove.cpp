// How units move. STAND-IN: the handlers of the movement orders, the motion step of a
// moving unit and the move-point operations do nothing (the tests answer 0), until the
// unit movement code is built.
#include "world/unit.h"

void Unit::DoMoveAt() {}

void Unit::DoMoveTo() {}

void Unit::ReturnToGuardPoint() {}

void Unit::DoWait() {}

void Unit::DoAvoid() {}

void Unit::DoTakeCitadel() {}

void Unit::StepMoving() {}

int Unit::StepAround(const Vec3&) { return 0; }

void Unit::SetDestination(float, float, float) {}

void Unit::OrderMoveTo(float, float) {}

void Unit::OrderAttack(WorldObject*) {}

void Unit::OrderHold() {}

int Unit::CanGoStraightTo(float, float) { return 0; }
