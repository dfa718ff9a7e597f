// The fast span loops against the plain ones: fixed-seed random polygons under every
// combination of the stage flags, drawn once with each set of loops over the same frame and
// depth buffer, must leave the same bytes, margins included.
#include "palettefixture.h"
#include "rasterfixture.h"
#include "render/palette.h"
#include "render/raster.h"
#include "render/rasterspans.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr uint32_t kChoosable[] = {kPolyTextured, kPolyShaded,   kPolyPerspective, kPolyDepthWrite,
                                   kPolyDepthTest, kPolyDepthRelief, kPolyLightMap,  kPolyColourKey,
                                   kPolyShadeTable, kPolyFog,       kPolyTranslucent};
constexpr uint32_t kCombinations = 1u << (sizeof kChoosable / sizeof kChoosable[0]);

uint32_t FlagsOf(uint32_t combination)
{
    uint32_t flags = 0;
    for (size_t i = 0; i < sizeof kChoosable / sizeof kChoosable[0]; ++i)
        if (combination & (1u << i))
            flags |= kChoosable[i];
    return flags;
}

// The engine's own words only, so that the polygons are the same with every library.
struct Random {
    std::mt19937 engine{20261227};
    float Uniform(float lo, float hi) { return lo + (hi - lo) * float(engine() >> 8) * (1.0f / 16777216.0f); }
    uint32_t Below(uint32_t n) { return engine() % n; }
};

// Textures of many sizes (the smallest below four texels), their texels often colour 254.
struct Textures {
    std::vector<std::vector<uint8_t>> texels;
    std::vector<TextureRef> refs;
    explicit Textures(Random& r)
    {
        const int32_t sizes[][2] = {{64, 64}, {256, 256}, {37, 11}, {3, 1}, {1, 1}, {128, 32}};
        for (const auto& s : sizes) {
            texels.emplace_back(size_t(s[0]) * size_t(s[1]));
            for (uint8_t& t : texels.back())
                t = r.Below(4) == 0 ? 254 : uint8_t(r.engine());
        }
        for (size_t i = 0; i < texels.size(); ++i)
            refs.push_back(TextureRef{uint16_t(sizes[i][0]), uint16_t(sizes[i][1]), texels[i].data()});
    }
};

// A convex polygon of three to six vertices wound from its top down the left side, with
// depths, shades and texture coordinates mostly inside the texture (sometimes a little
// outside, where reads are kept within it).
std::unique_ptr<Shape> RandomPolygon(Random& r, uint32_t flags, int32_t width, int32_t height, Textures& tex)
{
    const int32_t n = 3 + int32_t(r.Below(4));
    const float cx = r.Uniform(-8.0f, float(width) + 8.0f), cy = r.Uniform(-8.0f, float(height) + 8.0f);
    const float radius = r.Uniform(1.0f, float(width < height ? width : height) * 0.8f);
    const float turn = r.Uniform(0.0f, 6.2831853f);
    std::vector<float> angles(static_cast<size_t>(n));
    for (float& a : angles)
        a = r.Uniform(0.0f, 6.2831853f);
    std::sort(angles.begin(), angles.end());
    auto shape = std::make_unique<Shape>(std::initializer_list<PolyVertex>{}, flags);
    shape->v.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const float a = angles[size_t(i)] + turn;
        PolyVertex& v = shape->v[size_t(i)];
        v.x = cx + radius * std::cos(a);
        v.y = cy - radius * std::sin(a);
        v.z = r.Uniform(2.0f, 60000.0f);
        v.w = 1.0f / v.z;
    }
    // Start at the top vertex, so that the winding is the one the back-face cull keeps.
    size_t top = 0;
    for (size_t i = 1; i < shape->v.size(); ++i)
        if (shape->v[i].y < shape->v[top].y)
            top = i;
    std::rotate(shape->v.begin(), shape->v.begin() + ptrdiff_t(top), shape->v.end());

    TextureRef* t1 = &tex.refs[r.Below(uint32_t(tex.refs.size()))];
    TextureRef* t2 = &tex.refs[r.Below(uint32_t(tex.refs.size()))];
    shape->list.clear();
    shape->uv.clear();
    shape->shade.clear();
    shape->uv2.clear();
    for (PolyVertex& v : shape->v) {
        shape->list.push_back(&v);
        float u = r.Uniform(-0.6f, float(t1->width) + 0.6f), vv = r.Uniform(-0.6f, float(t1->height) + 0.6f);
        if (flags & kPolyPerspective) {
            u *= v.w;
            vv *= v.w;
        }
        shape->uv.push_back(u);
        shape->uv.push_back(vv);
        shape->shade.push_back(r.Uniform(0.0f, 255.0f));
        shape->uv2.push_back(r.Uniform(0.0f, float(t2->width)));
        shape->uv2.push_back(r.Uniform(0.0f, float(t2->height)));
    }
    Polygon& p = shape->p;
    p.count = n;
    p.vertices = shape->list.data();
    p.flags = flags;
    p.attrib = (flags & kPolyTextured) ? shape->uv.data() : shape->shade.data();
    p.attrib2 = shape->uv2.data();
    p.texture = t1;
    p.texture2 = t2;
    p.colour = uint8_t(r.engine());
    return shape;
}

// A canvas of random colours and depths.
void Scatter(Canvas& c, Random& r)
{
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x) {
            c.At(x, y) = uint8_t(r.engine());
            c.DepthAt(x, y) = uint16_t(r.engine());
        }
}

// Random tables: the shade table, fog rows of their own, a polygon shade and blend table.
struct PolygonTables {
    uint8_t shade[256], blend[256];
    explicit PolygonTables(Random& r)
    {
        for (int i = 0; i < 256 * 256; ++i)
            gShadeTable[i] = uint8_t(r.engine());
        static uint8_t fog[256 * 256];
        for (uint8_t& f : fog)
            f = uint8_t(r.engine());
        for (int d = 0; d < 256; ++d)
            gFogRows[d] = fog + 256 * d;
        gFogTable = fog;
        for (int i = 0; i < 256; ++i) {
            shade[i] = uint8_t(r.engine());
            blend[i] = uint8_t(r.engine());
        }
    }
};

// The combinations of stage flags that differ: a shade is not drawn under a texture, and a
// light map takes the second texture from a relief.
bool Distinct(uint32_t flags)
{
    return !((flags & kPolyTextured) && (flags & kPolyShaded)) && (flags & kPolySecondTexture) != kPolySecondTexture;
}

class RasterLoopsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitRasterTables(), 1);
        InitColourKeyTable();
        memcpy(m_savedRows, gFogRows, sizeof m_savedRows);
        m_savedFog = gFogTable;
    }
    void TearDown() override
    {
        UseSpanLoops(SpanLoops::kFastest);
        memcpy(gFogRows, m_savedRows, sizeof m_savedRows);
        gFogTable = m_savedFog;
    }
    ShadeTableGuard m_shade;
    const uint8_t* m_savedRows[256] = {};
    uint8_t* m_savedFog = nullptr;
};

// Each set of fast loops the processor runs against the plain loops.
void CompareWithThePlainLoops(SpanLoops loops)
{
    Random r;
    Textures tex(r);
    const PolygonTables tables(r);
    const uint8_t* shadeTable = tables.shade;
    const uint8_t* blendTable = tables.blend;

    struct Size {
        int32_t width, height, polygons;
    };
    // Many small polygons, and a few over rows as wide as the widest mode.
    const Size sizes[] = {{96, 48, 2}, {kRasterMaxRow, 16, 1}};
    int64_t changed = 0;
    for (const Size& size : sizes) {
        for (uint32_t combination = 0; combination < kCombinations; ++combination) {
            const uint32_t flags = FlagsOf(combination);
            if (!Distinct(flags))
                continue;
            std::vector<std::unique_ptr<Shape>> shapes;
            for (int32_t i = 0; i < size.polygons; ++i) {
                shapes.push_back(RandomPolygon(r, flags, size.width, size.height, tex));
                shapes.back()->p.shadeTable = shadeTable;
                shapes.back()->p.blendTable = blendTable;
                if (i > 0)
                    shapes[size_t(i - 1)]->p.next = &shapes.back()->p;
            }
            Canvas fast(size.width, size.height), plain(size.width, size.height);
            Scatter(fast, r);
            plain.frame = fast.frame;
            plain.depth = fast.depth;
            const std::vector<uint8_t> before = fast.frame;

            UseSpanLoops(loops);
            fast.Draw(&shapes.front()->p);
            UseSpanLoops(SpanLoops::kPlain);
            plain.Draw(&shapes.front()->p);

            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", flags 0x" << std::hex << flags);
            ASSERT_TRUE(fast.frame == plain.frame) << "colour differs";
            ASSERT_TRUE(fast.depth == plain.depth) << "depth differs";
            for (size_t i = 0; i < before.size(); ++i)
                changed += before[i] != fast.frame[i];
        }
    }
    // The polygons drew a great deal: the comparison was not of two untouched frames.
    EXPECT_GT(changed, 300000);
}

// A comparison with the SSE2 loops, then with the AVX2 ones where the processor has them.
void WithEachSetOfFastLoops(void (*compare)(SpanLoops))
{
    {
        SCOPED_TRACE("SSE2");
        compare(SpanLoops::kSse2);
    }
    if (!UseSpanLoops(SpanLoops::kAvx2)) {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    SCOPED_TRACE("AVX2");
    compare(SpanLoops::kAvx2);
}

TEST_F(RasterLoopsTest, RandomPolygonsGiveTheSameBytesWithTheFastAndThePlainLoops)
{
    WithEachSetOfFastLoops(CompareWithThePlainLoops);
}

// Long lists of overlapping polygons, each of its own random combination of stages, some
// with no test, key or translucency (they replace what lies under them): each polygon reads
// the frame and depth the ones before it left, and the fast and plain loops must leave the
// same frame and depth buffer.
void CompareMixedListsWithThePlainLoops(SpanLoops loops)
{
    Random r;
    Textures tex(r);
    PolygonTables tables(r);
    std::vector<uint32_t> combinations;
    for (uint32_t c = 0; c < kCombinations; ++c)
        if (Distinct(FlagsOf(c)))
            combinations.push_back(FlagsOf(c));
    constexpr int32_t kWidth = 96, kHeight = 48, kLists = 150, kPolygons = 40;
    int64_t changed = 0;
    for (int32_t list = 0; list < kLists; ++list) {
        Canvas fast(kWidth, kHeight), plain(kWidth, kHeight);
        Scatter(fast, r);
        plain.frame = fast.frame;
        plain.depth = fast.depth;
        std::vector<std::unique_ptr<Shape>> shapes;
        for (int32_t i = 0; i < kPolygons; ++i) {
            uint32_t flags = combinations[r.Below(uint32_t(combinations.size()))];
            if (r.Below(4) == 0)
                flags &= ~(kPolyDepthTest | kPolyColourKey | kPolyTranslucent);   // replaces what lies under it
            shapes.push_back(RandomPolygon(r, flags, kWidth, kHeight, tex));
            Polygon& p = shapes.back()->p;
            p.shadeTable = tables.shade;
            p.blendTable = tables.blend;
            if (i > 0)
                shapes[size_t(i - 1)]->p.next = &p;
        }
        const std::vector<uint8_t> before = fast.frame;
        UseSpanLoops(loops);
        fast.Draw(&shapes.front()->p);
        UseSpanLoops(SpanLoops::kPlain);
        plain.Draw(&shapes.front()->p);

        SCOPED_TRACE(testing::Message() << "list " << list);
        ASSERT_TRUE(fast.frame == plain.frame) << "colour differs";
        ASSERT_TRUE(fast.depth == plain.depth) << "depth differs";
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != fast.frame[i];
    }
    EXPECT_GT(changed, int64_t(kLists) * kWidth * kHeight / 2);
}

TEST_F(RasterLoopsTest, MixedListsOfOverlappingPolygonsGiveTheSameBytesWithTheFastAndThePlainLoops)
{
    WithEachSetOfFastLoops(CompareMixedListsWithThePlainLoops);
}

}  // namespace
