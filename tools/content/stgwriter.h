// The effect settings files ("text\flash.stg", "text\smoke.stg" of the game archive): blocks
// given as data, written as text of the settings language, one statement a line with the
// keywords in upper case, under a '#' header. The writer refuses what the game's reader
// would not take as written: a name that is a keyword or holds '#' or a blank, a token
// longer than its buffer (79 characters; 19 for the tokens after the first of SHAPE lines
// and ADD lines), NUMPOLYS outside 1..500, a torus or sphere whose count does not divide, a
// twelfth behaviour in a list, a 33rd texture name, a flash name of 20 characters or more,
// a MULTI level outside 0..3, a second block of a name, a shape or flash named before its
// block, and keywords, variables, kinds or value counts the blocks do not have.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace kit {

// A line of a block: its keyword and its values.
struct StgLine {
    std::string keyword = {};
    std::vector<std::string> values = {};
};

// SET variable value.
struct StgSet {
    std::string variable = {};
    std::string value = {};
};

// A SHAPE block: SET NUMPOLYS first, USE_SECRET_STASH when asked, then the lines (TRI GSHADE,
// VERT, COLOR, SPRITE, CIRCLE, BURST, TORUS, SPHERE, INNER, CENTER, OUTER, TEXTURE).
struct StgShape {
    std::string name = {};
    int numPolys = 1;
    bool useReserve = false;
    std::vector<StgLine> lines = {};
};

// A FLASH block: the shape line first (STATIC_SHAPE, ROTATING_SHAPE or SHOCKWAVE_SHAPE; none
// when shape is empty), then the SET lines, then the behaviour lines (PULSE_SIZE,
// PULSE_ALPHA, POSITION, MOVE, GRAVITY, RANDOMIZE_SPIN, RANDOMIZE_SIZE, RANDOMIZE_MOVE,
// GROUND_ALIGNED).
struct StgFlash {
    std::string name = {};
    std::string shapeKeyword = "STATIC_SHAPE";
    std::string shape = {};
    std::vector<StgSet> sets = {};
    std::vector<StgLine> behaviours = {};
};

// ADD kind flash value.
struct StgMultiEntry {
    std::string kind = "FLASH";   // FLASH, DISRUPTOR or MOVER
    std::string flash = {};
    std::string value = "0";
};

// A MULTI block: one of the 42 kinds at a tech level.
struct StgMulti {
    std::string kind = {};
    int level = 0;
    std::vector<StgMultiEntry> entries = {};
};

// A SMOKE block: a smoke type (BASIC ... GROUND, or 0..7) and its SET lines.
struct StgSmoke {
    std::string name = {};
    std::vector<StgSet> sets = {};
};

class StgWriter {
public:
    // Each line of the header is written as a comment at the top.
    explicit StgWriter(const std::string& header);

    // false, with the reason in Error(), for a block the reader would not take as written.
    bool Add(const StgShape& shape);
    bool Add(const StgFlash& flash);
    bool Add(const StgMulti& multi);
    bool Add(const StgSmoke& smoke);
    const std::string& Error() const { return m_error; }

    std::string Build() const { return m_text; }

private:
    bool Fail(const std::string& why);
    bool CheckName(const std::string& name, size_t limit);
    bool CheckValues(const StgLine& line, size_t count, size_t limit);
    bool CheckSet(const StgSet& set, size_t limit, const char* const* variables, bool symbols);

    std::string m_text;
    std::string m_error;
    std::vector<std::string> m_textures;
    std::set<std::string> m_shapes, m_flashes;   // upper case
};

// A value as the reader reads it back exactly (shortest round trip of a float; whole
// numbers without a fraction or an exponent).
std::string StgNumber(float value);

}  // namespace kit
