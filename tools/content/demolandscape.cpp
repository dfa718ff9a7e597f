// The demo landscape, made from a fixed seed: rolling hills and a rocky range, a valley with
// a river of deep ground, a small lake, four citadel sites on levelled ground, forests, a
// village, the Imperium's tanks and the starts of the Imperium and two humans. Every height,
// shade and tile is periodic over the map, so nothing steps at the world's seam.
#include "content/demolandscape.h"
#include "content/tgawriter.h"
#include "content/hudbuttons.h"

#include "content/bmpwriter.h"
#include "content/cstwriter.h"
#include "content/demoplaces.h"
#include "content/groundtypes.h"
#include "content/kitfile.h"
#include "content/mapwriter.h"
#include "content/palette.h"
#include "content/terrainwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

// A small deterministic generator (xorshift), so every run makes the same map.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }   // [0, 1)
};

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float SmoothStep(float a, float b, float v) { return Smooth(std::clamp((v - a) / (b - a), 0.0f, 1.0f)); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The shorter way between two cell coordinates on the wrapping map.
float WrapDelta(float a, float b)
{
    float d = std::fabs(a - b);
    return std::min(d, float(kSize) - d);
}

// Value noise on a lattice of n x n points spread over the whole map: periodic at 256 cells.
class PeriodicNoise {
public:
    PeriodicNoise(uint32_t seed, int lattice) : m_n(lattice), m_values(size_t(lattice) * lattice)
    {
        Random r{seed};
        for (float& v : m_values)
            v = r.Unit() * 2.0f - 1.0f;
    }
    float At(float x, float z) const
    {
        float gx = x * float(m_n) / float(kSize), gz = z * float(m_n) / float(kSize);
        int x0 = int(std::floor(gx)), z0 = int(std::floor(gz));
        float tx = Smooth(gx - float(x0)), tz = Smooth(gz - float(z0));
        float a = Value(x0, z0), b = Value(x0 + 1, z0), c = Value(x0, z0 + 1), d = Value(x0 + 1, z0 + 1);
        return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), tz);
    }

private:
    float Value(int x, int z) const { return m_values[size_t(((z % m_n) + m_n) % m_n) * m_n + size_t(((x % m_n) + m_n) % m_n)]; }
    int m_n;
    std::vector<float> m_values;
};

// Octaves of periodic noise, about -1..1.
class Fractal {
public:
    Fractal(uint32_t seed, int firstLattice, int octaves)
    {
        for (int i = 0; i < octaves; ++i)
            m_octaves.emplace_back(seed + uint32_t(i) * 7919u, firstLattice << i);
    }
    float At(float x, float z) const
    {
        float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
        for (const PeriodicNoise& n : m_octaves) {
            sum += amplitude * n.At(x, z);
            total += amplitude;
            amplitude *= 0.5f;
        }
        return sum / total;
    }

private:
    std::vector<PeriodicNoise> m_octaves;
};

// ---- the tiles ----

enum Tile : int {
    kGrass1, kGrass2, kGrassFlowers, kGrassDirt, kDirt, kSand1, kSand2, kRock1, kRock2,
    kRiverbed1, kRiverbed2, kPavement1, kPavement2, kTileCount
};

struct TileDef {
    const char* name;
    bool level2, level3;   // bitmaps of their own for the smaller levels
};
const TileDef kTiles[kTileCount] = {
    {"grass1.bmp", true, true},     {"grass2.bmp", false, false},   {"grassfl.bmp", false, false},
    {"grassdrt.bmp", false, false}, {"dirt.bmp", false, false},     {"sand1.bmp", true, false},
    {"sand2.bmp", false, false},    {"rock1.bmp", true, false},     {"rock2.bmp", false, false},
    {"river1.bmp", true, false},    {"river2.bmp", false, false},   {"pave1.bmp", true, true},
    {"pave2.bmp", false, false},
};

// Colours from the bright half (offsets 8..15) of a palette ramp.
uint8_t Bright(int ramp, int step) { return uint8_t(ramp * 16 + 8 + std::clamp(step, 0, 7)); }

// Value noise over a tile, -1..1, on a lattice of n x n points that wraps at the tile's
// edge: blotches of 32 / n texels, large enough to survive the smaller texture levels, and
// a tile that meets a copy of itself without a seam.
class TileNoise {
public:
    TileNoise(uint32_t seed, int lattice) : m_n(lattice), m_values(size_t(lattice) * lattice)
    {
        Random r{seed};
        for (float& v : m_values)
            v = r.Unit() * 2.0f - 1.0f;
    }
    float At(int x, int y) const
    {
        const float gx = float(x) * float(m_n) / 32.0f, gy = float(y) * float(m_n) / 32.0f;
        const int x0 = int(gx), y0 = int(gy);
        const float tx = Smooth(gx - float(x0)), ty = Smooth(gy - float(y0));
        return Lerp(Lerp(Value(x0, y0), Value(x0 + 1, y0), tx), Lerp(Value(x0, y0 + 1), Value(x0 + 1, y0 + 1), tx), ty);
    }

private:
    float Value(int x, int y) const { return m_values[size_t(y % m_n) * size_t(m_n) + size_t(x % m_n)]; }
    int m_n;
    std::vector<float> m_values;
};

// The natural tiles share one mean brightness for each ground type (the variants differ in
// their pattern, not their tone), so that a field of mixed variants reads as one ground at
// any distance rather than a checkerboard; the form comes from the shading.
kit::Picture TilePicture(int tile)
{
    kit::Picture p(32, 32);
    p.colours = kit::DemoLevelPalette();
    Random r{uint32_t(1000 + tile * 37)};
    const TileNoise coarse(uint32_t(2000 + tile * 53), 4), medium(uint32_t(3000 + tile * 59), 8),
        fine(uint32_t(4000 + tile * 61), 16);
    // Periodic within the tile so that neighbouring cells of one tile meet without a seam.
    auto wave = [](int v, float cycles) { return std::sin(float(v) * 2.0f * kPi * cycles / 32.0f); };
    auto level = [](float v) { return int(std::lround(v)); };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float n = r.Unit();
            const float blotch = 2.0f * coarse.At(x, y) + 1.4f * medium.At(x, y), grain = 1.2f * fine.At(x, y);
            uint8_t c = 0;
            switch (tile) {
            case kGrass1: c = Bright(4, level(3.5f + blotch + grain + (n - 0.5f))); break;
            case kGrass2: {
                // Drier grass: the same tone, with straw-coloured tufts of pale earth.
                const bool straw = medium.At(x, y) + 0.6f * n > 0.95f;
                c = straw ? Bright(8, level(5.0f + grain)) : Bright(4, level(3.5f + blotch + grain + (n - 0.5f)));
                break;
            }
            case kGrassFlowers:
                // Pale flowers in the grass's and the earth's ramps: the ramps of the models'
                // classes (the artifacts' sand among them) stay out of the grass.
                c = n < 0.03f ? Bright(4, 7) : n < 0.05f ? Bright(8, 7)
                                                          : Bright(4, level(3.5f + blotch + grain + (r.Unit() - 0.5f)));
                break;
            case kGrassDirt:
                c = coarse.At(x, y) + 0.5f * medium.At(x, y) > 0.25f ? Bright(8, level(2.5f + grain + (n - 0.5f)))
                                                                      : Bright(4, level(3.5f + blotch + grain));
                break;
            case kDirt: {
                const bool stone = fine.At(x, y) > 0.55f && n < 0.5f;
                c = Bright(8, stone ? 6 : level(2.5f + blotch + grain * 0.8f));
                break;
            }
            case kSand1: c = Bright(13, level(3.5f + 1.2f * wave(x + y / 2, 4) + 0.6f * blotch + 0.5f * (n - 0.5f))); break;
            case kSand2: c = Bright(13, level(3.5f + 0.9f * blotch + grain + (n - 0.5f))); break;
            case kRock1: {
                // Slabs split by dark cracks, lit edges above them.
                const float slab = coarse.At(x, y) + 0.5f * medium.At(x, y);
                const bool crack = std::fabs(slab) < 0.07f || std::fabs(medium.At(x, y) - 0.3f) < 0.05f;
                c = Bright(0, crack ? 0 : level(3.5f + 1.5f * slab + 0.8f * grain));
                break;
            }
            case kRock2: {
                // Layered rock: strata across the tile, broken by the blotches.
                const float strata = wave(y + level(3.0f * coarse.At(x, y)), 3);
                c = Bright(0, level(3.5f + 1.6f * strata + 0.8f * grain + 0.6f * (n - 0.5f)));
                break;
            }
            case kRiverbed1: {
                // Water: ripples across the current, a few bright crests.
                const float ripple = wave(x + level(2.0f * medium.At(x, y)), 4) + 0.6f * wave(y, 2);
                c = Bright(6, ripple > 1.2f ? 6 : level(2.0f + 1.2f * ripple + 0.6f * grain));
                break;
            }
            case kRiverbed2: c = Bright(6, level(2.0f + 1.2f * blotch + 0.6f * grain)); break;
            case kPavement1: {
                // Pale slabs in the sites' own ramp (the pads' and the centre's), lighter
                // than the earth and apart from the rock's grey.
                bool joint = x % 16 == 0 || y % 16 == 0;
                bool edge = x % 16 == 1 || y % 16 == 1;
                c = Bright(12, joint ? 1 : edge ? 7 : 5 + int(n * 2.0f));
                break;
            }
            case kPavement2: {
                bool rivet = (x % 8 == 4) && (y % 8 == 4);
                bool seam = x % 8 == 0 || y % 8 == 0;
                c = Bright(12, rivet ? 7 : seam ? 1 : 3 + int(n * 2.0f));
                break;
            }
            }
            p.At(x, y) = c;
        }
    return p;
}

// A smaller bitmap of a tile: the middle texel of each square of texels. A mean would blur
// a one-ramp tile's blotches into one tone, and a field of such cells into a checkerboard of
// its variants, where the tiles should read as ground at any distance.
kit::Picture Shrunk(const kit::Picture& source, int size)
{
    kit::Picture p(size, size);
    p.colours = source.colours;
    int step = source.width / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.At(x, y) = source.At(x * step + step / 2, y * step + step / 2);
    return p;
}

// ---- the landscape ----

struct SiteDef {
    int cx, cz;          // centre cell
    int owner;           // as the map writes it
    bool withValue;
    int kinds[3];        // pads 1..3
    float level = 0.0f;  // the height of its levelled ground; 0 for the mean of the ground it lies on
};
const SiteDef kSites[] = {
    {40, 64, 0, true, {11, 0, 0}},     // the first human's home
    {214, 60, 4, true, {2, 11, 0}},    // the Imperium's: kind 11 there stays empty
    // The nearer free site, in the first human's first view: ahead to the right beyond the
    // two tanks, a terrace below the start's ground, so that its pavement shows from above.
    {32, 98, -1, true, {0, 0, 0}, 1150.0f},
    {212, 190, -1, false, {0, 0, 0}},  // a three-value line: claim value 5000
};
constexpr int kPlateau = 7;    // half width of the levelled ground, cells
constexpr int kPlateauBlend = 6;

const float kLakeX = 52, kLakeZ = 200, kLakeRadius = 8;
const float kKnollX = 47, kKnollZ = 101;

// The river's centre across the map: periodic in z.
float RiverX(float z)
{
    return 140.0f + 28.0f * std::sin(2.0f * kPi * z / kSize) + 8.0f * std::sin(6.0f * kPi * z / kSize + 1.3f);
}

class Landscape {
public:
    Landscape()
        : m_base(11, 5, 5), m_hills(17, 12, 3), m_ridges(23, 4, 4), m_range(31, 3, 2), m_crags(37, 16, 2),
          m_patches(47, 8, 3), m_lakeEdge(59, 16, 2), m_field(kSize, kSize)
    {
        m_deep.assign(size_t(kSize) * kSize, 0);
        Shape();
        m_grounds = kit::ChooseGrounds(m_field, m_deep);
    }

    // World height of corner (x, z), wrapped.
    float Corner(int x, int z) const { return m_field.Corner(x, z); }
    const kit::HeightField& Field() const { return m_field; }
    kit::Ground GroundAt(int x, int z) const { return m_grounds[size_t(Wrap(z)) * kSize + size_t(Wrap(x))]; }
    // 0 dry, 0x10 river, 0x40 lake.
    uint8_t Deep(int x, int z) const { return m_deep[size_t(Wrap(z)) * kSize + size_t(Wrap(x))]; }
    float RiverDistance(float x, float z) const { return WrapDelta(x, RiverX(z)); }
    float LakeDistance(float x, float z) const
    {
        float dx = WrapDelta(x, kLakeX), dz = WrapDelta(z, kLakeZ);
        return std::sqrt(dx * dx + dz * dz) - kLakeRadius * (1.0f + 0.2f * m_lakeEdge.At(x, z));
    }
    static int SiteDistance(const SiteDef& s, int x, int z)
    {
        return int(std::max(WrapDelta(float(x), float(s.cx)), WrapDelta(float(z), float(s.cz))));
    }
    const Fractal& Patches() const { return m_patches; }

private:
    static int Wrap(int v) { return ((v % kSize) + kSize) % kSize; }

    void Shape()
    {
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x) {
                float fx = float(x), fz = float(z);
                // Rolling hills, and a rocky range where the range noise is high.
                // The smaller hills stay out of the first human's home ground, where the
                // start, the two tanks and their fight keep the ground they were made on.
                const float home = std::max({22.0f - fx, fx - 60.0f, 46.0f - fz, fz - 96.0f, 0.0f});
                float h = 900.0f + 2000.0f * m_base.At(fx, fz) +
                          950.0f * m_hills.At(fx, fz) * SmoothStep(0.0f, 10.0f, home);
                // A rocky knoll past the home ground, in the first human's first view on the
                // way to the nearer free site.
                h += 1900.0f * (1.0f - SmoothStep(1.0f, 9.0f, std::hypot(fx - kKnollX, fz - kKnollZ)));
                float range = SmoothStep(-0.05f, 0.35f, m_range.At(fx, fz));
                float ridge = 1.0f - std::fabs(m_ridges.At(fx, fz));
                h += range * 4200.0f * ridge * ridge * ridge;
                // Crags along the range's crests, some too steep to climb.
                float crag = 1.0f - std::fabs(m_crags.At(fx, fz));
                h += range * range * 1800.0f * std::pow(crag, 8.0f);
                // The valley: the ground falls to a flat floor along the river.
                float d = RiverDistance(fx, fz);
                float floor = 120.0f;
                h = Lerp(floor + 30.0f * SmoothStep(2.0f, 6.0f, d), h, SmoothStep(6.0f, 24.0f, d));
                if (d < 2.6f) {
                    h = floor - 140.0f;
                    m_deep[size_t(z) * kSize + x] = 0x10;
                }
                // The lake in its hollow.
                float l = LakeDistance(fx, fz);
                float shore = 380.0f;
                h = Lerp(shore + 20.0f * SmoothStep(0.0f, 3.0f, l), h, SmoothStep(2.0f, 14.0f, l));
                if (l < 0.0f) {
                    h = shore - 120.0f;
                    m_deep[size_t(z) * kSize + x] = 0x40;
                }
                // A small burning pool behind the first human start, deep enough to destroy
                // a Wraith that stays in it.
                if (std::hypot(fx - 40.5f, fz - 71.5f) < 2.6f) {
                    h -= 160.0f;
                    m_deep[size_t(z) * kSize + x] = 0x40;
                }
                m_field.Corner(x, z) = h;
            }
        // Level the citadel sites at their own level or the mean height of their ground.
        for (const SiteDef& s : kSites) {
            float sum = 0.0f;
            int n = 0;
            for (int z = s.cz - kPlateau; z <= s.cz + kPlateau; ++z)
                for (int x = s.cx - kPlateau; x <= s.cx + kPlateau; ++x, ++n)
                    sum += Corner(x, z);
            float level = s.level > 0.0f ? s.level : std::max(sum / float(n), 400.0f);
            for (int z = s.cz - kPlateau - kPlateauBlend; z <= s.cz + kPlateau + kPlateauBlend; ++z)
                for (int x = s.cx - kPlateau - kPlateauBlend; x <= s.cx + kPlateau + kPlateauBlend; ++x) {
                    float t = SmoothStep(float(kPlateau), float(kPlateau + kPlateauBlend), float(SiteDistance(s, x, z)));
                    float& h = m_field.Corner(x, z);
                    h = Lerp(level, h, t);
                }
        }
    }

    Fractal m_base, m_hills, m_ridges, m_range, m_crags, m_patches, m_lakeEdge;
    kit::HeightField m_field;
    std::vector<uint8_t> m_deep;
    std::vector<kit::Ground> m_grounds;
};

// Dirt tracks between the sites, the village and the river, as legs in cells.
const float kTracks[][4] = {
    {40, 64, 32, 98}, {32, 98, 84, 150}, {84, 150, 118, 150}, {214, 60, 178, 120}, {178, 120, 150, 118}, {212, 190, 178, 122},
};

float TrackDistance(float x, float z)
{
    float best = 1e9f;
    for (const auto& t : kTracks) {
        float ax = t[0], az = t[1], bx = t[2], bz = t[3];
        float vx = bx - ax, vz = bz - az;
        float u = std::clamp(((x - ax) * vx + (z - az) * vz) / (vx * vx + vz * vz), 0.0f, 1.0f);
        float dx = x - (ax + u * vx), dz = z - (az + u * vz);
        best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
    return best;
}

// The steepest rise from a cell's corners, in height per 512 units.
float Steepness(const Landscape& land, int x, int z) { return land.Field().CellSlope(x, z); }

// A natural cell's tile by its ground: the variant by a patch value (-1..1) that changes
// slowly across the map, so that variants lie in stretches rather than cell by cell.
int NaturalTile(kit::Ground ground, uint8_t deep, float patch, float slope, Random& r)
{
    const kit::GroundRules rules;
    switch (ground) {
    case kit::Ground::Water: return deep == 0x10 && patch > -0.2f ? kRiverbed1 : kRiverbed2;
    case kit::Ground::Sand: return patch > 0.2f ? kSand2 : kSand1;
    case kit::Ground::Rock: return slope >= rules.rockSlope + 160.0f ? kRock1 : patch > 0.0f ? kRock2 : kRock1;
    case kit::Ground::Earth: return slope < rules.earthSlope + 50.0f ? kGrassDirt : kDirt;
    case kit::Ground::Grass: break;
    }
    if (patch > 0.3f)
        return kGrass2;
    if (patch > 0.2f)
        return r.Unit() < 0.5f ? kGrass2 : kGrass1;
    // A sprinkling of flowers in the lush stretches only.
    return patch < -0.45f && r.Unit() < 0.15f ? kGrassFlowers : kGrass1;
}

int ChooseTile(const Landscape& land, int x, int z, Random& r)
{
    for (const SiteDef& s : kSites) {
        int d = Landscape::SiteDistance(s, x, z);
        if (d <= 1)
            return kPavement2;
        if (d <= kPlateau - 1)
            return kPavement1;
    }
    if (TrackDistance(float(x) + 0.5f, float(z) + 0.5f) < 1.0f && !land.Deep(x, z))
        return r.Unit() < 0.3f ? kGrassDirt : kDirt;
    return NaturalTile(land.GroundAt(x, z), land.Deep(x, z), land.Patches().At(float(x) + 0.5f, float(z) + 0.5f),
                       Steepness(land, x, z), r);
}

// Shade bytes lit from the west-south-west: 255 for ground facing the light; liquids a
// little darker.
uint8_t Brightness(const Landscape& land, int x, int z)
{
    const float b = float(kit::CornerBrightness(land.Field(), x, z));
    return uint8_t(land.Deep(x, z) ? b * 0.8f : b);
}

// The ground height the game computes at a corner of the map.
float GroundAt(const kit::TerrainBlock& block, int x, int z)
{
    return float(kit::StoredTerrainHeight(block.heights[size_t(z % kSize) * (kSize + 1) + size_t(x % kSize)]));
}

bool WriteTiles(const std::string& root, std::vector<std::vector<uint8_t>> levels[3])
{
    bool ok = true;
    for (int t = 0; t < kTileCount; ++t) {
        kit::Picture big = TilePicture(t);
        ok = ok && kit::WriteBmp(root + "/tiles1/" + kTiles[t].name, big);
        std::vector<uint8_t> l1 = kit::TileTexels(big);
        std::vector<uint8_t> l2 = kit::HalveTexels(l1, 32);
        kit::Picture medium = Shrunk(big, 16);
        if (kTiles[t].level2) {
            ok = ok && kit::WriteBmp(root + "/tiles2/" + kTiles[t].name, medium);
            l2 = kit::TileTexels(medium);
        }
        std::vector<uint8_t> l3 = kit::HalveTexels(l2, 16);
        if (kTiles[t].level3) {
            kit::Picture small = Shrunk(medium, 8);
            ok = ok && kit::WriteBmp(root + "/tiles3/" + kTiles[t].name, small);
            l3 = kit::TileTexels(small);
        }
        levels[0].push_back(l1);
        levels[1].push_back(l2);
        levels[2].push_back(l3);
    }
    return ok;
}

kit::TerrainBlock MakeTerrain(const Landscape& land)
{
    kit::TerrainBlock block;
    block.Resize(kSize, kSize);
    for (const TileDef& t : kTiles)
        block.tileNames.push_back(t.name);
    Random r{424242};
    for (int z = 0; z <= kSize; ++z)
        for (int x = 0; x <= kSize; ++x)
            block.Height(x, z) = kit::TerrainHeightValue(land.Corner(x, z));   // the last row and column repeat the first
    for (int z = 0; z < kSize; ++z) {
        for (int x = 0; x < kSize; ++x) {
            int tile = ChooseTile(land, x, z, r);
            // Natural ground in any of the four rotations; built ground square to the map.
            uint16_t rotation = tile == kPavement1 || tile == kPavement2 ? 0 : uint16_t(r.Next() >> 30);
            block.Tile(x, z) = uint16_t(tile | (rotation << 14));
            uint8_t flags = land.Deep(x, z);
            if (tile == kPavement1 || tile == kPavement2)
                flags |= 0x01;   // craters mark the platforms but do not dig them
            block.Flags(x, z) = flags;
        }
        for (int x = 0; x <= kSize; ++x)
            block.Shade(x, z) = Brightness(land, x, z);
    }
    return block;
}

void AddObjects(kit::MapFile& map, const Landscape& land, const kit::TerrainBlock& block)
{
    // The Imperium's column on the road out of its citadel: each tank follows the one in front.
    for (int i = 0; i < 4; ++i) {
        kit::MapObjectDef o = kit::DemoObject(33, 4, 196.5f - 3.0f * float(i), 72.5f, 270.0f);
        o.name = "imp_col_" + std::to_string(i + 1);
        if (i > 0)
            o.link = "imp_col_" + std::to_string(i);
        map.objects.push_back(o);
    }
    // Two in view ahead of the first human start, facing it, side by side.
    map.objects.push_back(kit::DemoObject(33, 4, 40.5f, 85.5f, 180.0f));
    map.objects.push_back(kit::DemoObject(33, 4, 44.5f, 85.5f, 180.0f));
    // Guards round the unclaimed sites; the nearer site's stand beyond it, out of the reach
    // a tank's scan has of the first human start (11000), so that its first fight stays the
    // two tanks'.
    const float guards[][3] = {{27.5f, 111.5f, 135}, {38.5f, 112.5f, 225}, {205.5f, 180.5f, 90}, {220.5f, 199.5f, 180}};
    for (const auto& g : guards)
        map.objects.push_back(kit::DemoObject(33, 4, g[0], g[1], g[2]));
    // A village on the hills east of the river.
    const float houses[][3] = {{176.5f, 118.5f, 0}, {181.5f, 121.5f, 90}, {177.5f, 125.5f, 180}, {172.5f, 122.5f, 270}};
    for (size_t i = 0; i < std::size(houses); ++i) {
        kit::MapObjectDef o = kit::DemoObject(210, 4, houses[i][0], houses[i][1], houses[i][2]);
        if (i == 0)
            o.name = "village_hall";
        map.objects.push_back(o);
    }
    // Forests on the gentle slopes, the trees on cell corners with their base on the ground.
    Random r{777};
    PeriodicNoise forest(91, 12);
    for (int z = 0; z < kSize; z += 4)
        for (int x = 0; x < kSize; x += 4) {
            int tx = (x + int(r.Next() % 4)) % kSize, tz = (z + int(r.Next() % 4)) % kSize;
            if (forest.At(float(tx), float(tz)) < 0.3f || r.Unit() < 0.25f)
                continue;
            if (land.RiverDistance(float(tx), float(tz)) < 7.0f || land.LakeDistance(float(tx), float(tz)) < 4.0f ||
                TrackDistance(float(tx), float(tz)) < 3.0f || Steepness(land, tx, tz) > 300.0f)
                continue;
            bool nearSite = false;
            for (const SiteDef& s : kSites)
                nearSite = nearSite || Landscape::SiteDistance(s, tx, tz) <= kPlateau + kPlateauBlend;
            if (nearSite || (tx > 165 && tx < 190 && tz > 110 && tz < 135))
                continue;
            kit::MapObjectDef o = kit::DemoObject(165, -1, float(tx), float(tz), float(r.Next() % 360));
            o.height = GroundAt(block, tx, tz) / 512.0f;
            map.objects.push_back(o);
        }
}

}  // namespace

bool kit::WriteDemoLandscape(const std::string& root)
{
    Landscape land;
    std::vector<std::vector<uint8_t>> levels[3];
    if (!WriteTiles(root, levels))
        return false;
    kit::TerrainBlock block = MakeTerrain(land);

    kit::MapFile map;
    map.comments = {"The demo landscape: a river valley between hills, four citadels."};
    map.version = "1.05";
    map.blockWord = "demo";
    map.blockValues = {2, 0x2A};
    map.terrain = kit::BuildTerrainBlock(block).Data();
    // The first human starts just past its home site, facing away from it towards the two
    // tanks (heading 0 looks along +z), its first fight, the rocky knoll beyond them and the
    // nearer free site, its first objective; the burning pool lies behind it.
    map.starts = {{226.5f, 48.5f, 0}, {40.5f, 79.5f, 0}, {97.5f, 138.5f, 225}};
    for (int i = 0; i < int(std::size(kSites)); ++i) {
        const SiteDef& s = kSites[i];
        kit::MapCitadelDef c = kit::DemoLandscapeSite(i, s.owner, {s.kinds[0], s.kinds[1], s.kinds[2]});
        c.withClaimValue = s.withValue;
        map.citadels.push_back(c);
    }
    AddObjects(map, land, block);
    // A patrol along the river's west bank, round for ever.
    kit::MapPathDef patrol;
    patrol.name = "patrol_river";
    patrol.value = 1;
    for (int z = 20; z <= 120; z += 20)
        patrol.points.push_back({RiverX(float(z)) - 9.0f, float(z), 0});
    map.paths.push_back(patrol);

    const std::string grids = root + "/grids";
    // The overhead picture the radar and the overhead map show for the demo level.
    kit::Picture overhead = kit::BuildOverheadPicture(block);
    overhead.colours = kit::DemoPalette();
    return kit::WriteFile(grids + "/demo.slk", kit::BuildMapFile(map).Data()) &&
           kit::WriteTga(grids + "/gohs/demo.tga", overhead) &&
           kit::WriteFile(grids + "/packs/demo_01.pak", kit::BuildTilePack(32, levels[0]).Data()) &&
           kit::WriteFile(grids + "/packs/demo_02.pak", kit::BuildTilePack(16, levels[1]).Data()) &&
           kit::WriteFile(grids + "/packs/demo_03.pak", kit::BuildTilePack(8, levels[2]).Data()) &&
           kit::WriteFile(grids + "/depths/demo.dph", kit::BuildDepthFile(kit::DepthLevelsFromFlags(block)).Data());
}

kit::TerrainBlock kit::DemoLandscapeTerrain() { return MakeTerrain(Landscape{}); }

kit::MapCitadelDef kit::DemoLandscapeSite(int index, int owner, const std::array<int, 3>& kinds)
{
    const SiteDef& s = kSites[index];
    kit::MapCitadelDef c;
    c.owner = owner;
    c.claimValue = 6000;
    c.rects = {{s.cx - kPlateau, s.cz - kPlateau, s.cx + kPlateau, s.cz + kPlateau}};
    c.claim = {s.cx - 5, s.cz - 5, s.cx + 5, s.cz + 5};
    c.base = {float(s.cx) + 0.5f, float(s.cz) + 0.5f, 0};
    const float pads[3][3] = {{-3.5f, -3.5f, 45}, {3.5f, -3.5f, 315}, {0.5f, 4.0f, 180}};
    for (int i = 0; i < 3; ++i)
        c.pads.push_back({float(s.cx) + pads[i][0], float(s.cz) + pads[i][1], pads[i][2], kinds[size_t(i)]});
    return c;
}

kit::TerrainBlock kit::FlatDemoTerrain(float height)
{
    kit::TerrainBlock block;
    block.Resize(kSize, kSize);
    for (const TileDef& t : kTiles)
        block.tileNames.push_back(t.name);
    for (int16_t& h : block.heights)
        h = kit::TerrainHeightValue(height);
    Random r{77};
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
            block.Tile(x, z) = uint16_t((r.Next() % 3 == 0 ? kGrass2 : kGrass1) | ((r.Next() >> 30) << 14));
    for (uint8_t& shade : block.shades)
        shade = 200;
    return block;
}

kit::TerrainBlock kit::ReliefDemoTerrain(uint32_t seed, float relief, const std::vector<DemoLevelArea>& level)
{
    constexpr float kBlend = 10.0f;   // cells over which the hills rise from the level ground
    const Fractal hills(seed, 6, 4), patches(seed + 101, 8, 3);
    kit::HeightField field(kSize, kSize);
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x) {
            // Meadows at the level of the level ground where the noise is low, rounded hills
            // where it is high.
            const float h = relief * std::max(0.0f, hills.At(float(x), float(z)) + 0.15f) * 1.6f;
            float outside = 1e9f;
            for (const DemoLevelArea& a : level) {
                const float dx = std::max({float(a.x1 - x), float(x - a.x2 - 1), 0.0f});
                const float dz = std::max({float(a.z1 - z), float(z - a.z2 - 1), 0.0f});
                outside = std::min(outside, std::max(dx, dz));
            }
            field.Corner(x, z) = h * SmoothStep(0.0f, kBlend, outside);
        }
    const std::vector<uint8_t> dry(size_t(kSize) * kSize, 0);
    const std::vector<kit::Ground> grounds = kit::ChooseGrounds(field, dry);
    kit::TerrainBlock block;
    block.Resize(kSize, kSize);
    for (const TileDef& t : kTiles)
        block.tileNames.push_back(t.name);
    Random r{seed * 7u + 1u};
    for (int z = 0; z <= kSize; ++z)
        for (int x = 0; x <= kSize; ++x)
            block.Height(x, z) = kit::TerrainHeightValue(field.Corner(x, z));
    for (int z = 0; z < kSize; ++z) {
        for (int x = 0; x < kSize; ++x) {
            const int tile = NaturalTile(grounds[size_t(z) * kSize + size_t(x)], 0,
                                         patches.At(float(x) + 0.5f, float(z) + 0.5f), field.CellSlope(x, z), r);
            block.Tile(x, z) = uint16_t(tile | ((r.Next() >> 30) << 14));
        }
        for (int x = 0; x <= kSize; ++x)
            block.Shade(x, z) = kit::CornerBrightness(field, x, z);
    }
    return block;
}

void kit::AddDemoWall(kit::TerrainBlock& block, int x1, int z1, int x2, int z2, float height)
{
    float ground = float(kit::StoredTerrainHeight(block.Height(x1, z1)));
    for (int z = z1; z <= z2; ++z)
        for (int x = x1; x <= x2; ++x) {
            block.Tile(x, z) = uint16_t(kRock1 | ((x + z) & 3) << 14);
            block.Flags(x, z) |= 0x04;
            block.Shade(x, z) = 150;
        }
    for (int z = z1; z <= z2 + 1; ++z)
        for (int x = x1; x <= x2 + 1; ++x)
            block.Height(x, z) = kit::TerrainHeightValue(ground + height);
}

void kit::AddDemoLiquid(kit::TerrainBlock& block, int x1, int z1, int x2, int z2, uint8_t flag)
{
    for (int z = z1; z <= z2; ++z)
        for (int x = x1; x <= x2; ++x) {
            const int tile = flag == 0x10 ? ((x * 3 + z) % 4 == 0 ? kRiverbed2 : kRiverbed1) : kRock2;
            block.Tile(x, z) = uint16_t(tile | ((x + z) & 3) << 14);
            block.Flags(x, z) |= flag;
            block.Shade(x, z) = flag == 0x10 ? 190 : 120;
        }
}

bool kit::WriteDemoMap(const std::string& root, const std::string& base, kit::MapFile map,
                       const kit::TerrainBlock& block)
{
    map.terrain = kit::BuildTerrainBlock(block).Data();
    const std::string grids = root + "/grids";
    bool ok = kit::WriteFile(grids + "/" + base + ".slk", kit::BuildMapFile(map).Data()) &&
              kit::WriteFile(grids + "/depths/" + base + ".dph",
                             kit::BuildDepthFile(kit::DepthLevelsFromFlags(block)).Data());
    for (int level = 1; ok && level <= 3; ++level) {
        char suffix[8];
        snprintf(suffix, sizeof suffix, "_%02d.pak", level);
        ok = kit::CopyFile(grids + "/packs/demo" + suffix, grids + "/packs/" + base + suffix);
    }
    // The overhead picture of the level of the same name.
    kit::Picture overhead = kit::BuildOverheadPicture(block);
    overhead.colours = kit::DemoPalette();
    return ok && kit::WriteTga(grids + "/gohs/" + base + ".tga", overhead);
}
