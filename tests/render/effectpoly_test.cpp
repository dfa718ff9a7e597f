// The effect-polygon rasteriser: the filler each flag combination picks, the winding, rows
// and columns drawn, clipping to the view's columns only, the depth test, counts past the
// reciprocal table, corners the record cannot hold; the gradient rectangle, the textured
// span and the rotated disc; nothing without the table.
#include "rasterfixture.h"
#include "render/effectpoly.h"
#include "render/view.h"
#include "ui/display.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class EffectPolygons : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_EQ(BuildEffectRecipTable(), 1);
        ShadeTableGuard::Synthetic();
        View(0, 0, 64, 48);
        m_desc = gSurfaceDesc;
        m_width = gScreenWidth;
        m_height = gScreenHeight;
    }
    void TearDown() override
    {
        FreeEffectRecipTable();
        ResetEffectPolygons();
        gSurfaceDesc = m_desc;
        gScreenWidth = m_width;
        gScreenHeight = m_height;
    }
    static void View(float left, float top, float right, float bottom)
    {
        SetViewParams(&gViewParams, 32, 24, 64, 48, top, bottom, left, right);
    }
    // The 2D fills draw into the locked surface: the canvas.
    void LockCanvas(Canvas& c)
    {
        gSurfaceDesc = HostSurfaceDesc{c.width, c.height, c.pitch, 8, c.Bits()};
        gScreenWidth = c.width;
        gScreenHeight = c.height;
    }
    // A record over its own vertices (x, y, depth) with one value per corner.
    struct Record {
        std::vector<PolyVertex> v;
        EffectPolygon p{};
        Record(std::initializer_list<PolyVertex> corners, std::initializer_list<uint8_t> values, uint32_t flags)
            : v(corners)
        {
            p.count = int8_t(v.size());
            for (size_t i = 0; i < v.size() && i < 9; ++i)
                p.indices[i] = int16_t(i);
            p.vertices = v.data();
            size_t i = 0;
            for (uint8_t value : values)
                p.values[i++] = value;
            p.flags = flags;
        }
    };
    static void Draw(Canvas& c, Record& r)
    {
        r.p.next = nullptr;
        DrawEffectPolygons(c.Bits(), c.pitch, c.Depth(), c.depthWidth, &r.p, c.width, c.height);
    }
    ShadeTableGuard m_shades;
    HostSurfaceDesc m_desc{};
    int32_t m_width = 0, m_height = 0;
};

TEST_F(EffectPolygons, ATriangleFillsItsRowsButTheLastAndBothEndsOfEverySpan)
{
    Canvas c(64, 48, 0);
    Record r({{10, 10, 5, 0}, {20, 20, 5, 0}, {0, 20, 5, 0}}, {9, 9, 9}, 0);
    Draw(c, r);
    // The left edge steps by -1 a row, the right by 65536 x (65536 / 10 rounded down):
    // just under 1, so its column lags one behind from the second row on.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int right = y == 10 ? 10 : 10 + (y - 10) - 1;
            const bool inside = y >= 10 && y <= 19 && x >= 10 - (y - 10) && x <= right;
            ASSERT_EQ(c.At(x, y), inside ? 9 : 0) << x << ", " << y;
        }
    EXPECT_TRUE(c.CanariesIntact());

    // The other winding, a flat polygon and two corners draw nothing.
    Canvas d(64, 48, 0);
    Record back({{10, 10, 5, 0}, {0, 20, 5, 0}, {20, 20, 5, 0}}, {9, 9, 9}, 0);
    Record flat({{10, 10, 5, 0}, {20, 10, 5, 0}, {0, 10, 5, 0}}, {9, 9, 9}, 0);
    Record two({{10, 10, 5, 0}, {20, 20, 5, 0}}, {9, 9}, 0);
    for (Record* r : {&back, &flat, &two})
        Draw(d, *r);
    EXPECT_EQ(std::count(d.frame.begin(), d.frame.end(), 9), 0);
}

TEST_F(EffectPolygons, TheFlagsPickTheFillerAndItsDepthRule)
{
    struct Case {
        const char* what;
        uint32_t flags;
        uint8_t pixelAt12;   // row 15, column 12 over colour 0 and stored depth 1000
        uint16_t depthAfter;
    };
    // Values 10 and 30 along x from column 0 to column 40 at depth 500: just under 16 at
    // column 12, so 15 (as a colour, or the translucent row 31: one step down from 0).
    const Case cases[] = {
        {"flat", 0, 10, 1000},
        {"shaded", kEffectShaded, 15, 1000},
        {"translucent", kEffectTranslucent, 255, 1000},
        {"flat over depth", 0x08, 10, 500},
        {"shaded over depth", kEffectShaded | 0x10, 15, 500},
        {"translucent over depth", kEffectTranslucent | 0x08, 255, 1000},
        {"shaded wins over translucent", kEffectShaded | kEffectTranslucent, 15, 1000},
    };
    for (const Case& k : cases) {
        Canvas c(64, 48, 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                c.DepthAt(x, y) = 1000;
        Record r({{0, 10, 500, 0}, {40, 10, 500, 0}, {40, 30, 500, 0}, {0, 30, 500, 0}}, {10, 30, 30, 10}, k.flags);
        Draw(c, r);
        EXPECT_EQ(c.At(12, 15), k.pixelAt12) << k.what;
        EXPECT_EQ(c.DepthAt(12, 15), k.depthAfter) << k.what;
        EXPECT_TRUE(c.CanariesIntact()) << k.what;
    }

    // Translucent level 16 leaves the frame as it was; an equal depth is not nearer.
    Canvas c(64, 48, 7);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            c.DepthAt(x, y) = 500;
    Record level16({{0, 10, 400, 0}, {40, 10, 400, 0}, {40, 30, 400, 0}, {0, 30, 400, 0}}, {16, 16, 16, 16},
                   kEffectTranslucent | 0x08);
    Record equal({{0, 10, 500, 0}, {40, 10, 500, 0}, {40, 30, 500, 0}, {0, 30, 500, 0}}, {3, 3, 3, 3}, 0x08);
    Draw(c, level16);
    Draw(c, equal);
    EXPECT_EQ(std::count(c.frame.begin(), c.frame.end(), 7), 64 * 48);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(c.DepthAt(x, 20), 500);
}

TEST_F(EffectPolygons, OnlyTheViewsColumnsClipAndAClippedRowEndsAtItsValueThere)
{
    View(16, 20, 48, 40);
    Canvas c(64, 48, 0);
    Record r({{-100, -100, 5, 0}, {200, -100, 5, 0}, {200, 200, 5, 0}, {-100, 200, 5, 0}}, {1, 1, 1, 1}, 0);
    Draw(c, r);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(c.At(x, y), x >= 16 && x < 48 ? 1 : 0) << x << ", " << y;

    // A shaded row from value 0 at column 0 to 64 at column 64, cut at column 47: its last
    // pixel takes the value there, 47.
    Canvas s(64, 48, 0);
    View(0, 0, 48, 48);
    Record ramp({{0, 5, 5, 0}, {64, 5, 5, 0}, {64, 8, 5, 0}, {0, 8, 5, 0}}, {0, 64, 64, 0}, kEffectShaded);
    Draw(s, ramp);
    EXPECT_EQ(s.At(0, 6), 0);
    EXPECT_EQ(s.At(47, 6), 46);   // approached, reached only one column beyond the last
    EXPECT_EQ(s.At(48, 6), 0);
    EXPECT_TRUE(s.CanariesIntact());
}

TEST_F(EffectPolygons, LongEdgesAndSpansRecordsTooLargeAndAMissingTableAreSafe)
{
    // An edge 2000 rows tall (past the table) keeps its slope: at row 0 the right edge is
    // at column 250, so the whole row is covered.
    Canvas c(64, 48, 0);
    Record tall({{0, -1000, 5, 0}, {500, 1000, 5, 0}, {0, 1000, 5, 0}}, {4, 4, 4}, 0);
    Draw(c, tall);
    EXPECT_EQ(c.At(63, 0), 4);
    EXPECT_EQ(c.At(0, 47), 4);
    EXPECT_TRUE(c.CanariesIntact());

    // The translucent row past the table's rows stays the last row.
    Canvas t(64, 48, 0);
    Record bright({{0, 10, 5, 0}, {40, 10, 5, 0}, {40, 20, 5, 0}, {0, 20, 5, 0}}, {255, 255, 255, 255},
                  kEffectTranslucent);
    Draw(t, bright);
    EXPECT_EQ(t.At(5, 15), uint8_t(255 - 32));

    // Corners past 16 bits, not numbers, or more than 8 of them: the record is skipped.
    Canvas d(64, 48, 0);
    Record far({{10, 10, 5, 0}, {40000, 20, 5, 0}, {0, 20, 5, 0}}, {9, 9, 9}, 0);
    Record nan({{10, 10, 5, 0}, {20, std::nanf(""), 5, 0}, {0, 20, 5, 0}}, {9, 9, 9}, 0);
    Record many({{10, 1, 5, 0}, {14, 2, 5, 0}, {17, 5, 5, 0}, {18, 9, 5, 0}, {17, 13, 5, 0}, {14, 16, 5, 0},
                 {10, 17, 5, 0}, {6, 16, 5, 0}, {3, 13, 5, 0}},
                {9, 9, 9, 9, 9, 9, 9, 9}, 0);
    many.p.count = 9;
    for (Record* r : {&far, &nan, &many})
        Draw(d, *r);
    EXPECT_EQ(std::count(d.frame.begin(), d.frame.end(), 9), 0);

    // Without the table nothing is drawn, the fills included.
    FreeEffectRecipTable();
    Record ok({{10, 10, 5, 0}, {20, 20, 5, 0}, {0, 20, 5, 0}}, {9, 9, 9}, 0);
    Draw(d, ok);
    LockCanvas(d);
    FillGradientRect(0, 0, 20, 20, 9, 9);
    EXPECT_EQ(std::count(d.frame.begin(), d.frame.end(), 9), 0);
}

TEST_F(EffectPolygons, TheListDrawsInOrderAndEmpties)
{
    Canvas c(64, 48, 0);
    Record first({{10, 10, 5, 0}, {20, 20, 5, 0}, {0, 20, 5, 0}}, {5, 5, 5}, 0);
    Record second({{10, 12, 5, 0}, {20, 22, 5, 0}, {0, 22, 5, 0}}, {6, 6, 6}, 0);
    AddEffectPolygon(&first.p);
    AddEffectPolygon(&second.p);
    EXPECT_EQ(gEffectPolygonHead, &first.p);
    EXPECT_EQ(gEffectPolygonTail, &second.p);
    DrawEffectPolygons(c.Bits(), c.pitch, c.Depth(), c.depthWidth, gEffectPolygonHead, 64, 48);
    EXPECT_EQ(c.At(10, 11), 5);
    EXPECT_EQ(c.At(10, 14), 6);   // the later one over the earlier
    ResetEffectPolygons();
    EXPECT_EQ(gEffectPolygonHead, nullptr);
    Canvas e(64, 48, 0);
    DrawEffectPolygons(e.Bits(), e.pitch, e.Depth(), e.depthWidth, gEffectPolygonHead, 64, 48);
    EXPECT_EQ(std::count(e.frame.begin(), e.frame.end(), 0), 64 * 48);
}

TEST_F(EffectPolygons, TheGradientRectangleRampsAcrossItsColumnsWithinTheView)
{
    Canvas c(64, 48, 0);
    LockCanvas(c);
    FillGradientRect(0, 2, 15, 3, 0, 16);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(c.At(x, 2), x) << x;
    EXPECT_EQ(c.At(0, 4), 0);
    // Rows above the view's top are skipped; the view's bottom ends the fill.
    View(0, 10, 64, 20);
    FillGradientRect(30, 0, 40, 47, 50, 50);
    EXPECT_EQ(c.At(35, 9), 0);
    EXPECT_EQ(c.At(35, 10), 50);
    EXPECT_EQ(c.At(35, 19), 50);
    EXPECT_EQ(c.At(35, 20), 0);
    EXPECT_TRUE(c.CanariesIntact());
}

TEST_F(EffectPolygons, TexturedSpansAndDiscsReadOnlyTheirTexture)
{
    // A 16 x 8 texture whose texel (u, v) is 16 v + u, exactly as large as its block.
    std::vector<uint8_t> texels(16 * 8);
    for (int i = 0; i < 16 * 8; ++i)
        texels[size_t(i)] = uint8_t(i);
    Canvas c(64, 48, 0xEE);
    LockCanvas(c);
    // Columns -10 .. 9 over u 0 .. 20: drawn from column 0, at the u of column 0 (10).
    DrawTexturedSpan(&c.At(0, 5), texels.data(), 16, 8, -10, 9, 0, 65536 * 2, 20 << 16, 65536 * 2);
    EXPECT_EQ(c.At(0, 5), 2 * 16 + 10);
    EXPECT_EQ(c.At(5, 5), 2 * 16 + 15);
    EXPECT_EQ(c.At(10, 5), 0xEE);
    // Coordinates far outside the texture read its last texel, never past it.
    DrawTexturedSpan(&c.At(0, 6), texels.data(), 16, 8, 0, 63, 0, 0, 1000 << 16, 1000 << 16);
    EXPECT_EQ(c.At(63, 6), 127);

    // A disc of radius 6 round (20, 3) covers rows 0 .. 9 of the screen and no others.
    Canvas d(64, 48, 0xEE);
    LockCanvas(d);
    DrawRotatedDisc(20, 3, 6, 16, texels.data(), 8, 8, 4, 4.0f, 100);
    for (int y = 0; y < 48; ++y) {
        int drawn = 0;
        for (int x = 0; x < 64; ++x)
            drawn += d.At(x, y) != 0xEE;
        EXPECT_EQ(drawn > 0, y <= 9) << y;
    }
    EXPECT_EQ(d.At(20 + 7, 3), 0xEE);
    EXPECT_TRUE(d.CanariesIntact());
    // A disc far larger than the table still draws.
    DrawRotatedDisc(32, 24, 2000, 16, texels.data(), 8, 8, 4, 4.0f, 0);
    EXPECT_NE(d.At(0, 0), 0xEE);
    EXPECT_TRUE(d.CanariesIntact());
}

}  // namespace
