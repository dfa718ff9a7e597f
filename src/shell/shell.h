// The front end. STAND-IN: ShellMain returns at once until the shell code is built.
#pragma once

int ShellMain(void* module, int reserved, const char* levelName, const char* extra);
