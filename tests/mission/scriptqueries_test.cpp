// The actions that read the world into variables: where a Wraith or a named object is, at a
// distance round it or not; where the building on a citadel's pad stands and what it is.
#include "actionfixture.h"

#include "mission/scriptqueries.h"
#include "units/citadel.h"

#include <cmath>

namespace {

class QueryActionTest : public ActionWorld {
protected:
    void SetUp() override
    {
        ActionWorld::SetUp();
        // Every draw is 0.5: a point at a radius lies half a turn round, at -z.
        for (float& v : gRandomTable)
            v = 0.5f;
        gRandomIndex = 0;
        AddLocVariable("spot", Vec3{7.0f, 8.0f, 9.0f});
        AddIntVariable("kind", 1);
        AddIntVariable("site", 0);
        auto* points = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3)));
        points[0] = Vec3{1.0f, 2.0f, 3.0f};
        AddLocListVariable("spots", 1, points);
    }
    static Vec3 Spot() { return gLocVariables.At(FindLocVariable("spot"))->m_point; }
    static int32_t Kind() { return gIntVariables.At(FindIntVariable("kind"))->m_value; }
    static void SetSpot(const Vec3& p) { gLocVariables.At(FindLocVariable("spot"))->m_point = p; }
};

TEST_F(QueryActionTest, EachFormBuildsItsClassAndBadLinesAreErrors)
{
    struct Case {
        const char* text;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"GET_LOCATION HTANK 0 spot", typeid(WraithLocationAction)},
        {"GET_LOCATION HTANK 1 spots [ 0 ] 2.5", typeid(WraithLocationAction)},
        {"GET_LOCATION RAIDER spot 3", typeid(ObjectLocationAction)},
        {"GET_BLDG_LOCATION 0 0 spot", typeid(BuildingLocationAction)},
        {"GET_BLDG_LOCATION site kind spots [ 0 ]", typeid(BuildingLocationAction)},
        {"GET_BLDG_TYPE 9 1 kind", typeid(BuildingTypeAction)},
    };
    for (const Case& c : cases) {
        ScriptAction* a = Compiled(c.text);
        ASSERT_NE(a, nullptr) << c.text;
        EXPECT_EQ(typeid(*a), c.type) << c.text;
    }
    EXPECT_EQ(static_cast<WraithLocationAction*>(Compiled("GET_LOCATION HTANK 1 spot 2.5"))->m_radius, 1280.0f);
    // A radius is digits: anything else is the next statement's.
    auto* none = static_cast<ObjectLocationAction*>(Parse("GET_LOCATION RAIDER spot -2"));
    EXPECT_EQ(none->m_radius, 0.0f);
    EXPECT_STREQ(gScriptToken, "-2");

    const char* bad[] = {
        "GET_LOCATION HTANK spot",          "GET_LOCATION HTANK 0 LOC ( 1 , 2 , 3 )", "GET_LOCATION RAIDER nowhere",
        "GET_LOCATION HTANK 0 kind",        "GET_BLDG_LOCATION ALL 0 spot",           "GET_BLDG_LOCATION 0 0 kind",
        "GET_BLDG_TYPE 0 0 spot",           "GET_BLDG_TYPE 0 spot",                   "GET_LOCATION 7 spot",
    };
    for (const char* text : bad) {
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
}

TEST_F(QueryActionTest, TheWraithsPlaceAndAPointAtARadiusRoundIt)
{
    wraith->m_position = Vec3{30000.0f, 250.0f, 40000.0f};
    EXPECT_EQ(Act("GET_LOCATION HTANK 0 spot"), 1);
    Vec3 p = Spot();
    EXPECT_EQ(p.x, 30000.0f);
    EXPECT_EQ(p.y, 250.0f);
    EXPECT_EQ(p.z, 40000.0f);
    EXPECT_EQ(gRandomIndex, 1) << "a heading is drawn for a radius of 0 too";

    // Two cells: 1024 units away across the ground, at the Wraith's height.
    EXPECT_EQ(Act("GET_LOCATION HTANK 0 spot 2"), 1);
    p = Spot();
    EXPECT_NEAR(std::hypot(p.x - 30000.0f, p.z - 40000.0f), 1024.0f, 0.01f);
    EXPECT_NEAR(p.z, 40000.0f - 1024.0f, 0.01f);
    EXPECT_EQ(p.y, 250.0f);

    // Dead, missing or not a human player: the variable is cleared.
    struct Case {
        const char* text;
        int32_t hitPoints;
    };
    const Case cases[] = {{"GET_LOCATION HTANK 0 spot", 0}, {"GET_LOCATION HTANK 1 spot", 100},
                          {"GET_LOCATION HTANK 4 spot", 100}};
    for (const Case& c : cases) {
        wraith->m_hitPoints = c.hitPoints;
        SetSpot(Vec3{7, 8, 9});
        EXPECT_EQ(Act(c.text), 0) << c.text;
        p = Spot();
        EXPECT_EQ(p.x, 0.0f) << c.text;
        EXPECT_EQ(p.y, 0.0f) << c.text;
        EXPECT_EQ(p.z, 0.0f) << c.text;
    }
}

TEST_F(QueryActionTest, ANamedObjectsPlaceInsideTheWorldOnly)
{
    WorldObject* tank = Spawn(gPlayers[8], 23, Vec3{20000.0f, 10.0f, 30000.0f});
    Name("RAIDER", tank);
    EXPECT_EQ(Act("GET_LOCATION RAIDER spots [ 0 ] 2"), 1);
    const Vec3& listed = gLocListVariables.At(FindLocListVariable("spots"))->m_pPoints[0];
    EXPECT_NEAR(listed.z, 30000.0f - 1024.0f, 0.01f);
    EXPECT_EQ(listed.y, 10.0f);

    // On the world's edge, gone, or never there: cleared.
    for (float x : {0.0f, 131072.0f}) {
        tank->m_position.x = x;
        SetSpot(Vec3{7, 8, 9});
        EXPECT_EQ(Act("GET_LOCATION RAIDER spot"), 0) << x;
        EXPECT_EQ(Spot().x + Spot().y + Spot().z, 0.0f) << x;
    }
    tank->m_position.x = 20000.0f;
    tank->Recycle();
    SetSpot(Vec3{7, 8, 9});
    EXPECT_EQ(Act("GET_LOCATION RAIDER spot"), 0);
    EXPECT_EQ(Spot().z, 0.0f);
    SetSpot(Vec3{7, 8, 9});
    EXPECT_EQ(Act("GET_LOCATION NEVER spot"), 0);
    EXPECT_EQ(Spot().z, 0.0f);
    // A list element out of range has nothing to clear.
    EXPECT_EQ(Act("GET_LOCATION HTANK 0 spots [ 3 ]"), 0);
}

TEST_F(QueryActionTest, TheBuildingOnAPadItsPlaceAndItsType)
{
    CitadelSite* site = Claim(human, 1, true);
    TestUpgrade* upgrade = PutOnPad(site, 2, 37, 1);
    WorldObject* tower = site->m_pPadUpgrades[0]->GetStructure();
    ASSERT_NE(tower, nullptr);

    EXPECT_EQ(Act("GET_BLDG_LOCATION 1 0 spot"), 1);
    EXPECT_EQ(Spot().x, tower->m_position.x);
    EXPECT_EQ(Spot().z, tower->m_position.z);
    EXPECT_EQ(Act("GET_BLDG_TYPE 1 0 kind"), 1);
    EXPECT_EQ(Kind(), 30) << "pad 0 holds the tower";
    EXPECT_EQ(Act("GET_BLDG_TYPE 1 2 kind"), 1);
    EXPECT_EQ(Kind(), 37);
    (void)upgrade;

    // Unowned, a free pad, the pad count, a site past the map's (accepted when compiled), a
    // variable out of range: the type becomes 6969, the place stays as it was.
    gIntVariables.At(FindIntVariable("site"))->m_value = -1;
    for (const char* operands : {"0 0", "1 1", "1 4", "1 -1", "4 0", "site 0"}) {
        gIntVariables.At(FindIntVariable("kind"))->m_value = 1;
        EXPECT_EQ(Act(std::string("GET_BLDG_TYPE ") + operands + " kind"), 0) << operands;
        EXPECT_EQ(Kind(), kNoBuildingType) << operands;
        SetSpot(Vec3{7, 8, 9});
        EXPECT_EQ(Act(std::string("GET_BLDG_LOCATION ") + operands + " spot"), 0) << operands;
        EXPECT_EQ(Spot().x, 7.0f) << operands;
    }
}

}  // namespace
