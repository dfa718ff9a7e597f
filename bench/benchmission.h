// A demo level set up in process by the mission's own set-up, for the benchmarks that tick
// it: the headless host and a 640 x 480 display, the demo folder's game-wide state with a
// local session, the level's settings, the given player slots in play and their start slots,
// and the mission's loading steps.
#pragma once
#include "host/host.h"
#include "host/hostwindow.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/missionsetup.h"
#include "net/session.h"
#include "support/missiontables.h"
#include "ui/display.h"
#include "world/sides/player.h"

#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

inline void SetUpBenchMission(const char* level, std::initializer_list<int> slots)
{
    setenv("TESSAROK_HOST", "headless", 1);
    HostInit();
    CreateMainWindow(nullptr);
    SetDisplayMode(640, 480, 8);
    if (chdir(TESSAROK_DEMO_DIR) != 0)
        abort();
    EnterMissionGame("Bench", level);
    gParticipantCount = 1;
    LoadLevelSettings();
    for (int slot : slots)
        gPlayers[slot]->Activate();
    AssignStartSlots();
    PersistentDataInit();
    gSessionState = kSessionMission;
}
