// Missing renderer bitmaps end the program after saying which file and what is wrong.
#include "render/bitmapexit.h"

#include "platform/errorreport.h"
#include "ui/image.h"

void ExitForMissingBitmap(const char* path, int code)
{
    EndForContentError(code, "Tessarok 2", "Bitmap missing or unreadable: %s\n%s", path, GameFileProblem());
}
