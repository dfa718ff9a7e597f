// What the multi-process network runs read from the programs' logs and clocks (header-only).
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace netlogs {

inline long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often a machine's log set the level defaults after it began connecting to the game:
// twice once joined, as the slot is granted and as the host's level is loaded.
inline int LevelDefaultsAfterConnecting(const std::string& log)
{
    size_t at = log.find("Connecting to game");
    int count = 0;
    while (at != std::string::npos && (at = log.find("Set levfunds", at)) != std::string::npos) {
        ++count;
        ++at;
    }
    return count;
}

// The whole line that starts with the prefix, "" when there is none.
inline std::string LineOf(const std::string& log, const std::string& prefix)
{
    const size_t at = log.find(prefix);
    if (at == std::string::npos)
        return "";
    const size_t end = log.find('\n', at);
    return end == std::string::npos ? "" : log.substr(at, end - at);
}

// A machine's first mission tick as its log gives it, both on the machine's clock: when its
// wait for the agreed start ended and the agreed start it waited for. ok is false when the
// log has no such line.
struct FirstTick {
    bool ok = false;
    uint32_t at = 0;
    uint32_t agreed = 0;
};
inline FirstTick FirstTickOf(const std::string& log)
{
    FirstTick t;
    unsigned at = 0, agreed = 0;
    const std::string line = LineOf(log, "First mission tick at clock ");
    t.ok = !line.empty() && sscanf(line.c_str(), "First mission tick at clock %u, agreed start at clock %u", &at, &agreed) == 2;
    t.at = at;
    t.agreed = agreed;
    return t;
}

}  // namespace netlogs
