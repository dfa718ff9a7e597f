// STAND-IN until the archive code is built.
#include "platform/archive.h"

void LoadArchiveDirectories() {}
void FreeArchiveDirectories() {}
