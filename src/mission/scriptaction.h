// Statements of the mission scripts: the base of every statement and action, the empty
// statement that stands where a statement could not be read, the four control statements
// (IF, FOR, SWITCH, EVALUATE) and the statement dispatcher that turns a statement keyword
// into its statement.
//
//   IF ( condition ) THEN ( statements ) [ ELSE ( statements ) ]
//   FOR variable EQUAL first TO last DO ( statements )       (first, last: digits, "-" allowed)
//   SWITCH variable ( CASE n : ( statements ) ... [ DEFAULT : ( statements ) ] )   (n: digits)
//   EVALUATE variable ( statement )
//
// The variable of FOR, SWITCH and EVALUATE is an integer variable or an element of an
// integer list. A statement owns every value, condition and statement it holds; a list of
// statements is an array owned with its elements. At run time no statement reports
// anything: a value that cannot be had makes it do nothing.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

class ScriptCondition;
class ScriptLValue;

class ScriptAction : public PoolObject {
public:
    // The source line: the reader's line count minus 1 when the statement is made.
    ScriptAction();
    virtual ~ScriptAction() = default;
    ScriptAction(const ScriptAction&) = delete;
    ScriptAction& operator=(const ScriptAction&) = delete;
    // Runs the statement once. Lists ignore the result; EVALUATE stores whether it was 0.
    virtual int32_t Execute() = 0;

    ScriptAction* m_pNext = nullptr;   // the next statement of the list being parsed
    int32_t m_line;
};

class EmptyStatement : public ScriptAction {
public:
    int32_t Execute() override { return 0; }
};

// Runs the statements of a list in order (null entries skipped).
void RunScriptStatements(ScriptAction* const* statements, int32_t count);
// Deletes the statements of a list and the list.
void FreeScriptStatementArray(ScriptAction** statements, int32_t count);

// 1 when the condition held (THEN ran), else 0 (ELSE ran when there is one).
class IfStatement : public ScriptAction {
public:
    IfStatement(ScriptCondition* condition, ScriptAction** thenList, int32_t thenCount, ScriptAction** elseList,
                int32_t elseCount)
        : m_pCondition(condition), m_pThen(thenList), m_thenCount(thenCount), m_pElse(elseList), m_elseCount(elseCount)
    {
    }
    ~IfStatement() override;
    int32_t Execute() override;

    ScriptCondition* m_pCondition;
    ScriptAction** m_pThen;
    int32_t m_thenCount;
    ScriptAction** m_pElse;   // null and 0 without ELSE
    int32_t m_elseCount;
};

// The variable runs from first to last, the body once for each value; the variable is read
// back after every pass, so the body may change the loop. After a full loop it holds
// last + 1 (the 32-bit sum: after a last of 2147483647 the loop ends all the same). A body
// that keeps the loop from ending is stopped after kMaxForPasses passes. 0.
constexpr int32_t kMaxForPasses = 1000000;
class ForStatement : public ScriptAction {
public:
    ForStatement(ScriptLValue* variable, int32_t first, int32_t last, ScriptAction** body, int32_t count)
        : m_pVariable(variable), m_first(first), m_last(last), m_pBody(body), m_bodyCount(count)
    {
    }
    ~ForStatement() override;
    int32_t Execute() override;

    ScriptLValue* m_pVariable;
    int32_t m_first;
    int32_t m_last;
    ScriptAction** m_pBody;
    int32_t m_bodyCount;
};

// A case of a SWITCH while it is parsed, chained in file order.
struct SwitchCase : PoolObject {
    int32_t value;
    ScriptAction** statements;
    int32_t count;
    SwitchCase* next;
};

// The first case whose value equals the variable's runs: 1. Without one the default runs
// (when there is one): 0. 0 also when the variable has no value.
class SwitchStatement : public ScriptAction {
public:
    // Takes each case's statements out of the chain; the chain stays the caller's. A chain
    // the arrays cannot be made for leaves the statement without cases (the statements
    // are deleted).
    SwitchStatement(ScriptLValue* variable, SwitchCase* cases, ScriptAction** defaultList, int32_t defaultCount);
    ~SwitchStatement() override;
    int32_t Execute() override;

    ScriptLValue* m_pVariable;
    int32_t m_caseCount = 0;
    int32_t* m_pCaseValues = nullptr;
    ScriptAction*** m_pCaseBodies = nullptr;
    int32_t* m_pCaseSizes = nullptr;
    ScriptAction** m_pDefault;   // null and 0 without DEFAULT
    int32_t m_defaultCount;
};

// Runs its statement and stores 1 in the variable when the result was not 0, else 0. 1.
class EvaluateStatement : public ScriptAction {
public:
    EvaluateStatement(ScriptLValue* variable, ScriptAction* statement) : m_pVariable(variable), m_pStatement(statement)
    {
    }
    ~EvaluateStatement() override;
    int32_t Execute() override;

    ScriptLValue* m_pVariable;
    ScriptAction* m_pStatement;
};

// The statement dispatcher: called when the current token is a statement keyword; consumes
// the statement and answers it (null only when memory runs out). A statement whose line
// had an error is an EmptyStatement (the script then does not compile). The keywords are
// gStatementKeywords (scriptread.h) in the order they are compared.
ScriptAction* ParseStatement();
ScriptAction* ParseIfStatement();
ScriptAction* ParseForStatement();
ScriptAction* ParseSwitchStatement();
ScriptAction* ParseEvaluateStatement();
