// STAND-IN until the AI code is built.
#include "ai/imperiumai.h"

uint32_t gArmingTowerGuid = 0;

void RecordImperiumCitadelAttack(CitadelSite*, WorldObject*) {}
