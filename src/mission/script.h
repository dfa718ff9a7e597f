// The mission scripts' life in the mission. STAND-IN: the calls mission set-up, the tick and
// teardown make, and the scripts' flags, until the script run-time is built. The script is
// compiled by ParseScriptFile (scriptfile.h); here set-up empties the variable tables, a run
// notes the game tick it ran at, and teardown frees the statements, the variables, and the
// names, movement paths and gate and checkpoint lines the map registered for the scripts.
#pragma once
#include <cstdint>
#include <vector>

// Mission set-up, before the map is read; after the compilation, the run list.
void InitMissionScripts();
void BuildScriptRunList();
// The scripts' run of a tick: on the host only in a network game, and nothing once the host
// has said it leaves.
void RunMissionScripts();
void FreeMissionScripts();

// The game ticks the scripts ran at; read by tests until the scripts exist.
extern std::vector<int32_t> gScriptRunTicks;

// The scripts' flags that other code sets (a training level's repairs among them).
constexpr int kScriptFlags = 16;
extern int32_t gScriptFlags[kScriptFlags];
