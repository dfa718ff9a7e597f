// STAND-IN until the shell's mission start is built.
#include "shell/missionstart_standin.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "shell/shell.h"
#include "ui/display.h"
#include "ui/image.h"

#include <cstdio>
#include <cstring>

// Runs one whole mission inside the call: the session opens before the level is named, and the
// display is cleared before PlayLevel. Afterwards the session closes and the cursor returns. The
// text must not be null, since it is searched at once.
void PlayCommandLineLevel(const char* startText)
{
    CopyString(gPlayerName, "Hacker", sizeof gPlayerName);
    BeginLocalSession();

    char level[kLevelNameSize];
    if (strstr(startText, ".lfl"))
        CopyString(level, startText, sizeof level);
    else
        snprintf(level, sizeof level, "%s.lfl", startText);
    CopyString(gLevelName, level, sizeof gLevelName);
    CopyString(gLevelBaseName, level, sizeof gLevelBaseName);
    // Cut at the first dot: "training1" becomes level "training1.lfl" and base name "training1".
    if (char* dot = strchr(gLevelBaseName, '.'))
        *dot = '\0';

    ClearDisplay();
    SetPaletteFromBitmap("data\\bg.bmp");
    HideCursor();
    PlayLevel();
    EndLocalSession();
    SetGameResolution(1);
    ShowArrowCursor();
    if (gExitAfterMission)
        gShellQuit = 1;
}
