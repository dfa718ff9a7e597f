// The game-wide state a mission needs, for the tests and benchmarks that play a level in
// process: the archives of the working folder, the game-wide initialisation (what the front
// end's first screen runs) and a local session in which slot 0 is the local player, with the
// level named; and their release.
#pragma once
#include "mission/level.h"
#include "net/session.h"
#include "platform/archive.h"
#include "platform/gameinit.h"
#include "platform/textutil.h"
#include "shell/shell.h"

inline void EnterMissionGame(const char* playerName, const char* level)
{
    LoadArchiveDirectories();
    GameInit();
    CopyString(gPlayerName, playerName, sizeof gPlayerName);
    BeginLocalSession();
    CopyString(gLevelName, level, sizeof gLevelName);
}

inline void LeaveMissionGame()
{
    EndLocalSession();
    GameShutdown();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    gSessionState = kSessionNone;
    gIsMultiplayer = 0;
}
