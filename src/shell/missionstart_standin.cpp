// STAND-IN until the shell's mission start is built.
#include "shell/missionstart_standin.h"

#include "host/hostsys.h"
#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/textutil.h"
#include "player/hudmessages.h"
#include "player/keymap.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "world/humanplayer.h"
#include "world/objtype.h"
#include "world/util3d.h"
#include "world/worldgrid.h"

#include <cstdio>
#include <cstring>

namespace {

// The shell's fonts (the front end loads them first) and the part of the game-wide
// initialisation a mission needs.
void BuildGameTables()
{
    InitShellFonts();
    BuildMapCodeTable();
    BuildObjectTypeTable();
    BuildTrigTables();
    if (!LoadKeyMap()) {
        SetDefaultKeyMap();
        RebuildActionKeys();
        RefreshCallInKeyNames(0, 256);
    }
    HostSrand(HostTimeOfDay());
    CreateSoundMan();
    if (gSoundMan && !gSoundMan->IsGroupLoaded(0))
        gSoundMan->LoadGroup(0);
    InitTextRenderer(nullptr);
    BuildDefaultRemap();
    WorldGrid::BuildViewSectors();
    CreateHudMessages();
    CreatePlayers();
}

void FreeGameTables()
{
    if (gSoundMan && gSoundMan->IsGroupLoaded(0))
        gSoundMan->UnloadGroup(0);
    DestroySoundMan();
    DeletePlayers();
    gLocalPlayer = nullptr;
    delete gHudMessages;
    gHudMessages = nullptr;
    FreeTextRenderer();
    FreeShellFonts();
}

}  // namespace

void PlayCommandLineLevel(const char* startText)
{
    BuildGameTables();
    // A local session: slot 0 the local player and host.
    gIsMultiplayer = 0;
    gLocalPlayer = gPlayers[0];
    static_cast<HumanPlayer*>(gPlayers[0])->SetIdentity(-1, "Hacker", nullptr);
    gIsHost = 1;
    gSessionState = 8;

    char level[kLevelNameSize];
    if (strstr(startText, ".lfl"))
        CopyString(level, startText, sizeof level);
    else
        snprintf(level, sizeof level, "%s.lfl", startText);
    CopyString(gLevelName, level, sizeof gLevelName);
    CopyString(gLevelBaseName, level, sizeof gLevelBaseName);
    if (char* dot = strchr(gLevelBaseName, '.'))
        *dot = '\0';

    ClearDisplay();
    SetPaletteFromBitmap("data\\bg.bmp");
    HideCursor();
    PlayLevel();
    static_cast<HumanPlayer*>(gPlayers[0])->ClearIdentity();
    gSessionState = 0;
    SetGameResolution(1);
    ShowArrowCursor();

    FreeGameTables();
    gShellQuit = 1;
}
