// Flare pictures: the glow's shape and limits, and the cache that shares them.
#include "ui/flare.h"

#include "platform/newnew.h"

#include <gtest/gtest.h>

namespace {

class FlareTest : public testing::Test {
protected:
    void TearDown() override { FreeFlareCache(); }
};

TEST_F(FlareTest, GlowIsRoundWithItsCentreBetweenPixels)
{
    uint8_t* p = MakeFlareBitmap(8, 8, 8, 100.0f);
    ASSERT_NE(p, nullptr);
    auto at = [&](int row, int col) { return int(p[row * 8 + col]); };
    // r = 4, scale = 100 / 4 x 0.25; the centre lies between rows and columns 4 and 5.
    EXPECT_EQ(at(4, 4), 24);   // sqrt(16 - 0.5) x 6.25
    EXPECT_EQ(at(5, 5), 24);
    EXPECT_EQ(at(4, 5), 24);
    EXPECT_EQ(at(3, 3), 21);   // sqrt(16 - 4.5) x 6.25
    EXPECT_EQ(at(6, 6), 21);
    EXPECT_EQ(at(4, 1), 11);   // sqrt(16 - 12.5) x 6.25
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(at(0, i), 0);   // y = 4.5 is outside the radius
        EXPECT_EQ(at(i, 0), 0);
    }
    PoolFree(p);
}

TEST_F(FlareTest, PeakIsLimitedAndEmptyShapesGiveNothing)
{
    uint8_t* bright = MakeFlareBitmap(16, 16, 16, 4000.0f);
    uint8_t* limit = MakeFlareBitmap(16, 16, 16, 1020.0f);
    ASSERT_NE(bright, nullptr);
    ASSERT_NE(limit, nullptr);
    int peak = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(bright[i], limit[i]);
        peak = std::max(peak, int(bright[i]));
    }
    EXPECT_LE(peak, 255);
    EXPECT_GE(peak, 250);
    PoolFree(bright);
    PoolFree(limit);
    uint8_t* dark = MakeFlareBitmap(4, 4, 1, 500.0f);   // radius 0
    ASSERT_NE(dark, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dark[i], 0);
    PoolFree(dark);
    EXPECT_EQ(MakeFlareBitmap(0, 4, 4, 1.0f), nullptr);
    EXPECT_EQ(MakeFlareBitmap(4, -1, 4, 1.0f), nullptr);
}

TEST_F(FlareTest, CacheSharesPicturesWithExactlyTheSameValues)
{
    NamedBitmap* a = GetFlareBitmap(16, 8, 16, 300.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 16);
    EXPECT_EQ(a->height, 8);
    EXPECT_EQ(GetFlareBitmap(16, 8, 16, 300.0f), a);
    NamedBitmap* b = GetFlareBitmap(16, 8, 16, 300.5f);
    NamedBitmap* c = GetFlareBitmap(16, 8, 12, 300.0f);
    NamedBitmap* d = GetFlareBitmap(8, 16, 16, 300.0f);
    EXPECT_NE(b, a);
    EXPECT_NE(c, a);
    EXPECT_NE(d, a);
    EXPECT_EQ(gFlareCache->picture.pixels, d->pixels);   // newest first
    EXPECT_EQ(GetFlareBitmap(0, 8, 16, 300.0f), nullptr);
    FreeFlareCache();
    EXPECT_EQ(gFlareCache, nullptr);
    // After the cache is forgotten a new picture is made.
    NamedBitmap* again = GetFlareBitmap(16, 8, 16, 300.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(gFlareCache->next, nullptr);
}

}  // namespace
