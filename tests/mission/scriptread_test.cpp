// The mission-script reader and compiler: tokens, section markers, line counting and error
// recovery, names, the keyword tables, the declarations with their errors, the file grammar,
// and damaged files (their end anywhere, unknown markers, open texts) compiled to an error
// that names the line, without an exit or a loop.
#include "mission/scriptaction.h"
#include "mission/scriptfixture.h"
#include "mission/scriptvars.h"

#include <algorithm>
#include <cstring>

namespace {

using TokenList = std::vector<std::string>;

TEST_F(ScriptTest, LinesSplitIntoTokens)
{
    struct Case {
        const char* text;
        TokenList tokens;
    };
    // A text in braces is one token and keeps its braces, blanks and commas. Inside it a backslash
    // and n or t become a line feed or a tab, and before another character the backslash just
    // goes, so "\q" reads as "q". A percent sign stands alone only at the start of a token, and a
    // closing brace without an opening one begins an ordinary word.
    const Case cases[] = {
        {"IF(A)", {"IF", "(", "A", ")"}},
        {"{x}&V", {"{x}", "&", "V"}},
        {"50%", {"50%"}},
        {"%V", {"%", "V"}},
        {"{a\\}b}", {"{a}b}"}},
        {"{line\\nnext\\ttab\\q}", {"{line\nnext\ttabq}"}},
        {"{}", {"{}"}},
        {"{ a , b }x", {"{ a , b }", "x"}},
        {"a,b", {"a", ",", "b"}},
        {"[x]:y", {"[", "x", "]", ":", "y"}},
        {"}x y", {"}x", "y"}},
        {"w{t}", {"w", "{t}"}},
        // A carriage return is a blank, so CR LF files read as LF ones.
        {"A\r\nB\tC\v\fD\r\n", {"A", "B", "C", "D"}},
        {"\n\n   \n# a comment\n  # another\nX\n", {"X"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
        // Tokens reads on until nothing is left, and running out of text is itself a fault, so
        // even well-formed lines end with the error set.
        EXPECT_EQ(gScriptError, 1) << "the end of the file where a token is needed: " << c.text;
    }
}

TEST_F(ScriptTest, SectionsAreReadOrSkippedByTheGame)
{
    // Without a network the skip that starts after A counts the inner section, so the first
    // END_SECTION closes only that one and D is skipped too; E is the next token. In a network
    // game B is read, the inner section with C is skipped, and D and E follow.
    const std::string nested =
        "A\nSTART_SECTION_MP_ONLY\nB\nSTART_SECTION_SP_ONLY\nC\nEND_SECTION\nD\nEND_SECTION\nE\n";
    struct Case {
        std::string text;
        int multiplayer;
        TokenList tokens;
    };
    // A marker counts only at the very start of its line, and the rest of that line is ignored.
    // The depth count in a skipped section rises only for the kinds of section the reader knows.
    const Case cases[] = {
        // The nested single-player section goes with the skipped network one.
        {nested, 0, {"A", "E"}},
        {nested, 1, {"A", "B", "D", "E"}},
        {"START_SECTION_OPTIONAL\nA\nEND_SECTION\nB\n", 0, {"A", "B"}},
        {"START_SECTION_SP_ONLY rest ignored\nA\nEND_SECTION\n", 1, {}},
        // An indented marker is a word like any other.
        {"   START_SECTION_MP_ONLY\nA\n", 0, {"START_SECTION_MP_ONLY", "A"}},
        // An end without a section is dropped; END_SECTIONS ends a section too.
        {"END_SECTION\nA\nSTART_SECTION_MP_ONLY\nB\nEND_SECTIONS\nC\n", 0, {"A", "C"}},
        // A comment in a skipped section is dropped before the marker test.
        {"START_SECTION_MP_ONLY\n# START_SECTION_SP_ONLY\nB\nEND_SECTION\nC\n", 0, {"C"}},
        // A plain START_SECTION inside a skipped section does not count.
        {"START_SECTION_MP_ONLY\nSTART_SECTION\nEND_SECTION\nC\n", 0, {"C"}},
    };
    for (const Case& c : cases) {
        // Set before the text is read, because the reader decides whether to skip a section when
        // it meets the marker.
        gIsMultiplayer = c.multiplayer;
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    }
}

TEST_F(ScriptTest, TheReaderCountsLinesAndKnowsTheFirstTokenOfALine)
{
    Read("# comment\n\nA B\n   \nC\n");
    EXPECT_STREQ(gScriptToken, "A");
    EXPECT_EQ(gScriptLineNumber, 3);
    EXPECT_EQ(gScriptNewLine, 1);
    // At the first token of a line the skip keeps the line: an error there loses nothing.
    SkipScriptLine();
    EXPECT_STREQ(gScriptToken, "A");
    ReadScriptToken();
    EXPECT_STREQ(gScriptToken, "B");
    EXPECT_EQ(gScriptNewLine, 0);
    ReadScriptToken();
    EXPECT_STREQ(gScriptToken, "C");
    EXPECT_EQ(gScriptLineNumber, 5);
    EXPECT_EQ(gScriptNewLine, 1);

    // Within a line the skip drops the rest of it.
    Read("A B C\nD\n");
    // B is not the first token of its line, so the new-line flag is 0 and the skip moves on to D,
    // passing over C.
    ReadScriptToken();
    SkipScriptLine();
    EXPECT_STREQ(gScriptToken, "D");
    EXPECT_EQ(gScriptNewLine, 1);
    // D is still the current token, so the end of the text has not been met and no fault is noted.
    EXPECT_EQ(gScriptError, 0);
}

TEST_F(ScriptTest, ALongLineIsReadInPiecesEachALineOfItsOwn)
{
    // 2047 characters a piece: the word is cut, and the second piece's marker is a marker.
    std::string text = std::string(3000, 'w') + "\n" + std::string(2047, 'x') + "START_SECTION_MP_ONLY\nA\n" +
                       "END_SECTION\nB\n";
    Read(text);
    EXPECT_EQ(strlen(gScriptToken), 2047u);
    ReadScriptToken();
    EXPECT_EQ(std::string(gScriptToken), std::string(953, 'w'));
    EXPECT_EQ(gScriptLineNumber, 2);
    ReadScriptToken();
    EXPECT_EQ(std::string(gScriptToken), std::string(2047, 'x'));
    EXPECT_EQ(gScriptLineNumber, 3);
    ReadScriptToken();
    EXPECT_STREQ(gScriptToken, "B");
    EXPECT_EQ(gScriptLineNumber, 7);
}

TEST_F(ScriptTest, NamesHaveALetterFirstAndAtMost31Characters)
{
    struct Case {
        std::string token;
        int name;
    };
    // Length and first character are tested apart: 31 letters pass and 32 fail, while a digit or
    // an underscore is allowed anywhere but in front.
    const Case cases[] = {{std::string(31, 'N'), 1}, {std::string(32, 'N'), 0}, {"_X", 0}, {"9X", 0},
                          {"a9_x", 1},              {"Z", 1},                  {"{x}", 0}};
    for (const Case& c : cases) {
        Read(c.token + "\n");
        char name[kScriptNameSize];
        EXPECT_EQ(TakeScriptName(name), c.name) << c.token;
        // The buffer is filled on failure too, with "foo", so a caller that goes on after the
        // error has a valid string to work with.
        EXPECT_EQ(std::string(name), c.name ? c.token : "foo") << c.token;
        EXPECT_EQ(std::string(gScriptToken), c.token) << "the token is not consumed";
    }
}

TEST_F(ScriptTest, FaultsOfTheFileAreErrorsOfTheLineNotExits)
{
    struct Case {
        std::string text;
        int32_t line;
        const char* fault;
    };
    const Case cases[] = {
        {"A\nB\n", 2, "the file ends before END_SCRIPT_FILE"},
        {"A\nB", 2, "the file ends before END_SCRIPT_FILE"},
        {"A\nSTART_SECTION_XX\nB\n", 2, "unknown section marker \"START_SECTION_XX\""},
        {"START_SECTION\nB\n", 1, "unknown section marker \"START_SECTION\""},
        {"A\n\nSTART_SECTION_MP_ONLY\nB\n", 4, "the file ends inside the section skipped from line 3"},
        {"A\n{open\nB\n", 2, "the text is not closed with '}' on its line"},
        {"{ends with a backslash\\\n", 1, "the text is not closed with '}' on its line"},
    };
    // Tokens goes on to the end, where the missing END_SCRIPT_FILE is a fault as well. The first
    // fault must be the one kept, or the marker and brace cases would report the end of the file.
    for (const Case& c : cases) {
        TokenList tokens = Tokens(c.text);
        EXPECT_EQ(gScriptError, 1) << c.text;
        EXPECT_EQ(gScriptFault.line, c.line) << c.text;
        EXPECT_STREQ(gScriptFault.text, c.fault) << c.text;
        // At the end the token stays empty however often it is read.
        for (int i = 0; i < 3; ++i) {
            ReadScriptToken();
            EXPECT_STREQ(gScriptToken, "");
        }
        // The skip looks for the first token of a new line, and at the end there is none to come,
        // so it has to stop on the empty token instead of looping.
        SkipScriptLine();
        EXPECT_STREQ(gScriptToken, "");
    }
}

TEST_F(ScriptTest, KeywordTables)
{
    // The words stand in the order of their codes, which begin at -1: PU_RANDOM at index 0 is -1
    // and PU_LTANKS at index 10 is 9. Hence the kind + 1 below.
    const char* powerUps[] = {"PU_RANDOM", "PU_LIVES", "PU_HEALTH", "PU_MONEY", "PU_WEPN_BOOST",
                              "PU_SPECIAL_WEAPON_BOOST", "PU_SOLDIERS", "PU_TANKS", "PU_AAVS", "PU_BOMBERS",
                              "PU_LTANKS"};
    for (int kind = -1; kind <= 9; ++kind) {
        Read(std::string(powerUps[kind + 1]) + "\n");
        // Outside the range -1 to 9, so a result that was never written shows up as a mismatch.
        int32_t read = -9;
        EXPECT_EQ(ParsePowerUpType(&read), 1);
        EXPECT_EQ(read, kind);
    }
    // The words are matched by case: pu_lives is not PU_LIVES.
    Read("pu_lives next\nB\n");
    int32_t kind = -9;
    EXPECT_EQ(ParsePowerUpType(&kind), 0);
    EXPECT_EQ(gScriptError, 1);

    struct Word {
        const char* word;
        int32_t code;
    };
    // A word without a suffix has the same code as its _NOSYNC form, and the _SYNC form lies six
    // below: ADD_SYNC is 0 and ADD is 6, SET_SYNC is 5 and SET is 11. MOD is 10 and would have 4
    // as its partner, but there is no MOD_SYNC, which the refusal further down confirms.
    const Word changes[] = {{"ADD_SYNC", 0}, {"SUB_SYNC", 1}, {"MUL_SYNC", 2},    {"DIV_SYNC", 3},
                            {"SET_SYNC", 5}, {"ADD", 6},      {"ADD_NOSYNC", 6},  {"SUB", 7},
                            {"SUB_NOSYNC", 7}, {"MUL", 8},    {"MUL_NOSYNC", 8},  {"DIV", 9},
                            {"DIV_NOSYNC", 9}, {"MOD", 10},   {"SET", 11},        {"SET_NOSYNC", 11}};
    for (const Word& w : changes) {
        int32_t op = -1;
        EXPECT_EQ(ParseChangeOp(w.word, &op), 1) << w.word;
        EXPECT_EQ(op, w.code) << w.word;
    }
    const Word comparisons[] = {{"EQUAL", 0}, {"LESS_THAN", 1}, {"GREATER_THAN", 2}, {"LESS_THAN_EQUAL", 3},
                                {"GREATER_THAN_EQUAL", 4}, {"IS_FRIENDLY_TO", 5}};
    for (const Word& w : comparisons) {
        int32_t code = -1;
        EXPECT_EQ(ParseCompareOp(w.word, &code), 1) << w.word;
        EXPECT_EQ(code, w.code) << w.word;
    }
    // Each refused word gets a fresh Read, so that the fault text compared is its own and not one
    // noted earlier.
    Read("X\n");
    int32_t op = -1;
    EXPECT_EQ(ParseChangeOp("MOD_SYNC", &op), 0);
    EXPECT_STREQ(gScriptFault.text, "Unknown change type \"MOD_SYNC\"");
    Read("X\n");
    EXPECT_EQ(ParseCompareOp("equal", &op), 0);
    EXPECT_STREQ(gScriptFault.text, "Unknown comp type \"equal\"");

    // The 47 statement keywords, whole and in capitals.
    std::vector<std::string> seen;
    for (const char* k : gStatementKeywords) {
        EXPECT_EQ(IsStatementKeyword(k), 1) << k;
        seen.push_back(k);
    }
    std::sort(seen.begin(), seen.end());
    // std::unique finds only equal neighbours, which is why the words are sorted first. When it
    // returns the end, no keyword is listed twice.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), 47u);
    // Near misses: small letters, a keyword with a letter added in front or behind, and the empty
    // word. VDECL and END_SCRIPT_FILE belong to the grammar of the file and are not statements.
    for (const char* word : {"if", "IFF", "VDECL", "END_SCRIPT_FILE", "ZAP", "", "_IF"})
        EXPECT_EQ(IsStatementKeyword(word), 0) << word;
}

TEST_F(ScriptTest, AnEmptyParenthesisedListHoldsOneEmptyStatement)
{
    // The error's skip takes the ")" with the rest of its line; the next line's first token
    // then stands where ")" should, and one token is taken all the same.
    Read("( )\nNEXT AFTER\n");
    int32_t count = 0;
    ScriptAction** list = ParseParenActions(&count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 1);
    // The list is never left without an element: a statement that does nothing and returns 0 fills
    // the place, so code that runs the list needs no special case.
    EXPECT_EQ(list[0]->Execute(), 0);
    EXPECT_EQ(list[0]->m_line, 1);
    EXPECT_EQ(gScriptError, 1);
    EXPECT_STREQ(gScriptFault.text, "paren action list has no actions");
    EXPECT_STREQ(gScriptToken, "AFTER");
    // Two kinds of memory: the statements are objects ended with delete, while the array that
    // holds their pointers comes from the pool and goes back with PoolFree.
    delete list[0];
    PoolFree(list);

    // Without "(" the line is skipped, a token read and the list parsed from there.
    Read("x y\n)\nAFTER\n");
    // As x is the first token of its line the skip keeps it, and the extra read moves on to y.
    // That is no statement, so a second fault is noted and the rest of its line skipped, which
    // brings up the ")" that closes the list.
    list = ParseParenActions(&count);
    EXPECT_EQ(count, 1);
    // This counts the faults after the first one, so 1 means two in all: the missing "(" and the
    // bad word after it.
    EXPECT_EQ(gScriptFault.more, 1);
    EXPECT_STREQ(gScriptToken, "AFTER");
    delete list[0];
    PoolFree(list);
}

TEST_F(ScriptTest, NumbersAreDecimalAndHeldToThirtyTwoBits)
{
    struct Case {
        const char* token;
        int32_t value;
    };
    // Digits are read until something else comes, so "7abc" is 7 and a lone "-" is 0. Values out
    // of range stop at the nearest limit instead of wrapping round: 99999999999 becomes
    // 2147483647.
    const Case cases[] = {{"12", 12},           {"-12", -12},          {"-", 0},
                          {"7abc", 7},          {"2147483647", 2147483647}, {"99999999999", 2147483647},
                          {"-2147483648", INT32_MIN}, {"-99999999999", INT32_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(ScriptInteger(c.token), c.value) << c.token;
    float f = 0.0f;
    EXPECT_EQ(ScriptReal("2.5", &f), 1);
    EXPECT_EQ(f, 2.5f);
    // The C library's number parsing accepts "inf" and "nan" as words, so they have to be refused
    // explicitly. 1e39 is a proper number but lies above the largest float, about 3.4e38, and is
    // refused too.
    EXPECT_EQ(ScriptReal("-inf", &f), 0);
    EXPECT_EQ(ScriptReal("-nan", &f), 0);
    EXPECT_EQ(ScriptReal("1e39", &f), 0);
}

// ---- the file and its declarations ----

TEST_F(ScriptTest, EveryKindOfDeclarationIsStored)
{
    kit::ScriptWriter script;
    script.VInt("count", 7)
        .VInt("minus", -12)
        .VLoc("home", kit::ScriptLoc::Cells(128, 40, 1))
        .VLoc("step", kit::ScriptLoc::Vec(1, 2, 0.5f))
        .VIntList("list", {1, 2, 3})
        .VLocList("places", {kit::ScriptLoc::Cells(256, 0), kit::ScriptLoc::Vec(1, 0, 0)})
        .VNameList("names", {"RAIDER1", "Escort"});
    ASSERT_EQ(Compile(script.Text()), 1) << Fault();
    // Declarations go into the variable tables and leave no statement behind, so a script made of
    // nothing else has no root.
    EXPECT_EQ(gScriptRoot, nullptr);

    int32_t i = FindIntVariable("count");
    // The lookup returns -1 for a name it does not find, so the index is checked before it is
    // used.
    ASSERT_GE(i, 0);
    EXPECT_EQ(gIntVariables.At(i)->m_value, 7);
    EXPECT_EQ(gIntVariables.At(FindIntVariable("minus"))->m_value, -12);
    // Cells are 512 units wide and the operands come in the order x, z, height: 128, 40 and 1
    // become x 65536, z 20480 and y 512.
    const Vec3& home = gLocVariables.At(FindLocVariable("home"))->m_point;
    EXPECT_EQ(home.x, 128.0f * 512.0f);
    EXPECT_EQ(home.z, 40.0f * 512.0f);
    EXPECT_EQ(home.y, 512.0f);
    // VEC is scaled like LOC but its x changes sign: 1, 2 and 0.5 become x -512, z 1024 and y 256.
    // The list below mixes the two forms to show that the sign goes with the word and not with the
    // kind of variable.
    const Vec3& step = gLocVariables.At(FindLocVariable("step"))->m_point;
    EXPECT_EQ(step.x, -512.0f);
    EXPECT_EQ(step.z, 1024.0f);
    EXPECT_EQ(step.y, 256.0f);
    const IntListVariable* list = gIntListVariables.At(FindIntListVariable("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_count, 3);
    EXPECT_EQ(list->m_pValues[2], 3);
    const LocListVariable* places = gLocListVariables.At(FindLocListVariable("places"));
    ASSERT_NE(places, nullptr);
    ASSERT_EQ(places->m_count, 2);
    EXPECT_EQ(places->m_pPoints[0].x, 256.0f * 512.0f);
    EXPECT_EQ(places->m_pPoints[1].x, -512.0f);
    const NameListVariable* names = gNameListVariables.At(FindNameListVariable("names"));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->m_count, 2);
    EXPECT_STREQ(names->m_pNames[1], "Escort");
    // Lookups are exact.
    EXPECT_EQ(FindIntVariable("COUNT"), -1);
    // The eight Wraith names were entered first.
    for (const char* name : {"HTANK0", "htank7"})
        EXPECT_NE(FindNamedObjectRef(name), nullptr) << name;
}

TEST_F(ScriptTest, ADeclarationErrorIsNotedAndCompilationGoesOn)
{
    struct Case {
        const char* line;
        const char* fault;
    };
    // The faults name the kind of variable and its name where one has been read, then the token
    // that was found. Items of a VINTLIST take no sign, unlike the value of a VINT. A LOC cut
    // short reports for itself, without the name of the variable it belongs to.
    const Case cases[] = {
        {"VDECL VINT 9bad 1", "VINT: \"9bad\" is no name (a letter first, at most 31 characters)"},
        {"VDECL VINT v x", "VINT v: a number expected, found \"x\""},
        {"VDECL VINTLIST l ( 1 , - )", "VINTLIST l: a number without a sign expected, found \"-\""},
        {"VDECL VINTLIST l ( )", "VINTLIST l: the list is empty"},
        {"VDECL VINTLIST l 1 , 2", "VINTLIST l: \"(\" expected, found \"1\""},
        {"VDECL VINTLIST l ( 1 ; 2 )", "VINTLIST l: \",\" or \")\" expected, found \";\""},
        {"VDECL VLOC p LOC ( 10 , 20 )", "LOC: \",\" expected, found \")\""},
        {"VDECL VLOC p HERE", "VLOC p: LOC or VEC expected, found \"HERE\""},
        {"VDECL VLOCLIST p ( LOC ( 1 , 2 , 3 ) , 4 )", "VLOCLIST p: LOC or VEC expected, found \"4\""},
        {"VDECL VNAMELIST n ( A , 9B )", "VNAMELIST n: \"9B\" is no name"},
        {"VDECL VFLOAT f 1", "VDECL: unknown kind of variable \"VFLOAT\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without the reset the variable "after" from the previous case would still be found and
        // the last check below would prove nothing.
        ResetScriptVariables();
        kit::ScriptWriter script;
        script.VInt("before", 1).Line(c.line).VInt("after", 2);
        EXPECT_EQ(Compile(script.Text()), 0);
        EXPECT_EQ(gScriptFault.line, 3);
        EXPECT_STREQ(gScriptFault.text, c.fault);
        // One bad line gives one fault: its remaining tokens are skipped and not read as further
        // errors.
        EXPECT_EQ(gScriptFault.more, 0);
        EXPECT_GE(FindIntVariable("after"), 0) << "the next line is read";
    }

    // A bad name declares an integer "foo" of 0; the other kinds declare nothing then.
    ResetScriptVariables();
    // The name "foo" is what the name reader leaves after a refusal. The 5 on the same line is not
    // stored with it.
    EXPECT_EQ(Compile(kit::ScriptWriter().Line("VDECL VINT _x 5").Line("VDECL VLOC 9p LOC ( 1 , 2 , 3 )").Text()), 0);
    ASSERT_GE(FindIntVariable("foo"), 0);
    EXPECT_EQ(gIntVariables.At(FindIntVariable("foo"))->m_value, 0);
    EXPECT_EQ(gLocVariables.m_count, 0);
    EXPECT_EQ(gScriptFault.more, 1);
    // A bad value stores 0; a list ended by a bad separator keeps the items before it.
    ResetScriptVariables();
    // The 6 stands where a comma or ")" should be, so the list ends there with 4 and 5 and is
    // still declared.
    EXPECT_EQ(Compile(kit::ScriptWriter().Line("VDECL VINT v x").Line("VDECL VINTLIST l ( 4 , 5 6 )").Text()), 0);
    EXPECT_EQ(gIntVariables.At(FindIntVariable("v"))->m_value, 0);
    ASSERT_GE(FindIntListVariable("l"), 0);
    EXPECT_EQ(gIntListVariables.At(FindIntListVariable("l"))->m_count, 2);
}

TEST_F(ScriptTest, TablesDoubleFromSixteenAndFindTheFirstOfTwoNames)
{
    kit::ScriptWriter script;
    for (int i = 0; i < 17; ++i)
        script.VInt("v" + std::to_string(i), i * 10);
    // A second v3 is accepted without an error and stored as an entry of its own, the eighteenth;
    // it does not overwrite the first.
    script.VInt("v3", 99);
    ASSERT_EQ(Compile(script.Text()), 1) << Fault();
    EXPECT_EQ(gIntVariables.m_count, 18);
    EXPECT_EQ(gIntVariables.m_capacity, 32);
    for (int i = 0; i < 17; ++i) {
        // Growing from 16 to 32 entries must keep the order, since a variable is known by its
        // index.
        ASSERT_EQ(FindIntVariable(("v" + std::to_string(i)).c_str()), i);
        EXPECT_EQ(gIntVariables.At(i)->m_value, i * 10);
    }
    // The search runs from the front and stops at the first match, so v3 is still 3 * 10 and the
    // later 99 is out of reach by name.
    EXPECT_EQ(gIntVariables.At(FindIntVariable("v3"))->m_value, 30);
    // No place was declared, yet the table has its 16 entries of room: the capacity is there
    // before the first variable.
    EXPECT_EQ(gLocVariables.m_capacity, 16);
}

TEST_F(ScriptTest, ALongListIsReadWithoutNesting)
{
    // A list may run over many lines.
    std::string items;
    // Each item but the last is followed by a comma and a line feed, so the list spans some 20000
    // lines. A parser that called itself for each item would go as many calls deep and could run
    // out of stack.
    for (int i = 0; i < 20000; ++i)
        items += std::to_string(i) + (i + 1 < 20000 ? " ,\n" : "\n");
    std::string text = kit::ScriptWriter().Line("VDECL VINTLIST big (").Line(items + ")").Text();
    ASSERT_EQ(Compile(text), 1) << Fault();
    const IntListVariable* big = gIntListVariables.At(FindIntListVariable("big"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_count, 20000);
    EXPECT_EQ(big->m_pValues[19999], 19999);
}

TEST_F(ScriptTest, TheFileGrammar)
{
    // The smallest script compiles to no statements.
    EXPECT_EQ(Compile("START_SCRIPT_FILE\nEND_SCRIPT_FILE\n"), 1);
    EXPECT_EQ(gScriptRoot, nullptr);
    // Nothing after the end is read.
    EXPECT_EQ(Compile("START_SCRIPT_FILE\r\nEND_SCRIPT_FILE\r\n{ never read\n"), 1) << Fault();

    struct Case {
        std::string text;
        int32_t line;
        const char* fault;
    };
    // The indented marker reaches the grammar as a plain word, because the reader knows markers
    // only at the start of a line. THEN is a word of the language but begins no statement, so the
    // parser expects the file to end there.
    const Case cases[] = {
        {"VDECL VINT a 1\nEND_SCRIPT_FILE\n", 1, "START_SCRIPT_FILE expected first, found \"VDECL\""},
        {"START_SCRIPT_FILE\nVDECL VINT a 1\n", 2, "the file ends before END_SCRIPT_FILE"},
        {"START_SCRIPT_FILE\nTHEN\nEND_SCRIPT_FILE\n", 2, "END_SCRIPT_FILE expected, found \"THEN\""},
        {"START_SCRIPT_FILE\n   START_SECTION_SP_ONLY\nEND_SCRIPT_FILE\n", 2,
         "END_SCRIPT_FILE expected, found \"START_SECTION_SP_ONLY\""},
        // A statement's error is its line's.
        {"START_SCRIPT_FILE\nVDECL VINT a 1\nIF ( BOGUS ) THEN ( )\nEND_SCRIPT_FILE\n", 3,
         "Expected token indicating start of Condition, found token \"BOGUS\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Variables and faults of the previous case are dropped, and Init must follow before the
        // next script can be compiled.
        FreeMissionScripts();
        InitMissionScripts();
        EXPECT_EQ(Compile(c.text), 0);
        EXPECT_EQ(gScriptFault.line, c.line);
        EXPECT_STREQ(gScriptFault.text, c.fault);
    }

    // Every statement is read, each error counted; the first is reported.
    FreeMissionScripts();
    InitMissionScripts();
    EXPECT_EQ(Compile(kit::ScriptWriter().VInt("a", 1).Statement("FOR b EQUAL 1 TO 2 DO ( )").Statement("SWITCH").Text()),
              0);
    EXPECT_EQ(gScriptFault.line, 3);
    EXPECT_GE(gScriptFault.more, 1);
    // A search that may only match at position 0 is a test of the beginning. It leaves open how
    // many further faults are named after "(and ", as does the GE above.
    EXPECT_EQ(Fault().rfind("Bad script file grids\\test.bws: line 3: FOR needs an integer variable, found \"b\" (and ", 0),
              0u)
        << Fault();
}

TEST_F(ScriptTest, ALevelWithoutAScriptOrWithoutTheFile)
{
    gLevelHasScript = 0;
    // The named file does not exist, yet the result is 1: with the flag at 0 the name is not used.
    // The Wraith names are not entered either.
    snprintf(gScriptFileName, sizeof gScriptFileName, "absent.bws");
    EXPECT_EQ(ParseScriptFile(), 1);
    EXPECT_EQ(FindNamedObjectRef("HTANK0"), nullptr);

    gLevelHasScript = 1;
    // With the flag set, the same absent file is an error. No line was read, so the message gives
    // none.
    EXPECT_EQ(ParseScriptFile(), 0);
    EXPECT_EQ(Fault(), "Bad script file grids\\absent.bws: the file cannot be opened");
}

TEST_F(ScriptTest, DamagedFilesCompileToAnErrorNamingTheirLine)
{
    const std::string whole = kit::ScriptWriter()
                                  .VInt("a", 1)
                                  .VLoc("p", kit::ScriptLoc::Cells(10, 20, 0))
                                  .VNameList("n", {"A", "B"})
                                  .BeginSection(kit::ScriptSection::MultiplayerOnly)
                                  .VInt("b", 2)
                                  .EndSection()
                                  .Text();
    // The undamaged script has to compile first; otherwise the errors below could come from the
    // script and not from the damage.
    ASSERT_EQ(Compile(whole), 1) << Fault();
    // Cut anywhere, the file compiles to an error or (cut after its end) still compiles.
    for (size_t n = 0; n < whole.size(); ++n) {
        FreeMissionScripts();
        InitMissionScripts();
        // Starts with the empty file at n = 0 and adds one byte each time, so cuts fall inside
        // words, numbers, lists and markers.
        int r = Compile(whole.substr(0, n));
        SCOPED_TRACE(n);
        ASSERT_TRUE(r == 0 || r == 1);
        if (r == 0) {
            EXPECT_GE(gScriptFault.line, 0);
            EXPECT_NE(gScriptFault.text[0], '\0');
        }
    }
    // Each byte turned into a character the reader treats apart.
    for (size_t at = 0; at < whole.size(); ++at)
        for (char c : {'{', '}', '\\', '(', '\0', '\n', '-'}) {
            std::string damaged = whole;
            // A '\0' does not shorten the text, since a std::string carries its length; it reaches
            // the reader in the middle of a line.
            damaged[at] = c;
            FreeMissionScripts();
            InitMissionScripts();
            int r = Compile(damaged);
            // Either result is accepted, because some changes leave a valid script, such as a
            // character replaced by itself. What counts is that Compile returns, without a crash
            // or an endless loop.
            ASSERT_TRUE(r == 0 || r == 1) << at;
        }
}

}  // namespace
