// STAND-IN until the shell code is built: the front end has no screens yet; a level named on
// the command line plays at once.
#include "shell/shell.h"

#include "shell/missionstart_standin.h"

int ShellMain(void*, int, const char* levelName, const char*)
{
    if (levelName && levelName[0])
        PlayCommandLineLevel(levelName);
    return 1;
}

int32_t gShellPaletteNumbers = 0;
int32_t gShellQuit = 0;
