// Gate lines and checkpoint lines of the map. STAND-IN: the lines the map reader makes from
// paths named "gate..." and "cp_..." (their names and points; no gates or markers are placed),
// until the gate and checkpoint code is built.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

class SaveStream;

// A line made from a path; it copies the points it is given.
class PathLine : public PoolObject {
public:
    PathLine(const Vec3* points, int32_t count, const char* name);
    ~PathLine();
    PathLine(const PathLine&) = delete;
    PathLine& operator=(const PathLine&) = delete;

    char m_name[32];
    Vec3* m_pPoints;          // null when the copy could not be made
    int32_t m_pointCount;
};

class Gate;

class GateLine : public PathLine {
public:
    using PathLine::PathLine;
    Gate* m_pFirstGate = nullptr;   // the chain's head; none while no gates are placed
    int32_t m_state = 1;            // nonzero raised (as a script set it), 0 lowered
};

class CheckpointLine : public PathLine {
public:
    using PathLine::PathLine;
};

// The level's lines, exactly their counts of them; null when there are none.
extern GateLine** gGateLines;
extern int32_t gGateLineCount;
extern CheckpointLine** gCheckpointLines;
extern int32_t gCheckpointLineCount;

// Count 0 and no array (mission script start).
void ResetGateLines();
void ResetCheckpointLines();
// Deletes every line and the array (mission script teardown).
void FreeGateLines();
void FreeCheckpointLines();

// The lines' saved-game blocks: every gate (every marker) of every line writes itself, in line
// order and chain order, with no count; reading them back marks player slot 0 as the loading
// player. 1 when read, 0 refuses the saved game.
void SaveGateLines(SaveStream& stream);
int LoadGateLines(SaveStream& stream);
void SaveCheckpointLines(SaveStream& stream);
int LoadCheckpointLines(SaveStream& stream);
