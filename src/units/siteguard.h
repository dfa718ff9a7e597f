// The guard of a building's site. STAND-IN: the unit whose calm a hit on a building resets,
// which no site names yet, until the sites' guards are built.
#pragma once

class Unit;
class WorldObject;

// The unit the building's citadel-site records name, or null; none yet.
Unit* GetBuildingSiteUnit(const WorldObject& building);
