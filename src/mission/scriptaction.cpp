// The statements of the mission scripts: the control statements, how each runs, and the
// statement dispatcher with its table of parsers.
#include "mission/scriptaction.h"

#include "mission/scriptactions.h"
#include "mission/scriptcond.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "mission/scriptvars.h"
#include "platform/debuglog.h"

#include <iterator>
#include <memory>

// Turns the control statements of a mission script (IF, FOR, SWITCH, EVALUATE) into a tree of
// objects and runs that tree. ParseStatement looks up the current token and calls the matching
// parser, which reads the header and its nested lists and returns one statement. At run time
// Execute works down the tree through RunScriptStatements, and the number it returns matters to an
// enclosing EVALUATE, which stores it as 0 or 1. Each statement owns its variable, condition and
// lists, so deleting the top one frees the whole tree. While parsing, temporary owners hold the
// pieces and give them up only once the statement exists.
ScriptAction::ScriptAction() : m_line(gScriptLineNumber - 1) {}

// Runs the list in order and drops each result. Null entries are skipped, and a count of 0 makes
// the call do nothing, so an absent ELSE or DEFAULT needs no test by the caller.
void RunScriptStatements(ScriptAction* const* statements, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (statements[i])
            statements[i]->Execute();
}

// Frees the statements first, each destructor freeing its own nested lists in turn, then the array
// that held them. The array must come from the pool and the statements from new.
void FreeScriptStatementArray(ScriptAction** statements, int32_t count)
{
    if (!statements)
        return;
    for (int32_t i = 0; i < count; ++i)
        delete statements[i];
    PoolFree(statements);
}

namespace {

// A statement list parsed, owned until it is handed to its statement.
struct StatementList {
    // Copying is forbidden because two copies would free the same statements. Parse overwrites the
    // items without freeing them, so a list is parsed once.
    StatementList() = default;
    StatementList(const StatementList&) = delete;
    StatementList& operator=(const StatementList&) = delete;
    ~StatementList() { FreeScriptStatementArray(items, count); }
    void Parse() { items = ParseParenActions(&count); }
    // Clears the list as it hands the array over, so the destructor that follows finds nothing to
    // free. The count is lost here too and has to be read before the call.
    ScriptAction** Release()
    {
        ScriptAction** out = items;
        items = nullptr;
        count = 0;
        return out;
    }
    ScriptAction** items = nullptr;
    int32_t count = 0;
};

// The integer variable (or list element) of FOR, SWITCH and EVALUATE; null after an error
// of the line.
ScriptLValue* ReadLoopVariable(const char* keyword)
{
    // Taken before the variable is parsed, so that it tells nothing of errors the parse itself
    // adds.
    int32_t errors = ScriptErrorCount();
    ScriptLValue* variable = ParseIntLValue();
    if (!variable)
        FailScriptOperand(errors, "%s needs an integer variable, found \"%s\"", keyword, gScriptToken);
    return variable;
}

// Where a statement's variable is missing: the first integer variable declared (none when
// there is none).
ScriptLValue* FirstIntVariable() { return new IntVariableValue(0, gIntVariables.At(0)); }

// The current token is the word: it is consumed. Otherwise a line error.
bool Expect(const char* keyword, const char* word)
{
    if (ScriptTokenIs(word)) {
        NextScriptToken();
        return true;
    }
    ScriptLineError("%s: \"%s\" expected, found \"%s\"", keyword, word, gScriptToken);
    return false;
}

// A signed number of a FOR header; false (a line error) when the token begins none.
bool ReadForBound(const char* what, int32_t* out)
{
    // On failure the caller's value is left untouched, which is how a FOR keeps its preset bounds.
    if (!BeginsScriptNumber(gScriptToken)) {
        ScriptLineError("FOR: a number expected for %s, found \"%s\"", what, gScriptToken);
        return false;
    }
    *out = ScriptInteger(gScriptToken);
    NextScriptToken();
    return true;
}

// Works for a chain whose statements were moved into a SwitchStatement as well as for one that
// still has them: moved lists are null, so only the nodes go.
void FreeCases(SwitchCase* c)
{
    while (c) {
        SwitchCase* next = c->next;
        FreeScriptStatementArray(c->statements, c->count);
        delete c;
        c = next;
    }
}

using StatementParser = ScriptAction* (*)();

// In the order of gStatementKeywords.
const StatementParser kStatementParsers[] = {
    ParseIfStatement,        ParseForStatement,        ParseSwitchStatement,    ParseEvaluateStatement,
    ParseCreateUnit,         ParseCreateFallingPu,     ParseCreateFixedPu,      ParseDestroyUnit,
    ParseRemoveUnit,         ParseGetLocation,         ParseRefreshWeapons,     ParsePlayMessage,
    ParseShowBillboard,      ParsePlaySound,           ParseChangeVbl,          ParseChangeLocVbl,
    ParseSetMovementPath,    ParseAddOrderMove,        ParseSetTeleporter,      ParseSetTportOwner,
    ParseSetGate,            ParseImpGrabCitadel,      ParseSetNavPoint,        ParseUpdateNp,
    ParseSetUseDefaultVictory, ParseCountObjects,      ParseCountLocalObjects,  ParseCurrentWeapon,
    ParseGotoOverhead,       ParseGotoCitadel,         ParseGotoPtri,           ParseParTime,
    ParseFreeUnits,          ParseEndMission,          ParseDebriefPrimary,     ParseDebriefSecondary,
    ParseDebriefBonus,       ParseDebriefSummary,      ParseKillerSat,          ParseNukeIt,
    ParseSetCampaignMaxTl,   ParseGetBldgLocation,     ParseGetBldgType,        ParseHudDisplay,
    ParsePrintError,         ParseAddToMissionReward,  ParseSwitchToCampaign,
};
// Checks the number of parsers only. Two entries swapped would still compile and give each keyword
// the other's parser, so a new keyword goes at the same position in both tables.
static_assert(std::size(kStatementParsers) == kStatementKeywords);

}  // namespace

IfStatement::~IfStatement()
{
    delete m_pCondition;
    FreeScriptStatementArray(m_pThen, m_thenCount);
    FreeScriptStatementArray(m_pElse, m_elseCount);
}

// Returns 1 when the THEN list ran and 0 when the ELSE list was chosen, even an empty one. An
// EVALUATE around the IF therefore stores the outcome of the condition.
int32_t IfStatement::Execute()
{
    if (m_pCondition->Evaluate()) {
        RunScriptStatements(m_pThen, m_thenCount);
        return 1;
    }
    RunScriptStatements(m_pElse, m_elseCount);
    return 0;
}

ForStatement::~ForStatement()
{
    delete m_pVariable;
    FreeScriptStatementArray(m_pBody, m_bodyCount);
}

// The variable is set to the first value even when no pass follows. With 1 TO 3 the body runs for
// 1, 2 and 3 and the variable ends at 4. The step is added to whatever the body left in the
// variable, so a script can skip values or leave early by changing it.
int32_t ForStatement::Execute()
{
    int32_t* variable = m_pVariable->GetAddress();
    if (!variable)
        return 0;
    *variable = m_first;
    if (m_first > m_last)
        return 0;
    for (int32_t passes = 1;; ++passes) {
        RunScriptStatements(m_pBody, m_bodyCount);
        // The test in 64 bits, so that a last of 2147483647 still ends the loop.
        int64_t next = int64_t(*variable) + 1;
        *variable = int32_t(uint32_t(*variable) + 1u);
        if (next > m_last)
            return 0;
        // Tested after the normal end of the loop, so a loop that finishes on exactly the last
        // permitted pass is not logged as stopped.
        if (passes == kMaxForPasses) {
            DebugLog("Script line %d: FOR stopped after %d passes; its body keeps the loop from ending\n", m_line,
                     kMaxForPasses);
            return 0;
        }
    }
}

SwitchStatement::SwitchStatement(ScriptLValue* variable, SwitchCase* cases, ScriptAction** defaultList,
                                 int32_t defaultCount)
    : m_pVariable(variable), m_pDefault(defaultList), m_defaultCount(defaultCount)
{
    int32_t n = 0;
    for (const SwitchCase* c = cases; c; c = c->next)
        ++n;
    if (n == 0)
        return;
    m_pCaseValues = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t) * size_t(n)));
    m_pCaseBodies = static_cast<ScriptAction***>(PoolAlloc(sizeof(ScriptAction**) * size_t(n)));
    m_pCaseSizes = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t) * size_t(n)));
    if (!m_pCaseValues || !m_pCaseBodies || !m_pCaseSizes) {
        // Without the arrays the cases cannot be kept: the chain keeps its statements and
        // the caller frees them with it.
        PoolFree(m_pCaseValues);
        PoolFree(m_pCaseBodies);
        PoolFree(m_pCaseSizes);
        m_pCaseValues = nullptr;
        m_pCaseBodies = nullptr;
        m_pCaseSizes = nullptr;
        return;
    }
    // Set only after all three arrays exist, since Execute and the destructor use it as the bound
    // for each of them.
    m_caseCount = n;
    int32_t i = 0;
    for (SwitchCase* c = cases; c; c = c->next, ++i) {
        m_pCaseValues[i] = c->value;
        m_pCaseBodies[i] = c->statements;
        m_pCaseSizes[i] = c->count;
        // The statements now belong to the switch. Clearing the node keeps FreeCases from deleting
        // them a second time.
        c->statements = nullptr;
        c->count = 0;
    }
}

SwitchStatement::~SwitchStatement()
{
    delete m_pVariable;
    for (int32_t i = 0; i < m_caseCount; ++i)
        FreeScriptStatementArray(m_pCaseBodies[i], m_pCaseSizes[i]);
    PoolFree(m_pCaseValues);
    PoolFree(m_pCaseBodies);
    PoolFree(m_pCaseSizes);
    FreeScriptStatementArray(m_pDefault, m_defaultCount);
}

// The first matching case wins, so of two cases with the same value the later one never runs, and
// there is no fall-through. The result is 1 for a case and 0 for the default list or a variable
// without a value.
int32_t SwitchStatement::Execute()
{
    int32_t value = 0;
    if (!m_pVariable->GetValue(&value))
        return 0;
    for (int32_t i = 0; i < m_caseCount; ++i)
        if (m_pCaseValues[i] == value) {
            RunScriptStatements(m_pCaseBodies[i], m_pCaseSizes[i]);
            return 1;
        }
    RunScriptStatements(m_pDefault, m_defaultCount);
    return 0;
}

EvaluateStatement::~EvaluateStatement()
{
    delete m_pVariable;
    delete m_pStatement;
}

// Any nonzero result is stored as 1. An EVALUATE around a FOR stores 0, because a FOR returns 0 on
// every path. Without an address the inner statement is not run at all.
int32_t EvaluateStatement::Execute()
{
    int32_t* variable = m_pVariable->GetAddress();
    if (!variable)
        return 1;
    *variable = m_pStatement->Execute() != 0 ? 1 : 0;
    return 1;
}

ScriptAction* ParseIfStatement()
{
    NextScriptToken();
    ScriptCondition* condition = nullptr;
    // After the first fault of the header nothing more of it is looked for: the lists are
    // still read, so that later errors of the file are found too.
    if (Expect("IF", "(")) {
        int32_t errors = ScriptErrorCount();
        condition = ParseCondition();
        // The closing bracket is looked for only if the condition added no error, so one fault is
        // not reported twice.
        if (ScriptErrorCount() == errors && Expect("IF", ")"))
            Expect("IF", "THEN");
    }
    // A header without a condition gets an ErrorCondition, because Execute calls the condition
    // without a null test.
    std::unique_ptr<ScriptCondition> owned(condition ? condition : new ErrorCondition);
    StatementList thenList, elseList;
    thenList.Parse();
    if (ScriptTokenIs("ELSE")) {
        NextScriptToken();
        elseList.Parse();
    }
    if (!owned)
        return nullptr;
    // The constructor gets plain pointers while the local owners still hold them. The releases
    // below must follow directly, with no return between, or both sides would free the same
    // objects.
    auto* statement = new IfStatement(owned.get(), thenList.items, thenList.count, elseList.items, elseList.count);
    if (!statement)
        return nullptr;
    owned.release();
    thenList.Release();
    elseList.Release();
    return statement;
}

ScriptAction* ParseForStatement()
{
    NextScriptToken();
    std::unique_ptr<ScriptLValue> variable(ReadLoopVariable("FOR"));
    // Bounds in force when the header breaks off. If TO is missing after a first value of 5, the
    // loop is 5 to 1 and makes no pass.
    int32_t first = 0, last = 1;
    // The header up to its first fault; the values not read stay 0 and 1.
    if (variable)
        (void)(Expect("FOR", "EQUAL") && ReadForBound("the first value", &first) && Expect("FOR", "TO") &&
               ReadForBound("the last value", &last) && Expect("FOR", "DO"));
    else
        variable.reset(FirstIntVariable());
    StatementList body;
    body.Parse();
    if (!variable)
        return nullptr;
    auto* statement = new ForStatement(variable.get(), first, last, body.items, body.count);
    if (!statement)
        return nullptr;
    variable.release();
    body.Release();
    return statement;
}

ScriptAction* ParseSwitchStatement()
{
    NextScriptToken();
    std::unique_ptr<ScriptLValue> variable(ReadLoopVariable("SWITCH"));
    if (!variable)
        variable.reset(FirstIntVariable());
    else
        Expect("SWITCH", "(");

    SwitchCase* cases = nullptr;
    // Points at the link to fill next, so cases are appended in file order, which decides between
    // equal values.
    SwitchCase** tail = &cases;
    while (ScriptTokenIs("CASE")) {
        NextScriptToken();
        int32_t value = 0;
        // A value without a leading digit is an error and the case keeps 0, but its list is still
        // parsed.
        if (IsScriptDigit(gScriptToken[0])) {
            value = ScriptInteger(gScriptToken);
            NextScriptToken();
            Expect("SWITCH", ":");
        } else {
            ScriptLineError("SWITCH: a case value (digits, no sign) expected, found \"%s\"", gScriptToken);
        }
        StatementList list;
        list.Parse();
        auto* c = new SwitchCase;
        if (!c)
            continue;
        c->value = value;
        c->count = list.count;
        c->statements = list.Release();
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
    }
    // An error of the line, but what follows is read on: a DEFAULT may still stand there.
    if (!cases)
        NoteScriptError("SWITCH: no CASE, found \"%s\"", gScriptToken);

    StatementList defaultList;
    if (ScriptTokenIs("DEFAULT")) {
        NextScriptToken();
        Expect("SWITCH", ":");
        defaultList.Parse();
    }
    Expect("SWITCH", ")");

    ScriptAction* statement = nullptr;
    if (variable) {
        auto* s = new SwitchStatement(variable.get(), cases, defaultList.items, defaultList.count);
        if (s) {
            variable.release();
            defaultList.Release();
            statement = s;
        }
    }
    // Runs on every path: after a successful build it frees the emptied nodes, otherwise the
    // statements in them as well.
    FreeCases(cases);
    return statement;
}

ScriptAction* ParseEvaluateStatement()
{
    NextScriptToken();
    std::unique_ptr<ScriptLValue> variable(ReadLoopVariable("EVALUATE"));
    if (!variable)
        return new EmptyStatement;
    if (!Expect("EVALUATE", "("))
        return new EmptyStatement;
    // Checked here so that the error names EVALUATE instead of coming from ParseStatement.
    if (!IsStatementKeyword(gScriptToken)) {
        ScriptLineError("EVALUATE: a statement expected, found \"%s\"", gScriptToken);
        return new EmptyStatement;
    }
    std::unique_ptr<ScriptAction> inner(ParseStatement());
    if (!inner)
        return nullptr;
    // Without the closing bracket the inner statement already parsed is freed with its owner, and
    // an EmptyStatement takes its place.
    if (!Expect("EVALUATE", ")"))
        return new EmptyStatement;
    auto* statement = new EvaluateStatement(variable.get(), inner.get());
    if (!statement)
        return nullptr;
    variable.release();
    inner.release();
    return statement;
}

// The keyword is still the current token when the parser is called; the control parsers step past
// it themselves. An unknown word gives an EmptyStatement, not null.
ScriptAction* ParseStatement()
{
    int keyword = FindStatementKeyword(gScriptToken);
    if (keyword < 0) {
        ScriptLineError("\"%s\" is no statement", gScriptToken);
        return new EmptyStatement;
    }
    return kStatementParsers[keyword]();
}
