// The mission scripts' conditions: each form parses into its class (or, after an error,
// into the always-false one), and each class tests what its keyword means.
#include "mission/map.h"
#include "mission/scriptcond.h"
#include "mission/scriptfixture.h"

#include "player/input.h"
#include "player/wraith.h"
#include "support/padupgrade.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/pathlines.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cstring>
#include <typeinfo>

namespace {

// Feeds condition text through the script reader into ParseCondition and checks the class that
// comes out, the error state and what Evaluate answers. Conditions read the game's globals, so
// each test first arranges players, alliances, sites, gates or named objects, often as locals
// linked into those globals by pointer. Condition() only parses, for tests that expect errors or
// look at the object; Holds() also expects a clean parse and evaluates. Draws from the shared
// random table serve as a probe for which operands were read. TearDown unlinks the locals and puts
// the alliances back.
class ScriptConditionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        memcpy(m_alliances, gAlliances, sizeof m_alliances);
        // With 0.5 in each entry a RANDOM_INT 5 gives 2 wherever the index stands. Starting the
        // index at 0 lets a test count draws by reading gRandomIndex.
        for (int i = 0; i < 1024; ++i)
            gRandomTable[i] = 0.5f;
        gRandomIndex = 0;
    }
    // The sites, gates, Wraiths and units are locals of the test bodies and already destroyed when
    // this runs. The globals and player lists still point at them, so they are cleared before the
    // base teardown and the next test.
    void TearDown() override
    {
        memcpy(gAlliances, m_alliances, sizeof m_alliances);
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        gGateLines = nullptr;
        gGateLineCount = 0;
        gLocalPlayer = nullptr;
        gInputMode = 0;
        for (Player* p : gPlayers) {
            p->m_listA.m_pOwnerNext = nullptr;
            p->m_listB.m_pOwnerNext = nullptr;
        }
        for (int slot = 0; slot < kHumanSlots; ++slot) {
            Human(slot)->m_pWraith = nullptr;
            Human(slot)->m_pControlledVehicle = nullptr;
            Human(slot)->m_claimedCitadels.m_pNext = nullptr;
        }
        ScriptTest::TearDown();
    }

    // The condition of the text; a last token "END" keeps the end of the file away.
    std::unique_ptr<ScriptCondition> Condition(const std::string& text)
    {
        Read(text + " END\n");
        return std::unique_ptr<ScriptCondition>(ParseCondition());
    }
    // A parse error is recorded without stopping the test, and -1 stands for no condition at all,
    // so it can match neither an expected 0 nor an expected 1.
    int Holds(const std::string& text)
    {
        std::unique_ptr<ScriptCondition> c = Condition(text);
        EXPECT_EQ(gScriptError, 0) << text << ": " << gScriptFault.text;
        return c ? c->Evaluate() : -1;
    }
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    // An object under a name, bound as a map object is.
    static NamedObjectRef* Name(const char* name, WorldObject* object, uint32_t guid)
    {
        // The GUID is set before the name is bound. Tests make the record stale later by changing
        // m_guid on the object, as if its memory had gone to another one.
        object->m_guid = guid;
        return FindOrAddNamedObjectRef(name, object);
    }

    int32_t m_alliances[100];
};

TEST_F(ScriptConditionTest, EachFormBuildsItsClass)
{
    AddIntVariable("site", 1);
    struct Case {
        const char* text;
        const std::type_info& type;
    };
    // Plain parentheses add no class of their own: "( IS_ALIVE A )" is an IsAliveCondition. For
    // CLOSE and CLOSE_PT the word after the keyword picks the class, HTANK for a player's Wraith,
    // RECONS for its probes, otherwise a named object.
    const Case cases[] = {
        {"( IS_ALIVE A )", typeid(IsAliveCondition)},
        {"AND ( IS_ALIVE A IS_ALIVE B )", typeid(AndCondition)},
        {"OR ( IS_ALIVE A ( IS_ALIVE B ) )", typeid(OrCondition)},
        {"NOT ( IS_ALIVE A )", typeid(NotCondition)},
        {"CLOSE A B 3", typeid(ObjectsCloseCondition)},
        {"CLOSE HTANK 0 A 3", typeid(WraithCloseToObjectCondition)},
        {"CLOSE_PT A LOC ( 1 , 2 , 3 ) 3", typeid(ObjectCloseToPointCondition)},
        {"CLOSE_PT HTANK 1 VEC ( 1 , 2 , 3 ) 3", typeid(WraithCloseToPointCondition)},
        {"CLOSE_PT RECONS 1 LOC ( 1 , 2 , 3 ) 3", typeid(ReconCloseToPointCondition)},
        {"CITADEL_OWNED 0 ALL", typeid(CitadelOwnedCondition)},
        {"PLAYER_PROPS 0 IN_CITADEL", typeid(PlayerPropsCondition)},
        {"IS_ALIVE A", typeid(IsAliveCondition)},
        {"LIVED_AND_DIED A", typeid(LivedAndDiedCondition)},
        {"DIED_WELL A", typeid(DiedWellCondition)},
        {"DIED_VIOLENT A", typeid(DiedViolentCondition)},
        {"GATE_UP gate_west", typeid(GateUpCondition)},
        {"ONLY_I_SURVIVE 0", typeid(OnlyISurviveCondition)},
        {"PLAYER_HAS_UNITS 4", typeid(PlayerHasUnitsCondition)},
        {"VBL_TEST site LESS_THAN 2", typeid(VblTestCondition)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ScriptCondition> condition = Condition(c.text);
        ASSERT_NE(condition, nullptr) << c.text;
        EXPECT_EQ(typeid(*condition), c.type) << c.text;
        EXPECT_EQ(gScriptError, 0) << c.text << ": " << gScriptFault.text;
        // The parser must stop with the first token after the condition as the current one, since
        // whatever follows in a script is read from there.
        EXPECT_STREQ(gScriptToken, "END") << c.text;
    }

    struct Owned {
        const char* text;
        int32_t kind;
        int32_t mode;
    };
    const Owned owned[] = {
        {"CITADEL_OWNED 0 ALL", 0, kSiteAll},
        {"CITADEL_OWNED_W_TOWER 0 ANY", 1, kSiteAny},
        {"CITADEL_OWNED_W_STRG_TOWER 0 2", 2, kSiteByIndex},
        {"CITADEL_OWNED 0 site", 0, kSiteByIndex},
    };
    for (const Owned& o : owned) {
        std::unique_ptr<ScriptCondition> c = Condition(o.text);
        auto* condition = static_cast<CitadelOwnedCondition*>(c.get());
        EXPECT_EQ(condition->m_towerKind, o.kind) << o.text;
        EXPECT_EQ(condition->m_siteMode, o.mode) << o.text;
        // Only the by-index mode carries an index expression. The literal 2 and the variable site
        // both give one; ALL and ANY leave the pointer null.
        EXPECT_EQ(condition->m_pIndex != nullptr, o.mode == kSiteByIndex) << o.text;
    }
    std::unique_ptr<ScriptCondition> props = Condition("PLAYER_PROPS 0 IN_POWER_TRI");
    EXPECT_EQ(static_cast<PlayerPropsCondition*>(props.get())->m_property, kPropInPowerTriangle);
}

TEST_F(ScriptConditionTest, ABadConditionIsAnErrorAndFalse)
{
    // These cover a third operand for AND, missing parentheses, unknown keywords and properties,
    // missing operands, and names or numbers that do not fit their place, such as 12 for a player.
    const char* bad[] = {
        "AND ( IS_ALIVE A IS_ALIVE B IS_ALIVE C )",
        "AND IS_ALIVE A IS_ALIVE B",
        "NOT ( IS_ALIVE A",
        "FOO",
        "PLAYER_PROPS 0 IN_BED",
        "PLAYER_PROPS IN_GAME",
        "CLOSE A",
        "CLOSE A B",
        "CLOSE HTANK NOONE A 3",
        "CLOSE_PT A HERE 3",
        "VBL_TEST 1 ABOUT 2",
        "VBL_TEST 1 EQUAL",
        "VBL_TEST EQUAL 1",
        "IS_ALIVE 9",
        "GATE_UP 9x",
        "ONLY_I_SURVIVE 12",
        "CITADEL_OWNED ALL",
    };
    for (const char* text : bad) {
        std::unique_ptr<ScriptCondition> c = Condition(text);
        ASSERT_NE(c, nullptr) << text;
        // The outermost object has to be the ErrorCondition. Were "NOT ( IS_ALIVE A" to leave a
        // NotCondition around a false one, the broken text would evaluate to 1.
        EXPECT_EQ(typeid(*c), typeid(ErrorCondition)) << text;
        EXPECT_EQ(c->Evaluate(), 0) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
    // A token that starts no condition stays the current token.
    Condition("FOO");
    EXPECT_STREQ(gScriptToken, "FOO");
    EXPECT_STREQ(gScriptFault.text, "Expected token indicating start of Condition, found token \"FOO\"");
    // A site that is neither ANY, ALL, a variable nor a number is an error, and the
    // condition stands over all sites.
    std::unique_ptr<ScriptCondition> some = Condition("CITADEL_OWNED 1 SOME");
    EXPECT_EQ(gScriptError, 1);
    ASSERT_EQ(typeid(*some), typeid(CitadelOwnedCondition));
    EXPECT_EQ(static_cast<CitadelOwnedCondition*>(some.get())->m_siteMode, kSiteAll);
    // Player 1 is in play and there is no site to fail the test, so ALL holds. Here only
    // gScriptError tells that the text was bad; the value does not.
    EXPECT_EQ(some->Evaluate(), 1) << "a level without sites";
}

TEST_F(ScriptConditionTest, LogicEvaluatesTheSecondOnlyWhenItMatters)
{
    // The second operand draws a random number if it is evaluated, so an index still at 0 shows it
    // was skipped. The third line needs both operands: it draws once, gets 2 and moves the index
    // to 1.
    EXPECT_EQ(Holds("AND ( VBL_TEST 0 EQUAL 1 VBL_TEST RANDOM_INT 5 EQUAL 2 )"), 0);
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(Holds("OR ( VBL_TEST 1 EQUAL 1 VBL_TEST RANDOM_INT 5 EQUAL 2 )"), 1);
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(Holds("AND ( VBL_TEST 1 EQUAL 1 VBL_TEST RANDOM_INT 5 EQUAL 2 )"), 1);
    EXPECT_EQ(gRandomIndex, 1);
    EXPECT_EQ(Holds("NOT ( OR ( VBL_TEST 1 EQUAL 2 ( VBL_TEST 1 EQUAL 3 ) ) )"), 1);
}

TEST_F(ScriptConditionTest, ComparisonsAreSignedAndFriendshipReadsTheAllianceTable)
{
    // The table is ten by ten, indexed by row * 10 + column. The diagonal makes each side its own
    // friend.
    for (int i = 0; i < 10; ++i)
        gAlliances[i * 10 + i] = 1;
    // Only entry 8 is set, from 0 towards 8. Entry 80, the way back, stays unset, so the test
    // shows that friendship is read in one direction.
    gAlliances[0 * 10 + 8] = 1;
    AddIntVariable("n", -5);
    // The list holds the single value 1, so index 0 has a value and index 1 is already out of
    // range.
    auto* items = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t)));
    items[0] = 1;
    AddIntListVariable("list", 1, items);
    struct Case {
        const char* text;
        int holds;
    };
    // 64 and 72 answer as 0 and 8 do, with 64 added to each. 10 is not even friendly to itself:
    // its entry would be 10 * 10 + 10 = 110, past the table's 100.
    const Case cases[] = {
        {"VBL_TEST n EQUAL -5", 1},
        {"VBL_TEST n LESS_THAN 0", 1},
        {"VBL_TEST n GREATER_THAN 0", 0},
        {"VBL_TEST 3 LESS_THAN_EQUAL 3", 1},
        {"VBL_TEST 2 GREATER_THAN_EQUAL 3", 0},
        {"VBL_TEST 3 IS_FRIENDLY_TO 3", 1},
        {"VBL_TEST 0 IS_FRIENDLY_TO 8", 1},
        {"VBL_TEST 8 IS_FRIENDLY_TO 0", 0},
        {"VBL_TEST 64 IS_FRIENDLY_TO 72", 1},
        {"VBL_TEST 10 IS_FRIENDLY_TO 10", 0},
        {"VBL_TEST 63 IS_FRIENDLY_TO 0", 0},
        // An index out of range is false whatever the comparison.
        {"VBL_TEST list [ 1 ] EQUAL 69", 0},
        {"NOT ( VBL_TEST list [ 1 ] EQUAL 69 )", 1},
        {"VBL_TEST list [ 0 ] EQUAL 1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.text), c.holds) << c.text;
}

TEST_F(ScriptConditionTest, LifeTestsOfNamedObjects)
{
    WorldObject alive, destroyed, teleported, dying;
    Name("ALIVE", &alive, 0x41);
    NamedObjectRef* d = Name("DESTROYED", &destroyed, 0x81);
    // The record keeps the GUID 0x81 it was bound with. The object's own no longer matches, and
    // that mismatch is what makes it gone.
    destroyed.m_guid = 0xFFFFFFFFu;   // recycled
    NamedObjectRef* t = Name("TELEPORTED", &teleported, 0xC1);
    teleported.m_guid = 0xFFFFFFFFu;
    // The flag sits on the record, because the object can no longer be asked how it left. It alone
    // separates TELEPORTED, which died well, from DESTROYED, which died violently.
    t->flags |= kNamedObjectLeftByTeleport;
    NamedObjectRef* restored = FindOrAddNamedObjectRef("RESTORED_GONE", nullptr);
    restored->guid = 0x101;   // a restore found no object for the GUID
    Name("DYING", &dying, 0x141);
    dying.m_hitPoints = 0;
    (void)d;

    struct Case {
        const char* name;
        int alive, livedAndDied, diedWell, diedViolent;
    };
    // NEVER has no record and NULL names no object, so neither has lived and all four tests are
    // false. DYING still counts as alive at zero hit points outside a network game.
    const Case cases[] = {
        {"NEVER", 0, 0, 0, 0},       {"ALIVE", 1, 0, 0, 0},         {"DESTROYED", 0, 1, 0, 1},
        {"TELEPORTED", 0, 1, 1, 0},  {"RESTORED_GONE", 0, 1, 0, 1}, {"DYING", 1, 0, 0, 0},
        {"NULL", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(Holds("IS_ALIVE " + name), c.alive) << name;
        EXPECT_EQ(Holds("LIVED_AND_DIED " + name), c.livedAndDied) << name;
        EXPECT_EQ(Holds("DIED_WELL " + name), c.diedWell) << name;
        EXPECT_EQ(Holds("DIED_VIOLENT " + name), c.diedViolent) << name;
    }
    // In a network game an object without hit points is not alive, nor gone.
    gIsMultiplayer = 1;
    EXPECT_EQ(Holds("IS_ALIVE DYING"), 0);
    // The GUID still matches, so the object has not gone. IS_ALIVE and LIVED_AND_DIED are
    // therefore not opposites: both can be false at once.
    EXPECT_EQ(Holds("LIVED_AND_DIED DYING"), 0);
}

TEST_F(ScriptConditionTest, DistancesAreInCellsSquaredAndCloseToAPointIgnoresHeight)
{
    WorldObject a, b, high;
    // These coordinates come out as 236.46875 and 39.0625 cells of 512 units, exact in the six
    // decimals of std::to_string. The text below thus names A's very position, which matters for
    // distances that sit right on the limit.
    a.m_position = Vec3{10000, 0, 20000};
    // 1536 is exactly 3 cells of 512, so a distance of 3 just holds: the limit is inclusive.
    // Squaring drops the sign, so -3 does as well as 3.
    b.m_position = Vec3{10000 + 1536, 0, 20000};
    // Over the ground HIGH is also 3 cells from A, but 1000 units of height put it beyond that for
    // CLOSE. CLOSE_PT leaves height out and still holds.
    high.m_position = Vec3{10000, 1000, 20000 + 1536};
    Name("A", &a, 0x41);
    Name("B", &b, 0x81);
    Name("HIGH", &high, 0xC1);
    // LOC ( a , b , c ): x = 131072 - 512 a, z = 512 b.
    const std::string atA = "LOC ( " + std::to_string((131072 - 10000) / 512.0) + " , " +
                            std::to_string(20000 / 512.0) + " , 0 )";
    struct Case {
        std::string text;
        int holds;
    };
    const Case cases[] = {
        {"CLOSE A B 3", 1},
        {"CLOSE A B 2", 0},
        {"CLOSE A B -3", 1},
        {"CLOSE A A 0", 1},
        {"CLOSE A B 0", 0},
        {"CLOSE A HIGH 3", 0},
        {"CLOSE A NEVER 100", 0},
        {"CLOSE_PT HIGH " + atA + " 3", 1},
        {"CLOSE_PT B " + atA + " 3", 1},
        {"CLOSE_PT B " + atA + " 2", 0},
        {"CLOSE_PT B " + atA + " CAMPAIGN_VBL 100", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.text), c.holds) << c.text;

    // The Wraith counts while it has hit points.
    WraithUnit wraith;
    // 1000 units lie between 1 cell (512) and 2 cells (1024), so the distances 1 and 2 fall on
    // either side.
    wraith.m_position = Vec3{10000, 0, 20000 + 1000};
    wraith.m_hitPoints = 10;
    Human(1)->m_pWraith = &wraith;
    EXPECT_EQ(Holds("CLOSE HTANK 1 A 2"), 1);
    EXPECT_EQ(Holds("CLOSE HTANK 1 A 1"), 0);
    EXPECT_EQ(Holds("CLOSE_PT HTANK 1 " + atA + " 2"), 1);
    EXPECT_EQ(Holds("CLOSE HTANK 0 A 2"), 0) << "player 0 has no Wraith";
    EXPECT_EQ(Holds("CLOSE HTANK 4 A 2"), 0) << "the Imperium is no human player";
    // A Wraith without hit points stops counting although this test sets no network game, unlike a
    // named object under IS_ALIVE.
    wraith.m_hitPoints = 0;
    EXPECT_EQ(Holds("CLOSE HTANK 1 A 2"), 0);
    EXPECT_EQ(Holds("CLOSE_PT HTANK 1 " + atA + " 2"), 0);

    // Recon probes are found among the player's movers.
    WorldObject probe, other;
    probe.m_type = kTypeReconProbe;
    probe.m_position = Vec3{10000 + 1000, 5000, 20000};
    // The first mover stands exactly on the point but has another type. If the search did not
    // check types, the distance of 1 below would hold; the probe itself is 1000 units away, and
    // its height of 5000 is ignored.
    other.m_type = kTypeRemoteHealth;
    other.m_position = a.m_position;
    Human(1)->m_listA.m_pOwnerNext = &other;
    other.m_pOwnerNext = &probe;
    probe.m_pOwnerNext = nullptr;
    EXPECT_EQ(Holds("CLOSE_PT RECONS 1 " + atA + " 2"), 1);
    EXPECT_EQ(Holds("CLOSE_PT RECONS 1 " + atA + " 1"), 0);
    EXPECT_EQ(Holds("CLOSE_PT RECONS 0 " + atA + " 2"), 0);
}

TEST_F(ScriptConditionTest, EachDistanceTestReadsItsOperandsInItsOrder)
{
    // A distance of RANDOM_INT draws from the shared table when it is read: the draws show
    // which operands were read before the answer was known.
    WorldObject a, gone;
    Name("A", &a, 0x41);
    Name("GONE", &gone, 0x81);
    gone.m_guid = 0;   // recycled: the record stays, the object is no longer valid
    auto* points = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3)));
    points[0] = Vec3{0, 0, 0};
    AddLocListVariable("spots", 1, points);
    const std::string at = "LOC ( 1 , 1 , 0 )";
    struct Case {
        std::string text;
        int32_t draws;
    };
    // All rows are false, so only the draws tell them apart. A missing record, player or location
    // that is read before the distance ends the test with 0 draws; a fault noticed after it costs
    // 1.
    const Case cases[] = {
        // Both records, then the distance; validity afterwards.
        {"CLOSE NULL A RANDOM_INT 5", 0},
        {"CLOSE A NULL RANDOM_INT 5", 0},
        {"CLOSE GONE A RANDOM_INT 5", 1},
        // The human player, the record, the distance; the Wraith's life afterwards.
        {"CLOSE HTANK 2 A RANDOM_INT 5", 0},
        {"CLOSE HTANK 0 NULL RANDOM_INT 5", 0},
        {"CLOSE HTANK 0 A RANDOM_INT 5", 1},
        // The location and the distance come first.
        {"CLOSE_PT NULL " + at + " RANDOM_INT 5", 1},
        {"CLOSE_PT A spots [ 1 ] RANDOM_INT 5", 0},
        {"CLOSE_PT HTANK 2 " + at + " RANDOM_INT 5", 1},
        {"CLOSE_PT RECONS 2 " + at + " RANDOM_INT 5", 1},
        {"CLOSE_PT RECONS 2 spots [ 1 ] RANDOM_INT 5", 0},
    };
    for (const Case& c : cases) {
        // The index runs on from case to case, so each row is measured as a difference.
        int32_t before = gRandomIndex;
        EXPECT_EQ(Holds(c.text), 0) << c.text;
        EXPECT_EQ(gRandomIndex - before, c.draws) << c.text;
    }
}

TEST_F(ScriptConditionTest, CitadelOwnership)
{
    // No sites: ALL holds while the player is in play; the rebels never hold ANY.
    EXPECT_EQ(Holds("CITADEL_OWNED 1 ALL"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED 2 ALL"), 0);
    // Activated first, so that the 0 below cannot come from a side that is not in play.
    gPlayers[9]->Activate();
    EXPECT_EQ(Holds("CITADEL_OWNED 5 ANY"), 0);

    CitadelSite s0, s1, s2;
    CitadelSite* sites[] = {&s0, &s1, &s2};
    gCitadelSites = sites;
    gCitadelSiteCount = 3;
    for (CitadelSite* s : sites)
        s->m_owner = gPlayers[0];
    // Ownership is kept twice, as m_owner on the site and as a list at the player. Only s1 is
    // linked here, yet ALL and index 2 hold, so those two do not need the list.
    Human(0)->m_claimedCitadels.m_pNext = &s1;
    EXPECT_EQ(Holds("CITADEL_OWNED 0 ALL"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED 0 ANY"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED 0 2"), 1);
    // The three sites are numbered 0 to 2; an index past the last one is simply false.
    EXPECT_EQ(Holds("CITADEL_OWNED 0 3"), 0);
    EXPECT_EQ(Holds("CITADEL_OWNED 1 2"), 0);
    EXPECT_EQ(Holds("CITADEL_OWNED_W_TOWER 0 ANY"), 0);

    // A tower on site 1's pad 0, still rising, then raised.
    CitadelTurret tower;
    tower.m_guid = 0x1C0;
    // Step 12 is enough for the W_TOWER form but not for W_STRG_TOWER, which holds once the step
    // is 30. ALL stays false because sites 0 and 2 have no tower.
    tower.m_raiseStep = 12;
    PadUpgrade pad(&tower, 0, &s1, 0);
    s1.m_pPadUpgrades[0] = &pad;
    EXPECT_EQ(Holds("CITADEL_OWNED_W_TOWER 0 ANY"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED_W_TOWER 0 1"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED_W_TOWER 0 ALL"), 0);
    EXPECT_EQ(Holds("CITADEL_OWNED_W_STRG_TOWER 0 1"), 0);
    tower.m_raiseStep = 30;
    EXPECT_EQ(Holds("CITADEL_OWNED_W_STRG_TOWER 0 1"), 1);
    EXPECT_EQ(Holds("CITADEL_OWNED_W_STRG_TOWER 0 ANY"), 1);
    // Locals are destroyed in reverse order, the pad and the tower before s1, which would
    // otherwise be left with a dangling pointer.
    s1.m_pPadUpgrades[0] = nullptr;
}

TEST_F(ScriptConditionTest, PlayersPropertiesForcesAndGates)
{
    gLocalPlayer = gPlayers[0];
    Human(0)->m_inGame = 1;
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_GAME"), 1);
    EXPECT_EQ(Holds("PLAYER_PROPS 1 IN_GAME"), 0);
    EXPECT_EQ(Holds("PLAYER_PROPS 4 IN_GAME"), 0) << "no human player";
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_OVERHEAD_MAP"), 0);
    Human(0)->m_inOverheadMap = 1;
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_OVERHEAD_MAP"), 1);
    CitadelTurret gun;
    Human(0)->m_pControlledVehicle = &gun;
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_CITADEL"), 1);
    // The input mode is one global for this machine, so it can only speak for the local player:
    // the same mode gives 0 for player 1, and 0 for player 0 in a network game.
    gInputMode = 6;
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_POWER_TRI"), 1);
    EXPECT_EQ(Holds("PLAYER_PROPS 1 IN_POWER_TRI"), 0) << "not the local player";
    gIsMultiplayer = 1;
    EXPECT_EQ(Holds("PLAYER_PROPS 0 IN_POWER_TRI"), 0);
    gIsMultiplayer = 0;

    // Forces: a human player's while it is in the game, the Imperium's its units.
    WorldObject imperial;
    // Player 0 has no units linked here; being in the game is enough for a human player.
    EXPECT_EQ(Holds("PLAYER_HAS_UNITS 0"), 1);
    EXPECT_EQ(Holds("PLAYER_HAS_UNITS 1"), 0);
    EXPECT_EQ(Holds("PLAYER_HAS_UNITS 4"), 0);
    EXPECT_EQ(Holds("ONLY_I_SURVIVE 0"), 1);
    // Player 4 in a script is gPlayers[8]. One object in its m_listB is enough to count as a
    // force, and so to end player 0's sole survival.
    gPlayers[8]->m_listB.m_pOwnerNext = &imperial;
    imperial.m_pOwnerNext = nullptr;
    EXPECT_EQ(Holds("PLAYER_HAS_UNITS 4"), 1);
    EXPECT_EQ(Holds("ONLY_I_SURVIVE 0"), 0);
    EXPECT_EQ(Holds("ONLY_I_SURVIVE 2"), 0) << "a player not in play";
    // The unit stays linked, so the answer can change only through m_active.
    gPlayers[8]->m_active = 0;
    EXPECT_EQ(Holds("ONLY_I_SURVIVE 0"), 1) << "a side not in play does not count";
    Human(1)->m_inGame = 1;
    EXPECT_EQ(Holds("ONLY_I_SURVIVE 0"), 0);

    // Gate lines by name, any case; a name that is none stays false.
    // A line of one point has no legs and so no segments.
    Vec3 points[1] = {{0, 0, 0}};
    GateLine west(points, 1, "gate_west");
    GateLine* lines[] = {&west};
    gGateLines = lines;
    gGateLineCount = 1;
    // A newly built gate line counts as up without m_state being touched; setting it to 0 brings
    // the gate down.
    EXPECT_EQ(Holds("GATE_UP GATE_WEST"), 1);
    west.m_state = 0;
    EXPECT_EQ(Holds("GATE_UP gate_west"), 0);
    EXPECT_EQ(Holds("GATE_UP gate_east"), 0);
}

TEST_F(ScriptConditionTest, NestingIsBounded)
{
    std::string deep;
    // 200 negations cancel out, so without a limit this would parse and evaluate to 1. The
    // expected error and 0 therefore show that the parser gave up on the depth instead of
    // following it down.
    for (int i = 0; i < 200; ++i)
        deep += "NOT ( ";
    deep += "VBL_TEST 1 EQUAL 1";
    for (int i = 0; i < 200; ++i)
        deep += " )";
    std::unique_ptr<ScriptCondition> c = Condition(deep);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(gScriptError, 1);
    EXPECT_EQ(c->Evaluate(), 0);
}

}  // namespace
