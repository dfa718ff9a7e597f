// The mission-script writer.
#include "content/scriptwriter.h"

#include "content/mapwriter.h"

namespace kit {

// Builds a mission script as a list of text lines and counts the statements one run would execute.
// Methods that write end in Line, which stores the text and returns the writer for chaining; Text
// joins the lines between the start and end markers. Actions and control statements add the
// current weight to the count, and Nested changes that weight while a list's callback writes its
// statements. A branch that does not run is still written, only with weight 0.
std::string ScriptText(const std::string& text)
{
    std::string s = "{";
    for (char c : text) {
        // A raw line feed would split the statement over two lines, so it becomes two characters.
        // An opening brace passes through unescaped.
        if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else if (c == '}' || c == '\\')
            s += std::string("\\") + c;
        else
            s += c;
    }
    return s + "}";
}

// Only x is mirrored: cell (10, 20) gives a = 246 and b = 20.
ScriptLoc ScriptLoc::Cells(float cx, float cz, float height) { return ScriptLoc{256.0f - cx, cz, height, false}; }

// An offset is kept as given, without the flip that Cells makes.
ScriptLoc ScriptLoc::Vec(float a, float b, float c) { return ScriptLoc{a, b, c, true}; }

std::string ScriptLoc::Text() const
{
    return std::string(vector ? "VEC" : "LOC") + " ( " + MapNumber(a) + " , " + MapNumber(b) + " , " + MapNumber(c) +
           " )";
}

namespace {

// Brackets and commas are set off by spaces: {1, 2} gives "( 1 , 2 )", an empty list "( )".
template <typename T, typename Text>
std::string List(const std::vector<T>& items, Text text)
{
    std::string s = "(";
    for (size_t i = 0; i < items.size(); ++i)
        s += (i ? " , " : " ") + text(items[i]);
    return s + " )";
}

}  // namespace

ScriptWriter& ScriptWriter::Comment(const std::string& text) { return Line("# " + text); }

ScriptWriter& ScriptWriter::VInt(const std::string& name, int value)
{
    return Line("VDECL VINT " + name + " " + std::to_string(value));
}

ScriptWriter& ScriptWriter::VLoc(const std::string& name, const ScriptLoc& location)
{
    return Line("VDECL VLOC " + name + " " + location.Text());
}

ScriptWriter& ScriptWriter::VIntList(const std::string& name, const std::vector<int>& values)
{
    return Line("VDECL VINTLIST " + name + " " + List(values, [](int v) { return std::to_string(v); }));
}

ScriptWriter& ScriptWriter::VLocList(const std::string& name, const std::vector<ScriptLoc>& locations)
{
    return Line("VDECL VLOCLIST " + name + " " + List(locations, [](const ScriptLoc& l) { return l.Text(); }));
}

ScriptWriter& ScriptWriter::VNameList(const std::string& name, const std::vector<std::string>& names)
{
    return Line("VDECL VNAMELIST " + name + " " + List(names, [](const std::string& n) { return n; }));
}

// Leaves the run count alone, unlike Action.
ScriptWriter& ScriptWriter::Statement(const std::string& text) { return Line(text); }

ScriptWriter& ScriptWriter::BeginSection(ScriptSection kind)
{
    switch (kind) {
    case ScriptSection::Optional: return Line("START_SECTION_OPTIONAL");
    case ScriptSection::MultiplayerOnly: return Line("START_SECTION_MP_ONLY");
    case ScriptSection::SinglePlayerOnly: return Line("START_SECTION_SP_ONLY");
    }
    // Reached only by a value outside the enum; no line is written then.
    return *this;
}

ScriptWriter& ScriptWriter::EndSection() { return Line("END_SECTION"); }

ScriptWriter& ScriptWriter::Line(const std::string& text)
{
    m_lines.push_back(text);
    return *this;
}

void ScriptWriter::Nested(const ScriptList& list, long weight)
{
    // Put back afterwards, so lists can nest and what follows the list counts as before.
    long outer = m_weight;
    m_weight = weight;
    // Calling an empty std::function would throw, so a missing list simply writes nothing.
    if (list)
        list(*this);
    m_weight = outer;
}

ScriptWriter& ScriptWriter::Action(const std::string& text)
{
    // Adds 3 inside a FOR of three passes, and 0 in a branch not taken.
    m_runs += m_weight;
    return Line(text);
}

ScriptWriter& ScriptWriter::If(const std::string& condition, bool holds, const ScriptList& then,
                               const ScriptList& otherwise)
{
    // The IF itself counts whichever way the condition goes.
    m_runs += m_weight;
    Line("IF ( " + condition + " ) THEN (");
    Nested(then, holds ? m_weight : 0);
    if (otherwise) {
        Line(") ELSE (");
        Nested(otherwise, holds ? 0 : m_weight);
    }
    return Line(")");
}

ScriptWriter& ScriptWriter::For(const std::string& variable, int first, int last, const ScriptList& body)
{
    m_runs += m_weight;
    // Both ends are included: 2 TO 5 is 5 - 2 + 1 = 4 passes, and a last below first gives 0.
    long passes = last >= first ? long(last) - long(first) + 1 : 0;
    Line("FOR " + variable + " EQUAL " + std::to_string(first) + " TO " + std::to_string(last) + " DO (");
    // Weights multiply: an action in a FOR of 4 within a FOR of 3 counts 12 times, the inner FOR 3
    // times and the outer once, 16 in all.
    Nested(body, m_weight * passes);
    return Line(")");
}

ScriptWriter& ScriptWriter::Switch(const std::string& variable, int value,
                                   const std::vector<std::pair<int, ScriptList>>& cases, const ScriptList& otherwise)
{
    m_runs += m_weight;
    Line("SWITCH " + variable + " (");
    bool matched = false;
    for (const auto& [n, list] : cases) {
        // Only the first case equal to value counts; a later duplicate is written with weight 0.
        bool runs = !matched && n == value;
        matched = matched || runs;
        Line("CASE " + std::to_string(n) + " : (");
        Nested(list, runs ? m_weight : 0);
        Line(")");
    }
    if (otherwise) {
        Line("DEFAULT : (");
        Nested(otherwise, matched ? 0 : m_weight);
        Line(")");
    }
    return Line(")");
}

ScriptWriter& ScriptWriter::Evaluate(const std::string& variable, const std::string& action)
{
    // One for the EVALUATE and one for its action, which therefore goes through Line, as Action
    // would count it again.
    m_runs += 2 * m_weight;
    Line("EVALUATE " + variable + " (");
    Line(action);
    return Line(")");
}

std::string ScriptWriter::Text() const
{
    // Builds the text afresh from the stored lines, so it can be called midway and again after
    // more lines.
    std::string s = "START_SCRIPT_FILE\n";
    for (const std::string& line : m_lines)
        s += line + "\n";
    if (m_end)
        s += "END_SCRIPT_FILE\n";
    return s;
}

}  // namespace kit
