// Fuzz target: mission description files (ReadMissionDescriptionFrom): the text stays in its
// 2048-byte buffer without its end marker, and the credits follow the ranking table.
#include "fuzz/fuzz.h"

#include "content/levelwriter.h"
#include "mission/missiondesc.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fuzz.txt", data, size);
    FILE* file = fopen("fuzz.txt", "r");
    if (!file)
        return 0;
    ReadMissionDescriptionFrom(file);
    fclose(file);
    FuzzCheck(strnlen(gMissionDescription, kMissionDescriptionSize) < size_t(kMissionDescriptionSize));
    FuzzCheck(!strstr(gMissionDescription, "OBJECTIVE_END"));
    FuzzCheck(gTechCredits == gTechCreditsLeft);
    FuzzCheck(gTechCredits == 0 || gTechCredits == TechCreditsForRanking(gMissionRanking));
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("grids/demo.txt");
    std::string text = kit::BuildMissionDescription({{"one", "two"}, 5, {"A.", "B.", "C."}});
    seeds.Add("three_lines.txt", FuzzBytes(text.begin(), text.end()));
}
