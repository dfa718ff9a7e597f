// The host layer's entry: picks the backend (TESSAROK_HOST=sdl or headless) and
// brings up or takes down the services every backend shares.
#pragma once

enum class HostBackend { Sdl, Headless };

// Reads TESSAROK_HOST once; safe to call again.
bool HostInit();
void HostShutdown();
HostBackend HostGetBackend();
bool HostIsHeadless();

// Reads an environment variable; null when unset or empty.
const char* HostGetEnv(const char* name);
