// The mission-script writer (".bws" in "grids"). A script is text, one line ending in a line
// feed each: "START_SCRIPT_FILE", the declarations ("VDECL VINT name value", "VDECL VLOC name
// LOC ( a , b , c )", "VDECL VINTLIST name ( n , n ... )", "VDECL VLOCLIST name ( loc , loc
// ... )", "VDECL VNAMELIST name ( name , name ... )"), the statements and
// "END_SCRIPT_FILE". Lines starting "#" are comments. Sections start with
// "START_SECTION_OPTIONAL", "START_SECTION_MP_ONLY" or "START_SECTION_SP_ONLY" and end with
// "END_SECTION", each at the first column. Texts are braced, "}" and "\" escaped with a
// backslash, "\n" and "\t" a line feed and a tab.
//
// The control statements are written with their lists one statement a line, each list's
// "(" ending the line that opens it and its ")" beginning a line of its own:
//   IF ( condition ) THEN (          FOR v EQUAL first TO last DO (     EVALUATE v (
//   statements                       statements                         statement
//   ) ELSE (                         )                                  )
//   statements                       SWITCH v (
//   )                                CASE n : (   statements   )  ...  DEFAULT : ( ... )   )
// Written so, the writer also counts the statements one run of the script executes, each
// IF, FOR, SWITCH, EVALUATE and action once per time it runs, when every condition comes
// out as the writer was told and nothing changes a FOR's or a SWITCH's variable.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// A text in braces with its escapes: ScriptText("a}b") is "{a\}b}".
std::string ScriptText(const std::string& text);

// A place as scripts write it: LOC ( a , b , c ) counts a from the map's far x edge, so a
// map cell (cx, cz) is LOC ( 256 - cx , cz , height ); VEC ( a , b , c ) is an offset.
struct ScriptLoc {
    float a = 0, b = 0, c = 0;
    bool vector = false;
    static ScriptLoc Cells(float cx, float cz, float height = 0);
    static ScriptLoc Vec(float a, float b, float c);
    std::string Text() const;
};

enum class ScriptSection { Optional, MultiplayerOnly, SinglePlayerOnly };

class ScriptWriter;
// The statements of a list, written into the writer.
using ScriptList = std::function<void(ScriptWriter&)>;

class ScriptWriter {
public:
    ScriptWriter& Comment(const std::string& text);
    ScriptWriter& VInt(const std::string& name, int value);
    ScriptWriter& VLoc(const std::string& name, const ScriptLoc& location);
    ScriptWriter& VIntList(const std::string& name, const std::vector<int>& values);
    ScriptWriter& VLocList(const std::string& name, const std::vector<ScriptLoc>& locations);
    ScriptWriter& VNameList(const std::string& name, const std::vector<std::string>& names);
    // A statement as it stands, on a line of its own.
    ScriptWriter& Statement(const std::string& text);
    ScriptWriter& BeginSection(ScriptSection kind);
    ScriptWriter& EndSection();
    // A line as it stands, for scripts the game must refuse.
    ScriptWriter& Line(const std::string& text);

    // An action, whole on its line.
    ScriptWriter& Action(const std::string& text);
    // holds: whether the condition holds when the script runs (for the count).
    ScriptWriter& If(const std::string& condition, bool holds, const ScriptList& then, const ScriptList& otherwise = {});
    ScriptWriter& For(const std::string& variable, int first, int last, const ScriptList& body);
    // value: the variable's value when the script runs (for the count).
    ScriptWriter& Switch(const std::string& variable, int value, const std::vector<std::pair<int, ScriptList>>& cases,
                         const ScriptList& otherwise = {});
    ScriptWriter& Evaluate(const std::string& variable, const std::string& action);
    // The statements one run of the script executes.
    long StatementsRun() const { return m_runs; }

    // Leaves "END_SCRIPT_FILE" out.
    ScriptWriter& WithoutEnd()
    {
        m_end = false;
        return *this;
    }

    std::string Text() const;

private:
    // The list written under the weight (times it runs in one run of the script).
    void Nested(const ScriptList& list, long weight);

    std::vector<std::string> m_lines;
    bool m_end = true;
    long m_weight = 1;
    long m_runs = 0;
};

}  // namespace kit
