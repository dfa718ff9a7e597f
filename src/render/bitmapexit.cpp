// Missing renderer bitmaps end the program after saying which file.
#include "render/bitmapexit.h"

#include "host/hostwindow.h"
#include "platform/debuglog.h"

#include <cstdio>
#include <cstdlib>

void ExitForMissingBitmap(const char* path, int code)
{
    char text[400];
    snprintf(text, sizeof text, "Bitmap missing or unreadable: %s", path);
    DebugLog("%s\n", text);
    fprintf(stderr, "%s\n", text);
    HostMessageBox(nullptr, text, "Tessarok 2", MB_OK | MB_ICONSTOP);
    exit(code);
}
