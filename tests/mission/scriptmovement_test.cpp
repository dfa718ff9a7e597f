// The actions on the map's moving parts: units sent along paths and to places, teleporters
// switched and given owners, gate lines raised and lowered, and what the host sends.
#include "actionfixture.h"

#include "mission/map.h"
#include "mission/scriptmovement.h"
#include "units/gate.h"
#include "units/teleporter.h"
#include "world/objects/typecodes.h"

#include <cstring>

namespace {

using Sends = std::vector<std::pair<int, int>>;

// A unit that keeps the path and the places it is sent along.
class OrderedUnit : public Unit {
public:
    explicit OrderedUnit(WorldObject* prototype) : Unit(prototype) {}
    // The overrides record the order and do not call Unit's own versions, so the unit never sets
    // off. The pointer is kept, not the path's contents, so a test can check that the very path in
    // the map's table was handed over.
    void FollowWaypoints(MovementPath* path) override { paths.push_back(path); }
    // The point is copied, as the reference may be to something that changes or ends after the
    // call.
    void CommandMoveTo(Vec3& point) override { moves.push_back(point); }
    std::vector<MovementPath*> paths;
    std::vector<Vec3> moves;
};

class MovementActionTest : public ActionWorld {
protected:
    void SetUp() override
    {
        ActionWorld::SetUp();
        unit = new OrderedUnit(PrototypeOf(kTypeHeavyTank, kUnitFlags));
        unit->m_type = kTypeHeavyTank;
        // Hit points and a guid that is not 0 make the unit count as alive. Later tests take away
        // one of the two and leave the other, to show that each alone is enough to refuse an
        // order.
        unit->m_hitPoints = 50;
        unit->m_guid = human->NewGlobalGuid();
        human->AddObject(unit);
        Name("SCOUT", unit);

        // Static, because patrol keeps only the address and the tests run after SetUp has
        // returned; a plain local array would leave it pointing at dead stack.
        static const Vec3 patrolPoints[] = {{1000, 0, 1000}, {2000, 0, 1000}};
        patrol.m_pPoints = const_cast<Vec3*>(patrolPoints);
        patrol.m_pointCount = 2;
        patrol.m_mode = 1;
        patrol.m_pName = patrolName;
        paths[0] = &patrol;
        // The global tables point into members of the fixture, which GoogleTest builds anew for
        // each test, so they have to be set again in every SetUp.
        gMovementPaths = paths;
        gMovementPathCount = 1;

        const Vec3 gatePoints[] = {{500, 0, 500}, {500, 0, 1500}};
        line = std::make_unique<GateLine>(gatePoints, 2, "gate_west");
        lines[0] = line.get();
        gGateLines = lines;
        gGateLineCount = 1;

        // The cast is unchecked: it holds only as long as type 61 spawns a Teleporter.
        teleporter = static_cast<Teleporter*>(Spawn(gPlayers[9], 61, Vec3{40000, 350, 40000}, 0));
        // It starts switched on and with hit points, so that a first order of 1 is no change and
        // an order of 0 is one.
        teleporter->m_active = 1;
        teleporter->m_hitPoints = 100;
        Name("TP1", teleporter);

        AddLocVariable("post", Vec3{3000, 0, 4000});
        // Two points make 1 the last valid index and 2 the first one out of range; the order test
        // uses both.
        auto* points = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * 2));
        points[0] = Vec3{5000, 0, 6000};
        points[1] = Vec3{7000, 0, 8000};
        AddLocListVariable("posts", 2, points);
    }

    OrderedUnit* unit = nullptr;
    MovementPath patrol{};
    char patrolName[8] = "patrol";
    MovementPath* paths[1] = {};
    std::unique_ptr<GateLine> line;
    GateLine* lines[1] = {};
    Teleporter* teleporter = nullptr;
};

TEST_F(MovementActionTest, EachKeywordReadsItsOperands)
{
    // A reference to the type_info is enough, since the objects that typeid yields live until the
    // program ends.
    struct Case {
        const char* text;
        const std::type_info& type;
    };
    // SET_TPORT_OWNER appears twice because its player may be left out, and both forms build the
    // same class. A list element serves as a place and GAME_TIME as a gate state, so operands need
    // not be plain names or numbers.
    const Case cases[] = {
        {"SET_MOVEMENT_PATH SCOUT patrol", typeid(SetMovementPathAction)},
        {"ADD_ORDER_MOVE SCOUT posts [ 1 ]", typeid(AddOrderMoveAction)},
        {"SET_TELEPORTER TP1 0", typeid(SetTeleporterAction)},
        {"SET_TPORT_OWNER TP1 2", typeid(SetTeleporterOwnerAction)},
        {"SET_TPORT_OWNER TP1", typeid(SetTeleporterOwnerAction)},
        {"SET_GATE gate_west GAME_TIME", typeid(SetGateAction)},
    };
    for (const Case& c : cases) {
        ScriptAction* a = Compiled(c.text);
        // ASSERT and not EXPECT: typeid on a dereferenced null pointer to a polymorphic class
        // throws std::bad_typeid.
        ASSERT_NE(a, nullptr) << c.text;
        EXPECT_EQ(typeid(*a), c.type) << c.text;
    }
    // These fail when compiled, before anything runs. ADD_ORDER_MOVE wants a declared variable, so
    // a literal LOC is refused as well as an undeclared name. Player 12 is refused here, while
    // player 3, merely not in play, compiles and fails only when run.
    const char* bad[] = {
        "SET_MOVEMENT_PATH SCOUT 9",       "SET_MOVEMENT_PATH 1 patrol",     "ADD_ORDER_MOVE SCOUT LOC ( 1 , 2 , 3 )",
        "ADD_ORDER_MOVE SCOUT nowhere",    "SET_TELEPORTER TP1 on",          "SET_TELEPORTER TP1 -1",
        "SET_TPORT_OWNER TP1 12",          "SET_GATE gate_west {up}",        "SET_GATE 7 1",
    };
    for (const char* text : bad) {
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
}

TEST_F(MovementActionTest, AUnitFollowsAPathOrMovesToAPlaceWhileItLives)
{
    EXPECT_EQ(Act("SET_MOVEMENT_PATH SCOUT patrol"), 1);
    EXPECT_EQ(Act("SET_MOVEMENT_PATH scout PATROL"), 1) << "names in any case";
    EXPECT_EQ(unit->paths, (std::vector<MovementPath*>{&patrol, &patrol}));
    EXPECT_EQ(Act("SET_MOVEMENT_PATH SCOUT nowhere"), 0) << "a path the map does not have";
    EXPECT_EQ(Act("SET_MOVEMENT_PATH NOBODY patrol"), 0);
    // Still the two entries from before: neither refused order reached the unit.
    EXPECT_EQ(unit->paths.size(), 2u);

    EXPECT_EQ(Act("ADD_ORDER_MOVE SCOUT post"), 1);
    EXPECT_EQ(Act("ADD_ORDER_MOVE SCOUT posts [ 1 ]"), 1);
    EXPECT_EQ(Act("ADD_ORDER_MOVE SCOUT posts [ 2 ]"), 0) << "a list index out of range";
    ASSERT_EQ(unit->moves.size(), 2u);
    EXPECT_EQ(unit->moves[0].x, 3000.0f);
    EXPECT_EQ(unit->moves[1].z, 8000.0f);
    // The place in the variable stays as it was.
    EXPECT_EQ(gLocVariables.At(FindLocVariable("post"))->m_point.y, 0.0f);

    // The hit points are still 50, so the refusals below rest on the guid alone.
    unit->m_guid = 0;   // recycled
    EXPECT_EQ(Act("SET_MOVEMENT_PATH SCOUT patrol"), 0);
    EXPECT_EQ(Act("ADD_ORDER_MOVE SCOUT post"), 0);
    EXPECT_EQ(unit->paths.size(), 2u);
    EXPECT_EQ(unit->moves.size(), 2u);
}

TEST_F(MovementActionTest, ATeleporterSwitchesWithASoundOnlyWhenItsStateChanges)
{
    EXPECT_EQ(Act("SET_TELEPORTER TP1 1"), 1);
    EXPECT_TRUE(sound.PlayedIds().empty()) << "already on";
    EXPECT_EQ(Act("SET_TELEPORTER TP1 0"), 1);
    EXPECT_EQ(teleporter->m_active, 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{10});
    // Drops the sound already noted; without this the list compared below would hold 10 twice.
    ForgetTold();
    // The state is kept as given, not reduced to 1, and going from 0 to 3 counts as a change.
    // Switching on plays the same sound as switching off.
    EXPECT_EQ(Act("SET_TELEPORTER TP1 3"), 1);
    EXPECT_EQ(teleporter->m_active, 3);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{10});

    // A name with no teleporter behind it, or with something else: 1 and nothing done.
    ForgetTold();
    EXPECT_EQ(Act("SET_TELEPORTER NOBODY 0"), 1);
    EXPECT_EQ(Act("SET_TELEPORTER SCOUT 0"), 1);
    EXPECT_EQ(Act("SET_TPORT_OWNER SCOUT 0"), 1);
    EXPECT_TRUE(sound.PlayedIds().empty());
}

TEST_F(MovementActionTest, ATeleporterTakesAnOwnerOrNone)
{
    EXPECT_EQ(Act("SET_TPORT_OWNER TP1 0"), 1);
    EXPECT_EQ(teleporter->m_pTeleportOwner, gPlayers[0]);
    // Leaving the player out clears the owner that the line before has set.
    EXPECT_EQ(Act("SET_TPORT_OWNER TP1"), 1);
    EXPECT_EQ(teleporter->m_pTeleportOwner, nullptr);
    EXPECT_EQ(Act("SET_TPORT_OWNER TP1 3"), 0) << "a player not in play";
    EXPECT_EQ(Act("SET_TPORT_OWNER NEVER 0"), 1) << "a name the registry has, without an object";
}

TEST_F(MovementActionTest, AGateLineKeepsTheStateAsGivenAndMovesOnlyOnAChange)
{
    auto* first = static_cast<Gate*>(Spawn(gPlayers[9], kTypeGate, Vec3{500, 0, 500}, 0));
    // Linked by hand, so that the action has a gate to move and the test can read the order in the
    // gate's state.
    line->m_pFirstGate = first;
    // Lowered, then raised with 5, which reads back as 5; then 1 raises it again.
    struct Step {
        const char* text;
        int32_t state;
        int32_t move;   // 0 none, 2 rising, 3 sinking
    };
    const Step steps[] = {
        {"SET_GATE gate_west 0", 0, 3}, {"SET_GATE gate_west 0", 0, 0}, {"SET_GATE gate_west 5", 5, 2},
        {"SET_GATE GATE_WEST 1", 1, 2}, {"SET_GATE gate_west 1", 1, 0},
    };
    for (const Step& s : steps) {
        // A value that is neither 2 nor 3, put back before each step, tells a gate left alone from
        // one ordered the same way again. The step from 5 to 1 is such a case: both values mean
        // raised, yet the gate is told to rise because the numbers differ.
        constexpr int32_t kUntouched = 99;
        first->m_state = kUntouched;
        EXPECT_EQ(Act(s.text), 1) << s.text;
        EXPECT_EQ(line->m_state, s.state) << s.text;
        EXPECT_EQ(first->m_state, s.move ? s.move : kUntouched) << s.text;
    }
    EXPECT_EQ(Act("SET_GATE gate_west 5"), 1);
    // The condition holds at 5, so it does not ask for exactly 1.
    EXPECT_EQ(Holds("GATE_UP gate_west"), 1);
    EXPECT_EQ(Act("SET_GATE gate_east 0"), 1) << "no such line";
    // One item only, so index 1 lies just past the end. The action then returns 0 and the line
    // keeps its 5.
    auto* items = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t)));
    items[0] = 0;
    AddIntListVariable("states", 1, items);
    EXPECT_EQ(Act("SET_GATE gate_west states [ 1 ]"), 0) << "a state without a value";
    EXPECT_EQ(line->m_state, 5);
}

TEST_F(MovementActionTest, InANetworkGameTheHostSendsEachChangeByName)
{
    NetworkOn();
    struct Case {
        const char* text;
        int32_t result;
        Sends sent;
    };
    // The order of the cases matters: the second SET_GATE sends nothing because the first has
    // already brought the line to 0. The second number of a pair is the player for a new owner and
    // -1 in the other messages here.
    const Case cases[] = {
        {"SET_MOVEMENT_PATH SCOUT patrol", 1, {{8, -1}}},
        {"SET_MOVEMENT_PATH SCOUT nowhere", 0, {}},
        {"ADD_ORDER_MOVE SCOUT post", 1, {}},
        {"SET_TELEPORTER TP1 0", 1, {{11, -1}}},
        {"SET_TPORT_OWNER TP1 2", 1, {{13, 2}}},
        {"SET_TPORT_OWNER TP1", 1, {{13, -1}}},
        {"SET_GATE gate_west 0", 1, {{9, -1}}},
        {"SET_GATE gate_west 0", 1, {}},
    };
    // Player 2 must be in play before the loop, or the case that gives him the teleporter would be
    // refused.
    Human(2)->m_inGame = 1;
    Human(2)->Activate();
    for (const Case& c : cases) {
        // Reading the record also empties it, so the check below sees only what this one action
        // sent.
        Sent();
        EXPECT_EQ(Act(c.text), c.result) << c.text;
        EXPECT_EQ(Sent(), c.sent) << c.text;
    }
    // A unit gone on the host is still sent its path: it may live on another machine.
    unit->m_hitPoints = 0;
    // The result is 0 although the path goes out. An unknown path, as in the second case above, is
    // sent to nobody.
    EXPECT_EQ(Act("SET_MOVEMENT_PATH SCOUT patrol"), 0);
    EXPECT_EQ(Sent(), (Sends{{8, -1}}));
    // A teleporter without hit points is not switched, nor is the switch sent.
    teleporter->m_hitPoints = 0;
    // The loop left the teleporter at 0, so 1 would be a real change; only the missing hit points
    // hold it back.
    EXPECT_EQ(Act("SET_TELEPORTER TP1 1"), 1);
    EXPECT_EQ(teleporter->m_active, 0);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
