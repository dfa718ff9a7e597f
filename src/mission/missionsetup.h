// Mission set-up and teardown: the level's settings and description, the start slots of the
// map, the mission's world (pools, prototypes, the map, the Imperium's AI, the scripts, the
// display mode, the palette tables, the cameras, the network game object) and, after the
// loop, all of it taken down again so that the next mission starts from a clean state.
#pragma once
#include <cstdint>

// The map's human start slots (gHumanSlotCount in the map code).
extern int32_t gMapSlotCount;

// Tech levels cleared, the level's defaults, its settings file and description, each
// player's GUID counter (network), counters and alliance row; the Imperium and the rebels
// allied. 1 when the level's settings file was read, 0 when it is missing or refused.
int LoadLevelSettings();
// Every participant gets a start slot of the map (and its colour scheme); more participants
// than the map has slots end the program with exit code 0.
void AssignStartSlots();
// The mission's world, in its fixed order under a loading screen of 28 steps; always 1 (a
// fatal problem ends the program).
int PersistentDataInit();
// Undoes the set-up.
void TeardownMission();

// A recorder of the mission's steps (set-up, teardown and each tick's), by name. Null in the
// game; a test installs one to see their order.
extern void (*gMissionTraceHook)(const char* step);
inline void TraceMissionStep(const char* step)
{
    if (gMissionTraceHook)
        gMissionTraceHook(step);
}
