// The mission-script reader: the lexical layer under every parser of the script language.
// One script is read at a time through the global reader state: the current line, the read
// position, the line count, the current token (one token of look-ahead: always the next
// unconsumed token of the file) and two flags. Fetching a line applies the section markers
// (START_SECTION_OPTIONAL, _MP_ONLY, _SP_ONLY ... END_SECTION). Also here: the name rule,
// the line-level error recovery, the error record a failed compilation is reported from,
// the shared keyword tables and the parenthesised statement list.
//
// Faults of the file itself (its end where a token is needed, an unknown section marker,
// its end inside a skipped section, a text not closed on its line) are errors of the
// script like any other: the error flag is set and reading goes on. At the end of the file
// the reader gives an empty token, which no parser takes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

class ScriptAction;

constexpr int kScriptLineSize = 2048;    // a line of at most 2047 characters
constexpr int kScriptTokenSize = 2048;
constexpr int kScriptNameSize = 32;      // a name of at most 31 characters
constexpr int kScriptFaultSize = 256;

extern FILE* gScriptFile;
extern char gScriptLine[kScriptLineSize];
extern int32_t gScriptLinePos;
// Physical lines read so far (comments and blank lines too), so the 1-based number of the
// current line.
extern int32_t gScriptLineNumber;
extern char gScriptToken[kScriptTokenSize];
// Set when fetching the current token needed a new line.
extern int32_t gScriptNewLine;
extern int32_t gScriptError;

// The first error of the script: its line and what is wrong, and how many errors followed.
struct ScriptFault {
    int32_t line;
    char text[kScriptFaultSize];
    int32_t more;
};
extern ScriptFault gScriptFault;

// Starts reading a script from the open file: both flags clear, the line empty, position
// and line count 0, no error recorded. The first token is then read with ReadScriptToken.
void BeginScriptReader(FILE* file);
// Reads the next token into out (gScriptToken, kScriptTokenSize bytes). At the end of the
// file the token is empty.
void ReadScriptToken(char* out = gScriptToken);
// The current token is the word; the token after it becomes the current one.
inline bool ScriptTokenIs(const char* word) { return strcmp(gScriptToken, word) == 0; }
inline void NextScriptToken() { ReadScriptToken(gScriptToken); }
// 1 and the current token in out (kScriptNameSize bytes) when it is a name: 1 to 31
// characters, a letter first; else "foo" and 0. Does not advance.
int TakeScriptName(char* out);
int IsScriptName(const char* token);
// Error recovery: unless the current token begins its line, the rest of the line is dropped
// and the current token becomes the first of the next data line.
void SkipScriptLine();

// An error of the script at the current line: the error flag, the diagnostic lines of the
// debug log, and the script's error record. ScriptLineError then skips the rest of the line.
void NoteScriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ScriptLineError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Errors noted since the reader began (those after the end of the file are not counted).
int32_t ScriptErrorCount();
// After a sub-parser failed: an error with the fault when the sub-parser noted none itself
// (some answer null without a word), else just the line skipped.
void FailScriptOperand(int32_t errorsBefore, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Nesting of conditions, values and their operands: each level entered counts, and a level
// past kScriptMaxNesting is a line error (a script cannot nest its expressions without
// bound). Enter answers 1 when the level may be parsed; every Enter is matched by a Leave.
constexpr int kScriptMaxNesting = 64;
int EnterScriptNesting();
void LeaveScriptNesting();

// Numbers as the scripts write them. A token begins a number with a digit, or with a digit
// or "-" where a sign is allowed. An integer is read as decimal, trailing characters ignored
// ("-" alone gives 0), and clamped to the 32-bit range; a real is read as a decimal number
// and must be finite (1 with it, else 0).
inline bool IsScriptDigit(char c) { return c >= '0' && c <= '9'; }
inline bool BeginsScriptNumber(const char* token) { return IsScriptDigit(token[0]) || token[0] == '-'; }
int32_t ScriptInteger(const char* token);
int ScriptReal(const char* token, float* out);

// Keyword tables. Keywords are compared exactly, case-sensitive, with the whole token.
// ParsePowerUpType reads the current token without advancing: -1 "PU_RANDOM", 0 "PU_LIVES"
// ... 9 "PU_LTANKS"; any other is a line error and 0.
int ParsePowerUpType(int32_t* kind);
// Change operators: 0-3 and 5 change and synchronise (ADD_SYNC, SUB_SYNC, MUL_SYNC, DIV_SYNC,
// SET_SYNC), 6-11 change the local value (ADD, SUB, MUL, DIV, MOD, SET, and the _NOSYNC
// forms); any other word is a line error and 0.
int ParseChangeOp(const char* word, int32_t* op);
// Comparisons: EQUAL 0, LESS_THAN 1, GREATER_THAN 2, LESS_THAN_EQUAL 3,
// GREATER_THAN_EQUAL 4, IS_FRIENDLY_TO 5; any other word is a line error and 0.
int ParseCompareOp(const char* word, int32_t* code);

// The 47 statement keywords in the order the statement dispatcher compares them.
constexpr int kStatementKeywords = 47;
extern const char* const gStatementKeywords[kStatementKeywords];
// Index of the word in gStatementKeywords, or -1.
int FindStatementKeyword(const char* word);
int IsStatementKeyword(const char* word);

// "(" statement... ")": an array of count statements (pool memory, the caller owns it and
// its statements). Without a statement the list is a line error and holds one empty
// statement.
ScriptAction** ParseParenActions(int32_t* count);
