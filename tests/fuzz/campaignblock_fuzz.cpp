// Fuzz target: the campaign block of "saves\temp" and of campaign saves (Campaign::LoadTemp,
// CopySaveToTemp): a block is taken whole or not at all, and a refused save leaves
// "saves\temp" as it was.
#include "fuzz/fuzz.h"

#include "content/campaignwriter.h"
#include "content/savewriter.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"

#include <cstring>

namespace {

kit::CampaignTable Table()
{
    // Three missions in one campaign spanning 0 to 2, with a record for mission 0 alone. The table
    // is the same for every input, so only the block under test varies.
    kit::CampaignTable t;
    t.missionCount = 3;
    t.campaigns = {{0, 2, 1000}};
    t.missions = {{0, "a.lfl", "0", "1,2", "First", 10, 20, 100}};
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    const std::string table = kit::CampaignTableText(Table());
    WriteFuzzFile("fonts/camp.cmp", FuzzBytes(table.begin(), table.end()));
    WriteFuzzFile("saves/temp", data, size);
    FuzzCheck(Campaign::Begin() == 1);
    // A marker value: if LoadTemp refuses the block, the money must still be 12345 and the current
    // mission still number 0, so a block applied halfway shows.
    gCampaignMoney = 12345;
    const int loaded = gCampaign->LoadTemp();
    FuzzCheck(gCampaign->m_pCurrentMission != nullptr);
    FuzzCheck(strnlen(gCampaign->m_name, kCampaignNameSize) < size_t(kCampaignNameSize));
    FuzzCheck(gCurrentCampaign >= 0 && gCurrentCampaign < gCampaign->m_campaignCount);
    if (!loaded)
        FuzzCheck(gCampaignMoney == 12345 && gCampaign->m_pCurrentMission->m_number == 0);
    DeleteCampaign();
    // This index is a global and outlives the campaign, so it is put back to 0 before the next
    // input runs in the same process.
    gCurrentCampaign = 0;

    const int64_t end = CampaignSaveBlockEnd(data, size);
    // A negative end means no block was found; otherwise the end is an offset of at least 8 that
    // may equal the input's size but not pass it.
    FuzzCheck(end < 0 || (end >= 8 && end <= int64_t(size)));
    WriteFuzzFile("saves/f.sav", data, size);
    const uint8_t kept[] = {1, 2, 3};
    WriteFuzzFile("saves/temp", kept, sizeof kept);
    if (!CopySaveToTemp("f")) {
        FILE* temp = fopen("saves/temp", "rb");
        // Four bytes are asked for though three were written, so a count of exactly 3 also shows
        // that nothing was appended.
        uint8_t back[4] = {};
        FuzzCheck(temp && fread(back, 1, 4, temp) == 3 && memcmp(back, kept, 3) == 0);
        if (temp)
            fclose(temp);
    } else {
        // Checked one way only: a copy that succeeds needs a block end, but a refused copy may
        // still have one.
        FuzzCheck(end >= 0);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    kit::CampaignBlock block;
    block.completed = {1, 0, 0};
    block.name = "seed";
    block.money = 500;
    block.currentMission = 1;
    seeds.Add("between.sav", kit::BuildCampaignBlock(block));
    seeds.Add("during.sav", kit::BuildSavFile(block, {1, 2, 3, 4, 5, 6}));
}
