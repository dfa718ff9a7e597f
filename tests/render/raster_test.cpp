// The rasteriser into memory targets with canary margins: the tiny scenes' exact pixels,
// pixel coverage and the left-edge choice, a tiling raised exactly once, depth order,
// the texture paths (affine, perspective blocks, clamped reads, the gradient limit), the
// pixel stages (second texture, colour key, relief, fog rows, translucency), point
// sprites, the depth clear, full 1024-pixel rows, and the polygons refused for bad input.
#include "render/raster.h"

#include "palettefixture.h"
#include "rasterfixture.h"
#include "render/graphicsoptions.h"
#include "render/palette.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class RasterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitRasterTables(), 1);
        InitColourKeyTable();
        memcpy(m_savedShade, gShadeTable, sizeof m_savedShade);
        m_savedFog = gFogTable;
        memcpy(m_savedRows, gFogRows, sizeof m_savedRows);
    }
    void TearDown() override
    {
        memcpy(gShadeTable, m_savedShade, sizeof m_savedShade);
        gFogTable = m_savedFog;
        memcpy(gFogRows, m_savedRows, sizeof m_savedRows);
    }
    // Row r of the shade table maps colour c to (c + r) & 0xFF, row 0 to 255 - c.
    static void SyntheticShadeTable()
    {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c)
                gShadeTable[r * 256 + c] = uint8_t(r == 0 ? 255 - c : (c + r) & 0xFF);
    }
    static uint8_t m_savedShade[256 * 256];
    uint8_t* m_savedFog = nullptr;
    const uint8_t* m_savedRows[256] = {};
};
uint8_t RasterTest::m_savedShade[256 * 256];

TEST_F(RasterTest, TheTinyScenesGiveTheirExactPixels)
{
    Scratch scratch;
    std::vector<std::unique_ptr<Scene>> all;
    all.push_back(scenes::Flat());
    all.push_back(scenes::Gouraud());
    all.push_back(scenes::Textured());
    all.push_back(scenes::Clipped(24, 16, scratch));
    all.push_back(scenes::Overlap(false));
    all.push_back(scenes::Overlap(true));
    for (auto& s : all) {
        Canvas c(24, 16, 3);
        c.Draw(s->List());
        ExpectScene(c, *s, 3);
    }
}

TEST_F(RasterTest, OverlappingDepthTestedPolygonsKeepTheNearerInEitherOrder)
{
    Canvas ab(24, 16), ba(24, 16);
    auto first = scenes::Overlap(false), second = scenes::Overlap(true);
    ab.Draw(first->List());
    ba.Draw(second->List());
    EXPECT_EQ(ab.frame, ba.frame);
    EXPECT_EQ(ab.depth, ba.depth);
    for (int32_t y = 1; y <= 8; ++y) {
        for (int32_t x = 1; x <= 12; ++x) {
            int32_t a = x <= 8 ? 100 + 10 * x : 0xFFFF, b = x >= 5 ? 205 - 10 * x : 0xFFFF;
            EXPECT_EQ(ab.DepthAt(x, y), std::min(a, b)) << x << " " << y;
        }
    }
    EXPECT_EQ(ab.DepthAt(13, 4), 0xFFFF);

    // The same polygon again at the same depth: an equal depth fails.
    Shape again({{0.5f, 0.5f, 105, 0}, {0.5f, 8.5f, 105, 0}, {8.5f, 8.5f, 185, 0}, {8.5f, 0.5f, 185, 0}},
                kPolyDepthWrite | kPolyDepthTest);
    again.p.colour = 99;
    ab.Draw(&again.p);
    EXPECT_EQ(ab.At(1, 1), 50);
    EXPECT_EQ(ab.At(8, 8), 60);
}

// A left edge at x = 10.0 covers pixel 11, a right edge there covers 10; the first
// scanline is floor(y) + 1; a triangle within one scanline band draws nothing.
TEST_F(RasterTest, PixelsAreCoveredStrictlyRightOfTheLeftEdgeAndBelowTheTop)
{
    struct Case {
        float left, right, top, bottom;
        int32_t x0, x1, y0, y1;   // covered: x0 .. x1 - 1, y0 .. y1 - 1
    } cases[] = {
        {10.0f, 14.0f, 3.0f, 7.0f, 11, 15, 4, 8},
        {9.99f, 14.01f, 2.99f, 7.01f, 10, 15, 3, 8},
        {10.5f, 10.9f, 1.5f, 9.5f, 11, 11, 2, 10},   // both edges give pixel 11: nothing
        {0.0f, 23.0f, 0.0f, 15.0f, 1, 24, 1, 16},
    };
    for (const Case& c : cases) {
        Canvas cv(24, 16);
        Shape q({{c.left, c.top, 1, 1}, {c.left, c.bottom, 1, 1}, {c.right, c.bottom, 1, 1}, {c.right, c.top, 1, 1}},
                0);
        q.p.colour = 9;
        cv.Draw(&q.p);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(cv.At(x, y), in ? 9 : 0) << c.left << " " << c.top << " at " << x << " " << y;
            }
        EXPECT_TRUE(cv.CanariesIntact());
    }
    Canvas cv(24, 16);
    Shape band({{5, 5.1f, 1, 1}, {2, 5.9f, 1, 1}, {20, 5.5f, 1, 1}}, 0);
    band.p.colour = 9;
    cv.Draw(&band.p);
    EXPECT_EQ(std::count(cv.frame.begin(), cv.frame.end(), 9), 0);
}

// A horizontal top edge, or one top vertex, with the vertex list starting anywhere: the
// edge further left on the first scanline is the left edge, and the pixels are the same.
TEST_F(RasterTest, TheLeftEdgeIsChosenWhereverTheVertexListStarts)
{
    const std::vector<std::vector<PolyVertex>> shapes = {
        {{2.5f, 1.0f, 1, 1}, {2.5f, 5.0f, 1, 1}, {8.5f, 5.0f, 1, 1}, {8.5f, 1.0f, 1, 1}},
        {{6.0f, 1.0f, 1, 1}, {1.0f, 6.0f, 1, 1}, {11.0f, 6.0f, 1, 1}},
    };
    const std::vector<std::vector<PixelRun>> expected = {
        {{2, 3, 9}, {3, 3, 9}, {4, 3, 9}, {5, 3, 9}},
        {{2, 6, 8}, {3, 5, 9}, {4, 4, 10}, {5, 3, 11}, {6, 2, 12}},
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        const auto& v = shapes[s];
        for (size_t start = 0; start < v.size(); ++start) {
            std::vector<PolyVertex> rotated(v.begin() + long(start), v.end());
            rotated.insert(rotated.end(), v.begin(), v.begin() + long(start));
            Shape p(v.size() == 4 ? std::initializer_list<PolyVertex>{rotated[0], rotated[1], rotated[2], rotated[3]}
                                  : std::initializer_list<PolyVertex>{rotated[0], rotated[1], rotated[2]},
                    0);
            p.p.colour = 5;
            Canvas c(24, 16);
            c.Draw(&p.p);
            Scene want;
            want.name = "left edge";
            want.runs = expected[s];
            want.colour = [](int32_t, int32_t) { return uint8_t(5); };
            ExpectScene(c, want, 0);
        }
    }
}

// Translucent triangles of colour 33 (one step up the ramp) tiling a rectangle over a
// background of colour 0: every pixel inside is raised exactly once.
TEST_F(RasterTest, ATilingOfTranslucentTrianglesRaisesEveryPixelOnce)
{
    TestPalette pal;
    ShowPalette(pal.entries);
    ASSERT_EQ(BuildPaletteShadeTables(), 1);
    const int cols = 9, rows = 6;
    std::vector<PolyVertex> grid;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            bool border = i == 0 || j == 0 || i == cols || j == rows;
            float jx = border && (i == 0 || i == cols) ? 0 : std::sin(float(i * 7 + j * 3)) * 1.0f;
            float jy = border && (j == 0 || j == rows) ? 0 : std::cos(float(i * 5 + j * 11)) * 0.8f;
            grid.push_back({0.5f + 5.0f * float(i) + jx, 0.5f + 4.0f * float(j) + jy, 1, 1});
        }
    }
    auto at = [&](int i, int j) { return grid[size_t(j * (cols + 1) + i)]; };
    std::vector<std::unique_ptr<Shape>> tris;
    auto add = [&](PolyVertex a, PolyVertex b, PolyVertex c) {
        // Wound as the rasteriser takes them.
        if ((a.x - b.x) * (c.y - b.y) - (c.x - b.x) * (a.y - b.y) < 0)
            std::swap(b, c);
        tris.push_back(std::make_unique<Shape>(std::initializer_list<PolyVertex>{a, b, c}, kPolyTranslucent));
        tris.back()->p.colour = 33;
        if (tris.size() > 1)
            tris[tris.size() - 2]->p.next = &tris.back()->p;
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            add(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    Canvas c(48, 28);
    c.Draw(&tris.front()->p, false);
    for (int32_t y = 0; y < 28; ++y)
        for (int32_t x = 0; x < 48; ++x) {
            bool inside = x >= 1 && x <= 45 && y >= 1 && y <= 24;
            ASSERT_EQ(c.At(x, y), inside ? 1 : 0) << x << " " << y;
        }
    EXPECT_TRUE(c.CanariesIntact());
}

TEST_F(RasterTest, AffineTextureGradientsUpTo30000TexelsAPixelAreDrawn)
{
    struct Case {
        float u2;
        bool drawn;
    } cases[] = {{30000, true}, {30001, false}, {-30000, true}, {-30001.5f, false}};
    Scene s;
    TextureRef* tex = s.Texture(30002, 1, [](int32_t u, int32_t) { return uint8_t(u & 0xFF); });
    for (const Case& c : cases) {
        float u0 = c.u2 < 0 ? -c.u2 : 0, u1 = u0, u2 = u0 + c.u2;
        Shape t({{0.5f, 0.5f, 1, 1}, {0.5f, 1.5f, 1, 1}, {1.5f, 1.5f, 1, 1}}, kPolyTextured);
        t.uv = {u0, 0, u1, 0, u2, 0};
        t.p.attrib = t.uv.data();
        t.p.texture = tex;
        Canvas cv(8, 4, 3);
        cv.Draw(&t.p);
        // Pixel (1, 1) lies halfway from the first vertex to the third.
        uint8_t expected = uint8_t(int32_t(std::floor(u0 + c.u2 / 2)) & 0xFF);
        EXPECT_EQ(cv.At(1, 1), c.drawn ? expected : 3) << c.u2;
        EXPECT_TRUE(cv.CanariesIntact());
    }
}

// A span of 16 pixels is drawn from the exact values at its first and last pixel with
// steps of 1/15 between; one of 17 from a block of 16 and its last pixel. The depth of
// 1/z falls strongly along the span, so a perspective-correct middle would differ by
// texels: here texel i shows at pixel i.
TEST_F(RasterTest, PerspectiveSpansAreExactAtBlockEndsAndAffineBetween)
{
    Scene s;
    TextureRef* tex = s.Texture(32, 1, [](int32_t u, int32_t) { return uint8_t(u); });
    for (int32_t n : {16, 17}) {
        // w 1 at pixel 0 and 0.25 at pixel n - 1; u 0.5 and n - 0.5 there.
        float dw = -0.75f / float(n - 1);
        float uAtLast = float(n) - 0.5f;
        float dU = (uAtLast * 0.25f - 0.5f) / float(n - 1);
        float x0 = -0.5f, x1 = float(n) - 0.5f;
        float w0 = 1.0f + dw * x0, w1 = 1.0f + dw * x1;
        float U0 = 0.5f + dU * x0, U1 = 0.5f + dU * x1;
        Shape q({{x0, 0.5f, 1 / w0, w0}, {x0, 1.5f, 1 / w0, w0}, {x1, 1.5f, 1 / w1, w1}, {x1, 0.5f, 1 / w1, w1}},
                kPolyTextured | kPolyPerspective);
        q.uv = {U0, 0, U0, 0, U1, 0, U1, 0};
        q.p.attrib = q.uv.data();
        q.p.texture = tex;
        Canvas c(24, 4, 200);
        c.Draw(&q.p);
        for (int32_t x = 0; x < n; ++x)
            EXPECT_EQ(c.At(x, 1), x) << n << " pixel " << x;
        EXPECT_EQ(c.At(n, 1), 200);
        // A perspective-correct pixel 7 would show texel 3 (or so), far from 7.
        float w7 = 1.0f + dw * 7, u7 = (0.5f + dU * 7) / w7;
        EXPECT_LT(u7, 5.0f);
        EXPECT_TRUE(c.CanariesIntact());
    }
}

// Across edges with fractional slopes (the left edge's pixel moving by its slope's integer
// part or one more), the values stepped down the edge stay those of the pixel: every drawn
// pixel shows its own texel, or its own shade.
TEST_F(RasterTest, ValuesFollowThePixelAlongSlantedEdges)
{
    Scene s;
    TextureRef* tex = s.Texture(24, 12, [](int32_t u, int32_t v) { return uint8_t(16 * v + u); });
    // Top (10.25, 0.5), lower left (3.75, 10.5), lower right (21.5, 10.5).
    const PolyVertex top = {10.25f, 0.5f, 2, 0.5f}, left = {3.75f, 10.5f, 2, 0.5f}, right = {21.5f, 10.5f, 2, 0.5f};
    struct Case {
        uint32_t flags;
        const char* what;
    } cases[] = {{kPolyTextured, "affine"}, {kPolyTextured | kPolyPerspective, "perspective"}, {kPolyShaded, "shaded"}};
    for (const Case& c : cases) {
        Shape t({top, left, right}, c.flags);
        float scale = (c.flags & kPolyPerspective) ? 0.5f : 1.0f;   // u w, v w
        t.uv.clear();
        t.shade.clear();
        for (const PolyVertex& v : t.v) {
            t.uv.push_back((v.x - 0.5f) * scale);   // texel x - 1 at pixel x
            t.uv.push_back((v.y - 0.5f) * scale);
            t.shade.push_back(4 * v.x + 2 * v.y);
        }
        t.p.attrib = (c.flags & kPolyTextured) ? t.uv.data() : t.shade.data();
        t.p.texture = tex;
        Canvas cv(24, 12, 255);
        cv.Draw(&t.p);
        int32_t drawn = 0;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                if (cv.At(x, y) == 255)
                    continue;
                ++drawn;
                uint8_t expected = (c.flags & kPolyTextured) ? uint8_t(16 * (y - 1) + x - 1) : uint8_t(4 * x + 2 * y);
                ASSERT_EQ(cv.At(x, y), expected) << c.what << " at " << x << " " << y;
            }
        EXPECT_GT(drawn, 80) << c.what;
        EXPECT_TRUE(cv.CanariesIntact());
    }
}

// A model face whose texture coordinates reach 1.0 (u = width, v = height) at vertices on
// whole pixels reads within the texture's block: past the last row, the last texel.
TEST_F(RasterTest, TexelReadsStayInsideTheTextureBlock)
{
    Scene s;
    TextureRef* tex = s.Texture(4, 4, [](int32_t u, int32_t v) { return uint8_t(10 * v + u + 1); });
    Shape t({{0, 0, 1, 1}, {0, 8, 1, 1}, {8, 8, 1, 1}}, kPolyTextured);
    t.uv = {0, 0, 0, 4, 4, 4};
    t.p.attrib = t.uv.data();
    t.p.texture = tex;
    Canvas c(12, 12);
    c.Draw(&t.p);
    struct Pixel {
        int32_t x, y;
        uint8_t colour;
    } pixels[] = {
        {1, 1, 1},    // (0.5, 0.5)
        {7, 7, 34},   // (3.5, 3.5)
        {2, 7, 32},   // (1, 3.5)
        {1, 8, 34},   // (0.5, 4): past the block
        {8, 8, 34},   // (4, 4)
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(c.At(p.x, p.y), p.colour) << p.x << " " << p.y;
    EXPECT_TRUE(c.CanariesIntact());

    // Coordinates a little before the block's start read its first texel.
    Shape before({{0, 0, 1, 1}, {0, 2, 1, 1}, {2, 2, 1, 1}}, kPolyTextured);
    before.uv = {-0.9f, -0.9f, -0.9f, -0.4f, -0.4f, -0.4f};
    before.p.attrib = before.uv.data();
    before.p.texture = tex;
    Canvas d(4, 4);
    d.Draw(&before.p);
    EXPECT_EQ(d.At(1, 1), 1);
    EXPECT_TRUE(d.CanariesIntact());
}

TEST_F(RasterTest, SecondTextureStages)
{
    SyntheticShadeTable();
    Scene s;
    TextureRef* tex = s.Texture(8, 8, [](int32_t u, int32_t v) { return uint8_t(v == 0 && u == 0 ? 254 : 40 + u); });
    TextureRef* tex2 = s.Texture(8, 8, [](int32_t u, int32_t) { return uint8_t(u + 1); });
    static uint8_t blend[256];
    for (int i = 0; i < 256; ++i)
        blend[i] = uint8_t(i * 2);
    auto quad = [&](uint32_t flags, float scale2) {
        auto q = std::make_unique<Shape>(
            std::initializer_list<PolyVertex>{{0.5f, 0.5f, 300, 0}, {0.5f, 8.5f, 300, 0}, {8.5f, 8.5f, 300, 0},
                                              {8.5f, 0.5f, 300, 0}},
            flags);
        q->uv = {0, 0, 0, 8, 8, 8, 8, 0};
        q->uv2 = {0, 0, 0, 8 * scale2, 8 * scale2, 8 * scale2, 8 * scale2, 0};
        q->p.attrib = q->uv.data();
        q->p.attrib2 = q->uv2.data();
        q->p.texture = tex;
        q->p.texture2 = tex2;
        q->p.blendTable = blend;
        return q;
    };

    // Light map: texel t2 picks row blend[t2] (2 t2) for the texture's colour.
    {
        auto q = quad(kPolyTextured | kPolyLightMap, 1);
        Canvas c(12, 12);
        c.Draw(&q->p);
        EXPECT_EQ(c.At(3, 4), uint8_t((40 + 2) + 2 * 3));
        // A blend table of zeros: row 0 everywhere.
        q = quad(kPolyTextured | kPolyLightMap, 1);
        q->p.blendTable = gZeroTable;
        c.Draw(&q->p);
        EXPECT_EQ(c.At(3, 4), uint8_t(255 - 42));
        EXPECT_TRUE(c.CanariesIntact());
    }
    // Second-texture gradients up to 30000 texels a pixel light the pixel; one beyond
    // draws the texture alone.
    {
        TextureRef* wide = s.Texture(30002, 1, [](int32_t u, int32_t) { return uint8_t((u & 0x7F) + 1); });
        for (float g : {30000.0f, 30001.0f}) {
            Shape t({{0.5f, 0.5f, 1, 1}, {0.5f, 1.5f, 1, 1}, {1.5f, 1.5f, 1, 1}}, kPolyTextured | kPolyLightMap);
            t.uv = {2.5f, 0.5f, 2.5f, 0.5f, 2.5f, 0.5f};   // texel 42 everywhere
            t.uv2 = {0, 0, 0, 0, g, 0};
            t.p.attrib = t.uv.data();
            t.p.attrib2 = t.uv2.data();
            t.p.texture = tex;
            t.p.texture2 = wide;
            t.p.blendTable = blend;
            Canvas c(4, 4);
            c.Draw(&t.p);
            // Pixel (1, 1) samples u' = g / 2: texel 25 for 15000, row 50.
            EXPECT_EQ(c.At(1, 1), g == 30000.0f ? 42 + 50 : 42) << g;
        }
    }
    // Depth relief: 4 x texel off the depth, modulo 65536.
    {
        auto q = quad(kPolyTextured | kPolyDepthRelief | kPolyDepthTest | kPolyDepthWrite, 1);
        Canvas c(12, 12);
        c.Draw(&q->p);
        EXPECT_EQ(c.DepthAt(3, 4), 300 - 4 * 3);
        for (PolyVertex& v : q->v)
            v.z = 2;
        q->p.flags = kPolyTextured | kPolyDepthRelief | kPolyDepthTest | kPolyDepthWrite;
        Canvas d(12, 12);
        d.Draw(&q->p);
        EXPECT_EQ(d.DepthAt(3, 4), uint16_t(2 - 4 * 3));   // wrapped, and still nearer than 0xFFFF
        EXPECT_EQ(d.At(3, 4), 42);
        // Relief with only a depth write: it takes effect too.
        auto r = quad(kPolyTextured | kPolyDepthRelief | kPolyDepthWrite, 1);
        Canvas e(12, 12);
        e.Draw(&r->p);
        EXPECT_EQ(e.DepthAt(5, 2), 300 - 4 * 5);
        EXPECT_EQ(e.At(5, 2), 44);
    }
    // Colour key: texel 254 writes neither colour nor depth, however near.
    {
        auto q = quad(kPolyTextured | kPolyColourKey | kPolyDepthTest | kPolyDepthWrite, 1);
        Canvas c(12, 12, 7);
        c.Draw(&q->p);
        EXPECT_EQ(c.At(1, 1), 7);
        EXPECT_EQ(c.DepthAt(1, 1), 0xFFFF);
        EXPECT_EQ(c.At(2, 1), 41);
        EXPECT_EQ(c.DepthAt(2, 1), 300);
        auto h = quad(kPolyTextured | kPolyColourKey, 1);   // without depth: the key alone
        Canvas d(12, 12, 7);
        d.Draw(&h->p, false);
        EXPECT_EQ(d.At(1, 1), 7);
        EXPECT_EQ(d.At(2, 1), 41);
    }
}

TEST_F(RasterTest, ShadeTableTranslucencyAndFog)
{
    SyntheticShadeTable();
    static uint8_t shade[256];
    for (int i = 0; i < 256; ++i)
        shade[i] = uint8_t(i + 100);
    // Shade table last, after the texture: flat colour 20 drawn as 120.
    {
        Shape q({{0.5f, 0.5f, 50, 0}, {0.5f, 4.5f, 50, 0}, {4.5f, 4.5f, 50, 0}, {4.5f, 0.5f, 50, 0}},
                kPolyShadeTable | kPolyDepthTest);
        q.p.colour = 20;
        q.p.shadeTable = shade;
        Canvas c(8, 8);
        c.Draw(&q.p);
        EXPECT_EQ(c.At(2, 2), 120);
    }
    // Translucent without a depth test: over everything, nearer or not; row 5 of the
    // synthetic table adds 5 to the frame's colour.
    {
        Canvas c(8, 8, 30);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                c.DepthAt(x, y) = 1;
        Shape q({{0.5f, 0.5f, 5000, 0}, {0.5f, 4.5f, 5000, 0}, {4.5f, 4.5f, 5000, 0}, {4.5f, 0.5f, 5000, 0}},
                kPolyTranslucent);
        q.p.colour = 5;
        c.Draw(&q.p);
        EXPECT_EQ(c.At(1, 1), 35);
        EXPECT_EQ(c.At(4, 4), 35);
        EXPECT_EQ(c.At(5, 4), 30);
        // With the test, it stays behind.
        q.p.flags = kPolyTranslucent | kPolyDepthTest;
        c.Draw(&q.p);
        EXPECT_EQ(c.At(1, 1), 35);
    }
    // Fog: row d of the test fog table paints colour d, the depth >> 8 of pixel x is x, so
    // each pixel shows the depth its row was taken from.
    {
        static uint8_t fog[256 * 256];
        for (int d = 0; d < 256; ++d) {
            memset(fog + d * 256, d, 256);
            gFogRows[d] = fog + d * 256;
        }
        gFogTable = fog;
        struct Case {
            float x0, x1;                     // span: pixels floor(x0) + 1 .. floor(x1)
            std::vector<int32_t> expected;    // from the first pixel on
        } cases[] = {
            // 37 pixels from 1: groups at 1 and 17, then the last ending at 38.
            {0.5f, 37.5f, {1, 1, 1, 1, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19, 19,
                           23, 23, 23, 23, 27, 27, 27, 27, 31, 32, 32, 32, 32}},
            // 5 pixels: a last group that begins before the span.
            {2.5f, 7.5f, {3, 3, 3, 3, 3}},
            // 16 pixels: one group.
            {0.5f, 16.5f, {1, 1, 1, 1, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11}},
            // 20 pixels: a group, then the last one from pixel 4 to 19.
            {0.5f, 20.5f, {1, 1, 1, 1, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15}},
        };
        for (const Case& c : cases) {
            // Depth 256 x exactly at pixel x.
            Shape q({{c.x0, 0.5f, 256 * c.x0, 0}, {c.x0, 1.5f, 256 * c.x0, 0}, {c.x1, 1.5f, 256 * c.x1, 0},
                     {c.x1, 0.5f, 256 * c.x1, 0}},
                    kPolyFog);
            q.p.colour = 0;
            Canvas cv(48, 4, 250);
            cv.Draw(&q.p);
            int32_t first = int32_t(std::floor(c.x0)) + 1;
            for (size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_EQ(cv.At(first + int32_t(i), 1), c.expected[i]) << c.x1 << " pixel " << i;
            // The fog polygon writes its depth, untested.
            EXPECT_EQ(cv.DepthAt(first, 1), 256 * first);
            EXPECT_TRUE(cv.CanariesIntact());
        }
    }
}

// A point-sprite record of the points (x, y, z each) and their shown bytes.
Polygon PointRecord(const float* points, const uint8_t* shown, int32_t count, uint32_t flags)
{
    Polygon p{};
    p.count = count;
    p.points = points;
    p.pointShown = shown;
    p.flags = flags;
    p.colour = 111;
    return p;
}

TEST_F(RasterTest, PointSpritesAreDepthTestedDotsSizedByDistance)
{
    const float savedInverse = gViewSizeInverse;
    gViewSizeInverse = 1.0f;
    struct Case {
        float z;
        int32_t depthWidth;
        int32_t cols, rows;   // colour dot, 0 when not drawn
    } cases[] = {
        {250, 640, 0, 0},     // q 10: skipped
        {270, 640, 3, 4},     // q 11, halved to 5: the largest dot
        {1418, 640, 3, 4},    // q 60: s 30
        {1418, 320, 2, 2},    // q 60 in a 320-wide view: s 60
        {937.5f, 320, 3, 3},  // q 40
        {4000, 320, 1, 1},    // q 170: one pixel
        {5860, 640, 1, 1},    // q 250, halved to 125: one pixel
        {15100, 640, 0, 0},   // q 644: beyond 640
    };
    for (const Case& c : cases) {
        Canvas cv(c.depthWidth, 24, 0, false);
        SetViewParams(&gViewParams, 100, 12, 200, 24, 0, 24, 0, float(c.depthWidth));
        const float points[6] = {0, 0, c.z, 1, 1, c.z};
        const uint8_t shown[2] = {1, 0};
        Polygon p = PointRecord(points, shown, 2, kPolyPointSprite2);
        cv.Draw(&p);
        int32_t q = int32_t(std::floor(c.z * 0.042666666f));
        int32_t drawn = int32_t(std::count(cv.frame.begin(), cv.frame.end(), 111));
        EXPECT_EQ(drawn, c.cols * c.rows) << c.z << " " << c.depthWidth << " q " << q;
        if (drawn) {
            // Centred on the view's centre; a 3 x 4 dot starts a column left and a row up.
            int32_t x0 = c.cols == 3 ? 99 : 100, y0 = c.rows >= 3 ? 11 : 12;
            EXPECT_EQ(cv.At(x0, y0), 111) << c.z;
            EXPECT_EQ(cv.At(x0 + c.cols - 1, y0 + c.rows - 1), 111) << c.z;
            EXPECT_EQ(cv.DepthAt(100, 12), uint16_t(std::floor(c.z)));
        }
        // The largest dot writes its depth one column wider.
        if (c.cols == 3 && c.rows == 4) {
            EXPECT_EQ(cv.DepthAt(102, 11), uint16_t(std::floor(c.z)));
        }
        EXPECT_TRUE(cv.CanariesIntact());
    }
    // Only the centre is tested: a point behind what is stored is not drawn.
    Canvas cv(640, 24, 0, false);
    SetViewParams(&gViewParams, 100, 12, 200, 24, 0, 24, 0, 640);
    cv.DepthAt(100, 12) = 1000;
    const float points[3] = {0, 0, 1418};
    const uint8_t shown[1] = {1};
    Polygon p = PointRecord(points, shown, 1, kPolyPointSprite);
    cv.Draw(&p);
    EXPECT_EQ(std::count(cv.frame.begin(), cv.frame.end(), 111), 0);
    // Without a depth buffer: refused.
    int32_t refused = gRasterRefused;
    cv.Draw(&p, false);
    EXPECT_EQ(gRasterRefused - refused, 1);
    gViewSizeInverse = savedInverse;
}

TEST_F(RasterTest, ClearDepthBufferSetsEveryByteFromAnyStart)
{
    for (int32_t start : {0, 1, 3, 7, 17}) {
        for (int32_t entries : {0, 1, 15, 16, 17, 100, 1000}) {
            std::vector<uint16_t> buffer(size_t(start + entries + 8), 0x1234);
            ClearDepthBuffer(buffer.data() + start, entries * 2);
            for (size_t i = 0; i < buffer.size(); ++i) {
                bool inside = int32_t(i) >= start && int32_t(i) < start + entries;
                ASSERT_EQ(buffer[i], inside ? 0xFFFF : 0x1234) << start << " " << entries << " " << i;
            }
        }
    }
}

TEST_F(RasterTest, RowsOf1024PixelsAreDrawnWhole)
{
    Scene s;
    TextureRef* tex = s.Texture(1024, 1, [](int32_t u, int32_t) { return uint8_t(u * 7); });
    for (uint32_t flags : {0u, kPolyTextured | kPolyDepthTest | kPolyDepthWrite | kPolyColourKey,
                           kPolyTextured | kPolyPerspective | kPolyDepthWrite}) {
        Shape q({{-0.5f, 0.5f, 100, 0.01f}, {-0.5f, 2.5f, 100, 0.01f}, {1023, 2.5f, 100, 0.01f},
                 {1023, 0.5f, 100, 0.01f}},
                flags);
        q.uv = {0, 0, 0, 0, 1023.5f, 0, 1023.5f, 0};   // u = x + 0.5
        if (flags & kPolyPerspective)
            for (float& u : q.uv)
                u *= 0.01f;
        q.p.attrib = q.uv.data();
        q.p.texture = tex;
        q.p.colour = 9;
        Canvas c(1024, 4, 250);
        c.Draw(&q.p);
        for (int32_t x = 0; x < 1024; ++x) {
            uint8_t expected = flags ? uint8_t(x * 7) : 9;
            if ((flags & kPolyColourKey) && expected == 254)
                expected = 250;
            ASSERT_EQ(c.At(x, 1), expected) << flags << " " << x;
            ASSERT_EQ(c.At(x, 2), expected) << flags << " " << x;
        }
        EXPECT_EQ(c.At(5, 3), 250);
        if (flags) {
            EXPECT_EQ(c.DepthAt(1023, 2), 100);
        }
        EXPECT_TRUE(c.CanariesIntact());
    }
}

// Polygons the rasteriser cannot draw as given are refused and counted; the rest of the
// list is drawn; nothing is written outside the target whatever the polygon.
TEST_F(RasterTest, BadPolygonsAreRefusedAndNothingIsWrittenOutsideTheTarget)
{
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<PolyVertex> v;
        uint32_t flags;
        bool withDepth;
        bool refused;
    } cases[] = {
        {"a position that is no number", {{1, 1, 5, 1}, {1, nan, 5, 1}, {8, 8, 5, 1}}, 0, true, true},
        {"an infinite depth", {{1, 1, INFINITY, 1}, {1, 8, 5, 1}, {8, 8, 5, 1}}, kPolyDepthWrite, true, true},
        {"a position beyond any screen", {{1, 1, 5, 1}, {1, 8, 5, 1}, {1e9f, 8, 5, 1}}, 0, true, true},
        {"no area at the first three vertices", {{1, 1, 5, 1}, {1, 4, 5, 1}, {1, 8, 5, 1}, {8, 8, 5, 1}},
         kPolyDepthWrite, true, true},
        {"depth without a depth buffer", {{1, 1, 5, 1}, {1, 8, 5, 1}, {8, 8, 5, 1}}, kPolyDepthTest, false, true},
        {"a triangle far larger than the target", {{-3000, -3000, 5, 1}, {-3000, 3000, 5, 1}, {3000, 3000, 5, 1}},
         kPolyDepthWrite, true, false},
        {"an edge too flat for its slope over two scanlines",
         {{-16600, 4.99f, 5, 1}, {-16600, 9, 5, 1}, {16600, 9, 5, 1}, {16600, 6, 5, 1}}, 0, true, true},
        {"an edge too flat for its slope on one scanline", {{0, 5, 5, 1}, {0, 6, 5, 1}, {30000, 5.9999f, 5, 1}}, 0,
         true, false},
    };
    for (const Case& c : cases) {
        std::vector<PolyVertex> v = c.v;
        std::vector<PolyVertex*> list;
        for (PolyVertex& p : v)
            list.push_back(&p);
        Polygon p{};
        p.count = int32_t(list.size());
        p.vertices = list.data();
        p.flags = c.flags;
        p.colour = 9;
        Shape after({{20.5f, 1, 5, 1}, {20.5f, 3, 5, 1}, {23, 3, 5, 1}}, 0);
        after.p.colour = 8;
        p.next = &after.p;
        Canvas cv(24, 12);
        int32_t refused = gRasterRefused;
        cv.Draw(&p, c.withDepth);
        EXPECT_EQ(gRasterRefused - refused, c.refused ? 1 : 0) << c.what;
        EXPECT_EQ(cv.At(22, 3), 8) << c.what;   // the next polygon is drawn
        if (c.refused) {
            EXPECT_EQ(std::count(cv.frame.begin(), cv.frame.end(), 9), 0) << c.what;
        }
        EXPECT_TRUE(cv.CanariesIntact()) << c.what;
    }

    // More vertices than the edge records hold.
    std::vector<PolyVertex> v(21);
    std::vector<PolyVertex*> list;
    for (int i = 0; i < 21; ++i) {
        float a = float(i) * 6.2831853f / 21;
        v[size_t(i)] = {12 - 5 * std::sin(a), 6 - 5 * std::cos(a), 5, 1};
        list.push_back(&v[size_t(i)]);
    }
    Polygon many{};
    many.count = 21;
    many.vertices = list.data();
    many.colour = 9;
    Canvas cv(24, 12);
    int32_t refused = gRasterRefused;
    cv.Draw(&many);
    EXPECT_EQ(gRasterRefused - refused, 1);
    EXPECT_EQ(std::count(cv.frame.begin(), cv.frame.end(), 9), 0);
    many.count = 20;
    cv.Draw(&many);
    EXPECT_GT(std::count(cv.frame.begin(), cv.frame.end(), 9), 50);
}

TEST_F(RasterTest, APolygonWithANearlyLevelEdgeOnOneScanlineIsDrawn)
{
    // A quad whose top edge falls 0.0015 over 59 pixels across the boundary of rows 3 and 4,
    // as terrain seen edge-on gives: the edge's slope is past any 16.16 value, the rest of
    // the quad is an ordinary shape.
    Shape quad({{0.5f, 3.9995f, 5, 1}, {0.5f, 9.5f, 5, 1}, {20.5f, 9.5f, 5, 1}, {20.5f, 4.001f, 5, 1}}, 0);
    quad.p.colour = 9;
    Canvas cv(24, 12);
    int32_t refused = gRasterRefused;
    cv.Draw(&quad.p);
    EXPECT_EQ(gRasterRefused - refused, 0);
    for (int y = 5; y <= 9; ++y)
        for (int x = 1; x <= 20; ++x)
            EXPECT_EQ(cv.At(x, y), 9) << x << ", " << y;
    EXPECT_TRUE(cv.CanariesIntact());
}

}  // namespace
