// The mission scripts' statements and run-time: how IF, FOR, SWITCH and EVALUATE parse and
// run, the dispatcher's errors, the script state a mission's set-up makes, the run list and
// who runs it, and the script block of a saved game with every refusal of a block that does
// not fit the script.
#include "mission/scriptfixture.h"
#include "mission/scriptrecorder.h"

#include "ai/imperiumsettings.h"
#include "mission/scriptactions.h"
#include "mission/scriptcond.h"
#include "mission/scriptvalue.h"
#include "net/takeover.h"
#include "platform/savestream.h"
#include "shell/shell.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <typeinfo>

namespace {

// A statement that counts its runs and answers a chosen result.
class CountingStatement : public ScriptAction {
public:
    // The counter belongs to the test and is only pointed at, so several statements can share one
    // and it must outlive them. The result is what Execute hands back, which lets a test give
    // EVALUATE a statement with a chosen answer.
    CountingStatement(int* runs, int32_t result = 0) : m_pRuns(runs), m_result(result) {}
    int32_t Execute() override
    {
        ++*m_pRuns;
        return m_result;
    }
    int* m_pRuns;
    int32_t m_result;
};

// A statement that stores a value through a place (a FOR body changing its own variable),
// at every run or at its first only.
class StoringStatement : public ScriptAction {
public:
    StoringStatement(int32_t* place, int32_t value, bool once) : m_pPlace(place), m_value(value), m_once(once) {}
    int32_t Execute() override
    {
        if (!m_done)
            *m_pPlace = m_value;
        // With m_once true this closes the gate after the first store. With it false m_done stays
        // false, so the value is stored again at every run.
        m_done = m_once;
        return 0;
    }
    int32_t* m_pPlace;
    int32_t m_value;
    bool m_once;
    bool m_done = false;
};

// A statement list as the parser makes it: pool memory the statement owns.
ScriptAction** List(std::initializer_list<ScriptAction*> items)
{
    // The array comes from the pool because the statement that takes it also gives it back. The
    // items must come from new for the same reason, and the caller frees neither.
    auto** array = static_cast<ScriptAction**>(PoolAlloc(sizeof(ScriptAction*) * items.size()));
    size_t i = 0;
    for (ScriptAction* s : items)
        array[i++] = s;
    return array;
}

// The count is fixed at 1, so the list passed in must hold exactly one statement. Cases are
// chained through next, so a chain is built from its last case to its first.
SwitchCase* MakeCase(int32_t value, ScriptAction** statements, SwitchCase* next = nullptr)
{
    auto* c = new SwitchCase;
    c->value = value;
    c->statements = statements;
    c->count = 1;
    c->next = next;
    return c;
}

// Compares the constant with 1 under comparison 0: 1 against 1 holds and 0 against 1 fails, so the
// argument must be 1 or 0 to read as true or false.
ScriptCondition* Truth(int holds) { return new VblTestCondition(new IntConstValue(holds), new IntConstValue(1), 0); }

class ScriptRunTest : public ScriptTest {
protected:
    // Puts back the globals these tests set before the base fixture cleans up. InitMissionScripts
    // reads gIsMultiplayer and gExitAfterMission to choose the default victory switch, and
    // RunMissionScripts asks who is host and who is leaving, so a value left behind would change
    // the result of a later test.
    void TearDown() override
    {
        gIsMultiplayer = 0;
        gIsHost = 1;
        gLocalHostQuitting = 0;
        gExitAfterMission = 0;
        SetLevelDefaults();
        ScriptTest::TearDown();
    }
    // The integer variable's storage, declared when new.
    static int32_t* Variable(const char* name)
    {
        // A negative index means the name is not declared yet. A variable that is already there
        // keeps its value, so a test can call this again just to read it.
        int32_t i = FindIntVariable(name);
        if (i < 0)
            i = AddIntVariable(name, 0);
        return &gIntVariables.At(i)->m_value;
    }
    static ScriptLValue* Ref(const char* name)
    {
        // Called for its side effect: it declares the variable when it is new, so that the lookup
        // below finds a real index. Without it the first Ref to a name would be built on a
        // negative index.
        int32_t* place = Variable(name);
        (void)place;
        int32_t i = FindIntVariable(name);
        return new IntVariableValue(i, gIntVariables.At(i));
    }
    // The top-level statements of the compiled script.
    static std::vector<ScriptAction*> Statements()
    {
        // Collects the statements in the order they stand in the script. The pointers are borrowed
        // from the list at gScriptRoot and are no longer good after FreeMissionScripts.
        std::vector<ScriptAction*> out;
        for (ScriptAction* s = gScriptRoot; s; s = s->m_pNext)
            out.push_back(s);
        return out;
    }
};

TEST_F(ScriptRunTest, IfRunsItsThenOrItsElseAndAnswersWhetherTheConditionHeld)
{
    int thenRuns = 0, elseRuns = 0;
    // The THEN list counts two entries and the second is null: the statement must step over an
    // empty entry rather than call it, so one run is counted.
    IfStatement holds(Truth(1), List({new CountingStatement(&thenRuns), nullptr}), 2,
                      List({new CountingStatement(&elseRuns)}), 1);
    EXPECT_EQ(holds.Execute(), 1);
    EXPECT_EQ(thenRuns, 1);
    EXPECT_EQ(elseRuns, 0);

    // Uses the same two counters as the statement above, so thenRuns staying at 1 shows that the
    // THEN list was left alone this time.
    IfStatement fails(Truth(0), List({new CountingStatement(&thenRuns)}), 1, List({new CountingStatement(&elseRuns)}),
                      1);
    EXPECT_EQ(fails.Execute(), 0);
    EXPECT_EQ(thenRuns, 1);
    EXPECT_EQ(elseRuns, 1);

    // An IF without ELSE is a null list with count 0; a failed condition then runs nothing and
    // still answers 0.
    IfStatement noElse(Truth(0), List({new CountingStatement(&thenRuns)}), 1, nullptr, 0);
    EXPECT_EQ(noElse.Execute(), 0);
    EXPECT_EQ(thenRuns, 1);
}

TEST_F(ScriptRunTest, ForRunsTheBodyFromFirstToLastAndLeavesLastPlusOne)
{
    struct Case {
        int32_t first, last;
        int runs;
        int32_t after;
    };
    // For {1, 3} the passes see 1, 2 and 3 and the variable ends at 4. For {5, 4} the first value
    // is already past the last, so there is no pass and the variable holds 5. With a last value of
    // INT32_MAX a plain "variable <= last" test could never fail, so the loop needs another way to
    // see that it is done.
    const Case cases[] = {
        {1, 3, 3, 4},
        {5, 4, 0, 5},
        {-3, -1, 3, 0},
        {-2, 2, 5, 3},
        {7, 7, 1, 8},
        // The last value the 32 bits hold still ends the loop; the variable wraps as a sum.
        {INT32_MAX - 1, INT32_MAX, 2, INT32_MIN},
        {INT32_MAX, INT32_MAX, 1, INT32_MIN},
        {INT32_MIN, INT32_MIN + 1, 2, INT32_MIN + 2},
    };
    for (const Case& c : cases) {
        int runs = 0;
        // All cases share the variable "i", so each loop starts with what the one before left
        // there. After {1, 3} it is 4, and the next case must still begin at its own first value.
        ForStatement loop(Ref("i"), c.first, c.last, List({new CountingStatement(&runs)}), 1);
        EXPECT_EQ(loop.Execute(), 0);
        EXPECT_EQ(runs, c.runs) << c.first << ".." << c.last;
        EXPECT_EQ(*Variable("i"), c.after) << c.first << ".." << c.last;
    }
}

TEST_F(ScriptRunTest, ABodyThatChangesItsVariableChangesTheLoopAndOneThatNeverLetsItEndIsStopped)
{
    int32_t* i = Variable("i");
    int runs = 0;
    // The step works on the variable itself, not on a private counter. The first pass sees 1 and
    // stores 50, the step makes it 51, and 51 to 100 gives 50 more passes. The store is made once,
    // or the loop would be thrown back to 50 each time.
    ForStatement early(Ref("i"), 1, 100, List({new CountingStatement(&runs), new StoringStatement(i, 50, true)}), 2);
    early.Execute();
    EXPECT_EQ(runs, 51);   // 1, then 51 .. 100 after the jump
    EXPECT_EQ(*i, 101);

    runs = 0;
    // Each pass stores 0 and the step makes it 1, which never gets past 10. The pass limit ends
    // the loop, and Execute answers 0 just as for a loop that ended by itself.
    ForStatement endless(Ref("i"), 0, 10, List({new CountingStatement(&runs), new StoringStatement(i, 0, false)}), 2);
    EXPECT_EQ(endless.Execute(), 0);
    EXPECT_EQ(runs, kMaxForPasses);

    // A list element out of range gives no storage: nothing runs.
    auto* values = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t)));
    // List indices count from 0, so a one-element list has index 0 alone and the loop's index 1
    // lies outside it. The 9 is there to show afterwards that the loop did not write to the
    // element that exists.
    values[0] = 9;
    AddIntListVariable("l", 1, values);
    runs = 0;
    ForStatement none(new IntListElementValue(gIntListVariables.At(0), new IntConstValue(1)), 1, 3,
                      List({new CountingStatement(&runs)}), 1);
    EXPECT_EQ(none.Execute(), 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(values[0], 9);
}

TEST_F(ScriptRunTest, SwitchRunsTheFirstMatchingCaseOrItsDefault)
{
    int one = 0, twoFirst = 0, twoAgain = 0, other = 0;
    // Built backwards because each case needs its follower: the chain reads 1, 2, 2. The two cases
    // of value 2 have their own counters, which shows which of them ran.
    auto* c3 = MakeCase(2, List({new CountingStatement(&twoAgain)}), nullptr);
    auto* c2 = MakeCase(2, List({new CountingStatement(&twoFirst)}), c3);
    auto* c1 = MakeCase(1, List({new CountingStatement(&one)}), c2);
    SwitchStatement withDefault(Ref("v"), c1, List({new CountingStatement(&other)}), 1);
    // The constructor takes the statement lists out of the cases but leaves the case records to
    // the caller. The next pointer must be read before the record that holds it is deleted.
    for (SwitchCase* c = c1; c;) {
        EXPECT_EQ(c->statements, nullptr);   // taken by the statement
        SwitchCase* next = c->next;
        delete c;
        c = next;
    }
    ASSERT_EQ(withDefault.m_caseCount, 3);

    *Variable("v") = 2;
    // A matching case answers 1, while the default answers 0 further down even though it ran a
    // statement. An EVALUATE around a SWITCH would therefore store whether a CASE matched.
    EXPECT_EQ(withDefault.Execute(), 1);
    EXPECT_EQ(twoFirst, 1);
    EXPECT_EQ(twoAgain, 0);
    *Variable("v") = 3;
    EXPECT_EQ(withDefault.Execute(), 0);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(one + twoAgain, 0);

    // No match and no default: nothing runs.
    auto* only = MakeCase(1, List({new CountingStatement(&one)}), nullptr);
    // The variable still holds 3 from the check above, so the single case of value 1 does not
    // match.
    SwitchStatement noDefault(Ref("v"), only, nullptr, 0);
    delete only;
    EXPECT_EQ(noDefault.Execute(), 0);
    EXPECT_EQ(one, 0);

    // A variable without a value: not even the default runs.
    auto* values = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t)));
    // The one element equals the case value. If index 4 were wrongly brought back into range, the
    // case would run and be counted, instead of the statement finding no value.
    values[0] = 1;
    AddIntListVariable("l", 1, values);
    auto* c = MakeCase(1, List({new CountingStatement(&one)}), nullptr);
    SwitchStatement absent(new IntListElementValue(gIntListVariables.At(0), new IntConstValue(4)), c,
                           List({new CountingStatement(&other)}), 1);
    delete c;
    EXPECT_EQ(absent.Execute(), 0);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(other, 1);
}

TEST_F(ScriptRunTest, EvaluateStoresWhetherItsStatementAnsweredOtherThanZero)
{
    struct Case {
        int32_t result;
        int32_t stored;
    };
    // The variable is set to 5 before each run, a value EVALUATE does not store, so both 0 and 1
    // are seen to be written. The inner answer is turned into a truth value and not copied: -1 and
    // 7 both become 1. EVALUATE itself answers 1 even when it stores 0.
    for (const Case& c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
        int runs = 0;
        *Variable("done") = 5;
        EvaluateStatement e(Ref("done"), new CountingStatement(&runs, c.result));
        EXPECT_EQ(e.Execute(), 1);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(*Variable("done"), c.stored) << c.result;
    }
    // Of an IF: whether its condition held.
    int runs = 0;
    EvaluateStatement ofIf(Ref("done"), new IfStatement(Truth(1), List({new CountingStatement(&runs)}), 1, nullptr, 0));
    ofIf.Execute();
    EXPECT_EQ(*Variable("done"), 1);
}

TEST_F(ScriptRunTest, EachControlStatementParsesIntoItsClass)
{
    // The nesting is deliberate: control statements stand inside each other's lists, and EVALUATE
    // wraps a FOR and an IF. Variables are numbered in the order they are declared, so i is
    // integer 0 and done is integer 1 in the checks below.
    const std::string text = kit::ScriptWriter()
                                 .VInt("i", 0)
                                 .VInt("done", 0)
                                 .VIntList("list", {4, 5})
                                 .Statement("IF ( VBL_TEST i EQUAL 0 ) THEN (")
                                 .Statement("PRINT_ERROR {then}")
                                 .Statement("PRINT_ERROR {then again}")
                                 .Statement(") ELSE (")
                                 .Statement("PRINT_ERROR {else}")
                                 .Statement(")")
                                 .Statement("FOR list [ 1 ] EQUAL -2 TO 12 DO ( IF ( IS_ALIVE A ) THEN ( FOR i EQUAL 1 "
                                            "TO 2 DO ( EVALUATE done ( FOR i EQUAL 3 TO 2 DO (")
                                 .Statement("PRINT_ERROR {x}")
                                 .Statement(") ) ) ) )")
                                 .Statement("SWITCH i ( CASE 0 : ( EVALUATE done ( IF ( IS_ALIVE A ) THEN (")
                                 .Statement("PRINT_ERROR {x}")
                                 .Statement(") ) ) CASE 12 : ( SWITCH done ( CASE 0 : (")
                                 .Statement("PRINT_ERROR {x}")
                                 .Statement(") ) ) CASE 0 : ( FOR i EQUAL 0 TO 0 DO (")
                                 .Statement("PRINT_ERROR {x}")
                                 .Statement(") ) DEFAULT : (")
                                 .Statement("PRINT_ERROR {x}")
                                 .Statement(") )")
                                 .Text();
    ASSERT_EQ(Compile(text), 1) << Fault();
    std::vector<ScriptAction*> top = Statements();
    ASSERT_EQ(top.size(), 3u);

    auto* ifs = static_cast<IfStatement*>(top[0]);
    ASSERT_EQ(typeid(*top[0]), typeid(IfStatement));
    EXPECT_EQ(typeid(*ifs->m_pCondition), typeid(VblTestCondition));
    EXPECT_EQ(ifs->m_thenCount, 2);
    EXPECT_EQ(ifs->m_elseCount, 1);

    // The class is asserted before the cast because static_cast checks nothing: a wrong class ends
    // the test here, before any member is read through the wrong type.
    ASSERT_EQ(typeid(*top[1]), typeid(ForStatement));
    auto* loop = static_cast<ForStatement*>(top[1]);
    EXPECT_EQ(loop->m_first, -2);
    EXPECT_EQ(loop->m_last, 12);
    // The loop variable of "list [ 1 ]" resolves to the second element, so the FOR will count in
    // the list's own storage.
    EXPECT_EQ(loop->m_pVariable->GetAddress(), &gIntListVariables.At(0)->m_pValues[1]);
    ASSERT_EQ(loop->m_bodyCount, 1);
    ASSERT_EQ(typeid(*loop->m_pBody[0]), typeid(IfStatement));
    auto* inner = static_cast<IfStatement*>(loop->m_pBody[0]);
    ASSERT_EQ(typeid(*inner->m_pThen[0]), typeid(ForStatement));
    EXPECT_EQ(typeid(*static_cast<ForStatement*>(inner->m_pThen[0])->m_pBody[0]), typeid(EvaluateStatement));

    ASSERT_EQ(typeid(*top[2]), typeid(SwitchStatement));
    auto* sw = static_cast<SwitchStatement*>(top[2]);
    // The parser keeps a repeated CASE value: 0, 12 and 0 are all stored in script order. The
    // choice between the two zeros is made when the statement runs.
    ASSERT_EQ(sw->m_caseCount, 3);
    EXPECT_EQ(sw->m_pCaseValues[0], 0);
    EXPECT_EQ(sw->m_pCaseValues[1], 12);
    EXPECT_EQ(sw->m_pCaseValues[2], 0);
    EXPECT_EQ(typeid(*sw->m_pCaseBodies[0][0]), typeid(EvaluateStatement));
    EXPECT_EQ(typeid(*sw->m_pCaseBodies[1][0]), typeid(SwitchStatement));
    EXPECT_EQ(sw->m_defaultCount, 1);

    // Run: the IF holds; the FOR's list element runs -2 .. 12 and ends at 13; i = 0 picks
    // the first CASE 0.
    for (ScriptAction* s : top)
        s->Execute();
    EXPECT_EQ(gIntListVariables.At(0)->m_pValues[1], 13);
    // The FOR inside the second statement would change i, but its IF fails, so i is still 0 when
    // the SWITCH reads it. Had the later CASE 0 run, its FOR from 0 to 0 would have left i at 1.
    EXPECT_EQ(gIntVariables.At(0)->m_value, 0);
    EXPECT_EQ(gIntVariables.At(1)->m_value, 0);   // EVALUATE of an IF that failed (A never bound)
}

TEST_F(ScriptRunTest, AStatementWithAnErrorIsReportedOnItsLineAndTheRestIsStillRead)
{
    struct Case {
        // Each entry becomes a line of its own in the script. The breaks matter, because a fault
        // in a header drops the rest of that line and so decides what the parser reads next.
        std::vector<std::string> lines;
        int32_t line;
        const char* fault;
        // The number of errors found after the first one; line and text are kept for the first
        // alone. In the last case BOGUS is the reported fault and the undeclared j in the FOR is
        // counted, which gives 1.
        int32_t more;
    };
    // The header's fault takes the rest of its line, "(" with it: the list then misses it.
    const Case cases[] = {
        {{"FOR i EQUAL a TO 3 DO (", "PRINT_ERROR {x}", ")"}, 3, "FOR: a number expected for the first value, found \"a\"", 1},
        {{"FOR nothing EQUAL 1 TO 3 DO (", "PRINT_ERROR {x}", ")"}, 3, "FOR needs an integer variable, found \"nothing\"", 1},
        {{"FOR i EQUAL 1 UNTIL 3 DO (", "PRINT_ERROR {x}", ")"}, 3, "FOR: \"TO\" expected, found \"UNTIL\"", 1},
        {{"SWITCH i ( CASE -1 : (", "PRINT_ERROR {x}", ") )"}, 3,
         "SWITCH: a case value (digits, no sign) expected, found \"-1\"", 1},
        {{"SWITCH i ( DEFAULT : (", "PRINT_ERROR {x}", ") )"}, 3, "SWITCH: no CASE, found \"DEFAULT\"", 0},
        {{"SWITCH i ( CASE 1 (", "PRINT_ERROR {x}", ") )"}, 3, "SWITCH: \":\" expected, found \"(\"", 1},
        {{"EVALUATE i ( END_SCRIPT )"}, 3, "EVALUATE: a statement expected, found \"END_SCRIPT\"", 0},
        {{"EVALUATE ( IF ( IS_ALIVE A ) THEN ( PRINT_ERROR {x} ) )"}, 3,
         "EVALUATE needs an integer variable, found \"(\"", 0},
        {{"IF ( IS_ALIVE A ) THEN ( )"}, 3, "paren action list has no actions", 2},
        {{"IF ( IS_ALIVE A ) (", "PRINT_ERROR {x}", ")"}, 3, "IF: \"THEN\" expected, found \"(\"", 1},
        // A condition that cannot be read: the lists are still read, and an error in them
        // is found (counted) too.
        {{"IF ( BOGUS ) THEN", "(", "PRINT_ERROR {x}", ") ELSE (", "PRINT_ERROR {y}", ")"}, 3,
         "Expected token indicating start of Condition, found token \"BOGUS\"", 0},
        {{"IF ( BOGUS ) THEN", "(", "FOR j EQUAL 1 TO 2 DO", "(", "PRINT_ERROR {x}", ")", ")"}, 3,
         "Expected token indicating start of Condition, found token \"BOGUS\"", 1},
    };
    for (const Case& c : cases) {
        kit::ScriptWriter script;
        script.VInt("i", 0);
        for (const std::string& line : c.lines)
            script.Statement(line);
        SCOPED_TRACE(script.Text());
        // Every case starts from an empty script state, so the variable i of the case before is
        // gone when this one declares it again.
        FreeMissionScripts();
        InitMissionScripts();
        // One error is enough for the compile to answer 0, however much of the script was read
        // after it.
        EXPECT_EQ(Compile(script.Text()), 0);
        EXPECT_EQ(gScriptFault.line, c.line);
        EXPECT_STREQ(gScriptFault.text, c.fault);
        EXPECT_EQ(gScriptFault.more, c.more);
    }
}

TEST_F(ScriptRunTest, SetUpMakesTheEmptyScriptStateAndTheDefaultVictorySwitch)
{
    // Campaign variables outlive a mission's set-up: set-up copies them to the snapshot and does
    // not clear them. The other values here are filled with something else first, so that the
    // checks see set-up's own writes.
    gCampaignVariables[7] = 77;
    for (int32_t& cap : gScriptTechLevelCaps)
        cap = 3;
    gScriptMissionReward = 500;
    gSwitchToCampaign = gSwitchToMission = 1;
    InitMissionScripts();
    EXPECT_EQ(gCampaignVariableSnapshot[7], 77);
    // Put back by hand, so that the 77 does not reach later tests.
    gCampaignVariables[7] = 0;
    EXPECT_EQ(gScriptMissionReward, 0);
    EXPECT_EQ(gSwitchToCampaign, -22);
    EXPECT_EQ(gSwitchToMission, -22);
    for (int32_t cap : gScriptTechLevelCaps)
        EXPECT_EQ(cap, -22);
    EXPECT_EQ(gScriptRoot, nullptr);
    EXPECT_EQ(gScriptRunCount, 0);
    ASSERT_NE(gDefaultVictoryStatement, nullptr);
    EXPECT_EQ(typeid(*gDefaultVictoryStatement), typeid(DefaultVictoryStatement));
    EXPECT_EQ(gIntVariables.m_count, 0);
    EXPECT_EQ(gIntVariables.m_capacity, 16);
    EXPECT_EQ(gNameListVariables.m_capacity, 16);
    // The registry of named objects is not empty after set-up: it holds one entry before any
    // script has named an object.
    EXPECT_EQ(CountNamedObjectRefs(), 1);

    struct Case {
        int32_t commandLineLevel, multiplayer, imperium, rebels;
        int32_t useDefaultVictory;
    };
    // The default victory test is used when the level was not started from the command line and
    // the game is multiplayer or has the Imperium or the Rebels in play. The command line wins
    // over the rest: {1, 0, 1, 1} gives 0 although both sides are present.
    const Case cases[] = {
        {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1},
        {1, 0, 1, 1, 0}, {1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The four inputs must be set before InitMissionScripts, which works out the switch from
        // them at that moment.
        gExitAfterMission = c.commandLineLevel;
        gIsMultiplayer = c.multiplayer;
        gImperiumInPlay = c.imperium;
        gRebelsInPlay = c.rebels;
        InitMissionScripts();
        EXPECT_EQ(gUseDefaultVictory, c.useDefaultVictory)
            << c.commandLineLevel << c.multiplayer << c.imperium << c.rebels;
    }
}

TEST_F(ScriptRunTest, TheRunListIsTheTopLevelStatementsThenTheDefaultVictoryTest)
{
    // A level without a script runs the default victory test alone.
    BuildScriptRunList();
    ASSERT_EQ(gScriptRunCount, 1);
    EXPECT_EQ(gScriptRunList[0], gDefaultVictoryStatement);

    ASSERT_EQ(Compile(kit::ScriptWriter()
                          .VInt("i", 0)
                          .Statement("FOR i EQUAL 1 TO 3 DO (")
                          .Statement("PRINT_ERROR {x}")
                          .Statement(")")
                          .Statement("PRINT_ERROR {y}")
                          .Text()),
              1)
        << Fault();
    // The list made above holds the default victory test alone. Building it again puts the two new
    // top-level statements before it; the PRINT_ERROR inside the FOR gets no entry, as its FOR
    // runs it.
    BuildScriptRunList();
    ASSERT_EQ(gScriptRunCount, 3);
    EXPECT_EQ(gScriptRunList[0], gScriptRoot);
    EXPECT_EQ(gScriptRunList[1], gScriptRoot->m_pNext);
    EXPECT_EQ(gScriptRunList[2], gDefaultVictoryStatement);
    RunMissionScripts();
    // The FOR ran through the run list: passes at 1, 2 and 3 leave the variable at 4.
    EXPECT_EQ(gIntVariables.At(0)->m_value, 4);

    FreeMissionScripts();
    EXPECT_EQ(gScriptRoot, nullptr);
    EXPECT_EQ(gScriptRunList, nullptr);
    EXPECT_EQ(gScriptRunCount, 0);
    EXPECT_EQ(gDefaultVictoryStatement, nullptr);
    EXPECT_EQ(gNamedObjectRefs, nullptr);
    EXPECT_EQ(gIntVariables.m_capacity, 0);
    RunMissionScripts();   // nothing left to run
    // Freeing also took away the default victory statement and the variable tables. Set-up is done
    // again so that the test ends in the state a mission starts with.
    InitMissionScripts();
}

TEST_F(ScriptRunTest, OnlyTheHostRunsTheScriptsAndNotOnceItHasSaidItLeaves)
{
    std::vector<int32_t> runs;
    // The statement keeps the address of this local vector, so no script may run once the test
    // body has returned.
    RecordScriptRuns(&runs);
    struct Case {
        int32_t multiplayer, host, quitting;
        size_t runs;
    };
    // Outside multiplayer the scripts run whatever the host and quitting flags say. In multiplayer
    // both count: {1, 0, 0} is a client and {1, 1, 1} a host that is leaving, and neither runs
    // them.
    const Case cases[] = {
        {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the size is the number of runs this case made.
        runs.clear();
        gIsMultiplayer = c.multiplayer;
        gIsHost = c.host;
        gLocalHostQuitting = c.quitting;
        RunMissionScripts();
        EXPECT_EQ(runs.size(), c.runs) << c.multiplayer << c.host << c.quitting;
    }
}

// ---- the saved script state and block ----

std::vector<uint8_t> FileBytes(FILE* f)
{
    fflush(f);
    // The position is taken as the length, so the file must stand at the end of what was written
    // when it is passed in. A failed ftell gives -1, which becomes an empty result, as does a
    // short read below. The file stays open for the caller to close.
    long n = ftell(f);
    std::vector<uint8_t> bytes(size_t(n > 0 ? n : 0));
    rewind(f);
    if (!bytes.empty() && fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        bytes.clear();
    return bytes;
}

// Gives an open file standing at its start, ready to be read; the caller closes it. Empty input
// gives an empty file, which the test of cut blocks uses for its first cut.
FILE* FileOf(const std::vector<uint8_t>& bytes)
{
    FILE* f = tmpfile();
    if (f && !bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    if (f)
        rewind(f);
    return f;
}

uint32_t WordAt(const std::vector<uint8_t>& b, size_t word)
{
    size_t i = word * 4;
    // Puts the word together from its lowest byte up, whatever the byte order of the machine: 07
    // 00 00 00 is 7. The casts come before the shifts because a byte would otherwise widen to a
    // signed int, and one of 0x80 or more shifted by 24 would reach the sign bit. The caller must
    // stay inside the block.
    return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
}

TEST_F(ScriptRunTest, TheStateIs110RawWordsAndComesBackWhole)
{
    gUseDefaultVictory = 7;
    *ImperiumScriptInt(0) = 11;
    *ImperiumScriptForce(3) = 2.5f;
    *ImperiumScriptInt(6) = 66;
    gImperiumInPlay = 1;
    gSpareLevelValue = 1234;
    *ImperiumScriptInt(23) = 230;
    *ImperiumScriptInt(28) = 280;
    *ImperiumScriptInt(27) = 270;
    gBomberBuildingDist = 380;
    gScriptTechLevelCaps[53] = 4;
    gScriptMissionReward = 900;
    gSwitchToCampaign = 2;
    gSwitchToMission = 5;

    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(SaveScriptState(f), 1);
    std::vector<uint8_t> bytes = FileBytes(f);
    fclose(f);
    // 110 words of 4 bytes. The block test relies on the same 440 as the offset of the first byte
    // after the state.
    ASSERT_EQ(bytes.size(), 440u);
    float force = 2.5f;
    uint32_t forceBits;
    // Copies the bits of the float, since the state stores them raw; converting the number would
    // give 2 instead.
    memcpy(&forceBits, &force, 4);
    // Pairs of word index and value that pin the layout. Imperium values 0, 3 and 6 stand at their
    // index plus one, but 23, 28 and 27 stand at words 37, 41 and 44, so a position cannot be
    // worked out from the index alone. Moving a field would make existing saved games read
    // wrongly.
    const std::pair<size_t, uint32_t> words[] = {
        {0, 7},    {1, 11},   {4, forceBits}, {7, 66},  {20, 1},   {36, 1234}, {37, 230},
        {41, 280}, {44, 270}, {52, 380},      {106, 4}, {107, 900}, {108, 2},  {109, 5},
    };
    for (auto [word, value] : words)
        EXPECT_EQ(WordAt(bytes, word), value) << "word " << word;

    // Changed, then read back.
    SetLevelDefaults();
    gUseDefaultVictory = 0;
    gScriptMissionReward = 0;
    gSwitchToCampaign = gSwitchToMission = -22;
    gScriptTechLevelCaps[53] = -22;
    f = FileOf(bytes);
    ASSERT_EQ(LoadScriptState(f), 1);
    fclose(f);
    EXPECT_EQ(gUseDefaultVictory, 7);
    EXPECT_EQ(*ImperiumScriptInt(0), 11);
    EXPECT_EQ(*ImperiumScriptForce(3), 2.5f);
    EXPECT_EQ(gSpareLevelValue, 1234);
    EXPECT_EQ(*ImperiumScriptInt(27), 270);
    EXPECT_EQ(gBomberBuildingDist, 380);
    EXPECT_EQ(gScriptTechLevelCaps[53], 4);
    EXPECT_EQ(gSwitchToMission, 5);

    // Short, or a force that is no number: refused, and nothing changes.
    gUseDefaultVictory = 3;
    std::vector<uint8_t> shortBlock(bytes.begin(), bytes.end() - 1);
    f = FileOf(shortBlock);
    EXPECT_EQ(LoadScriptState(f), 0);
    fclose(f);
    std::vector<uint8_t> notANumber = bytes;
    // Word 4 is the force, in bytes 16 to 19. Setting the top two bytes to 7F C0 turns 2.5, which
    // is 0x40200000, into 0x7FC00000: all exponent bits set and a fraction that is not zero, which
    // is a NaN.
    notANumber[4 * 4 + 3] = 0x7F;
    notANumber[4 * 4 + 2] = 0xC0;
    f = FileOf(notANumber);
    EXPECT_EQ(LoadScriptState(f), 0);
    fclose(f);
    EXPECT_EQ(gUseDefaultVictory, 3);
}

// How a script differs from the saved one.
struct Variant {
    // The defaults describe the script that is saved. A test changes one member at a time, so a
    // refusal can be traced to that single difference.
    const char* doneName = "done";
    std::vector<int> rewards = {100, 250, 500};
    const char* secondRaider = "RAIDER2";
    bool extraVariable = false;
    bool extraName = false;
};

// A script of every saved kind over named objects, compiled afresh as a restore does.
class ScriptBlockTest : public ScriptRunTest {
protected:
    void SetUp() override
    {
        ScriptRunTest::SetUp();
        m_tank.m_guid = 0x41;
        m_tank.m_hitPoints = 100;
        // The tank is put in a player's object list so that a load can find it by its GUID.
        gPlayers[1]->AddObject(&m_tank);
    }
    void TearDown() override
    {
        // The tank is a member of the fixture and not a heap object. It must leave the player's
        // list before the base clean-up and before the fixture is destroyed, or the list would
        // keep a pointer to a dead object.
        m_tank.UnlinkFromOwnerList();
        ScriptRunTest::TearDown();
    }
    // The script, or one that differs from it by what the variant says.
    static std::string Script(const Variant& v = Variant())
    {
        kit::ScriptWriter s;
        // The order of declaration matters to the tests, which reach the variables by index: wave
        // is integer 0, the done variable is integer 1, and rewards is the first integer list.
        s.VInt("wave", 1)
            .VInt(v.doneName, 0)
            .VLoc("home", kit::ScriptLoc::Cells(10, 20, 1))
            .VIntList("rewards", v.rewards)
            .VLocList("sites", {kit::ScriptLoc::Cells(1, 2), kit::ScriptLoc::Cells(3, 4)})
            .VNameList("raiders", {"RAIDER1", v.secondRaider});
        // Declared after the others, so wave keeps index 0 and the checks on it hold for this
        // variant too.
        if (v.extraVariable)
            s.VInt("extra", 0);
        s.Statement("IF ( AND ( IS_ALIVE Tank IS_ALIVE raiders [ wave ] ) ) THEN (")
            .Statement("PRINT_ERROR {x}")
            .Statement(")");
        if (v.extraName)
            s.Statement("IF ( IS_ALIVE Other ) THEN (").Statement("PRINT_ERROR {x}").Statement(")");
        return s.Text();
    }
    // Set-up over again: the registry, the map's name for the tank, the script.
    void Recompile(const std::string& text)
    {
        FreeMissionScripts();
        InitMissionScripts();
        // Must come after set-up, which makes the registry anew, and before the compile, so that
        // the script's "Tank" meets an entry that already has its object. Names of objects are
        // matched without regard to case.
        FindOrAddNamedObjectRef("tank", &m_tank);
        ASSERT_EQ(Compile(text), 1) << Fault();
    }
    std::vector<uint8_t> Saved()
    {
        FILE* f = tmpfile();
        SaveStream stream(f);
        SaveScriptBlock(stream);
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_FALSE(stream.Failed());
        std::vector<uint8_t> bytes = FileBytes(f);
        fclose(f);
        return bytes;
    }
    static int Load(const std::vector<uint8_t>& bytes)
    {
        FILE* f = FileOf(bytes);
        SaveStream stream(f);
        int r = LoadScriptBlock(stream);
        fclose(f);
        return r;
    }

    WorldObject m_tank;
};

TEST_F(ScriptBlockTest, VariablesNamesAndTheDefaultVictorySwitchComeBack)
{
    Recompile(Script());
    // The state of play at the save.
    gUseDefaultVictory = 0;   // SET_USE_DEFAULT_VICTORY 0
    gIntVariables.At(0)->m_value = 4;
    gLocVariables.At(0)->m_point = Vec3{1.5f, 2.5f, 3.5f};
    gIntListVariables.At(0)->m_pValues[2] = -9;
    gLocListVariables.At(0)->m_pPoints[1] = Vec3{7, 8, 9};
    NamedObjectRef* raider = FindNamedObjectRef("RAIDER2");
    raider->guid = 0x1C8;   // destroyed long ago: no object carries it now
    raider->flags = kNamedObjectLeftByTeleport;
    std::vector<uint8_t> bytes = Saved();

    // The block's layout: the state, then the tables and the registry with its head.
    SaveStream peek(FileOf(bytes));
    // Skips the 440 bytes of script state to reach the tables. The integer count comes first there
    // and is 2, for wave and done; ReadInt also takes the tag that stands before the value.
    fseek(peek.m_file, 440, SEEK_SET);
    int32_t count = -1;
    peek.ReadInt(&count);
    EXPECT_EQ(count, 2);
    fclose(peek.m_file);

    gUseDefaultVictory = 1;
    Recompile(Script());
    // The saved record has GUID 0x41, which no object carries now. The load must still succeed and
    // keep the GUID, with a null object.
    m_tank.SetGuid(0x81);   // what the saved game's own objects brought back
    ASSERT_EQ(Load(bytes), 1);
    EXPECT_EQ(gUseDefaultVictory, 0);
    EXPECT_EQ(gIntVariables.At(0)->m_value, 4);
    EXPECT_EQ(gIntVariables.At(1)->m_value, 0);
    EXPECT_EQ(gLocVariables.At(0)->m_point.y, 2.5f);
    EXPECT_EQ(gIntListVariables.At(0)->m_pValues[2], -9);
    EXPECT_EQ(gLocListVariables.At(0)->m_pPoints[1].z, 9.0f);
    // Looked up again because Recompile freed the registry the earlier pointer led into.
    raider = FindNamedObjectRef("RAIDER2");
    EXPECT_EQ(raider->guid, 0x1C8u);
    EXPECT_EQ(raider->object, nullptr);
    EXPECT_EQ(raider->flags, kNamedObjectLeftByTeleport);
    // The tank was saved under its GUID then; it is found again by it.
    NamedObjectRef* tank = FindNamedObjectRef("TANK");
    EXPECT_EQ(tank->guid, 0x41u);
    EXPECT_EQ(tank->object, nullptr);
    m_tank.SetGuid(0x41);
    // The same block is loaded a second time, now that an object carries 0x41. The load fills the
    // records in place, so the tank pointer taken before it still holds and shows the object
    // bound.
    ASSERT_EQ(Load(bytes), 1);
    EXPECT_EQ(tank->object, &m_tank);
    EXPECT_EQ(tank->IsValid(), 1);
    EXPECT_EQ(FindNamedObjectRef("HTANK5")->object, nullptr);   // GUID 0: no object
}

TEST_F(ScriptBlockTest, ABlockThatDoesNotFitTheScriptIsRefusedAndChangesNothing)
{
    Recompile(Script());
    gIntVariables.At(0)->m_value = 4;
    std::vector<uint8_t> bytes = Saved();

    struct Case {
        const char* what;
        Variant script;
    };
    Case cases[5];
    cases[0].what = "a variable more";
    cases[0].script.extraVariable = true;
    cases[1].what = "a list one element longer";
    cases[1].script.rewards.push_back(1);
    cases[2].what = "a variable renamed";
    // Differs in case alone and must be refused: the names of variables are compared exactly,
    // unlike the names of objects further down.
    cases[2].script.doneName = "Done";
    cases[3].what = "a named object more";
    cases[3].script.extraName = true;
    cases[4].what = "a named object renamed";
    cases[4].script.secondRaider = "RAIDER3";
    for (const Case& c : cases) {
        Recompile(Script(c.script));
        // Set after Recompile, because set-up writes this switch itself. The saved value stands at
        // the front of the block, before the tables that do not fit, so a 9 that survives shows
        // that nothing is stored until the whole block has been checked.
        gUseDefaultVictory = 9;
        EXPECT_EQ(Load(bytes), 0) << c.what;
        EXPECT_EQ(gUseDefaultVictory, 9) << c.what;
        // Recompile gave wave its declared 1 and the block holds 4, so 1 means that the variables
        // were not touched.
        EXPECT_EQ(gIntVariables.At(0)->m_value, 1) << c.what;
    }

    // The same names in another case are the same names of objects.
    Variant otherCase;
    otherCase.secondRaider = "raider2";
    Recompile(Script(otherCase));
    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(gIntVariables.At(0)->m_value, 4);

    // Cut anywhere, or with a tag or a flag damaged: refused, nothing changed.
    Recompile(Script());
    // Tries every length from 0 to one byte short of the whole, so each cut lacks something. The
    // script need not be compiled again between cuts, since a refused load leaves it as it was.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        ASSERT_EQ(Load(cut), 0) << n;
        ASSERT_EQ(gIntVariables.At(0)->m_value, 1) << n;
    }
    std::vector<uint8_t> badTag = bytes;
    // Byte 440 is the first after the script state. Turning its lowest bit over spoils the tag
    // while the count behind it stays good, so the refusal comes from the tag.
    badTag[440] ^= 0x01;   // the integer count's tag
    EXPECT_EQ(Load(badTag), 0);
    std::vector<uint8_t> badFlag = bytes;
    badFlag.back() = 0x02;   // the last record's flags
    EXPECT_EQ(Load(badFlag), 0);
    EXPECT_EQ(gIntVariables.At(0)->m_value, 1);
    // The undamaged block still loads into the same script, so the refusals above came from the
    // damage and left the script fit to be restored.
    EXPECT_EQ(Load(bytes), 1);
}

}  // namespace
