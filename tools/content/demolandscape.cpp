// The demo landscape, made from a fixed seed: rolling hills and a rocky range, a valley with
// a river of deep ground, a small lake, four citadel sites on levelled ground, forests, a
// village, the Imperium's tanks and the starts of the Imperium and two humans. Every height,
// shade and tile is periodic over the map, so nothing steps at the world's seam.
#include "content/demolandscape.h"
#include "content/tgawriter.h"
#include "content/hudbuttons.h"

#include "content/bmpwriter.h"
#include "content/cstwriter.h"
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

kit::Picture TilePicture(int tile)
{
    kit::Picture p(32, 32);
    p.colours = kit::DemoLevelPalette();
    Random r{uint32_t(1000 + tile * 37)};
    // Periodic within the tile so that neighbouring cells of one tile meet without a seam.
    auto wave = [](int v, float cycles) { return std::sin(float(v) * 2.0f * kPi * cycles / 32.0f); };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float n = r.Unit();
            uint8_t c = 0;
            switch (tile) {
            case kGrass1: c = Bright(4, 2 + int(n * 4.0f)); break;
            case kGrass2: c = Bright(4, (x * 7 + y * 3) % 11 < 2 ? 6 : 1 + int(n * 3.0f)); break;
            case kGrassFlowers:
                c = n < 0.04f ? Bright(3, 6) : n < 0.07f ? Bright(7, 5) : Bright(4, 2 + int(r.Unit() * 4.0f));
                break;
            case kGrassDirt: c = wave(x, 2) + wave(y, 1) + n > 0.9f ? Bright(8, 1 + int(n * 3.0f)) : Bright(4, 2 + int(n * 3.0f)); break;
            case kDirt: c = Bright(8, 1 + int(n * 4.0f)); break;
            case kSand1: c = Bright(13, 3 + int(2.0f * wave(x + y, 4) + n * 2.0f)); break;
            case kSand2: c = Bright(13, 2 + int(n * 5.0f)); break;
            case kRock1: {
                bool crack = std::fabs(wave(x, 1) + wave(y + x / 2, 2)) < 0.12f;
                c = Bright(0, crack ? 0 : 3 + int(n * 4.0f));
                break;
            }
            case kRock2: c = Bright(8, 2 + int(2.0f * wave(y, 3) + 2.0f + n * 1.5f)); break;
            case kRiverbed1: {
                bool pebble = std::fabs(wave(x, 3) * wave(y, 3)) > 0.7f;
                c = Bright(6, pebble ? 5 + int(n * 2.0f) : int(n * 3.0f));
                break;
            }
            case kRiverbed2: c = Bright(5, 1 + int(n * 3.0f)); break;
            case kPavement1: {
                bool joint = x % 16 == 0 || y % 16 == 0;
                bool edge = x % 16 == 1 || y % 16 == 1;
                c = Bright(0, joint ? 0 : edge ? 6 : 3 + int(n * 2.0f));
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

// A smaller bitmap of a one-ramp tile: the mean of each square of texels.
kit::Picture Shrunk(const kit::Picture& source, int size)
{
    kit::Picture p(size, size);
    p.colours = source.colours;
    int step = source.width / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum = 0;
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx)
                    sum += source.At(x * step + dx, y * step + dy);
            p.At(x, y) = uint8_t((sum + step * step / 2) / (step * step));
        }
    return p;
}

// ---- the landscape ----

struct SiteDef {
    int cx, cz;          // centre cell
    int owner;           // as the map writes it
    bool withValue;
    int kinds[3];        // pads 1..3
};
const SiteDef kSites[] = {
    {40, 64, 0, true, {11, 0, 0}},     // the first human's home
    {214, 60, 4, true, {2, 11, 0}},    // the Imperium's: kind 11 there stays empty
    {84, 150, -1, true, {0, 0, 0}},
    {212, 190, -1, false, {0, 0, 0}},  // a three-value line: claim value 5000
};
constexpr int kPlateau = 7;    // half width of the levelled ground, cells
constexpr int kPlateauBlend = 6;

const float kLakeX = 52, kLakeZ = 200, kLakeRadius = 8;

// The river's centre across the map: periodic in z.
float RiverX(float z)
{
    return 140.0f + 28.0f * std::sin(2.0f * kPi * z / kSize) + 8.0f * std::sin(6.0f * kPi * z / kSize + 1.3f);
}

class Landscape {
public:
    Landscape()
        : m_base(11, 5, 5), m_ridges(23, 4, 4), m_range(31, 3, 2), m_crags(37, 16, 2), m_patches(47, 8, 3),
          m_lakeEdge(59, 16, 2)
    {
        m_height.assign(size_t(kSize) * kSize, 0.0f);
        m_deep.assign(size_t(kSize) * kSize, 0);
        Shape();
    }

    // World height of corner (x, z), wrapped.
    float Corner(int x, int z) const { return m_height[size_t(Wrap(z)) * kSize + size_t(Wrap(x))]; }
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
                float h = 900.0f + 2000.0f * m_base.At(fx, fz);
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
                m_height[size_t(z) * kSize + x] = h;
            }
        // Level the citadel sites at the mean height of their ground.
        for (const SiteDef& s : kSites) {
            float sum = 0.0f;
            int n = 0;
            for (int z = s.cz - kPlateau; z <= s.cz + kPlateau; ++z)
                for (int x = s.cx - kPlateau; x <= s.cx + kPlateau; ++x, ++n)
                    sum += Corner(x, z);
            float level = std::max(sum / float(n), 400.0f);
            for (int z = s.cz - kPlateau - kPlateauBlend; z <= s.cz + kPlateau + kPlateauBlend; ++z)
                for (int x = s.cx - kPlateau - kPlateauBlend; x <= s.cx + kPlateau + kPlateauBlend; ++x) {
                    float t = SmoothStep(float(kPlateau), float(kPlateau + kPlateauBlend), float(SiteDistance(s, x, z)));
                    float& h = m_height[size_t(Wrap(z)) * kSize + size_t(Wrap(x))];
                    h = Lerp(level, h, t);
                }
        }
    }

    Fractal m_base, m_ridges, m_range, m_crags, m_patches, m_lakeEdge;
    std::vector<float> m_height;
    std::vector<uint8_t> m_deep;
};

// Dirt tracks between the sites, the village and the river, as legs in cells.
const float kTracks[][4] = {
    {40, 64, 84, 150}, {84, 150, 118, 150}, {214, 60, 178, 120}, {178, 120, 150, 118}, {212, 190, 178, 122},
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
float Steepness(const Landscape& land, int x, int z)
{
    float a = land.Corner(x, z), b = land.Corner(x + 1, z), c = land.Corner(x, z + 1), d = land.Corner(x + 1, z + 1);
    return std::max({std::fabs(a - b), std::fabs(a - c), std::fabs(b - d), std::fabs(c - d)});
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
    uint8_t deep = land.Deep(x, z);
    float patch = land.Patches().At(float(x) + 0.5f, float(z) + 0.5f);
    if (deep == 0x10)
        return patch > 0.0f ? kRiverbed1 : kRiverbed2;
    if (deep == 0x40)
        return kRiverbed2;
    float river = land.RiverDistance(float(x) + 0.5f, float(z) + 0.5f);
    float lake = land.LakeDistance(float(x) + 0.5f, float(z) + 0.5f);
    if (river < 4.5f || lake < 2.0f)
        return patch > 0.2f ? kSand2 : kSand1;
    if (TrackDistance(float(x) + 0.5f, float(z) + 0.5f) < 1.0f)
        return r.Unit() < 0.3f ? kGrassDirt : kDirt;
    float steep = Steepness(land, x, z);
    float height = land.Corner(x, z);
    if (steep > 560.0f)
        return kRock1;
    if (steep > 380.0f || height > 2500.0f)
        return patch > 0.0f ? kRock2 : kRock1;
    if (steep > 260.0f)
        return kDirt;
    if (patch > 0.45f)
        return kGrassDirt;
    if (patch < -0.5f)
        return kGrassFlowers;
    return r.Unit() < 0.35f ? kGrass2 : kGrass1;
}

// Shade bytes lit from the west and above: 255 for ground facing the light.
uint8_t Brightness(const Landscape& land, int x, int z)
{
    float dx = (land.Corner(x + 1, z) - land.Corner(x - 1, z)) / 1024.0f;
    float dz = (land.Corner(x, z + 1) - land.Corner(x, z - 1)) / 1024.0f;
    float n[3] = {-dx, 1.0f, -dz};
    float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float light[3] = {-0.62f, 0.74f, -0.26f};
    float lit = (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / length;
    float b = 255.0f * std::pow(std::clamp(lit, 0.0f, 1.0f), 1.6f);
    if (land.Deep(x, z))
        b *= 0.8f;
    return uint8_t(std::clamp(b, 0.0f, 255.0f));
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
    auto row = [](int type, int owner, float x, float z, float heading) {
        kit::MapObjectDef o;
        o.typeIndex = type;
        o.owner = owner;
        o.x = x;
        o.z = z;
        o.heading = heading;
        return o;
    };
    // The Imperium's column on the road out of its citadel: each tank follows the one in front.
    for (int i = 0; i < 4; ++i) {
        kit::MapObjectDef o = row(33, 4, 196.5f - 3.0f * float(i), 72.5f, 270.0f);
        o.name = "imp_col_" + std::to_string(i + 1);
        if (i > 0)
            o.link = "imp_col_" + std::to_string(i);
        map.objects.push_back(o);
    }
    // Two in view ahead of the first human start, facing it, side by side.
    map.objects.push_back(row(33, 4, 40.5f, 85.5f, 180.0f));
    map.objects.push_back(row(33, 4, 44.5f, 85.5f, 180.0f));
    // Guards round the unclaimed sites.
    const float guards[][3] = {{78.5f, 140.5f, 45}, {91.5f, 142.5f, 315}, {205.5f, 180.5f, 90}, {220.5f, 199.5f, 180}};
    for (const auto& g : guards)
        map.objects.push_back(row(33, 4, g[0], g[1], g[2]));
    // A village on the hills east of the river.
    const float houses[][3] = {{176.5f, 118.5f, 0}, {181.5f, 121.5f, 90}, {177.5f, 125.5f, 180}, {172.5f, 122.5f, 270}};
    for (size_t i = 0; i < std::size(houses); ++i) {
        kit::MapObjectDef o = row(210, 4, houses[i][0], houses[i][1], houses[i][2]);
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
            kit::MapObjectDef o = row(165, -1, float(tx), float(tz), float(r.Next() % 360));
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
    // tanks; the burning pool lies behind it.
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
