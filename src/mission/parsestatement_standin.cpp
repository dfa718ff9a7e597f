// STAND-IN for the statement dispatcher, until the statements are built: a statement keyword
// is an error of the line ("statements are not built yet"), and an empty statement stands
// in its place, so a script that holds statements does not compile.
#include "mission/scriptaction.h"
#include "mission/scriptread.h"

ScriptAction* ParseStatement()
{
    NoteScriptError("statements are not built yet (\"%s\")", gScriptToken);
    ReadScriptToken(gScriptToken);
    SkipScriptLine();
    return new EmptyStatement;
}
