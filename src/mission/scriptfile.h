// The mission-script compiler: the file "grids\<SCRIPT_FILE>" read once at mission set-up
// into the variable tables and the top-level statements.
//
//   START_SCRIPT_FILE
//   VDECL VINT name value            (value: digits, "-" first allowed)
//   VDECL VLOC name location         (LOC ( a , b , c ) or VEC ( a , b , c ))
//   VDECL VINTLIST name ( n , n ... )    (items without a sign)
//   VDECL VLOCLIST name ( location , location ... )
//   VDECL VNAMELIST name ( name , name ... )
//   statements
//   END_SCRIPT_FILE                  (nothing after it is read)
//
// A name has 1 to 31 characters, a letter first. Any error of a line is noted, the rest of
// the line skipped and compilation goes on, so that later errors are found too; a script
// with an error does not compile.
#pragma once
#include <cstddef>

class ScriptAction;

// The first top-level statement, the others chained behind it; null without any.
extern ScriptAction* gScriptRoot;

// Compiles the level's script: 1 when it compiled (at once when the level has none), 0
// when it did not (FormatScriptFault says why). Before the file is read the eight Wraiths
// are entered as the named objects HTANK0 to HTANK7.
int ParseScriptFile();
// The statements that follow while the current token is a statement keyword, chained
// through their next links; null when there is none.
ScriptAction* ParseStatementList();
// Deletes the top-level statements (mission script teardown).
void FreeScriptStatements();
// "Bad script file grids\<name>: line <n>: <fault>", with how many errors followed.
void FormatScriptFault(char* out, size_t size);
