// Fuzz target: level settings files (ReadLflSettings, the reader under ParseLflFile without
// its exits): every line is handled or refused, names stay plain file names in their
// buffers, and a bad value is a fault with one of the level file's exit codes.
#include "fuzz/fuzz.h"

#include "content/levelwriter.h"
#include "mission/level.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fuzz.lfl", data, size);
    FILE* file = fopen("fuzz.lfl", "r");
    if (!file)
        return 0;
    SetLevelDefaults();
    LflFault fault;
    int r = ReadLflSettings(file, "fuzz.lfl", &fault);
    fclose(file);
    FuzzCheck(r >= 0 && r <= 2);
    FuzzCheck(r != 0 || fault.exitCode == 0 || fault.exitCode == 12);
    for (const char* name : {gSlkFileName, gScriptFileName, gMapTextName, gLevelSkyName, gPolySky2Name, gHorizonMapName})
        FuzzCheck(strnlen(name, kLevelNameSize) < size_t(kLevelNameSize) && !strpbrk(name, "/\\"));
    FuzzCheck(strnlen(gLevelPaletteName, kLevelNameSize) < size_t(kLevelNameSize));
    FuzzCheck(gEnvironmentType >= 0 && gEnvironmentType <= 4);
    SetLevelDefaults();
    return 0;
}

namespace {
FuzzBytes Text(const std::string& s) { return FuzzBytes(s.begin(), s.end()); }
}  // namespace

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("grids/demo.lfl");
    kit::LevelSettingsWriter level;
    level.Set("SLK_FILE", std::string("a.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("TECH_ENVIRONMENT"))
        .Set("SKY_SPEED", -1.5f)
        .FogRgb(1, 2, 3)
        .Range("POWERUP_FREQ_RANGE", 10, 20)
        .PowerUp("PU_TANKS", 2, 3)
        .Set("IMP_SAM_TL", 1)
        .Set("IMPERIUM__MORE_CITADELS_MOREATTACKS", 0)
        .Set("IMPERIUM_BOOSTER_TYPE", std::string("Random"));
    seeds.Add("keys.lfl", Text(level.Text()));
    seeds.Add("no_end.lfl", Text(kit::LevelSettingsWriter().Set("TANK_RATE", 3).WithoutEnd().Text()));
}
