// The demo's neutral buildings; see demobuildings.h.
#include "content/demobuildings.h"

#include "content/bdmwriter.h"
#include "content/demomodels.h"
#include "content/modelshapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kit {

namespace {

// Turns a table of names, looks and sizes into building models and stores them in the game
// archive. AddDemoNeutralBuildings walks the table; NeutralBuilding stacks the shapes of the look,
// then derives the collision, aim points, fire points and wreck pieces from the same three sizes.
// Throughout, hx and hz are half sizes while height is the full height above y = 0. The bitmaps
// are only named here, not stored.
constexpr uint32_t kModelVersion = 300;

// NeutralBuilding's switch has no default: a look added here without a case there would get no
// walls or roof.
enum class Look { Hall, Block, Dome, Tower, Pad, Ledge, Monument };

// Bitmaps: 0 the walls, 1 the roof, 2 the door.
SizedModel NeutralBuilding(Look look, float hx, float height, float hz)
{
    BdmNode b;
    // Half the door's width: 0.3 of hx up to 60, so 48 for an hx of 160 and 60 from 200 upwards.
    const float door = std::min(60.0f, hx * 0.3f);
    switch (look) {
    case Look::Hall:
        // Half height and centre are both 0.35 of the height, so the walls run from 0 to 0.7,
        // where the roof starts. Its top has no depth, which makes the ridge.
        AppendBox(b, {hx, height * 0.35f, hz}, {0, height * 0.35f, 0}, 0);
        AppendBlock(b, hx + 20, hz + 20, height * 0.7f, hx + 20, 0, height, 0, 1);
        break;
    case Look::Block:
        AppendBox(b, {hx, height * 0.47f, hz}, {0, height * 0.47f, 0}, 0);
        AppendBox(b, {hx + 6, height * 0.03f, hz + 6}, {0, height * 0.97f, 0}, 1);   // the parapet
        break;
    case Look::Dome:
        // Each tier starts at the height and width where the one below ends; change one of these
        // fractions and its twin must follow, or a gap or step shows.
        AppendBox(b, {hx, height * 0.15f, hz}, {0, height * 0.15f, 0}, 0);
        AppendBlock(b, hx, hz, height * 0.3f, hx * 0.8f, hz * 0.8f, height * 0.62f, 0, 1);
        AppendBlock(b, hx * 0.8f, hz * 0.8f, height * 0.62f, hx * 0.45f, hz * 0.45f, height * 0.88f, 0, 1);
        AppendBlock(b, hx * 0.45f, hz * 0.45f, height * 0.88f, hx * 0.1f, hz * 0.1f, height, 0, 1);
        break;
    case Look::Tower:
        AppendBox(b, {hx, height * 0.4f, hz}, {0, height * 0.4f, 0}, 0);
        AppendBox(b, {hx + 10, height * 0.02f, hz + 10}, {0, height * 0.82f, 0}, 1);
        AppendBox(b, {8, height * 0.08f, 8}, {0, height * 0.92f, 0}, 1);   // the mast
        break;
    case Look::Pad:
        AppendBox(b, {hx, 12, hz}, {0, 12, 0}, 1);
        // The hut stands on the 24 high slab and ends at the full height: for 180 its half height
        // is 78 round y 102, so 24 to 180. A height of 24 or less would leave it no size.
        AppendBox(b, {hx * 0.22f, height * 0.5f - 12, hz * 0.22f}, {hx * 0.7f, height * 0.5f + 12, hz * 0.7f}, 0);
        break;
    case Look::Ledge:
        AppendBlock(b, hx, hz, 0, hx * 0.9f, hz * 0.7f, height * 0.7f, -hz * 0.2f, 0);
        AppendBox(b, {hx * 0.9f, height * 0.15f, hz * 0.3f}, {0, height * 0.85f, -hz * 0.45f}, 1);
        break;
    case Look::Monument:
        AppendBox(b, {hx, height * 0.06f, hz}, {0, height * 0.06f, 0}, 0);
        AppendBlock(b, hx * 0.35f, hz * 0.35f, height * 0.12f, hx * 0.15f, hz * 0.15f, height * 0.94f, 0, 0);
        AppendBlock(b, hx * 0.15f, hz * 0.15f, height * 0.94f, 0, 0, height, 0, 1);
        break;
    }
    // Every building but the pad and the monument has its door.
    if (look != Look::Pad && look != Look::Monument)
        AppendBox(b, {door, std::min(80.0f, height * 0.3f), 6}, {0, std::min(80.0f, height * 0.3f), hz + 2}, 2);
    b.fireHeight = height / 2;
    BdmCollision collision;
    collision.halfSize = {hx, height / 2, hz};
    // Half the diagonal of the box, from its middle to a corner: 220, 260, 180 gives the root of
    // 48400 + 32400 + 16900, about 313. Roof overhangs are not counted.
    collision.radius = std::sqrt(hx * hx + hz * hz + height * height / 4);
    collision.spheres = {{{0, height / 2, 0}, collision.radius}};
    // A left and a right piece of the lower half, each drawn in by 10 so that they don't touch: an
    // hx of 160 gives x -150 to -10 and 10 to 150.
    std::vector<BdmWreck> wrecks = {{{-hx / 2, height / 4, 0}, MakeBox({hx / 2 - 10, height / 4, hz - 10}, {0, 0, 0}, 0)},
                                    {{hx / 2, height / 4, 0}, MakeBox({hx / 2 - 10, height / 4, hz - 10}, {0, 0, 0}, 0)}};
    // The hull is a plain box whatever the look, so an obelisk's hull is as wide at the top as its
    // plinth.
    return SizedStructure(kModelVersion, {"dwall.bmp", "droof.bmp", "ddoor.bmp"}, b, collision,
                          DemoBoxHull(hx, height, hz), {{0, height / 2, 0}, {0, height, 0}},
                          {{-hx / 2, height, -hz / 2}, {hx / 2, height, -hz / 2}, {hx / 2, height, hz / 2},
                           {-hx / 2, height, hz / 2}},
                          wrecks);
}

}  // namespace

bool AddDemoNeutralBuildings(ArchiveWriter& game)
{
    const struct {
        const char* name;
        Look look;
        float hx, height, hz;
    } buildings[] = {
        {"ACIS", Look::Block, 220, 260, 180},   {"ACOM", Look::Tower, 160, 560, 160},
        {"ALND", Look::Pad, 380, 180, 380},     {"AMON", Look::Monument, 140, 700, 140},
        {"APDM", Look::Dome, 300, 360, 300},    {"ARES", Look::Hall, 340, 340, 260},
        {"ASTG", Look::Block, 360, 240, 260},   {"NAGR1", Look::Dome, 320, 300, 320},
        {"NAGR2", Look::Dome, 260, 260, 260},   {"NBLDG", Look::Block, 300, 300, 250},
        {"NHC2", Look::Hall, 260, 300, 200},    {"NHCX", Look::Block, 300, 220, 300},
        {"NNDL", Look::Dome, 180, 520, 180},    {"NUNE", Look::Block, 280, 200, 240},
        {"PIR1", Look::Block, 160, 220, 160},   {"TAGC", Look::Hall, 360, 320, 280},
        {"TCIS", Look::Tower, 150, 480, 150},   {"THPP", Look::Hall, 380, 360, 300},
        {"TLDG", Look::Ledge, 420, 200, 200},   {"TLPR", Look::Hall, 360, 320, 320},
        {"TMON", Look::Monument, 120, 600, 120}, {"TPJS", Look::Tower, 180, 440, 180},
        {"TPRC", Look::Hall, 400, 260, 340},    {"TUHE", Look::Block, 260, 220, 260},
    };
    for (const auto& b : buildings)
        if (!AddSizedModel(game, b.name, ModelClass::NeutralBuilding, NeutralBuilding(b.look, b.hx, b.height, b.hz)))
            return false;
    return true;
}

}  // namespace kit
