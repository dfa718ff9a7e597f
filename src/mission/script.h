// The mission script's life in the mission: its empty state made before the map and the
// script are read, the list of statements that runs (the script's top-level statements in
// file order, then the default victory test), its run every 32 game ticks (on the host
// only in a network game), its part of a saved game, and its teardown. The script itself
// is compiled by ParseScriptFile (scriptfile.h) into gScriptRoot.
#pragma once
#include <cstdint>
#include <cstdio>

#include "mission/campaign.h"
#include "mission/carry.h"
#include "mission/scriptvars.h"

class SaveStream;
class ScriptAction;

// Mission set-up, before the map is read: the named-object registry's head, empty
// variable tables, the default victory statement, the requests and caps unset (-22), and
// the campaign variables' snapshot.
void InitMissionScripts();
// After the compilation (also without a script): the run list.
void BuildScriptRunList();
// The run of a tick that is a multiple of 32: every statement of the run list in order.
// In a network game only the host runs it, and not once it has said it leaves.
void RunMissionScripts();
// Mission teardown: the map's gate and checkpoint lines and movement paths, the registry,
// every statement, the variables.
void FreeMissionScripts();

// The statements that run, and the default victory test among them (last).
extern ScriptAction** gScriptRunList;
extern int32_t gScriptRunCount;
extern ScriptAction* gDefaultVictoryStatement;
// Whether the default victory test is in force.
extern int32_t gUseDefaultVictory;
// The marker of a request or cap a script has not made.
constexpr int32_t kScriptUnset = -22;
// Caps of the 54 tech items set by the script for the campaign (gMissionMaxTechLevels).
extern int32_t gScriptTechLevelCaps[kCampaignTechItems];
// The reward the script added to the mission's (gMissionRewardBonus).
extern int32_t gScriptMissionReward;
// The campaign and mission the script switches to (gSwitchCampaign, gSwitchMission).
extern int32_t gSwitchToCampaign;
extern int32_t gSwitchToMission;

// The scripts' flags that other code sets (a training level's repairs among them).
constexpr int kScriptFlags = 16;
extern int32_t gScriptFlags[kScriptFlags];

// The script state of a saved game: 110 little-endian 32-bit values, no tags, directly in
// the file: the default victory switch, the 44 level values (the three Imperium forces as
// reals), the 54 tech caps, the mission reward and the two switch requests.
constexpr int kScriptStateWords = 110;
// 1 when the block was written.
int SaveScriptState(FILE* file);
// 1 when the whole block was read and taken; 0 for a short read or a force that is no
// finite number, and then nothing changes.
int LoadScriptState(FILE* file);

// The script block of a saved game's mission part: the script state above, then the
// integer, location, integer-list and location-list variables (each table its count, then per
// variable its 32 name bytes and its values, a list with its length), then the named object
// references, counted with the registry's head. A failed write fails the stream.
void SaveScriptBlock(SaveStream& stream);
// Reads the block back into the script this mission has just compiled for the same level:
// 1, or 0 (and nothing of the script changed) when the stream fails, a tag is wrong, or a
// count, a name or a list length differs from the script's and registry's. Nothing is read
// past the first difference.
int LoadScriptBlock(SaveStream& stream);
