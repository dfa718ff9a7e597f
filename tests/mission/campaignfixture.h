// Campaign tests: a fresh working folder with "fonts" and "saves", the campaign table written
// there by the content kit, the object type and statistics tables built (they give the tech
// items' level counts), and the campaign and carry state cleared before and after.
#pragma once
#include "content/campaignwriter.h"
#include "content/kitfile.h"
#include "mission/campaign.h"
#include "mission/campaignsave.h"
#include "mission/carry.h"
#include "support/process.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

class CampaignTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::filesystem::current_path();
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("saves")));
        ASSERT_TRUE(kit::MakeFolders(m_dir.File("fonts")));
        BuildObjectTypeTable();
        InitUnitStatsTables();
        DeleteCampaign();
        ClearCampaignCarryState();
        gCurrentCampaign = 0;
        gCampaignMoney = 0;
        gCampaignLoadPending = gRestoringMissionSave = gCampaignGame = 0;
    }
    void TearDown() override
    {
        DeleteCampaign();
        ClearCampaignCarryState();
        gCurrentCampaign = 0;
        for (int32_t& v : gCampaignVariables)
            v = 0;
        std::filesystem::current_path(m_home);
    }
    void WriteTable(const std::string& text) { ASSERT_TRUE(kit::WriteTextFile(m_dir.File("fonts/camp.cmp"), text)); }
    void WriteTable(const kit::CampaignTable& table)
    {
        const std::string text = kit::CampaignTableText(table);
        ASSERT_FALSE(text.empty());
        WriteTable(text);
    }
    std::vector<uint8_t> ReadBytes(const std::string& name) const
    {
        std::ifstream in(m_dir.File(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(kit::WriteFile(m_dir.File(name), bytes));
    }
    // Three campaigns as the demo has them: 0 missions 0-2, 1 missions 3-4, 2 missions 5-6.
    static kit::CampaignTable ThreeCampaigns()
    {
        kit::CampaignTable t;
        t.missionCount = 7;
        t.campaigns = {{0, 2, 20000}, {3, 4, 20000}, {5, 6, 20000}};
        t.missions = {
            {0, "camp01.lfl", "0", "1,2", "The first", 100, 100, 1000},
            {1, "camp02.lfl", "", "", "The second", 200, 100, 1500},
            {2, "camp03.lfl", "", "", "The third", 300, 100, 2000},
            {3, "camp04.lfl", "3", "4", "The fourth", 100, 200, 1000},
            {4, "camp05.lfl", "", "", "The fifth", 200, 200, 1000},
            {5, "camp06.lfl", "5", "6", "The sixth", 100, 300, 1000},
            {6, "camp07.lfl", "", "", "The seventh", 200, 300, 1000},
        };
        return t;
    }

    TempDir m_dir;
    std::filesystem::path m_home;
};
