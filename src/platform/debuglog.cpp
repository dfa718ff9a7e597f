/*
 * Prints printf-style diagnostics to standard error, gated by an environment lookup made once, on
 * the first query.
 */
#include "platform/debuglog.h"
#include "host/host.h"

#include <cstdarg>
#include <cstdio>

bool DebugLogEnabled()
{
    static const bool enabled = HostGetEnv("TESSAROK_DEBUG") != nullptr;
    return enabled;
}

void DebugLog(const char* format, ...)
{
    if (!DebugLogEnabled())
        return;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}
