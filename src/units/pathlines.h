// Gate lines and checkpoint lines: the map reader turns a path named "gate..." into a line of
// gate segments every 502 units along its legs, and one named "cp_N" into a line of
// checkpoint N's markers every 412 units. Each line keeps the chain of the objects it made,
// the last made at its head; the objects themselves live in the object bank and belong to
// player slot 0. The registries live from the map reader to the mission script's teardown.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

class SaveStream;
class Gate;
class Checkpoint;

constexpr float kGateSpacing = 502.0f;
constexpr float kCheckpointSpacing = 412.0f;
constexpr int kPathLineNameSize = 32;

class GateLine : public PoolObject {
public:
    // Places the segments along the points' legs (a leg of length 0 is skipped) and blocks
    // their cells; a bank that runs out of gates leaves the line with the segments it gave.
    GateLine(const Vec3* points, int32_t count, const char* name);
    GateLine(const GateLine&) = delete;
    GateLine& operator=(const GateLine&) = delete;

    char m_name[kPathLineNameSize];
    Gate* m_pFirstGate = nullptr;   // the chain's head: the segment made last (the path's end)
    int32_t m_state = 1;            // 1 raised, 0 lowered (as the script set it)
};

class CheckpointLine : public PoolObject {
public:
    // Places the markers along the points' legs (a leg of length 0 is skipped); the
    // checkpoint number is the decimal number after "cp_" (0 for none).
    CheckpointLine(const Vec3* points, int32_t count, const char* name);
    CheckpointLine(const CheckpointLine&) = delete;
    CheckpointLine& operator=(const CheckpointLine&) = delete;

    char m_name[kPathLineNameSize];
    Checkpoint* m_pFirstMarker = nullptr;
    int32_t m_number = 0;
};

// The number of a checkpoint path's name: the digits from its fourth character, 0 for none.
int32_t CheckpointNumberOf(const char* name);

// The level's lines, exactly their counts of them; null when there are none.
extern GateLine** gGateLines;
extern int32_t gGateLineCount;
extern CheckpointLine** gCheckpointLines;
extern int32_t gCheckpointLineCount;

// Count 0 and no array (mission script start).
void ResetGateLines();
void ResetCheckpointLines();
// Deletes every line and the array (mission script teardown); the objects stay in the bank.
void FreeGateLines();
void FreeCheckpointLines();

// The lines' saved-game blocks: the number of objects of the lines, then every gate (every
// marker) of every line, in line order and chain order. Reading runs over the lines the map
// rebuilt, with player slot 0 marked as the loading player; a saved number that differs
// from theirs refuses the block before anything is read. 1 when read, 0 refuses the game.
void SaveGateLines(SaveStream& stream);
int LoadGateLines(SaveStream& stream);
void SaveCheckpointLines(SaveStream& stream);
int LoadCheckpointLines(SaveStream& stream);
