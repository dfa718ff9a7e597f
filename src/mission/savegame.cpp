// STAND-IN until the saved-game code is built.
#include "mission/savegame.h"

#include "host/hostfile.h"

#include <string>
#include <vector>

Player* gLoadingPlayer = nullptr;
FILE* gSaveFile = nullptr;

int32_t PeekSaveGameWord(const char* name)
{
    const std::string path = std::string("saves\\") + name + ".sav";
    FILE* f = HostFopen(path.c_str(), "rb");
    if (!f)
        return 0;
    uint8_t b[4];
    const size_t got = fread(b, 1, sizeof b, f);
    fclose(f);
    if (got != sizeof b)
        return 0;
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

std::vector<std::string> gMissionSavesAsked;

int SaveMissionFile(const char* path)
{
    gMissionSavesAsked.push_back(path ? path : "");
    return 0;
}
