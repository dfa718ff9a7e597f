// The game-wide state a mission needs, for the tests and benchmarks that play the demo level
// in process (what the front end's first screen builds for the game): the archives of the
// working folder, the type and map-code tables, the trigonometric tables, the view sectors,
// the text renderer, the HUD message lines and the ten players, with a local session in which
// slot 0 is the local player and the level named.
#pragma once
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/archive.h"
#include "platform/textutil.h"
#include "player/hudmessages.h"
#include "ui/text.h"
#include "world/humanplayer.h"
#include "world/objtype.h"
#include "world/util3d.h"
#include "world/worldgrid.h"

inline void EnterMissionGame(const char* playerName, const char* level)
{
    LoadArchiveDirectories();
    BuildMapCodeTable();
    BuildObjectTypeTable();
    BuildTrigTables();
    WorldGrid::BuildViewSectors();
    InitTextRenderer(nullptr);
    CreateHudMessages();
    CreatePlayers();
    gIsMultiplayer = 0;
    gIsHost = 1;
    gLocalPlayer = gPlayers[0];
    static_cast<HumanPlayer*>(gPlayers[0])->SetIdentity(-1, playerName, nullptr);
    gSessionState = 8;
    CopyString(gLevelName, level, sizeof gLevelName);
}

inline void LeaveMissionGame()
{
    DeletePlayers();
    gLocalPlayer = nullptr;
    delete gHudMessages;
    gHudMessages = nullptr;
    FreeTextRenderer();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    gSessionState = 0;
    gIsMultiplayer = 0;
    gLevelName[0] = '\0';
}
