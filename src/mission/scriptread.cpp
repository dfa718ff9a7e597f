// The mission-script reader: lines, section markers, tokens, names, error recovery and the
// shared keyword tables.
#include "mission/scriptread.h"

#include "mission/dataline.h"
#include "mission/level.h"
#include "mission/scriptaction.h"
#include "mission/scriptfile.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/textutil.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Reads a mission script as a stream of tokens, with its whole position held in globals, so one
// script can be read at a time. BeginScriptReader must run first. ReadScriptToken then takes
// characters from gScriptLine and, when they run out, fetches the next line, dropping sections
// that do not apply to this game. The parsing helpers look at the current token and report through
// RecordError, which logs each error and keeps the first for display. ScriptLineError also moves
// on to the next line, so that parsing can resume there.
FILE* gScriptFile = nullptr;
char gScriptLine[kScriptLineSize];
// Index of the next unread character of gScriptLine.
int32_t gScriptLinePos = 0;
int32_t gScriptLineNumber = 0;
char gScriptToken[kScriptTokenSize];
// 1 when the last read had to fetch a line, which makes its token the first of that line.
// SkipScriptLine relies on this.
int32_t gScriptNewLine = 0;
int32_t gScriptError = 0;
ScriptFault gScriptFault;

// FindStatementKeyword returns positions in this table, so reordering it changes the codes. It
// also rejects words outside "A" to "U" before searching, so a keyword beginning with a later
// letter would need that test widened.
const char* const gStatementKeywords[kStatementKeywords] = {
    "IF",
    "FOR",
    "SWITCH",
    "EVALUATE",
    "CREATE_UNIT",
    "CREATE_FALLING_PU",
    "CREATE_FIXED_PU",
    "DESTROY_UNIT",
    "REMOVE_UNIT",
    "GET_LOCATION",
    "REFRESH_WEAPONS",
    "PLAY_MESSAGE",
    "SHOW_BILLBOARD",
    "PLAY_SOUND",
    "CHANGE_VBL",
    "CHANGE_LOC_VBL",
    "SET_MOVEMENT_PATH",
    "ADD_ORDER_MOVE",
    "SET_TELEPORTER",
    "SET_TPORT_OWNER",
    "SET_GATE",
    "IMP_GRAB_CITADEL",
    "SET_NAV_POINT",
    "UPDATE_NP",
    "SET_USE_DEFAULT_VICTORY",
    "COUNT_OBJECTS",
    "COUNT_LOCAL_OBJECTS",
    "CURRENT_WEAPON",
    "GOTO_OVERHEAD",
    "GOTO_CITADEL",
    "GOTO_PTRI",
    "PAR_TIME",
    "FREE_UNITS",
    "END_MISSION",
    "DEBRIEF_PRIMARY",
    "DEBRIEF_SECONDARY",
    "DEBRIEF_BONUS",
    "DEBRIEF_SUMMARY",
    "KILLER_SAT",
    "NUKE_IT",
    "SET_CAMPAIGN_MAX_TL",
    "GET_BLDG_LOCATION",
    "GET_BLDG_TYPE",
    "HUD_DISPLAY",
    "PRINT_ERROR",
    "ADD_TO_MISSION_REWARD",
    "SWITCH_TO_CAMPAIGN",
};

namespace {

// The end of the file was met: every further read gives an empty token, and errors after
// it (what the missing rest leaves unparsed) are not counted.
bool sAtEnd = false;
// Counts the errors that matter to parsers comparing before and after. gScriptError is set even
// for errors left out of this count.
int32_t sErrorCount = 0;
int32_t sNesting = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool EndsWord(char c)
{
    return c == '\0' || IsBlank(c) || c == '(' || c == ')' || c == '[' || c == ']' || c == '&' || c == ':' ||
           c == ',' || c == '{' || c == '}';
}

// "%" is a token only where one begins, as it does not end a word: "a % b" gives three tokens,
// "a%b" a single one.
bool IsSingleCharToken(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '&' || c == ':' || c == '%' || c == ',';
}

// Compares from the first character, so an indented section marker is not recognised.
bool BeginsWith(const char* line, const char* prefix) { return strncmp(line, prefix, strlen(prefix)) == 0; }

// The line as the diagnostics show it: without its line feed.
void ShownLine(char* out, size_t size)
{
    CopyString(out, gScriptLine, size);
    out[strcspn(out, "\r\n")] = '\0';
}

void RecordError(int32_t line, const char* format, va_list args)
{
    gScriptError = 1;
    char text[kScriptFaultSize];
    vsnprintf(text, sizeof text, format, args);
    char shown[kScriptLineSize];
    ShownLine(shown, sizeof shown);
    DebugLog("\nError on line number %d\n", line);
    DebugLog("Error in script file on the following line: \"%s\"\n", shown);
    DebugLog("%s\n", text);
    // Past the end an error is still logged, but counted only if it is the first one.
    if (sAtEnd && sErrorCount > 0)
        return;
    // The first error keeps its line and text, and later ones only raise the counter: after three
    // errors, more is 2.
    if (sErrorCount++ == 0) {
        gScriptFault.line = line;
        CopyString(gScriptFault.text, text, sizeof gScriptFault.text);
    } else {
        ++gScriptFault.more;
    }
}

void NoteErrorAt(int32_t line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NoteErrorAt(int32_t line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordError(line, format, args);
    va_end(args);
}

// The end of the file: the line counter has counted the attempt that met it.
void ReachEnd(const char* fault)
{
    // With an empty line the next ReadScriptToken asks for another line at once, which fails again
    // and gives an empty token.
    gScriptLine[0] = '\0';
    gScriptLinePos = 0;
    if (!sAtEnd)
        NoteErrorAt(gScriptLineNumber > 0 ? gScriptLineNumber - 1 : 0, "%s", fault);
    // Set after the report, because RecordError would otherwise leave the end itself uncounted
    // when there were earlier errors.
    sAtEnd = true;
}

bool ReadLine()
{
    if (sAtEnd || !gScriptFile)
        return false;
    return ReadDataLine(gScriptLine, kScriptLineSize, gScriptFile, &gScriptLineNumber) == 1;
}

// A skipped section: lines are dropped until the END_SECTION that closes it, nested
// qualified sections counted. False at the end of the file.
bool SkipSection()
{
    // The line of the marker that opened the section, kept for the message because the counter
    // moves on.
    int32_t from = gScriptLineNumber;
    int depth = 1;
    while (depth > 0) {
        if (!ReadLine()) {
            char fault[96];
            snprintf(fault, sizeof fault, "the file ends inside the section skipped from line %d", from);
            ReachEnd(fault);
            return false;
        }
        // A qualified section inside the skipped one takes the depth from 1 to 2, so its
        // END_SECTION brings it back to 1 and does not end the skipping.
        if (BeginsWith(gScriptLine, "START_SECTION_OPTIONAL") || BeginsWith(gScriptLine, "START_SECTION_MP_ONLY") ||
            BeginsWith(gScriptLine, "START_SECTION_SP_ONLY"))
            ++depth;
        else if (BeginsWith(gScriptLine, "END_SECTION"))
            --depth;
    }
    return true;
}

// The next data line that holds tokens, section markers applied; false at the end of the
// file.
bool FetchLine()
{
    for (;;) {
        if (!ReadLine()) {
            ReachEnd("the file ends before END_SCRIPT_FILE");
            return false;
        }
        // The general prefix also matches the three qualified markers, so they are told apart
        // inside.
        if (BeginsWith(gScriptLine, "START_SECTION")) {
            bool read;
            if (BeginsWith(gScriptLine, "START_SECTION_OPTIONAL")) {
                read = gLevelHasScript != 0;
            } else if (BeginsWith(gScriptLine, "START_SECTION_MP_ONLY")) {
                read = gIsMultiplayer != 0;
            } else if (BeginsWith(gScriptLine, "START_SECTION_SP_ONLY")) {
                read = gIsMultiplayer == 0;
            } else {
                char word[64];
                CopyString(word, gScriptLine, sizeof word);
                word[strcspn(word, " \t\r\n\v\f")] = '\0';
                // ScriptLineError must not be used here: it reads a token, which would call
                // FetchLine again from within itself. The marker alone is dropped, and the lines
                // after it are read as usual.
                NoteScriptError("unknown section marker \"%s\"", word);
                continue;
            }
            // For a section that applies only the marker is dropped. Its lines follow as ordinary
            // ones, and its END_SECTION is ignored below.
            if (!read && !SkipSection())
                return false;
            continue;
        }
        if (BeginsWith(gScriptLine, "END_SECTION"))
            continue;
        return true;
    }
}

}  // namespace

void BeginScriptReader(FILE* file)
{
    gScriptFile = file;
    gScriptError = 0;
    gScriptNewLine = 0;
    // The empty line makes the first ReadScriptToken fetch one from the file.
    gScriptLine[0] = '\0';
    gScriptLinePos = 0;
    gScriptLineNumber = 0;
    gScriptToken[0] = '\0';
    gScriptFault = ScriptFault{};
    sAtEnd = false;
    sErrorCount = 0;
    sNesting = 0;
}

void ReadScriptToken(char* out)
{
    gScriptNewLine = 0;
    for (;;) {
        char c = gScriptLine[gScriptLinePos];
        if (c == '\0') {
            // FetchLine replaces the text but not the position, so the position is reset here.
            gScriptLinePos = 0;
            gScriptNewLine = 1;
            // At the end of the file the token is empty and gScriptNewLine is 1, so a following
            // SkipScriptLine returns without reading.
            if (!FetchLine()) {
                out[0] = '\0';
                return;
            }
            continue;
        }
        if (!IsBlank(c))
            break;
        ++gScriptLinePos;
    }

    const char* line = gScriptLine;
    int32_t& pos = gScriptLinePos;
    // There is no limit on n, so out must have room for the longest token a line can hold and its
    // closing zero.
    size_t n = 0;
    char c = line[pos];
    if (IsSingleCharToken(c)) {
        out[n++] = c;
        ++pos;
    } else if (c == '{') {
        // The braces stay part of the token, which lets a parser tell a text from a word.
        out[n++] = line[pos++];
        for (;;) {
            c = line[pos];
            // The character after a backslash matters only if there is a backslash; 'x' merely
            // passes the test below. A backslash as the last character of a line therefore counts
            // as an unclosed text.
            char escaped = c == '\\' ? line[pos + 1] : 'x';
            if (c == '\0' || c == '\n' || escaped == '\0' || escaped == '\n') {
                // The rest of the line is the text; it cannot go on past the line.
                DebugLog("Error in script file on the following line: \"%s\"\n", line);
                DebugLog("Need to end string with a '}'\n");
                NoteScriptError("the text is not closed with '}' on its line");
                // Moves to the end of the line, so the next read begins on a new one.
                pos = int32_t(strlen(line));
                break;
            }
            if (c == '\\') {
                // The escaped character is stored without the test for the closing brace, so \}
                // puts a brace into the text and does not end it.
                out[n++] = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                pos += 2;
                continue;
            }
            out[n++] = c;
            ++pos;
            if (c == '}')
                break;
        }
    } else {
        // A word; a "}" that begins a token begins a word.
        out[n++] = line[pos++];
        // The first character was taken without a test, so each call moves forward even on a
        // character that ends words.
        while (!EndsWord(line[pos]))
            out[n++] = line[pos++];
    }
    out[n] = '\0';
}

// Checks only the first letter and the length. The length limit means that copying a name into a
// kScriptNameSize buffer cuts nothing off.
int IsScriptName(const char* token)
{
    char c = token[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && strlen(token) < size_t(kScriptNameSize);
}

int TakeScriptName(char* out)
{
    if (IsScriptName(gScriptToken)) {
        CopyString(out, gScriptToken, kScriptNameSize);
        return 1;
    }
    // The buffer gets a terminated filler even on failure. The token is not advanced in either
    // case.
    CopyString(out, "foo", kScriptNameSize);
    return 0;
}

void SkipScriptLine()
{
    // When the current token already begins a fresh line there is nothing left to skip, and
    // reading on would lose that line's first statement.
    if (gScriptNewLine)
        return;
    // Cutting the line at the current position forces the next read to fetch another. It destroys
    // the rest of the text, so an error must be logged before the skip.
    gScriptLine[gScriptLinePos] = '\0';
    ReadScriptToken(gScriptToken);
    gScriptNewLine = 1;
}

// Records the error and leaves line and token alone, which makes it usable from inside the reader.
void NoteScriptError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordError(gScriptLineNumber, format, args);
    va_end(args);
}

void ScriptLineError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordError(gScriptLineNumber, format, args);
    va_end(args);
    SkipScriptLine();
}

int32_t ScriptErrorCount() { return sErrorCount; }

void FailScriptOperand(int32_t errorsBefore, const char* format, ...)
{
    // An unchanged count means the operand's parser said nothing, so the message is given here.
    // Otherwise a second report for the same mistake is avoided and only the line is skipped.
    if (sErrorCount == errorsBefore) {
        va_list args;
        va_start(args, format);
        RecordError(gScriptLineNumber, format, args);
        va_end(args);
        SkipScriptLine();
    } else {
        gScriptError = 1;
        SkipScriptLine();
    }
}

int EnterScriptNesting()
{
    // The level is counted even when it is refused, so every call has to be matched by
    // LeaveScriptNesting to keep the depth right.
    if (++sNesting <= kScriptMaxNesting)
        return 1;
    ScriptLineError("conditions or values nested more than %d deep", kScriptMaxNesting);
    return 0;
}

void LeaveScriptNesting() { --sNesting; }

// Reads an optional minus and the digits up to the first other character: "12abc" gives 12, and a
// word without digits gives 0.
int32_t ScriptInteger(const char* token)
{
    const char* p = token;
    bool negative = *p == '-';
    if (negative)
        ++p;
    int64_t value = 0;
    for (; IsScriptDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // The cap is one above INT32_MAX so that -2147483648 can still be reached. A positive
        // 2147483648 is lowered to 2147483647 further down, and the cap also keeps long digit
        // strings from overflowing.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return int32_t(value);
}

int ScriptReal(const char* token, float* out)
{
    double value = strtod(token, nullptr);
    float f = float(value);
    // Both forms are tested because a number such as 1e39 fits a double but not a float. On
    // failure *out is not written.
    if (!std::isfinite(value) || !std::isfinite(f))
        return 0;
    *out = f;
    return 1;
}

int ParsePowerUpType(int32_t* kind)
{
    // The position of a word is its kind, PU_LIVES being 0 and PU_MONEY 2, so new words belong at
    // the end.
    static const char* const kWords[] = {"PU_LIVES",     "PU_HEALTH", "PU_MONEY", "PU_WEPN_BOOST",
                                         "PU_SPECIAL_WEAPON_BOOST", "PU_SOLDIERS", "PU_TANKS", "PU_AAVS",
                                         "PU_BOMBERS",   "PU_LTANKS"};
    if (ScriptTokenIs("PU_RANDOM")) {
        *kind = -1;
        return 1;
    }
    for (int i = 0; i < int(sizeof kWords / sizeof kWords[0]); ++i)
        if (strcmp(gScriptToken, kWords[i]) == 0) {
            *kind = i;
            return 1;
        }
    ScriptLineError("unknown power-up kind \"%s\"", gScriptToken);
    return 0;
}

int ParseChangeOp(const char* word, int32_t* op)
{
    // A plain word and its _NOSYNC form share a code, as ADD and ADD_NOSYNC are both 6. The
    // synchronised forms have their own lower codes, and MOD exists only without synchronisation.
    static const struct {
        const char* word;
        int32_t code;
    } kOps[] = {{"ADD_SYNC", 0}, {"SUB_SYNC", 1},  {"MUL_SYNC", 2},   {"DIV_SYNC", 3},   {"SET_SYNC", 5},
                {"ADD", 6},      {"ADD_NOSYNC", 6}, {"SUB", 7},        {"SUB_NOSYNC", 7}, {"MUL", 8},
                {"MUL_NOSYNC", 8}, {"DIV", 9},      {"DIV_NOSYNC", 9}, {"MOD", 10},       {"SET", 11},
                {"SET_NOSYNC", 11}};
    for (const auto& o : kOps)
        if (strcmp(word, o.word) == 0) {
            *op = o.code;
            return 1;
        }
    ScriptLineError("Unknown change type \"%s\"", word);
    return 0;
}

int ParseCompareOp(const char* word, int32_t* code)
{
    // The position is the code, LESS_THAN being 1, so the order must stay as it is.
    static const char* const kWords[] = {"EQUAL", "LESS_THAN", "GREATER_THAN", "LESS_THAN_EQUAL",
                                         "GREATER_THAN_EQUAL", "IS_FRIENDLY_TO"};
    for (int i = 0; i < int(sizeof kWords / sizeof kWords[0]); ++i)
        if (strcmp(word, kWords[i]) == 0) {
            *code = i;
            return 1;
        }
    ScriptLineError("Unknown comp type \"%s\"", word);
    return 0;
}

int FindStatementKeyword(const char* word)
{
    // No keyword begins outside "A" to "U".
    if (word[0] < 'A' || word[0] > 'U')
        return -1;
    for (int i = 0; i < kStatementKeywords; ++i)
        if (strcmp(word, gStatementKeywords[i]) == 0)
            return i;
    return -1;
}

int IsStatementKeyword(const char* word) { return FindStatementKeyword(word) >= 0 ? 1 : 0; }

// Parses "(" statements ")" and turns the linked list into a pool array. The caller receives the
// array and the statements in it, and must use the count, since the array may be null with a count
// of 0.
ScriptAction** ParseParenActions(int32_t* count)
{
    *count = 0;
    if (ScriptTokenIs("(")) {
        ReadScriptToken(gScriptToken);
    } else {
        ScriptLineError("\"(\" expected before the statements, found \"%s\"", gScriptToken);
        // After a missing "(" a statement keyword is kept as the start of the list; any other
        // token is passed over.
        if (!IsStatementKeyword(gScriptToken))
            ReadScriptToken(gScriptToken);
    }
    ScriptAction* first = IsStatementKeyword(gScriptToken) ? ParseStatementList() : nullptr;
    int32_t n = 0;
    for (ScriptAction* s = first; s; s = s->m_pNext)
        ++n;
    ScriptAction** array = nullptr;
    if (n > 0) {
        array = static_cast<ScriptAction**>(PoolAlloc(sizeof(ScriptAction*) * size_t(n)));
        int32_t i = 0;
        for (ScriptAction* s = first; s;) {
            // The link is read first because the node may be deleted in this pass. That happens
            // when the array could not be allocated, so the statements are not leaked.
            ScriptAction* next = s->m_pNext;
            if (array)
                array[i++] = s;
            else
                delete s;
            s = next;
        }
        if (!array)
            n = 0;
    } else {
        // An empty pair of brackets is an error, yet an EmptyStatement is put in so that the
        // caller still has one action to hold.
        ScriptLineError("paren action list has no actions");
        array = static_cast<ScriptAction**>(PoolAlloc(sizeof(ScriptAction*)));
        if (array) {
            array[0] = new EmptyStatement;
            n = 1;
        }
    }
    if (!ScriptTokenIs(")"))
        ScriptLineError("\")\" expected after the statements, found \"%s\"", gScriptToken);
    ReadScriptToken(gScriptToken);
    *count = n;
    return array;
}
