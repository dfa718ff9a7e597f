// STAND-IN until the campaign and its saves are built.
#include "mission/campaign.h"

#include "host/hostfile.h"

// Checks the offset word at the head of a save file and records the names given to the copy, load
// and save calls in global lists; the two save calls return whatever gCampaignSaveAnswer holds.
int32_t gCurrentCampaign = 0;
int32_t gRestoringMissionSave = 0;
std::vector<std::string> gCopiedSaves;
int32_t gCampaignGame = 0;
std::vector<std::string> gCampaignLoadsAsked;
std::vector<std::string> gCampaignSavesAsked;
int gCampaignSaveAnswer = 0;

int CopySaveToTemp(const char* name)
{
    // Only the offset word is checked: 0 (a campaign alone) or inside the file behind it.
    const std::string path = std::string("saves\\") + name + ".sav";
    FILE* f = HostFopen(path.c_str(), "rb");
    if (!f)
        return 0;
    uint8_t b[4];
    const size_t got = fread(b, 1, sizeof b, f);
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    if (got != sizeof b)
        return 0;
    // The word is put together low byte first, whatever the host's byte order. In a 100-byte file
    // an offset of 0 or 4 to 96 passes, since four bytes must still fit behind it.
    const uint32_t offset = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    if (offset != 0 && (offset < 4 || long(offset) > size - 4))
        return 0;
    gCopiedSaves.push_back(name);
    return 1;
}

int LoadCampaignGame(const char* name)
{
    // A null name is recorded as an empty string, because a std::string cannot be built from null.
    gCampaignLoadsAsked.push_back(name ? name : "");
    return 1;
}

int SaveCampaignFromShell(const char* name)
{
    gCampaignSavesAsked.push_back(name ? name : "");
    return gCampaignSaveAnswer;
}

int SaveCampaignGameAs(const char* name)
{
    gCampaignSavesAsked.push_back(name ? name : "");
    return gCampaignSaveAnswer;
}
