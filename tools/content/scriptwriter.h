// The mission-script writer (".bws" in "grids"). A script is text, one line ending in a line
// feed each: "START_SCRIPT_FILE", the declarations ("VDECL VINT name value", "VDECL VLOC name
// LOC ( a , b , c )", "VDECL VINTLIST name ( n , n ... )", "VDECL VLOCLIST name ( loc , loc
// ... )", "VDECL VNAMELIST name ( name , name ... )"), the statements and
// "END_SCRIPT_FILE". Lines starting "#" are comments. Sections start with
// "START_SECTION_OPTIONAL", "START_SECTION_MP_ONLY" or "START_SECTION_SP_ONLY" and end with
// "END_SECTION", each at the first column. Texts are braced, "}" and "\" escaped with a
// backslash, "\n" and "\t" a line feed and a tab.
#pragma once
#include <string>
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
    // Leaves "END_SCRIPT_FILE" out.
    ScriptWriter& WithoutEnd()
    {
        m_end = false;
        return *this;
    }

    std::string Text() const;

private:
    std::vector<std::string> m_lines;
    bool m_end = true;
};

}  // namespace kit
