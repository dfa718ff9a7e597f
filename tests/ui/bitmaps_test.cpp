// The named-bitmap registry: adding, exact-name lookups, its capacity, and freeing names.
#include "ui/namedbitmap.h"

#include "ui/image.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the table that maps names to bitmaps, through its free functions and the globals
// gNamedBitmapCount and gNamedBitmapNames. The table is shared by the whole process, so the
// fixture empties it before a test and again after it. Entries are numbered in the order they are
// added, and a lookup gives back the entry itself, whose pixels still belong to the caller.
class NamedBitmapTest : public testing::Test {
protected:
    void SetUp() override { ResetNamedBitmaps(); }
    void TearDown() override
    {
        // Names go first, while the entries still stand; the reset then takes the count back to 0.
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
    }
    uint8_t m_pixels[16] = {};
};

TEST_F(NamedBitmapTest, AddsInOrderAndFindsByExactName)
{
    BitmapImage a{3, 2, 4, m_pixels};
    BitmapImage b{8, 1, 8, m_pixels + 8};
    EXPECT_EQ(AddNamedBitmap(&a, 99, "bitmaps\\tank.bmp"), 0);
    EXPECT_EQ(AddNamedBitmap(&b, 0, "bitmaps\\Tank.bmp"), 1);
    EXPECT_EQ(gNamedBitmapCount, 2);
    NamedBitmap* found = FindNamedBitmap("bitmaps\\tank.bmp");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, GetNamedBitmap(0));
    EXPECT_EQ(found->width, 3);
    EXPECT_EQ(found->height, 2);
    EXPECT_EQ(found->pixels, m_pixels);   // the image's pixels, not a copy
    EXPECT_EQ(FindNamedBitmap("bitmaps\\Tank.bmp"), GetNamedBitmap(1));
    EXPECT_EQ(FindNamedBitmap("bitmaps\\TANK.bmp"), nullptr);
    EXPECT_EQ(FindNamedBitmap("bitmaps\\tank"), nullptr);
    EXPECT_EQ(GetNamedBitmap(2), nullptr);
    EXPECT_EQ(GetNamedBitmap(-1), nullptr);
    // The name is a copy.
    std::string name = "bitmaps\\temp.bmp";
    EXPECT_EQ(AddNamedBitmap(&a, 0, name.c_str()), 2);
    // Index 8 is the t after the backslash; the entry must still answer to the old spelling.
    name[8] = 'X';
    EXPECT_NE(FindNamedBitmap("bitmaps\\temp.bmp"), nullptr);
}

TEST_F(NamedBitmapTest, RefusesNamesPastItsCapacity)
{
    BitmapImage a{1, 1, 4, m_pixels};
    for (int i = 0; i < kNamedBitmapCapacity; ++i)
        ASSERT_EQ(AddNamedBitmap(&a, 0, ("n" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(AddNamedBitmap(&a, 0, "one too many"), -1);
    EXPECT_EQ(gNamedBitmapCount, kNamedBitmapCapacity);
    EXPECT_EQ(FindNamedBitmap("one too many"), nullptr);
    // n511 is the 512th name, so this also needs a capacity of at least 512.
    EXPECT_NE(FindNamedBitmap("n511"), nullptr);
}

TEST_F(NamedBitmapTest, FreedNamesAreNotFoundAndResetEmpties)
{
    BitmapImage a{1, 1, 4, m_pixels};
    AddNamedBitmap(&a, 0, "first");
    AddNamedBitmap(&a, 0, "second");
    FreeNamedBitmapNames();
    EXPECT_EQ(gNamedBitmapNames[0], nullptr);
    EXPECT_EQ(FindNamedBitmap("first"), nullptr);
    ResetNamedBitmaps();
    EXPECT_EQ(gNamedBitmapCount, 0);
    EXPECT_EQ(GetNamedBitmap(0), nullptr);
    EXPECT_EQ(AddNamedBitmap(&a, 0, "again"), 0);
}

}  // namespace
