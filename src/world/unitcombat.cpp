// How units choose targets and fight. STAND-IN: the guard, hide and hop-out handlers, the
// reaction to a hit, the target scan and the terrain searches do nothing (the searches find
// nothing), until the unit targeting code is built.
#include "world/unit.h"

void Unit::DoGuardActive() {}

void Unit::DoHide() {}

void Unit::DoAttackRockHop() {}

void Unit::ReactToAttack(WorldObject*, int32_t) {}

int Unit::FindCover() { return 0; }

int Unit::IsInCover() { return 0; }

int Unit::SeekLineOfSight() { return 0; }

int Unit::FindPeekPosition() { return 0; }

int32_t Unit::RateTarget() { return 0; }

void Unit::OrderEngage(int32_t, WorldObject*) {}

void Unit::EngageByGuid(int32_t, uint32_t) {}

WorldObject* Unit::FindTargetInRange(uint32_t, int) { return nullptr; }

WorldObject* Unit::ScanCellForTarget(int, int, float*, int32_t*, WorldObject*, uint32_t, int) { return nullptr; }

int32_t Unit::GetDamageAgainst(const UnitStats*, WorldObject*) { return 0; }
