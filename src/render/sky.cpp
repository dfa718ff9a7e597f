// STAND-IN until the sky code is built: remembers the sky's name and draws nothing.
#include "render/sky.h"

#include "platform/textutil.h"

char gLoadedSkyName[128] = "";

void LoadLevelSky(const char* skyName) { CopyString(gLoadedSkyName, skyName ? skyName : "", sizeof gLoadedSkyName); }
void FreeSkyBitmaps() { gLoadedSkyName[0] = '\0'; }
void DrawSky() {}
