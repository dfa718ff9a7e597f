// Resource archives. STAND-IN: the load and release start-up and the exit handler call,
// until the archive code is built.
#pragma once

void LoadArchiveDirectories();
void FreeArchiveDirectories();
