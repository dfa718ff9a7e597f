// The map file of a level ("grids\<SLK_FILE>"): its reader places everything the battlefield
// holds at mission start: the terrain and depth grid, the Wraiths at the human starts, the
// citadel sites with their claims and pads, the map's objects, the movement paths, gate and
// checkpoint lines and the teleporters. The records it keeps live until the mission ends.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class CitadelSite;

constexpr int kMapHumanStarts = 8;

// A plain movement path of the map, which the scripts hand to units and own.
struct MovementPath {
    Vec3* m_pPoints;       // world units
    int32_t m_pointCount;
    int32_t m_mode;        // the path's value: 0 once, 1 round for ever, 2 there and back once, 3 for ever
    char* m_pName = nullptr;   // a copy of the path's name
};

// The Imperium's start (y 0) and the human starts (y 0) with their headings.
extern Vec3 gImperiumStart;
extern Vec3 gHumanStarts[kMapHumanStarts];
extern uint16_t gHumanStartHeadings[kMapHumanStarts];
// The citadel sites by id, in file order, and their count (once called gCitadelCount).
extern CitadelSite** gCitadelSites;
extern int16_t gCitadelSiteCount;
// The plain movement paths, exactly gMovementPathCount of them; null when there are none.
extern MovementPath** gMovementPaths;
extern int32_t gMovementPathCount;

// Reads the map named by the level settings and builds everything above; 1, or 0 for a bad
// map (MapFailure says why). A start line that does not convert ends the program.
int LoadMapFile();
// The number of human start slots of the named map file: n - 1 for n start lines from 2 to
// 9, 1 below 2. A file without the header or with more than 9 start lines ends the program.
int CountMapStartSlots(const char* mapName);
// The bad-map end of mission set-up: a diagnostic naming the map file and why, exit code 0.
[[noreturn]] void ExitForBadMap();

// Mission teardown: deletes every citadel site and the array, count 0.
void FreeCitadelSites();
// Script teardown: frees every movement path with its points and name.
void FreeMovementPaths();
