// Statements of the mission scripts: the base of every statement and action, the empty
// statement that stands where a statement could not be read, and the statement parser that
// turns a statement keyword into one.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

class ScriptAction : public PoolObject {
public:
    // The source line: the reader's line count minus 1 when the statement is made.
    ScriptAction();
    virtual ~ScriptAction() = default;
    ScriptAction(const ScriptAction&) = delete;
    ScriptAction& operator=(const ScriptAction&) = delete;
    // Runs the statement once.
    virtual int32_t Execute() = 0;

    ScriptAction* m_pNext = nullptr;   // the next statement of the list being parsed
    int32_t m_line;
};

class EmptyStatement : public ScriptAction {
public:
    int32_t Execute() override { return 0; }
};

// Called when the current token is a statement keyword; consumes the statement and answers
// it (null only when memory runs out).
ScriptAction* ParseStatement();
