// STAND-IN until the script run-time is built.
#include "mission/script.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/namedobject.h"
#include "mission/scriptfile.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "net/takeover.h"
#include "units/pathlines.h"

std::vector<int32_t> gScriptRunTicks;
int32_t gScriptFlags[kScriptFlags] = {};

void InitMissionScripts()
{
    ResetGateLines();
    ResetCheckpointLines();
    ResetScriptVariables();
    gScriptRoot = nullptr;
    gScriptRunTicks.clear();
    for (int32_t& f : gScriptFlags)
        f = 0;
}

void BuildScriptRunList() {}

void RunMissionScripts()
{
    if ((gIsMultiplayer && !gIsHost) || gLocalHostQuitting)
        return;
    gScriptRunTicks.push_back(gGameTick);
}

// The script state lives to teardown, and so do the map's names, paths and lines it uses.
void FreeMissionScripts()
{
    FreeGateLines();
    FreeCheckpointLines();
    FreeMovementPaths();
    FreeNamedObjectRefs();
    FreeScriptStatements();
    FreeScriptVariables();
}
