// The Wraith's citadel commands: the grab's results and texts, and the refit's prices (hit
// points at 0.6 of the Wraith's price spread over its hit points, missiles at 2), its
// refusals, the square's edge, a free refit, and the missile refill's limits.
#include "wraithworld.h"

#include "hudlines.h"
#include "support/recordingnet.h"
#include "mission/map.h"
#include "player/overhead.h"
#include "units/citadel.h"

#include <memory>

namespace {

// What the recording network game recorded.
std::vector<SentMessage>& Sent() { return static_cast<RecordingNetGame*>(gNetGame)->m_sentMessages; }

// Fixture that adds one citadel site to the Wraith's test world. The site list, the tower's stats
// and the overhead map flags are globals, so SetUp points them at the fixture's own members and
// TearDown puts the saved stats and sites back. The tests then go through Grab and Refit, which
// clear the HUD first, and Line1, which reads the texts queued since.
class WraithCitadelTest : public WraithWorld {
protected:
    static constexpr float kLow = kCentre - 1000.0f, kHigh = kCentre + 1000.0f;

    void SetUp() override
    {
        WraithWorld::SetUp();
        m_savedTowerStats = gObjectTypes[kTypeCitadelTurret].humanStats;
        m_savedTowerLevels = gObjectTypes[kTypeCitadelTurret].humanLevelCount;
        // With every attribute zero but the price, and all four levels alike, the claim costs 500
        // at whatever level the tower is taken.
        for (UnitStats& s : m_towerStats) {
            for (int32_t& a : s.m_attributes)
                a = 0;
            s.m_attributes[kUnitStatPrice] = 500;
        }
        gObjectTypes[kTypeCitadelTurret].humanStats = m_towerStats;
        gObjectTypes[kTypeCitadelTurret].humanLevelCount = 4;
        m_site = std::make_unique<CitadelSite>(0, 5000, CitadelRect{kLow, kLow, kHigh, kHigh}, nullptr, nullptr, 0,
                                               nullptr, 0);
        m_sites[0] = m_site.get();
        m_savedSites = gCitadelSites;
        m_savedSiteCount = gCitadelSiteCount;
        gCitadelSites = m_sites;
        gCitadelSiteCount = 1;
        gSessionState = kSessionMission;
        gOverheadMapFlags = 0;
        // The cannon and the missiles carried.
        m_human->m_techLevels[0] = m_human->m_techLevels[1] = 0;
        // Place arms the Wraith from its player's tech levels, so it must run again after they are
        // set above; the Wraith is taken off the grid first so that it is not registered twice.
        gWorldGrid.Unregister(m_wraith);
        ASSERT_EQ(m_wraith->Place(m_wraith->m_guid, m_wraith->m_position, 0, 0, 0), 1);
    }
    void TearDown() override
    {
        gSessionState = kSessionNone;
        // The globals let go of the site before m_site frees it, so no pointer to a deleted site
        // is left behind.
        gCitadelSites = m_savedSites;
        gCitadelSiteCount = m_savedSiteCount;
        WraithWorld::TearDown();
        m_site.reset();
        gObjectTypes[kTypeCitadelTurret].humanStats = m_savedTowerStats;
        gObjectTypes[kTypeCitadelTurret].humanLevelCount = m_savedTowerLevels;
    }
    void Grab()
    {
        gHudMessages->Reset();
        gTickingPlayer = m_human;
        m_wraith->GrabCitadel();
        gTickingPlayer = nullptr;
    }
    void Refit()
    {
        gHudMessages->Reset();
        m_wraith->Replenish();
    }
    // Claims the site with exactly the tower's price in hand, then empties the purse, so that a
    // test starts as owner with only the money it sets itself.
    void Own()
    {
        gTickingPlayer = m_human;
        m_human->m_money = 500;
        ASSERT_EQ(m_site->Claim(m_human, 0), 3);
        gTickingPlayer = nullptr;
        m_human->m_money = 0;
    }
    // Sets all levels alike, so the limit holds whatever level the Wraith has.
    void MaxHitPoints(int32_t most)
    {
        for (UnitStats& s : m_wraithStats)
            s.m_attributes[kUnitStatHitPoints] = most;
    }
    static std::vector<std::string> Line1() { return QueuedHudTexts(1); }

    UnitStats m_towerStats[4];
    UnitStats* m_savedTowerStats = nullptr;
    int32_t m_savedTowerLevels = 0;
    std::unique_ptr<CitadelSite> m_site;
    CitadelSite* m_sites[1] = {};
    CitadelSite** m_savedSites = nullptr;
    int16_t m_savedSiteCount = 0;
};

TEST_F(WraithCitadelTest, TheGrabAnswersEachResultOfTheClaim)
{
    // Outside every square.
    m_wraith->m_position.x = kHigh + 1.0f;
    Grab();
    EXPECT_EQ(Line1(), std::vector<std::string>{"WRAITH NOT IN CALL-IN SQUARE"});
    EXPECT_EQ(m_site->m_owner, nullptr);

    // On the square's edge, without the tower's price.
    m_wraith->m_position.x = kHigh;
    m_human->m_money = 100;
    Grab();
    EXPECT_EQ(Line1(), std::vector<std::string>{"GRAB FAILED: YOU NEED $500  YOU HAVE $100!"});
    EXPECT_EQ(m_site->m_owner, nullptr);

    // With it: claimed, the overhead map asked to select it, sound 73.
    m_human->m_money = 600;
    Grab();
    EXPECT_EQ(Line1(), (std::vector<std::string>{"CITADEL GRAB SUCCESSFUL", "CITADEL TOWER IN TRANSIT"}));
    EXPECT_EQ(m_site->m_owner, m_human);
    EXPECT_TRUE(gOverheadMapFlags & 2);
    EXPECT_EQ(m_sounds.Count(73), 1u);

    // Another player's.
    m_site->m_owner = gPlayers[1];
    Grab();
    // The literal is split after \x07 because D and E are hex digits and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(Line1(), std::vector<std::string>{"YOU FIRST MUST \x07" "DESTROY\n ALL BUILDINGS ON CITADEL PLATFORM"});
    m_site->m_owner = m_human;
}

TEST_F(WraithCitadelTest, TheRefitBuysHitPointsFirstThenMissilesAtTwo)
{
    Own();
    MaxHitPoints(2000);
    Weapon* missiles = m_wraith->m_pWeapons[1];
    ASSERT_NE(missiles, nullptr);
    // Traced for the mixed case: 10 missing hit points cost 3 of the 13, and the 10 left buy five
    // missiles at 2, which fills both. With 5 and full armor, two missiles cost 4 and the odd 1
    // stays with the player.
    struct Case {
        const char* name;
        int32_t hitPoints, missiles, money;
        int32_t hitPointsAfter, missilesAfter, moneyAfter;
        const char* text;
    };
    // The Wraith's price 1000 over 2000 hit points: 0.3 a hit point.
    const Case cases[] = {
        {"9 buy 30 hit points", 1950, 20, 9, 1980, 20, 0, "wraith replenished - $9"},
        {"5 buy two missiles", 2000, 10, 5, 2000, 12, 1, "wraith replenished - $4"},
        {"hit points first, then missiles", 1990, 15, 13, 2000, 20, 0, "wraith replenished - $13"},
        {"nothing to buy with", 1990, 15, 0, 1990, 15, 0, "insufficient funds"},
        {"full", 2000, 20, 50, 2000, 20, 50, "armor/missiles 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_wraith->m_hitPoints = c.hitPoints;
        missiles->m_ammunition = c.missiles;
        m_human->m_money = c.money;
        Refit();
        EXPECT_EQ(m_wraith->m_hitPoints, c.hitPointsAfter);
        EXPECT_EQ(missiles->m_ammunition, c.missilesAfter);
        EXPECT_EQ(m_human->m_money, c.moneyAfter);
        EXPECT_EQ(Line1(), std::vector<std::string>{c.text});
    }

    // A Wraith without a price is refitted free.
    for (UnitStats& s : m_wraithStats)
        s.m_attributes[kUnitStatPrice] = 0;
    // The missiles are already full, so only the hit points can change: they go from 100 to the
    // full 2000 with no money, and the text is still the one for lacking funds.
    m_wraith->m_hitPoints = 100;
    missiles->m_ammunition = 20;
    m_human->m_money = 0;
    Refit();
    EXPECT_EQ(m_wraith->m_hitPoints, 2000);
    EXPECT_EQ(Line1(), std::vector<std::string>{"insufficient funds"});

    // Outside its own squares.
    m_wraith->m_position.z = kLow - 1.0f;
    Refit();
    EXPECT_EQ(Line1(), std::vector<std::string>{"wraith not in owned call-in square"});
}

TEST_F(WraithCitadelTest, InANetworkGameTheRefitIsReportedAndTheMissileRefillKeepsItsLimits)
{
    // The claim is made before the recording game is installed, so the two messages counted below
    // come from the refit alone.
    Own();
    gIsMultiplayer = 1;
    // Sent() casts gNetGame without a check, so it may be called only while this object is
    // installed.
    gNetGame = new RecordingNetGame;
    m_wraith->m_hitPoints = 900;
    m_wraith->m_pWeapons[1]->m_ammunition = 17;
    m_human->m_money = 1000;
    Refit();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].type, 23);
    EXPECT_EQ(Sent()[0].value, 1000);
    EXPECT_EQ(Sent()[1].type, 44);
    // The missiles bought, not the new total: 17 filled up to 20 is 3.
    EXPECT_EQ(Sent()[1].value, 3);
    delete gNetGame;
    gNetGame = nullptr;
    gIsMultiplayer = 0;

    Weapon* missiles = m_wraith->m_pWeapons[1];
    missiles->m_ammunition = 18;
    // 18 + 5 would be 23; the refill stops at the limit of 20.
    m_wraith->AddMissiles(5);
    EXPECT_EQ(missiles->m_ammunition, 20);
    // A negative count takes nothing away: 20 stays 20 and does not drop to 17.
    m_wraith->AddMissiles(-3);
    EXPECT_EQ(missiles->m_ammunition, 20);
    missiles->m_ammunition = -1;   // unlimited
    m_wraith->AddMissiles(5);
    EXPECT_EQ(missiles->m_ammunition, -1);
    delete m_wraith->m_pWeapons[1];
    // The slot must be cleared after the delete, since an empty slot is how AddMissiles can tell
    // that no missiles are carried. The call below has no check after it; it passes by returning.
    m_wraith->m_pWeapons[1] = nullptr;
    m_wraith->AddMissiles(5);   // no missiles carried: nothing
}

}  // namespace
