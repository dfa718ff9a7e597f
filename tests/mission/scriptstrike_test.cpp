// The strike actions on a small battlefield with the object bank and the sound log:
// KILLER_SAT lands the player's satellite strike above the ground unless a jammer of a side
// not allied with it covers the place, and NUKE_IT lays the nuke's blasts on the ground and
// tells the other machines.
#include "weapons/weaponworld.h"

#include "mission/scriptaction.h"
#include "mission/scriptread.h"
#include "net/session.h"
#include "render/terrainfixture.h"
#include "render/terrainheight.h"
#include "support/standingjammer.h"
#include "units/jammer.h"
#include "weapons/ksatstrike.h"

#include <memory>
#include <string>

namespace {

class NukeNet : public NetGame {
public:
    void SendNuke(int slot, const Vec3& position) override { nukes.push_back({slot, position}); }
    struct Nuke {
        int slot;
        Vec3 at;
    };
    std::vector<Nuke> nukes;
};

class StrikeActionTest : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        for (int slot : {0, 1, 8})
            gPlayers[slot]->Activate();
    }
    void TearDown() override
    {
        m_file.reset();
        gScriptFile = nullptr;
        delete gNetGame;
        gNetGame = nullptr;
        gIsMultiplayer = 0;
        WeaponWorld::TearDown();
    }
    // Compiles the action line and runs it once: its answer.
    int32_t Run(const std::string& line)
    {
        std::string text = line + " END\n";
        m_file = std::make_unique<MemoryFile>(std::vector<uint8_t>(text.begin(), text.end()));
        BeginScriptReader(*m_file);
        ReadScriptToken();
        std::unique_ptr<ScriptAction> action(ParseStatement());
        EXPECT_EQ(gScriptError, 0) << line << ": " << gScriptFault.text;
        return action ? action->Execute() : -1;
    }

    std::unique_ptr<MemoryFile> m_file;
};

// LOC ( a , b , c ) is x = 131072 - 512 a, z = 512 b: 60000, 60000 is a = 138.8125, b = 117.1875.
const char* const kMiddle = "LOC ( 138.8125 , 117.1875 , 0 )";

TEST_F(StrikeActionTest, TheSatelliteStrikeComesDownAboveTheGroundWithItsSound)
{
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 1);
    std::vector<WorldObject*> strikes = OfType(1, 67);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]->m_position.x, 60000.0f);
    EXPECT_EQ(strikes[0]->m_position.z, 60000.0f);
    EXPECT_EQ(strikes[0]->m_position.y, GetTerrainHeight(60000.0f, 60000.0f) + 10000.0f);
    EXPECT_EQ(strikes[0]->OwnerSlot(), 1);
    EXPECT_EQ(strikes[0]->m_guid & 0x80000000u, 0u) << "a shared GUID";
    EXPECT_EQ(m_sounds.Count(10), 1u);

    // Without the player, or off the map, nothing comes down.
    EXPECT_EQ(Run(std::string("KILLER_SAT 2 ") + kMiddle), 0);
    EXPECT_EQ(Run("KILLER_SAT 1 LOC ( 300 , 10 , 0 )"), 0);
    EXPECT_EQ(OfType(1, 67).size(), 1u);
    EXPECT_EQ(m_sounds.Count(10), 1u);
}

TEST_F(StrikeActionTest, AnUnalliedJammerTurnsTheStrikeAwayBackToTheBank)
{
    Jammer* jammer = PlaceStandingJammer(8, {61000, 0, 60000}, 2000.0f);
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 0);
    EXPECT_TRUE(OfType(1, 67).empty());
    EXPECT_EQ(m_sounds.Count(10), 0u);
    EXPECT_EQ(m_sounds.Count(7), 1u);
    // The refused strike heads its free list: the next one taken is the same object.
    WorldObject* refused = static_cast<WorldObject*>(TakeObject(67, 0));
    ASSERT_NE(refused, nullptr);
    refused->Recycle();

    // Beyond its radius, or once it is dead, or for an ally, the strike comes down.
    EXPECT_EQ(Run("KILLER_SAT 1 LOC ( 138.8125 , 121.1875 , 0 )"), 1);   // z 62048: 2280 away
    EXPECT_EQ(OfType(1, 67).front(), refused);
    Ally(1, 8);
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 1);
    memset(gAlliances, 0, sizeof gAlliances);
    for (int s = 0; s < kPlayerSlots; ++s)
        gAlliances[s * 10 + s] = 1;
    jammer->m_hitPoints = 0;
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 1);
    // The owner's own jammer never turns it away.
    PlaceStandingJammer(1, {60000, 0, 60000}, 5000.0f);
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 1);
    EXPECT_EQ(OfType(1, 67).size(), 4u);
    EXPECT_EQ(m_sounds.Count(10), 4u);
}

TEST_F(StrikeActionTest, InPlayAStrikeTheMissionNeverMadeIsRefused)
{
    const int32_t state = gSessionState;
    gSessionState = kSessionMission;
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 0);
    EXPECT_TRUE(OfType(1, 67).empty());
    EXPECT_EQ(m_sounds.Count(10), 0u);
    // Once the mission's set-up has made it, the strike comes down in play.
    gSessionState = state;
    AddPoolInstances(67, 0, 1);
    gSessionState = kSessionMission;
    EXPECT_EQ(Run(std::string("KILLER_SAT 1 ") + kMiddle), 1);
    EXPECT_EQ(OfType(1, 67).size(), 1u);
    gSessionState = state;
}

TEST_F(StrikeActionTest, TheNukeLaysItsBlastsOnTheGroundAndIsSent)
{
    NukeNet* net = new NukeNet;
    gNetGame = net;
    gIsMultiplayer = 1;
    EXPECT_EQ(Run(std::string("NUKE_IT 1 ") + kMiddle), 1);
    std::vector<WorldObject*> blasts = Movers(1);
    ASSERT_EQ(blasts.size(), 9u);
    EXPECT_EQ(OfType(1, 55).size(), 1u);
    EXPECT_EQ(OfType(1, 55)[0]->m_position.x, 60000.0f);
    EXPECT_EQ(OfType(1, 55)[0]->m_position.z, 60000.0f);
    EXPECT_EQ(m_sounds.Count(168), 1u);
    ASSERT_EQ(net->nukes.size(), 1u);
    EXPECT_EQ(net->nukes[0].slot, 1);
    EXPECT_EQ(net->nukes[0].at.x, 60000.0f);
    EXPECT_EQ(net->nukes[0].at.y, GetTerrainHeight(60000.0f, 60000.0f));
    // Without the player nothing goes off.
    EXPECT_EQ(Run(std::string("NUKE_IT 2 ") + kMiddle), 0);
    EXPECT_EQ(net->nukes.size(), 1u);
}

}  // namespace
