// The navigation, view and unit actions: SET_NAV_POINT and UPDATE_NP over the overhead
// map's 15 markers, the GOTO views as the player's commands, FREE_UNITS and
// IMP_GRAB_CITADEL. (The strikes are scriptstrike_test's.)
#include "mission/actionfixture.h"

#include "mission/map.h"
#include "mission/scriptbattle.h"
#include "net/session.h"
#include "player/overhead.h"
#include "units/citadel.h"

namespace {

class BattleActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        FreeMarkers();
    }
    void TearDown() override
    {
        FreeMarkers();
        for (CitadelSite& s : m_sites) {
            s.m_owner = nullptr;
            s.m_pNext = s.m_pPrev = nullptr;
        }
        for (int slot = 0; slot < kHumanSlots; ++slot)
            Human(slot)->m_claimedCitadels.m_pNext = nullptr;
        static_cast<CitadelPlayer*>(gPlayers[kImperiumSlot])->m_claimedCitadels.m_pNext = nullptr;
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        ActionTest::TearDown();
    }
    static void FreeMarkers()
    {
        for (WaypointMarker& m : gWaypointMarkers)
            m = {-1.0f, -1.0f};
    }
    static int SetMarkers()
    {
        int n = 0;
        for (const WaypointMarker& m : gWaypointMarkers)
            n += m.x != -1.0f || m.z != -1.0f;
        return n;
    }
    // VEC ( a , b , 0 ) is the point (-512 a, 512 b): the text of the point (x, z) for x <= 0.
    static std::string At(float x, float z)
    {
        char text[96];
        snprintf(text, sizeof text, "VEC ( %.9g , %.9g , 0 )", double(-x / 512.0f), double(z / 512.0f));
        return text;
    }
    // Sites 0-2 of the map, unowned.
    void UseSites()
    {
        for (int i = 0; i < 3; ++i) {
            m_sites[i].m_id = i;
            m_sitePointers[i] = &m_sites[i];
        }
        gCitadelSites = m_sitePointers;
        gCitadelSiteCount = 3;
    }

    CitadelSite m_sites[3];
    CitadelSite* m_sitePointers[3] = {};
};

TEST_F(BattleActionTest, ANavPointMovesToANearbyPlaceIsAddedFarFromAllAndRemovedWithinReach)
{
    EXPECT_EQ(Run("SET_NAV_POINT " + At(10240, 10240) + " ON"), 1);
    EXPECT_EQ(gWaypointMarkers[0].x, 10240.0f);
    EXPECT_EQ(gWaypointMarkers[0].z, 10240.0f);
    // A point outside the world is no marker.
    EXPECT_EQ(Run("SET_NAV_POINT " + At(-10240, 20000) + " ON"), 1);
    EXPECT_EQ(SetMarkers(), 1);
    // 100 units away: the point moves there.
    EXPECT_EQ(Run("SET_NAV_POINT " + At(10240, 10340) + " ON"), 1);
    EXPECT_EQ(SetMarkers(), 1);
    EXPECT_EQ(gWaypointMarkers[0].z, 10340.0f);
    // 5000 away from every point: a new one in the first free slot.
    EXPECT_EQ(Run("SET_NAV_POINT " + At(10240, 15340) + " ON"), 1);
    EXPECT_EQ(SetMarkers(), 2);
    EXPECT_EQ(gWaypointMarkers[1].z, 15340.0f);
    // OFF beyond 4096 removes none; within, the nearest.
    EXPECT_EQ(Run("SET_NAV_POINT " + At(10240, 19440) + " OFF"), 1);
    EXPECT_EQ(SetMarkers(), 2);
    EXPECT_EQ(Run("SET_NAV_POINT " + At(10240, 12000) + " OFF"), 1);
    EXPECT_EQ(SetMarkers(), 1);
    EXPECT_EQ(gWaypointMarkers[0].x, -1.0f);
    EXPECT_EQ(gWaypointMarkers[1].z, 15340.0f);

    // All 15 taken and none near: nothing is added.
    for (int i = 0; i < kWaypointMarkers; ++i)
        gWaypointMarkers[i] = {float(8000 * i), 0.0f};
    EXPECT_EQ(Run("SET_NAV_POINT " + At(5000, 60000) + " ON"), 1);
    EXPECT_EQ(SetMarkers(), 15);
    for (int i = 0; i < kWaypointMarkers; ++i)
        EXPECT_EQ(gWaypointMarkers[i].x, float(8000 * i)) << i;

    ExpectRefused("SET_NAV_POINT " + At(0, 0) + " UP", "ON or OFF");

    // In a network game the others are told the place and the switch.
    ScriptNet* net = Network();
    EXPECT_EQ(Run("SET_NAV_POINT " + At(-20000, 0) + " OFF"), 1);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, 14);
    EXPECT_EQ(net->sent[0].a, 0);
    EXPECT_EQ(net->sent[0].point.x, -20000.0f);
}

TEST_F(BattleActionTest, ANavPointFollowsItsObjectAndGoesWithIt)
{
    WorldObject tank;
    tank.m_guid = 0x48;
    tank.m_hitPoints = 10;
    tank.m_position = {3000, 0, 4000};
    FindOrAddNamedObjectRef("TANK", &tank);
    gWaypointMarkers[0] = {1.0f, 1.0f};
    int32_t* slot = Int("np", -1);
    std::unique_ptr<ScriptAction> follow = Action("UPDATE_NP TANK np");
    EXPECT_EQ(follow->Execute(), 1);
    EXPECT_EQ(*slot, 1);   // the first free slot
    EXPECT_EQ(gWaypointMarkers[1].x, 3000.0f);
    tank.m_position = {5000, 0, 6000};
    EXPECT_EQ(follow->Execute(), 1);
    EXPECT_EQ(*slot, 1);
    EXPECT_EQ(gWaypointMarkers[1].z, 6000.0f);
    EXPECT_EQ(SetMarkers(), 2);

    // The object's memory taken by another object: the point is freed, the variable -1.
    tank.m_guid = 0x88;
    EXPECT_EQ(follow->Execute(), 1);
    EXPECT_EQ(*slot, -1);
    EXPECT_EQ(gWaypointMarkers[1].x, -1.0f);
    EXPECT_EQ(SetMarkers(), 1);
    EXPECT_EQ(follow->Execute(), 1);
    EXPECT_EQ(gWaypointMarkers[0].x, 1.0f) << "nothing else is freed";

    // A name never bound follows nothing; with all slots taken the variable stays -1.
    EXPECT_EQ(Run("UPDATE_NP NOBODY np"), 1);
    EXPECT_EQ(*slot, -1);
    tank.m_guid = 0x48;
    for (int i = 0; i < kWaypointMarkers; ++i)
        gWaypointMarkers[i] = {float(i), 0.0f};
    EXPECT_EQ(follow->Execute(), 1);
    EXPECT_EQ(*slot, -1);

    // In a network game (hit points count there) the others are told the slot and the name.
    FreeMarkers();
    ScriptNet* net = Network();
    EXPECT_EQ(follow->Execute(), 1);
    tank.m_hitPoints = 0;
    EXPECT_EQ(follow->Execute(), 1);
    ASSERT_EQ(net->sent.size(), 2u);
    EXPECT_EQ(net->sent[0].type, 15);
    EXPECT_EQ(net->sent[0].a, 0);
    EXPECT_EQ(net->sent[0].text, "TANK");
    EXPECT_EQ(net->sent[1].a, 0) << "the freed slot";
    EXPECT_EQ(*slot, -1);
    ExpectRefused("UPDATE_NP TANK 3", "integer variable");
}

TEST_F(BattleActionTest, TheViewsAreTheLivingPlayersCommands)
{
    struct Case {
        const char* line;
        int kind;   // -1: none
    };
    const Case cases[] = {
        {"GOTO_OVERHEAD 1", PLAYER_JUMP_TO_OVERHEAD},
        {"GOTO_CITADEL 1", PLAYER_LEAVE_TANK},
        {"GOTO_PTRI 1", -1},
        {"GOTO_OVERHEAD 2", -1},   // nobody in the slot
        {"GOTO_OVERHEAD 4", -1},   // no human player
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), 1) << c.line;
        const TickMessage* m = Human(1)->m_pTickHead;
        if (c.kind < 0) {
            EXPECT_EQ(m, nullptr) << c.line;
        } else {
            ASSERT_NE(m, nullptr) << c.line;
            EXPECT_EQ(m->m_kind, c.kind) << c.line;
            EXPECT_EQ(m->m_next, nullptr) << c.line;
        }
        FreeTickMessageChain(Human(1)->m_pTickHead);
        Human(1)->m_pTickHead = Human(1)->m_pTickTail = nullptr;
    }
    // A dead Wraith, or a player out of the game, asks for nothing.
    m_wraiths[1].m_hitPoints = 0;
    EXPECT_EQ(Run("GOTO_OVERHEAD 1"), 1);
    m_wraiths[1].m_hitPoints = 100;
    Human(1)->m_inGame = 0;
    EXPECT_EQ(Run("GOTO_CITADEL 1"), 1);
    EXPECT_EQ(Human(1)->m_pTickHead, nullptr);
    ExpectRefused("GOTO_OVERHEAD", "player");
}

TEST_F(BattleActionTest, FreeUnitsAddToThePlayersFreeAndReadyUnits)
{
    struct Case {
        const char* type;
        int kind;
        int ready;
    };
    const Case cases[] = {
        {"SOLDIER", kFreeSoldiers, 1},    {"PLR_LIGHTTANK", kFreeLightTanks, 2}, {"AI_TANK", kFreeHeavyTanks, 3},
        {"AAV", kFreeAavs, 4},            {"BOMBER", kFreeBombers, 5},
    };
    HumanPlayer* p = Human(0);
    for (const Case& c : cases) {
        p->m_freeUnits[c.kind] = 1;
        p->m_readyUnits[c.ready] = 1;
        EXPECT_EQ(Run(std::string("FREE_UNITS 0 ") + c.type + " 2"), 1) << c.type;
        EXPECT_EQ(p->m_freeUnits[c.kind], 3) << c.type;
        EXPECT_EQ(p->m_readyUnits[c.ready], 3) << c.type;
    }
    // Nothing for an amount of 0 or less, for the swarm tanks, or for a player not in game.
    int32_t before[kFreeUnitKinds];
    memcpy(before, p->m_freeUnits, sizeof before);
    for (const char* line : {"FREE_UNITS 0 SOLDIER 0", "FREE_UNITS 0 SOLDIER -4", "FREE_UNITS 0 SWARM_LIGHTTANK 2",
                             "FREE_UNITS 0 SWARM_HVYTANK 2", "FREE_UNITS 2 SOLDIER 2", "FREE_UNITS 4 SOLDIER 2"})
        EXPECT_EQ(Run(line), 0) << line;
    p->m_inGame = 0;
    EXPECT_EQ(Run("FREE_UNITS 0 SOLDIER 2"), 0);
    EXPECT_EQ(memcmp(before, p->m_freeUnits, sizeof before), 0);
    p->m_inGame = 1;
    // The counts stop at the largest number.
    p->m_freeUnits[kFreeSoldiers] = 2147483600;
    EXPECT_EQ(Run("FREE_UNITS 0 SOLDIER 1000"), 1);
    EXPECT_EQ(p->m_freeUnits[kFreeSoldiers], 2147483647);

    // In play, a unit whose prototype the mission never made could not be called in: refused.
    const int32_t state = gSessionState;
    gSessionState = kSessionMission;
    EXPECT_EQ(Run("FREE_UNITS 0 AAV 2"), 0);
    EXPECT_EQ(p->m_freeUnits[kFreeAavs], 3);
    EXPECT_EQ(p->m_readyUnits[4], 3);
    gSessionState = state;

    ExpectRefused("FREE_UNITS 0 JAMMER 2", "no unit that can be given free");
    ExpectRefused("FREE_UNITS 0 GRUNT 2", "Unknown object type \"GRUNT\"");
    ExpectRefused("FREE_UNITS SOLDIER 2", "player");
}

TEST_F(BattleActionTest, TheImperiumGrabsOnlyAnUnownedSiteOfTheMap)
{
    UseSites();
    m_sites[1].m_owner = gPlayers[0];
    for (const char* line : {"IMP_GRAB_CITADEL 1", "IMP_GRAB_CITADEL 3", "IMP_GRAB_CITADEL -1"})
        EXPECT_EQ(Run(line), 0) << line;
    EXPECT_EQ(m_sites[1].m_owner, gPlayers[0]);
    EXPECT_EQ(Run("IMP_GRAB_CITADEL 2"), 1);
    EXPECT_EQ(m_sites[2].m_owner, gPlayers[kImperiumSlot]);
    EXPECT_EQ(m_sites[0].m_owner, nullptr);
    // Without the Imperium in play nothing is claimed.
    gPlayers[kImperiumSlot]->m_active = 0;
    EXPECT_EQ(Run("IMP_GRAB_CITADEL 0"), 0);
    EXPECT_EQ(m_sites[0].m_owner, nullptr);
}

}  // namespace
