/*
 * Builds the text of an effect settings file block by block, holding each block to the limits and
 * word lists below. Each Add checks its whole block before it appends anything, so a refused block
 * leaves the text and the remembered names as they were, with the reason in m_error. Shape and
 * flash names are remembered in upper case, and this sets the order of calls: a shape goes in
 * before the flashes that use it, and a flash before the multi-effects that list it. Smoke blocks
 * depend on no other block.
 */
#include "content/stgwriter.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

constexpr size_t kLongToken = 79;    // top level, SMOKE and FLASH blocks, a line's first token
constexpr size_t kShortToken = 19;   // the further tokens of SHAPE lines and ADD lines
// ADD lines repeat a flash's name under kShortToken, so a longer name could be defined but never
// listed.
constexpr size_t kFlashName = 19;
// The messages in Add spell out this limit and the next two as 500, 33rd and twelfth; change them
// together.
constexpr int kMaxPolys = 500;
constexpr size_t kMaxTextures = 32;
constexpr int kMaxBehaviours = 11;

// Words that no shape or flash may have as its name. The keywords of both Form tables below are
// here too, so one added there belongs here as well.
const char* const kKeywords[] = {
    "BEGIN", "END", "SET", "SMOKE", "SHAPE", "FLASH", "MULTI", "ADD", "TRI", "VERT", "COLOR", "SPRITE", "CIRCLE",
    "TORUS", "BURST", "SPHERE", "INNER", "CENTER", "OUTER", "TEXTURE", "USE_SECRET_STASH", "STATIC_SHAPE",
    "ROTATING_SHAPE", "SHOCKWAVE_SHAPE", "PULSE_SIZE", "PULSE_ALPHA", "POSITION", "MOVE", "GRAVITY",
    "RANDOMIZE_SPIN", "RANDOMIZE_SIZE", "RANDOMIZE_MOVE", "GROUND_ALIGNED",
};

// This list and the word lists after it end in a null, which is where OneOf stops; without it the
// walk would run past the array.
const char* const kFlashVariables[] = {"STARTSIZE",  "DELTASIZE",   "ACCELERATION",      "STARTWIDTH",
                                       "DELTAWIDTH", "WIDTHACCELERATION", "STARTHEIGHT", "DELTAHEIGHT",
                                       "HEIGHTACCELERATION", "ALPHA", "ATTACK",      "SUSTAIN",
                                       "DECAY",      "ROTATIONSPEED", nullptr};
const char* const kSmokeVariables[] = {"ARTTYPE",          "MINDURATION",        "MAXDURATION",       "NUMBEROFLOOPS",
                                       "HORIZONTALCHANGE", "VERTICALCHANGE",     "STARTSIZE",         "HORIZONTALINCREASE",
                                       "VERTICALINCREASE", "ROTATIONMIN",        "ROTATIONMAX",       "FADEDELAY",
                                       nullptr};
const char* const kSmokeSymbols[] = {"ART_BLACK_SMOKE", "ART_TOMAHAWK_SMOKE", "ART_MISSILE_SMOKE", "ART_NUKE_FIREBALL",
                                     "ART_DUST_SMOKE", nullptr};
const char* const kSmokeTypes[] = {"BASIC", "BLDG", "FLARE", "NUKE", "PROJL_A", "PROJL_B", "PROJL_C", "GROUND",
                                   "0",     "1",    "2",     "3",    "4",       "5",       "6",       "7", nullptr};
const char* const kEntryKinds[] = {"FLASH", "DISRUPTOR", "MOVER", nullptr};
const char* const kMultiKinds[] = {
    "COVERING", "BOMB", "TELEPORT", "KSAT", "MINE", "MINELAYER", "NUKE", "POWERUP", "PROJ_GROUND", "PROJ_OBJ",
    "LASER_GROUND", "LASER_OBJ", "MISSILE_GROUND", "MISSILE_OBJ", "BLOOD", "ARTIFACT", "WRECKAGE",
    "DISRUPTOR_GLOW", "DISRUPTOR_CHARGING", "DISRUPTOR_HOLDING", "DISRUPTOR_SHOT", "DISRUPTOR_EXPLOSION",
    "WEAPON_GRENADE", "WEAPON_FLACHETTE", "WEAPON_ENERGY_SHIELD", "WEAPON_MOLE_MINE", "WEAPON_MINE_LAYER",
    "WEAPON_TOMAHAWK", "WEAPON_HELIX", "WEAPON_SPLINE", "WEAPON_CUPID", "WEAPON_ANVIL", "WEAPON_MIND_CONTROL",
    "WEAPON_MISSILE_FLAME", "WEAPON_MARAUDER_MISSILE", "WEAPON_FLAME", "WEAPON_MINE", "WEAPON_DISC",
    "WEAPON_BALLISTIC_MISSILE", "DUST", "DEBUG_EXPLOSION_RADIUS", "DEATH_SHROUD", nullptr};

std::string Upper(const std::string& s)
{
    std::string u = s;
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : u)
        c = char(toupper((unsigned char)c));
    return u;
}

// The list must be in upper case, since only the word is converted: "bomb" matches BOMB.
bool OneOf(const std::string& word, const char* const* list)
{
    const std::string u = Upper(word);
    for (; *list; ++list)
        if (u == *list)
            return true;
    return false;
}

bool IsKeyword(const std::string& word)
{
    const std::string u = Upper(word);
    for (const char* k : kKeywords)
        if (u == k)
            return true;
    return false;
}

// A token the reader keeps whole: printable ASCII without blanks, not starting a comment.
bool IsToken(const std::string& t)
{
    if (t.empty() || t[0] == '#')
        return false;
    // The cast makes bytes above 127 compare as large numbers, so they are refused whether char is
    // signed or not.
    for (char c : t)
        if ((unsigned char)c <= ' ' || (unsigned char)c > 126)
            return false;
    return true;
}

// Sign, digits, point, exponent, and nothing after.
bool IsNumber(const std::string& t)
{
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < t.size() && isdigit((unsigned char)t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isdigit((unsigned char)t[i]))
            ++i, ++digits;
    }
    // One digit on either side of the point is enough: "5." and "-.5" pass, "." and "-" do not.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < t.size() && isdigit((unsigned char)t[i]))
            ++i, ++exponent;
        // An exponent mark needs digits after it, so "1e+" is refused while "1e+3" passes.
        if (exponent == 0)
            return false;
    }
    // Leftover characters fail the whole token: "1.5f" stops at index 3 of 4.
    return i == t.size();
}

// A line's keyword and the exact number of values that must follow it; 0 means the keyword stands
// alone.
struct Form {
    const char* keyword;
    size_t values;
};
const Form kShapeLines[] = {{"TRI", 1},    {"VERT", 3},  {"COLOR", 4},  {"SPRITE", 0}, {"CIRCLE", 0},
                            {"BURST", 1},  {"TORUS", 2}, {"SPHERE", 0}, {"INNER", 4},  {"CENTER", 4},
                            {"OUTER", 4},  {"TEXTURE", 1}};
const Form kBehaviourLines[] = {{"PULSE_SIZE", 2},     {"PULSE_ALPHA", 2},    {"POSITION", 3},
                                {"MOVE", 3},           {"GRAVITY", 3},        {"RANDOMIZE_SPIN", 1},
                                {"RANDOMIZE_SIZE", 1}, {"RANDOMIZE_MOVE", 3}, {"GROUND_ALIGNED", 0}};

// Takes the table's length from its type, so these tables need no closing null. Returns null for
// an unknown keyword, which the callers report as a line the block does not have.
template <size_t N>
const Form* FindForm(const Form (&forms)[N], const std::string& keyword)
{
    const std::string u = Upper(keyword);
    for (const Form& f : forms)
        if (u == f.keyword)
            return &f;
    return nullptr;
}

// Only the keyword is put in upper case; values keep the caller's spelling. A line without values
// is just the keyword and a line end.
std::string LineText(const StgLine& line)
{
    std::string text = Upper(line.keyword);
    for (const std::string& v : line.values)
        text += " " + v;
    return text + "\n";
}

}  // namespace

std::string StgNumber(float value)
{
    char text[32];
    // Whole numbers as a person writes them ("40", not "4e+01").
    if (value == float(int32_t(value)) && value > -1.0e7f && value < 1.0e7f) {
        snprintf(text, sizeof text, "%d", int(value));
        return text;
    }
    // Tries more digits until the text reads back as the same float, which gives the shortest
    // form: 0.1f stops at one digit as "0.1", a third at eight as "0.33333334". Nine significant
    // digits are enough for any finite float.
    for (int precision = 1; precision <= 9; ++precision) {
        snprintf(text, sizeof text, "%.*g", precision, double(value));
        if (strtof(text, nullptr) == value)
            break;
    }
    return text;
}

StgWriter::StgWriter(const std::string& header)
{
    size_t start = 0;
    // The test includes the end position, so an empty header still gives one comment line, and a
    // header ending in a line break gives a last empty one. "a\nb" becomes "# a" and "# b".
    while (start <= header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string::npos)
            end = header.size();
        m_text += "# " + header.substr(start, end - start) + "\n";
        start = end + 1;
    }
}

// Returns false so that a check can record its reason and leave in one statement. A later failure
// replaces the reason.
bool StgWriter::Fail(const std::string& why)
{
    m_error = why;
    return false;
}

bool StgWriter::CheckName(const std::string& name, size_t limit)
{
    // IsToken refuses '#' only at the start; a name may not hold it anywhere, so "a#b" fails here.
    if (!IsToken(name) || name.find('#') != std::string::npos)
        return Fail("the name \"" + name + "\" is empty or holds a blank, '#' or a byte the reader does not take");
    if (IsKeyword(name))
        return Fail("the name " + name + " is a keyword");
    if (name.size() > limit)
        return Fail("the name " + name + " is longer than " + std::to_string(limit) + " characters");
    return true;
}

// The exact count matters beyond the format: Add reads values[0] of TRI and TEXTURE lines right
// after this check.
bool StgWriter::CheckValues(const StgLine& line, size_t count, size_t limit)
{
    if (line.values.size() != count)
        return Fail(Upper(line.keyword) + " takes " + std::to_string(count) + " values");
    for (const std::string& v : line.values)
        if (!IsToken(v) || v.size() > limit)
            return Fail("the value \"" + v + "\" of " + Upper(line.keyword) + " is not a token of at most " +
                        std::to_string(limit) + " characters");
    return true;
}

// With symbols set, a word from kSmokeSymbols may stand in place of a number: ART_DUST_SMOKE
// passes in a SMOKE block and fails in a FLASH block.
bool StgWriter::CheckSet(const StgSet& set, size_t limit, const char* const* variables, bool symbols)
{
    if (!OneOf(set.variable, variables))
        return Fail("the block has no variable " + set.variable);
    if (!IsToken(set.value) || set.value.size() > limit)
        return Fail("the value \"" + set.value + "\" of " + set.variable + " is not a token of at most " +
                    std::to_string(limit) + " characters");
    if (!IsNumber(set.value) && !(symbols && OneOf(set.value, kSmokeSymbols)))
        return Fail("the value " + set.value + " of " + set.variable + " is no number");
    return true;
}

bool StgWriter::Add(const StgShape& shape)
{
    if (!CheckName(shape.name, kLongToken))
        return false;
    if (shape.numPolys < 1 || shape.numPolys > kMaxPolys)
        return Fail("NUMPOLYS " + std::to_string(shape.numPolys) + " is outside 1..500");
    // Works on a copy, so texture names from a block that is refused further down do not use up
    // places.
    std::vector<std::string> textures = m_textures;
    for (const StgLine& line : shape.lines) {
        const Form* form = FindForm(kShapeLines, line.keyword);
        if (!form)
            return Fail("a SHAPE block has no line " + line.keyword);
        if (!CheckValues(line, form->values, kShortToken))
            return false;
        const std::string keyword = Upper(line.keyword);
        if (keyword == "TRI" && Upper(line.values[0]) != "GSHADE")
            return Fail("TRI takes GSHADE");
        // The torus and sphere tests use the block's one NUMPOLYS: 12 suits both, 8 only the torus
        // and 9 only the sphere.
        if (keyword == "TORUS" && shape.numPolys % 4 != 0)
            return Fail("a torus needs NUMPOLYS divisible by 4");
        if (keyword == "SPHERE" && shape.numPolys % 3 != 0)
            return Fail("a sphere needs NUMPOLYS divisible by 3");
        if (keyword == "TEXTURE") {
            const std::string name = Upper(line.values[0]);
            bool known = false;
            for (const std::string& t : textures)
                known = known || t == name;
            // The limit is on different names across all shapes, compared without case. A name
            // already known passes even when 32 are held.
            if (!known && textures.size() >= kMaxTextures)
                return Fail("a 33rd texture name: " + line.values[0]);
            if (!known)
                textures.push_back(name);
        }
        // TRI and TEXTURE carry words; the values of the other lines must be numbers.
        if (keyword != "TRI" && keyword != "TEXTURE")
            for (const std::string& v : line.values)
                if (!IsNumber(v))
                    return Fail("the value " + v + " of " + keyword + " is no number");
    }
    if (m_shapes.count(Upper(shape.name)))
        return Fail("a second SHAPE block " + shape.name);
    // Nothing can fail from here on, so the names and the text change together.
    m_shapes.insert(Upper(shape.name));
    m_textures = textures;
    m_text += "\nBEGIN SHAPE " + shape.name + "\n";
    m_text += "SET NUMPOLYS " + std::to_string(shape.numPolys) + "\n";
    if (shape.useReserve)
        m_text += "USE_SECRET_STASH\n";
    for (const StgLine& line : shape.lines)
        m_text += LineText(line);
    m_text += "END\n";
    return true;
}

bool StgWriter::Add(const StgFlash& flash)
{
    if (!CheckName(flash.name, kFlashName))
        return false;
    const std::string kind = Upper(flash.shapeKeyword);
    if (kind != "STATIC_SHAPE" && kind != "ROTATING_SHAPE" && kind != "SHOCKWAVE_SHAPE")
        return Fail("no shape keyword " + flash.shapeKeyword);
    // A flash may go without a shape; its block then has no shape line. The shape keyword must be
    // valid even so, because it decides which lines are allowed below.
    if (!flash.shape.empty() && !CheckName(flash.shape, kLongToken))
        return false;
    if (!flash.shape.empty() && !m_shapes.count(Upper(flash.shape)))
        return Fail("the flash " + flash.name + " names the shape " + flash.shape + " before its block");
    if (m_flashes.count(Upper(flash.name)))
        return Fail("a second FLASH block " + flash.name);
    const bool rotating = kind == "ROTATING_SHAPE", shockwave = kind == "SHOCKWAVE_SHAPE";
    // Two separate counts, each held to kMaxBehaviours. A MOVE line adds to both, a ROTATIONSPEED
    // setting to updates, and GRAVITY and RANDOMIZE_SPIN to neither.
    int updates = 0, starts = 0;
    for (const StgSet& set : flash.sets) {
        if (!CheckSet(set, kLongToken, kFlashVariables, false))
            return false;
        if (Upper(set.variable) == "ROTATIONSPEED") {
            if (!rotating)
                return Fail("ROTATIONSPEED needs a rotating shape");
            ++updates;
        }
    }
    for (const StgLine& line : flash.behaviours) {
        const Form* form = FindForm(kBehaviourLines, line.keyword);
        if (!form)
            return Fail("a FLASH block has no line " + line.keyword);
        if (!CheckValues(line, form->values, kLongToken))
            return false;
        for (const std::string& v : line.values)
            if (!IsNumber(v))
                return Fail("the value " + v + " of " + Upper(line.keyword) + " is no number");
        const std::string keyword = Upper(line.keyword);
        if (keyword == "RANDOMIZE_SPIN" && !rotating)
            return Fail("RANDOMIZE_SPIN needs a rotating shape");
        if (keyword == "GROUND_ALIGNED" && !shockwave)
            return Fail("GROUND_ALIGNED needs a shockwave shape");
        // Each comparison adds 0 or 1. Six MOVE and six PULSE_SIZE lines give 12 updates and 6
        // starts, so the flash is refused for its updates alone.
        updates += keyword == "PULSE_SIZE" || keyword == "PULSE_ALPHA" || keyword == "MOVE";
        starts += keyword == "POSITION" || keyword == "MOVE" || keyword == "RANDOMIZE_SIZE" ||
                  keyword == "RANDOMIZE_MOVE" || keyword == "GROUND_ALIGNED";
    }
    if (updates > kMaxBehaviours || starts > kMaxBehaviours)
        return Fail("a twelfth behaviour in a list of the flash " + flash.name);
    // Remembered only once the block has passed, so an ADD line cannot name a refused flash.
    m_flashes.insert(Upper(flash.name));
    m_text += "\nBEGIN FLASH " + flash.name + "\n";
    if (!flash.shape.empty())
        m_text += kind + " " + flash.shape + "\n";
    for (const StgSet& set : flash.sets)
        m_text += "SET " + Upper(set.variable) + " " + set.value + "\n";
    for (const StgLine& line : flash.behaviours)
        m_text += LineText(line);
    m_text += "END\n";
    return true;
}

bool StgWriter::Add(const StgMulti& multi)
{
    if (!OneOf(multi.kind, kMultiKinds))
        return Fail("no multi-effect kind " + multi.kind);
    if (multi.level < 0 || multi.level > 3)
        return Fail("the tech level " + std::to_string(multi.level) + " is outside 0..3");
    for (const StgMultiEntry& e : multi.entries) {
        if (!OneOf(e.kind, kEntryKinds))
            return Fail("no entry kind " + e.kind);
        if (!CheckName(e.flash, kShortToken))
            return false;
        // Compared in upper case, so an ADD line may spell the flash differently from its block;
        // the text keeps the spelling given here.
        if (!m_flashes.count(Upper(e.flash)))
            return Fail("an ADD line names the flash " + e.flash + " before its block");
        // The last word of an ADD line is a number or one of the entry kinds, such as MOVER, and
        // is written as given.
        if (!IsToken(e.value) || e.value.size() > kShortToken || !(IsNumber(e.value) || OneOf(e.value, kEntryKinds)))
            return Fail("the value \"" + e.value + "\" of an ADD line");
    }
    // A multi-effect without entries passes the checks and becomes a block of just its BEGIN and
    // END lines.
    m_text += "\nBEGIN MULTI " + Upper(multi.kind) + " " + std::to_string(multi.level) + "\n";
    for (const StgMultiEntry& e : multi.entries)
        m_text += "ADD " + Upper(e.kind) + " " + e.flash + " " + e.value + "\n";
    m_text += "END\n";
    return true;
}

bool StgWriter::Add(const StgSmoke& smoke)
{
    // The type may be given as a word or as a digit from 0 to 7, and is written in the form given,
    // words in upper case.
    if (!OneOf(smoke.name, kSmokeTypes))
        return Fail("no smoke type " + smoke.name);
    for (const StgSet& set : smoke.sets)
        if (!CheckSet(set, kLongToken, kSmokeVariables, true))
            return false;
    // Reached only when every setting has passed, so a bad one cannot leave a block without its
    // END.
    m_text += "\nBEGIN SMOKE " + Upper(smoke.name) + "\n";
    for (const StgSet& set : smoke.sets)
        m_text += "SET " + Upper(set.variable) + " " + set.value + "\n";
    m_text += "END\n";
    return true;
}

}  // namespace kit
