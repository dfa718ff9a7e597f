// The variable and count actions: CHANGE_VBL's arithmetic (wrapping, truncating, without a
// result for a zero divisor) and what it sends, CHANGE_LOC_VBL, COUNT_OBJECTS,
// COUNT_LOCAL_OBJECTS over the world grid and CURRENT_WEAPON.
#include "mission/actionfixture.h"

#include "ai/imperiumsettings.h"
#include "mission/scriptchange.h"
#include "mission/scriptvars.h"
#include "world/objects/worldgrid.h"

#include <climits>
#include <cstring>

namespace {

class ChangeActionTest : public ActionTest {
protected:
    void TearDown() override
    {
        for (WorldObject* o : m_objects) {
            gWorldGrid.Unregister(o);
            o->UnlinkFromOwnerList();
            delete o;
        }
        m_objects.clear();
        ActionTest::TearDown();
    }
    // A unit of the type for the player: in its lists and, at the point, in the world grid.
    WorldObject* Unit(int slot, uint8_t type, float x, float z)
    {
        auto* o = new WorldObject;
        o->m_type = type;
        o->m_flags = kObjectMobile | kObjectUnit;
        o->m_guid = gPlayers[slot]->NewGlobalGuid();
        o->m_position = {x, 0.0f, z};
        o->m_hitPoints = 10;
        gPlayers[slot]->AddObject(o);
        gWorldGrid.Register(o);
        m_objects.push_back(o);
        return o;
    }

    std::vector<WorldObject*> m_objects;
};

TEST_F(ChangeActionTest, ChangesWrapTruncateAndHaveNoResultForAZeroDivisor)
{
    struct Case {
        int32_t value;
        const char* change;
        int32_t result;
        int32_t answer;
    };
    const Case cases[] = {
        {5, "ADD 3", 8, 1},
        {INT_MAX, "ADD 1", INT_MIN, 1},
        {INT_MIN, "SUB 1", INT_MAX, 1},
        {65536, "MUL 65536", 0, 1},
        {-7, "MUL -3", 21, 1},
        {-7, "DIV 2", -3, 1},
        {7, "DIV -2", -3, 1},
        {-7, "MOD 2", -1, 1},
        {7, "MOD -2", 1, 1},
        {42, "SET -9", -9, 1},
        {42, "DIV 0", 42, 0},
        {42, "MOD 0", 42, 0},
        {INT_MIN, "DIV -1", INT_MIN, 0},
        {INT_MIN, "MOD -1", INT_MIN, 0},
        {INT_MIN, "DIV 1", INT_MIN, 1},
        // The synchronised forms change the value the same way.
        {-7, "DIV_SYNC 2", -3, 1},
        {10, "SUB_SYNC 4", 6, 1},
    };
    int32_t* v = Int("v");
    for (const Case& c : cases) {
        *v = c.value;
        EXPECT_EQ(Run(std::string("CHANGE_VBL v ") + c.change), c.answer) << c.value << " " << c.change;
        EXPECT_EQ(*v, c.result) << c.value << " " << c.change;
    }
    // The operand is any value: a variable, a list element, a game value.
    *Int("step", 4) = 4;
    IntList("steps", {0, 0, 100});
    *v = 1;
    EXPECT_EQ(Run("CHANGE_VBL v ADD step"), 1);
    EXPECT_EQ(Run("CHANGE_VBL v ADD steps [ 2 ]"), 1);
    EXPECT_EQ(*v, 105);
    // An operand without a value changes nothing.
    EXPECT_EQ(Run("CHANGE_VBL v ADD steps [ 3 ]"), 0);
    EXPECT_EQ(*v, 105);
}

TEST_F(ChangeActionTest, OnlyTheSynchronisedFormsOfANamedPlaceAreSentByTheHost)
{
    ScriptNet* net = Network();
    int32_t* v = Int("first");
    int32_t* w = Int("second");
    int32_t declaration = FindIntVariable("second");
    EXPECT_EQ(Run("CHANGE_VBL second ADD 5"), 1);
    EXPECT_TRUE(net->sent.empty());
    EXPECT_EQ(Run("CHANGE_VBL second ADD_SYNC 5"), 1);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, 28);
    EXPECT_EQ(net->sent[0].a, declaration + 1);
    EXPECT_EQ(net->sent[0].b, 10);
    EXPECT_EQ(*w, 10);
    EXPECT_EQ(*v, 0);

    // A level setting goes by its index with bit 31 set.
    int index = FindScriptValueName("MP_MAX_LIVES");
    ASSERT_GE(index, 0);
    net->sent.clear();
    EXPECT_EQ(Run("CHANGE_VBL LFL_SETTINGS MP_MAX_LIVES SET_SYNC 7"), 1);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(uint32_t(net->sent[0].a), 0x80000000u | uint32_t(index));
    EXPECT_EQ(net->sent[0].b, 7);
    EXPECT_EQ(*GetLevelValueAddress(index), 7);

    // A place that names nothing on the other machines is changed and not sent; nor is a
    // change without a result; nor does a machine that is not the host send.
    net->sent.clear();
    int32_t* list = IntList("list", {0, 0});
    EXPECT_EQ(Run("CHANGE_VBL list [ 1 ] ADD_SYNC 3"), 1);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(Run("CHANGE_VBL first DIV_SYNC 0"), 0);
    gIsHost = 0;
    EXPECT_EQ(Run("CHANGE_VBL first ADD_SYNC 1"), 1);
    EXPECT_EQ(*v, 1);
    EXPECT_TRUE(net->sent.empty());
}

TEST_F(ChangeActionTest, AChangeOfAGameValueWritesThroughIt)
{
    gPlayers[0]->SetMoney(1000);
    EXPECT_EQ(Run("CHANGE_VBL PLAYER_MONEY 0 ADD 250"), 1);
    EXPECT_EQ(Run("CHANGE_VBL PLAYER_MONEY 0 SUB 50"), 1);
    EXPECT_EQ(Human(0)->m_money, 1200);
    // A player not in play has no money to change.
    EXPECT_EQ(Run("CHANGE_VBL PLAYER_MONEY 3 ADD 1"), 0);
}

TEST_F(ChangeActionTest, ALocationIsAddedSubtractedOrSetNeverMultipliedAndItsRemainderIsNothing)
{
    Vec3* at = Loc("at", Vec3{1000, 10, 2000});
    EXPECT_EQ(Run("CHANGE_LOC_VBL at ADD VEC ( 1 , 2 , 3 )"), 1);   // x -512, z +1024, y +1536
    EXPECT_EQ(at->x, 488.0f);
    EXPECT_EQ(at->y, 1546.0f);
    EXPECT_EQ(at->z, 3024.0f);
    EXPECT_EQ(Run("CHANGE_LOC_VBL at SUB VEC ( 1 , 2 , 3 )"), 1);
    EXPECT_EQ(at->x, 1000.0f);
    EXPECT_EQ(at->z, 2000.0f);
    EXPECT_EQ(Run("CHANGE_LOC_VBL at MOD VEC ( 1 , 2 , 3 )"), 0);
    EXPECT_EQ(at->x, 1000.0f);
    EXPECT_EQ(Run("CHANGE_LOC_VBL at SET LOC ( 0 , 1 , 0 )"), 1);
    EXPECT_EQ(at->x, 131072.0f);
    EXPECT_EQ(at->z, 512.0f);

    for (const char* op : {"DIV", "DIV_SYNC", "MUL", "MUL_NOSYNC"})
        ExpectRefused(std::string("CHANGE_LOC_VBL at ") + op + " VEC ( 1 , 1 , 1 )", "multiply or divide");
    ExpectRefused("CHANGE_LOC_VBL at TWICE VEC ( 1 , 1 , 1 )", "Unknown change type \"TWICE\"");
    ExpectRefused("CHANGE_LOC_VBL LOC ( 1 , 1 , 1 ) SET VEC ( 1 , 1 , 1 )", "no location variable");

    // The synchronised forms go by the variable's id; a list element is not sent.
    ScriptNet* net = Network();
    Loc("other", Vec3{});
    Vec3* places = LocList("places", 2);
    EXPECT_EQ(Run("CHANGE_LOC_VBL places [ 0 ] SET_SYNC at"), 1);
    EXPECT_EQ(places[0].x, 131072.0f);
    EXPECT_TRUE(net->sent.empty());
    EXPECT_EQ(Run("CHANGE_LOC_VBL at ADD_SYNC VEC ( 0 , 1 , 0 )"), 1);
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, 29);
    EXPECT_EQ(net->sent[0].a, FindLocVariable("at") + 1);
    EXPECT_EQ(net->sent[0].point.z, 1024.0f);
    EXPECT_EQ(Run("CHANGE_LOC_VBL at ADD VEC ( 0 , 1 , 0 )"), 1);
    EXPECT_EQ(net->sent.size(), 1u);
}

TEST_F(ChangeActionTest, CountsAreOfThePlayersObjectsOfTheType)
{
    Unit(8, 23, 10000, 10000);
    Unit(8, 23, 50000, 50000);
    Unit(8, 22, 10000, 10000);
    Unit(1, 23, 10000, 10000);
    int32_t* n = Int("n", -1);
    EXPECT_EQ(Run("COUNT_OBJECTS 4 AI_TANK n"), 1);
    EXPECT_EQ(*n, 2);
    EXPECT_EQ(Run("COUNT_OBJECTS 1 AI_TANK n"), 1);
    EXPECT_EQ(*n, 1);
    EXPECT_EQ(Run("COUNT_OBJECTS 0 AI_TANK n"), 1);
    EXPECT_EQ(*n, 0);
    // A player not in play counts nothing and leaves the variable.
    *n = 7;
    EXPECT_EQ(Run("COUNT_OBJECTS 2 AI_TANK n"), 0);
    EXPECT_EQ(*n, 7);

    ExpectRefused("COUNT_OBJECTS 4 TANK n", "Unknown object type \"TANK\"");
    ExpectRefused("COUNT_OBJECTS AI_TANK n", "player");
    ExpectRefused("COUNT_OBJECTS 4 AI_TANK 12", "integer variable");
}

TEST_F(ChangeActionTest, LocalCountsCoverTheGridCellsOfTheRectangleWhicheverCornerComesFirst)
{
    Unit(8, 23, 10000, 10000);   // cell (2, 2)
    Unit(8, 23, 14000, 30000);   // cell (3, 7)
    Unit(8, 23, 60000, 60000);
    Unit(1, 23, 11000, 11000);
    Loc("low", Vec3{9000, 0, 9000});
    Loc("high", Vec3{13000, 500, 29000});
    int32_t* n = Int("n", -1);
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS low high 4 AI_TANK n"), 1);
    EXPECT_EQ(*n, 2);
    *n = -1;
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS high low 4 AI_TANK n"), 1);
    EXPECT_EQ(*n, 2);
    // Swapped on one axis only.
    Loc("a", Vec3{13000, 0, 9000});
    Loc("b", Vec3{9000, 0, 29000});
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS a b 4 AI_TANK n"), 1);
    EXPECT_EQ(*n, 2);
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS a b 1 AI_TANK n"), 1);
    EXPECT_EQ(*n, 1);
    // Far off the map the rectangle holds what of it lies on the map.
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS VEC ( 1000000 , -1000000 , 0 ) VEC ( -1000000 , 1000000 , 0 ) 4 AI_TANK n"),
              1);
    EXPECT_EQ(*n, 3);

    // A corner without a value leaves the variable and answers 0.
    LocList("corners", 1);
    *n = 9;
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS low corners [ 1 ] 4 AI_TANK n"), 0);
    EXPECT_EQ(*n, 9);
    EXPECT_EQ(Run("COUNT_LOCAL_OBJECTS corners [ 5 ] high 4 AI_TANK n"), 0);
    EXPECT_EQ(*n, 9);
}

TEST_F(ChangeActionTest, CurrentWeaponIsTheSidesSelectedWeaponOrZeroWithoutAHumanPlayer)
{
    m_wraiths[1].m_selectedTypes[0] = 3;
    m_wraiths[1].m_selectedTypes[1] = 12;
    int32_t* w = Int("w", -1);
    EXPECT_EQ(Run("CURRENT_WEAPON 1 LEFT w"), 1);
    EXPECT_EQ(*w, 3);
    EXPECT_EQ(Run("CURRENT_WEAPON 1 RIGHT w"), 1);
    EXPECT_EQ(*w, 12);
    for (const char* player : {"2", "4"}) {
        *w = -1;
        EXPECT_EQ(Run(std::string("CURRENT_WEAPON ") + player + " LEFT w"), 0) << player;
        EXPECT_EQ(*w, 0) << player;
    }
    ExpectRefused("CURRENT_WEAPON 1 MIDDLE w", "LEFT or RIGHT");
}

}  // namespace
