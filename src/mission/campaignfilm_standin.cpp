// STAND-IN until the front end's video widget is built: no film file can be shown, so the
// campaign films take the no-film path (the caller goes on as without a film).
#include "mission/campaignsave.h"

#include "platform/debuglog.h"

int32_t ShowFilmFile(const char* path)
{
    DebugLog("Film %s cannot be shown yet\n", path);
    return 0;
}
