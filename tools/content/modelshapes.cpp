// The demo models' surfaces, shapes and class sizes; see modelshapes.h.
#include "content/modelshapes.h"

#include "content/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

// A small fixed grain per texel, 0 or 1, so that large faces do not read as flat fills.
int Grain(int x, int y)
{
    // Unsigned arithmetic wraps by definition, and the result depends on x and y alone, so a texel
    // gets the same grain on each run.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return int((h >> 15) & 1u);
}

// The shade (0..15 within the ramp) of a surface's texel.
int Shade(Surface surface, int x, int y)
{
    switch (surface) {
    case Surface::Plate: {
        // Plates 16 wide and 16 high, every other row of them offset by 8.
        const int px = (x + (y / 16) % 2 * 8) % 16, py = y % 16;
        // The order of the tests decides: seams win over the light line below them, and that over
        // the rivets. In the second row of plates the offset moves the vertical seams from x = 0
        // and 16 to x = 8 and 24.
        if (px == 0 || py == 0)
            return 4;
        if (py == 1)
            return 11;
        if ((px == 3 || px == 13) && (py == 3 || py == 13))
            return 13;
        return 8 + Grain(x, y);
    }
    case Surface::Wall: {
        // Two windows in a band with a sill under them over courses of blocks 8 high.
        const int wx = x % 16;
        // Tested before the block courses, so that no joint shows through a window. The outer
        // texels of the 8 x 10 opening are its bright frame, the rest the dark pane.
        if (y >= 8 && y < 18 && wx >= 4 && wx < 12)
            return (wx == 4 || wx == 11 || y == 8 || y == 17) ? 12 : 3;
        if (y == 18)
            return 11;
        // Courses alternate as the plates do, so the upright joints of one course fall in the
        // middle of the blocks above and below.
        const int bx = (x + (y / 8) % 2 * 8) % 16;
        if (y % 8 == 0 || bx == 0)
            return 5;
        return 8 + Grain(x, y);
    }
    case Surface::Roof:
        // Ribs running down the slope, a ridge cap along the top.
        if (y < 2)
            return 12;
        // A period of four texels: a dark groove, a bright edge beside it, then two of plain roof.
        return x % 4 == 0 ? 5 : x % 4 == 1 ? 10 : 7 + Grain(x, y);
    case Surface::Door: {
        // A roller door in a bright frame: slats under a lintel.
        if (x < 3 || x > 28 || y < 3)
            return 12;
        if (y > 29)
            return 6;
        // Each slat is four rows: a dark gap, a row one shade lighter (5 + 1), then two rows at 5.
        return (y % 4 == 0) ? 2 : 5 + (y % 4 == 1);
    }
    case Surface::Track:
        // Treads across the belt, a rim light along its edges.
        if (y < 2 || y > 29)
            return 7;
        // Two dark texels in every six make the gaps between treads.
        return (x % 6 < 2) ? 2 : 5 + Grain(x, y);
    case Surface::Glass:
        // A dark pane with a diagonal glint.
        return std::abs((x - y) % 16) < 3 ? 12 : 4 + (x + y) / 16;
    }
    // Reached only by a value outside the enumeration, which gets the plain middle shade.
    return 8;
}

}  // namespace

Picture SurfaceTexture(int ramp, Surface surface, bool stripes)
{
    Picture p(32, 32);
    p.colours = DemoPalette();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int shade = Shade(surface, x, y);
            // The outermost texels are held to shade 2 at most, which draws a dark outline round
            // each face. For a door the limit is 12, the brightest shade it uses, so its frame
            // stays as it is.
            if (x == 0 || y == 0 || x == 31 || y == 31)
                shade = std::min(shade, 2 + (surface == Surface::Door) * 10);
            // The stripe replaces the edge texels of its rows too. Elsewhere ramp 3 with shade 8
            // gives index 56; a shade below 16 cannot leave its ramp's row, and the ramp must be 0
            // to 15 to fit the byte.
            p.At(x, y) = stripes && y >= 12 && y < 16 ? uint8_t(251) : uint8_t(ramp * 16 + shade);
        }
    return p;
}

void AppendBlock(BdmNode& node, float bx, float bz, float y0, float tx, float tz, float y1, float topShift,
                 uint16_t bitmap, float cx, float cz)
{
    // The node may already hold blocks, so this block's corner numbers start after the existing
    // vertices. The 16-bit indices limit how many vertices one node can hold.
    const uint16_t first = uint16_t(node.vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: bit 0 the x side, bit 1 top or bottom, bit 2 the z side.
        // Corner 6 is thus (cx - tx, y1, cz + tz + topShift). The tables of sides below depend on
        // this numbering.
        const bool top = (i & 2) != 0;
        const float hx = top ? tx : bx, hz = top ? tz : bz;
        node.vertices.push_back({cx + ((i & 1) ? hx : -hx), top ? y1 : y0,
                                 cz + ((i & 4) ? hz : -hz) + (top ? topShift : 0.0f)});
    }
    // The same corners and winding as a box's (kit::MakeBox).
    static const uint16_t kSides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                          {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& side : kSides) {
        const uint16_t a = uint16_t(first + side[0]), b = uint16_t(first + side[1]), c = uint16_t(first + side[2]),
                       d = uint16_t(first + side[3]);
        // Two triangles share the diagonal from a to c, and a and c have the same texture
        // coordinates in both, so the bitmap runs across the side without a break. Swapping two
        // corners would turn the face round. With a ridge (tx is 0) the top side's triangles have
        // no area but are still added.
        node.faces.push_back({{a, c, b}, {0, 0, 1, 1, 1, 0}, bitmap});
        node.faces.push_back({{a, d, c}, {0, 0, 0, 1, 1, 1}, bitmap});
    }
    // Fits all vertices so far, so the node's centre and radius are right after each append, in
    // whatever order blocks are added.
    FitNode(node);
}

void AppendBox(BdmNode& node, const Point& half, const Point& centre, uint16_t bitmap)
{
    // Turns a centre and half height into the two levels a block wants: centre 50 and half 20 give
    // 30 to 70.
    AppendBlock(node, half[0], half[2], centre[1] - half[1], half[0], half[2], centre[1] + half[1], 0.0f, bitmap,
                centre[0], centre[2]);
}

void FitNode(BdmNode& node)
{
    // The centre is the middle of the bounding box, and the radius the distance to the farthest
    // vertex from it: a box with half sizes 3, 4 and 12 gets 13. A node without vertices gets
    // centre and radius 0, as the starting limits cancel out.
    ModelExtent e;
    for (const Point& v : node.vertices)
        for (int k = 0; k < 3; ++k) {
            e.low[size_t(k)] = std::min(e.low[size_t(k)], v[size_t(k)]);
            e.high[size_t(k)] = std::max(e.high[size_t(k)], v[size_t(k)]);
        }
    float r2 = 0.0f;
    for (int k = 0; k < 3; ++k)
        node.centre[size_t(k)] = 0.5f * (e.low[size_t(k)] + e.high[size_t(k)]);
    for (const Point& v : node.vertices) {
        float d = 0.0f;
        for (int k = 0; k < 3; ++k)
            d += (v[size_t(k)] - node.centre[size_t(k)]) * (v[size_t(k)] - node.centre[size_t(k)]);
        // Squared distances are compared, so a single root at the end is enough.
        r2 = std::max(r2, d);
    }
    node.radius = std::sqrt(r2);
}

void ModelExtent::Add(const BdmNode& node, const Point& at)
{
    // Only widens the extent, so several calls gather several nodes into one, as SizedTurreted
    // does.
    for (const Point& v : node.vertices)
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k] + at[k]);
            high[k] = std::max(high[k], v[k] + at[k]);
        }
    // Offsets add up on the way down: a child at height 10 inside a child at height 30 is measured
    // at 40. Nodes are only moved, not turned.
    for (const BdmNode::Child& c : node.children)
        Add(c.node, {at[0] + c.offset[0], at[1] + c.offset[1], at[2] + c.offset[2]});
}

SizedModel SizedTurreted(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& hull,
                         const BdmNode& turret, const BdmNode& gun, const BdmCollision& collision,
                         uint32_t hullSpheres, uint32_t turretSpheres, const std::array<Point, 3>& pivots,
                         const std::vector<Point>& gunPoints, const std::vector<BdmWreck>& wrecks)
{
    SizedModel m{BuildTurretedBdm(version, bitmaps, hull, turret, gun, collision, hullSpheres, turretSpheres, pivots,
                                  gunPoints, wrecks),
                 {}, collision.halfSize};
    // The extent starts inverted (low above high), so the first vertex sets both limits. The
    // turret's vertices are relative to its own pivot and have to be moved there to count in the
    // hull's space.
    m.drawn.Add(hull);
    m.drawn.Add(turret, pivots[0]);
    return m;
}

SizedModel SizedPlain(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                      const BdmCollision& collision, const std::vector<BdmWreck>& wrecks)
{
    SizedModel m{BuildPlainBdm(version, bitmaps, model, collision, {}, wrecks), {}, collision.halfSize};
    m.drawn.Add(model);
    return m;
}

SizedModel SizedStructure(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                          const BdmCollision& collision, const std::vector<BdmPart>& parts,
                          const std::vector<Point>& pointsA, const std::vector<Point>& pointsB,
                          const std::vector<BdmWreck>& wrecks)
{
    SizedModel m{BuildStructureBdm(version, bitmaps, model, collision, parts, pointsA, pointsB, wrecks), {},
                 collision.halfSize};
    m.drawn.Add(model);
    return m;
}

const ClassSize& SizeOf(ModelClass what)
{
    // Next to a soldier (half sizes 218.75 x 140 x 175 by the soldier's fixed box): a light
    // tank about as long as two soldiers are wide, a heavy tank half as big again, buildings
    // several storeys of soldiers high.
    static const ClassSize kSizes[] = {
        {ModelClass::LightTank, "light tank", {60, 35, 95}, {110, 70, 160}},
        {ModelClass::HeavyTank, "heavy tank", {100, 55, 150}, {160, 110, 240}},
        {ModelClass::Wraith, "Wraith", {70, 45, 110}, {130, 90, 200}},
        {ModelClass::Launcher, "missile launcher", {100, 60, 160}, {180, 140, 280}},
        {ModelClass::Truck, "convoy truck", {60, 50, 140}, {120, 110, 260}},
        {ModelClass::Collector, "collector", {80, 40, 80}, {180, 120, 200}},
        {ModelClass::Mound, "collector mound", {100, 30, 100}, {260, 120, 260}},
        {ModelClass::UpgradeBuilding, "upgrade building", {250, 200, 220}, {450, 300, 420}},
        {ModelClass::UtilityBuilding, "utility building", {250, 150, 200}, {400, 250, 350}},
        // Neutral buildings run from monuments and code pods to landing pads.
        {ModelClass::NeutralBuilding, "neutral building", {100, 80, 100}, {450, 380, 450}},
        {ModelClass::Tower, "citadel tower", {180, 250, 180}, {280, 350, 280}},
        {ModelClass::Ship, "transport ship", {300, 50, 400}, {450, 120, 560}},
    };
    // Found by class, not by position, so the rows may stand in any order. The table is static, so
    // the returned reference stays valid.
    for (const ClassSize& s : kSizes)
        if (s.what == what)
            return s;
    // A class added to the enumeration without a row here would be measured as a light tank.
    return kSizes[0];
}

std::string CheckModelSize(const std::string& model, ModelClass what, const ModelExtent& drawn,
                           const Point& collisionHalf)
{
    const ClassSize& size = SizeOf(what);
    // Across and along, the farther reach from the origin counts, so an off-centre model measures
    // larger: -50 to 70 gives 70. The height is half the full span, wherever the model stands: 0
    // to 80 gives 40. A model with no vertices keeps the huge starting limits and fails the first
    // range test.
    const Point half = {std::max(std::fabs(drawn.low[0]), std::fabs(drawn.high[0])),
                        0.5f * (drawn.high[1] - drawn.low[1]),
                        std::max(std::fabs(drawn.low[2]), std::fabs(drawn.high[2]))};
    static const char* const kAxis[3] = {"across", "high", "long"};
    char text[200];
    for (size_t k = 0; k < 3; ++k) {
        // The limits themselves are allowed. The first axis at fault ends the check, so one
        // message names one problem.
        if (half[k] < size.least[k] || half[k] > size.most[k]) {
            snprintf(text, sizeof text, "%s: a %s's half size %s is %.0f to %.0f, the model's %.0f", model.c_str(),
                     size.name, kAxis[k], double(size.least[k]), double(size.most[k]), double(half[k]));
            return text;
        }
        // The tolerance is a quarter of the drawn size: a drawn half size of 100 accepts a
        // collision half size from 75 to 125. The range test before it has already ruled out sizes
        // of zero or less.
        if (std::fabs(collisionHalf[k] - half[k]) > 0.25f * half[k]) {
            snprintf(text, sizeof text, "%s: its collision half size %s (%.0f) is not its drawn one (%.0f)",
                     model.c_str(), kAxis[k], double(collisionHalf[k]), double(half[k]));
            return text;
        }
    }
    return {};
}

}  // namespace kit

namespace kit {

bool AddSizedModel(ArchiveWriter& game, const std::string& name, ModelClass what, const SizedModel& model)
{
    // An empty string means the size is fine. The check comes first, so a refused model never
    // reaches the archive.
    const std::string fault = CheckModelSize(name, what, model.drawn, model.collisionHalf);
    if (!fault.empty()) {
        fprintf(stderr, "mkdemo: %s\n", fault.c_str());
        return false;
    }
    // The archive's own answer is passed on, so false can also mean that storing failed.
    return game.AddStored("models\\" + name + ".bdm", model.bytes.Data());
}

}  // namespace kit
