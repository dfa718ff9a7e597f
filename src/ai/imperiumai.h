// The Imperium's AI. STAND-IN: the tower GUID its turret placement announces and the
// attack notice of its citadels, until the AI code is built.
#pragma once
#include <cstdint>

class CitadelSite;
class WorldObject;

// The GUID of the citadel tower whose defence turret the AI is placing; 0 otherwise.
extern uint32_t gArmingTowerGuid;

// The AI notes that one of its citadels was hit by the attacker; nothing here.
void RecordImperiumCitadelAttack(CitadelSite* site, WorldObject* attacker);
