// STAND-IN until the archive Parts are built.
#include "platform/archive.h"

void LoadArchiveDirectories() {}
void FreeArchiveDirectories() {}
