// The tagged save stream: exact bytes of every kind, round trips, and truncated or foreign
// streams taking the failure path.
#include "platform/savestream.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs write on a stream over a temporary file and gives back the bytes it holds.
Bytes Written(const std::function<void(SaveStream&)>& write)
{
    // tmpfile opens in binary update mode, so no line-end translation disturbs the bytes compared
    // later, and the file disappears when it is closed.
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    SaveStream s(f);
    write(s);
    EXPECT_FALSE(s.Failed());
    // The file starts empty and is written front to back, so the position after the writes is its
    // length. ftell answers -1 on failure, which the next line turns into an empty result instead
    // of a huge size.
    long size = ftell(f);
    Bytes out(size_t(size > 0 ? size : 0));
    // An update stream needs a repositioning call between writing and reading, and this one also
    // takes the reads back to the first byte.
    rewind(f);
    if (!out.empty()) {
        EXPECT_EQ(fread(out.data(), 1, out.size(), f), out.size());
    }
    fclose(f);
    return out;
}

// A temporary file holding bytes, positioned at its start; the caller closes it.
FILE* FileOf(const Bytes& bytes)
{
    FILE* f = tmpfile();
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    // Without this the first read would start at the end, where fwrite left the position.
    rewind(f);
    return f;
}

// Each tag is four bytes, low byte first, and only that low byte differs between the kinds. An
// array has one tag for all its elements and no count, so two longs take 4 + 8 = 12 bytes and a
// reader must know how many to ask for. Text is the exception: a tagged int holds the length with
// the terminator, 6 for "grids", and a tagged run of chars follows.
TEST(SaveStreamTest, EveryKindWritesItsTagThenTheValue)
{
    const int32_t ints[2] = {1, -2};
    const float floats[1] = {1.0f};
    const uint8_t bytes[3] = {9, 8, 7};
    struct Case {
        const char* what;
        std::function<void(SaveStream&)> write;
        Bytes expected;
    };
    // Int and long both carry four bytes but have separate tags, so one can't stand in for the
    // other on reading. Writing no chars still puts out the tag.
    const Case cases[] = {
        {"int 5", [](SaveStream& s) { s.WriteInt(5); }, {0x92, 0xBA, 0xDC, 0xFE, 5, 0, 0, 0}},
        {"byte 7", [](SaveStream& s) { s.WriteByte(7); }, {0x91, 0xBA, 0xDC, 0xFE, 7}},
        {"text grids", [](SaveStream& s) { s.WriteText("grids"); },
         {0x92, 0xBA, 0xDC, 0xFE, 6, 0, 0, 0, 0xA0, 0xBA, 0xDC, 0xFE, 'g', 'r', 'i', 'd', 's', 0}},
        {"unsigned", [](SaveStream& s) { s.WriteUnsigned(0x80000005u); }, {0x90, 0xBA, 0xDC, 0xFE, 5, 0, 0, 0x80}},
        {"float 1", [](SaveStream& s) { s.WriteFloat(1.0f); }, {0x93, 0xBA, 0xDC, 0xFE, 0, 0, 0x80, 0x3F}},
        {"long -1", [](SaveStream& s) { s.WriteLong(-1); }, {0x94, 0xBA, 0xDC, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"short", [](SaveStream& s) { s.WriteShort(0x1234); }, {0x97, 0xBA, 0xDC, 0xFE, 0x34, 0x12}},
        {"longs", [&](SaveStream& s) { EXPECT_EQ(s.WriteLongs(ints, 2), 2u); },
         {0x98, 0xBA, 0xDC, 0xFE, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"bytes", [&](SaveStream& s) { EXPECT_EQ(s.WriteBytes(bytes, 3), 3u); }, {0x99, 0xBA, 0xDC, 0xFE, 9, 8, 7}},
        {"ints", [&](SaveStream& s) { EXPECT_EQ(s.WriteInts(ints, 1), 1u); }, {0x9A, 0xBA, 0xDC, 0xFE, 1, 0, 0, 0}},
        {"floats", [&](SaveStream& s) { EXPECT_EQ(s.WriteFloats(floats, 1), 1u); },
         {0x9B, 0xBA, 0xDC, 0xFE, 0, 0, 0x80, 0x3F}},
        {"no chars", [](SaveStream& s) { EXPECT_EQ(s.WriteChars("", 0), 0u); }, {0xA0, 0xBA, 0xDC, 0xFE}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.expected) << c.what;
}

TEST(SaveStreamTest, ChainedScalarsComeOutInCallOrder)
{
    // Each scalar write hands the stream back, which is what lets the calls be chained. The two
    // floats differ in one byte (0x40000000 and 0x40400000), so a swap would show.
    Bytes b = Written([](SaveStream& s) { s.WriteFloat(2.0f).WriteFloat(3.0f).WriteByte(1); });
    Bytes expected = {0x93, 0xBA, 0xDC, 0xFE, 0, 0, 0, 0x40, 0x93, 0xBA, 0xDC, 0xFE, 0, 0, 0x40, 0x40,
                      0x91, 0xBA, 0xDC, 0xFE, 1};
    EXPECT_EQ(b, expected);
}

// The stream holds no names or offsets, so the reads have to repeat the kinds, order and counts of
// the writes exactly.
TEST(SaveStreamTest, EveryKindReadsBackWhatWasWritten)
{
    std::vector<int32_t> longs(600);   // more than one transfer chunk
    // Each element has its own value, running from -100000 up past zero, so a chunk that is
    // repeated, dropped or shifted can't compare equal.
    for (size_t i = 0; i < longs.size(); ++i)
        longs[i] = int32_t(i * 7919) - 100000;
    const float floats[3] = {-0.5f, 1e30f, 3.25f};
    const uint8_t bytes[4] = {0, 255, 1, 128};
    const int32_t ints[2] = {INT32_MIN, INT32_MAX};
    Bytes file = Written([&](SaveStream& s) {
        // 200, 65535 and 0xDEADBEEF have the top bit of their width set, so a read that took them
        // as signed would give a different number.
        s.WriteUnsigned(0xDEADBEEF).WriteByte(200).WriteInt(-7).WriteFloat(0.1f).WriteLong(123456).WriteShort(65535);
        s.WriteLongs(longs.data(), longs.size());
        s.WriteBytes(bytes, 4);
        s.WriteInts(ints, 2);
        s.WriteFloats(floats, 3);
        s.WriteText("mission one");
        s.WriteChars("abc", 3);
    });

    FILE* f = FileOf(file);
    SaveStream s(f);
    uint32_t u = 0;
    uint8_t b = 0;
    int32_t i = 0, l = 0;
    float fl = 0;
    uint16_t sh = 0;
    s.ReadUnsigned(&u).ReadByte(&b).ReadInt(&i).ReadFloat(&fl).ReadLong(&l).ReadShort(&sh);
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(fl, 0.1f);
    EXPECT_EQ(l, 123456);
    EXPECT_EQ(sh, 65535);
    std::vector<int32_t> longsIn(longs.size());
    EXPECT_EQ(s.ReadLongs(longsIn.data(), longsIn.size()), longs.size());
    EXPECT_EQ(longsIn, longs);
    uint8_t bytesIn[4];
    EXPECT_EQ(s.ReadBytes(bytesIn, 4), 4u);
    EXPECT_EQ(memcmp(bytesIn, bytes, 4), 0);
    int32_t intsIn[2];
    EXPECT_EQ(s.ReadInts(intsIn, 2), 2u);
    EXPECT_EQ(intsIn[0], INT32_MIN);
    EXPECT_EQ(intsIn[1], INT32_MAX);
    float floatsIn[3];
    EXPECT_EQ(s.ReadFloats(floatsIn, 3), 3u);
    // Comparing the bytes asks for bit-exact floats, not merely close ones.
    EXPECT_EQ(memcmp(floatsIn, floats, sizeof floats), 0);
    char text[32];
    s.ReadText(text, sizeof text);
    EXPECT_STREQ(text, "mission one");
    // ReadChars adds no terminator and there is no room for one, hence memcmp instead of a string
    // comparison.
    char chars[3];
    EXPECT_EQ(s.ReadChars(chars, 3), 3u);
    EXPECT_EQ(memcmp(chars, "abc", 3), 0);
    // m_tag keeps the tag of the last read. gSaveReadCount is 1 here although three chars came in,
    // so it is not a count of elements.
    EXPECT_EQ(s.m_tag, kSaveTagChars);
    EXPECT_EQ(gSaveReadCount, 1);
    EXPECT_FALSE(s.Failed());
    fclose(f);
}

// The value is still read as the Load asked (an int's bits as a float), but the stream
// notes the wrong tag so that the loader refuses the file.
TEST(SaveStreamTest, AWrongKindReadsTheBitsAndFailsTheStream)
{
    // 0x3F800000 is the bit pattern of 1.0f, so the float read below has a recognisable result.
    FILE* f = FileOf(Written([](SaveStream& s) { s.WriteInt(0x3F800000).WriteInt(9); }));
    SaveStream s(f);
    float v = 0;
    s.ReadFloat(&v);
    EXPECT_EQ(v, 1.0f);
    // The tag kept is the one found in the file, not the one the read asked for.
    EXPECT_EQ(s.m_tag, kSaveTagInt);
    EXPECT_TRUE(s.Failed());
    // Int and float are the same size, so after the mismatch the stream still stands at the start
    // of the next tag and this read gets its 9.
    int32_t next = 0;
    s.ReadInt(&next);
    EXPECT_EQ(next, 9);
    EXPECT_TRUE(s.Failed());   // sticky
    fclose(f);
}

// No saved float may be NaN or infinite, and the ranged reads hold their fields to their
// ranges: a value that fails either fails the stream; a scalar keeps its destination, an
// array element becomes 0 (or the range's low end).
TEST(SaveStreamTest, FloatsThatAreNotFiniteOrOutOfRangeFailTheStream)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* what;
        float value;
        bool plain;    // a plain read takes it
        bool ranged;   // a read of 0..100 takes it
    };
    // Both ends of the range belong to it: 0 and 100 pass the ranged read. The rows that fail the
    // plain read are NaN and the two infinities.
    const Case cases[] = {
        {"zero", 0.0f, true, true},          {"the top of the range", 100.0f, true, true},
        {"just past the range", 100.01f, true, false}, {"below the range", -0.5f, true, false},
        {"the largest float", 3.4e38f, true, false},   {"NaN", nan, false, false},
        {"infinity", inf, false, false},     {"minus infinity", -inf, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value under test sits between two good ones, to show that a refused element does not
        // disturb its neighbours.
        const float three[3] = {1.0f, c.value, 2.0f};
        Bytes file = Written([&](SaveStream& s) {
            // One scalar and one array for the plain reads, then the same again for the ranged
            // reads.
            s.WriteFloat(c.value).WriteFloat(c.value);
            s.WriteFloats(three, 3);
            s.WriteFloats(three, 3);
        });
        FILE* f = FileOf(file);
        // Failure is sticky, so the plain scalar gets a stream to itself; otherwise a later ranged
        // read would hide its result.
        SaveStream plain(f);
        // No row uses 7, so finding it afterwards proves the destination was left alone.
        float v = 7.0f;
        plain.ReadFloat(&v);
        EXPECT_EQ(plain.Failed(), !c.plain);
        EXPECT_EQ(v, c.plain ? c.value : 7.0f);
        fclose(f);

        f = FileOf(file);
        SaveStream ranged(f);
        // Passes over the first scalar to reach the one meant for the ranged read.
        float skip = 0.0f;
        ranged.ReadFloat(&skip);
        v = 7.0f;
        ranged.ReadFloat(&v, 0.0f, 100.0f);
        // For NaN the flag selects 7, so NaN is never compared with itself, which would be unequal
        // even when the code is right.
        EXPECT_EQ(v, c.ranged ? c.value : 7.0f);
        float got[3];
        // The count tells how many elements came out of the file; an element replaced by 0 still
        // counts.
        EXPECT_EQ(ranged.ReadFloats(got, 3), 3u);
        EXPECT_EQ(got[1], c.plain ? c.value : 0.0f);
        EXPECT_EQ(ranged.ReadFloats(got, 3, 0.0f, 100.0f), 3u);
        EXPECT_EQ(got[1], c.ranged ? c.value : 0.0f);
        EXPECT_EQ(got[2], 2.0f);
        // Any one refusal among the four reads is enough. For -0.5 the plain reads pass and the
        // ranged ones fail the stream.
        EXPECT_EQ(ranged.Failed(), !(c.plain && c.ranged));
        fclose(f);
    }
}

// Every cut of a small record fails the stream without crashing; a scalar cut short
// leaves its destination as it was, and a cut array reports the elements it got.
TEST(SaveStreamTest, EveryTruncationFailsCleanly)
{
    const int32_t ints[3] = {10, 20, 30};
    Bytes full = Written([&](SaveStream& s) {
        s.WriteInt(41).WriteShort(7);
        s.WriteInts(ints, 3);
        s.WriteText("name");
    });
    // The record is 8 + 6 + 16 + 17 = 47 bytes, so the cuts run from 0 to 46 and fall inside tags,
    // inside values and between fields.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        FILE* f = FileOf(Bytes(full.begin(), full.begin() + long(cut)));
        SaveStream s(f);
        // These starting values do not occur in the record, so an untouched destination can be
        // told from one that was read.
        int32_t a = -1;
        uint16_t b = 0xAAAA;
        int32_t arr[3] = {-1, -1, -1};
        char text[8] = "old";
        s.ReadInt(&a).ReadShort(&b);
        size_t got = s.ReadInts(arr, 3);
        s.ReadText(text, sizeof text);
        EXPECT_TRUE(s.Failed()) << cut;
        // Either the old value or the whole new one is accepted, never a mixture. With a cut at 6,
        // two bytes of the 41 are present and a must still be -1.
        EXPECT_TRUE(a == -1 || a == 41) << cut;
        EXPECT_TRUE(b == 0xAAAA || b == 7) << cut;
        // With a cut at 24 the ints have one whole element and two bytes of the next: got must not
        // cover the partial one, and the loop below wants that slot still at -1.
        for (size_t k = 0; k < got; ++k)
            EXPECT_EQ(arr[k], ints[k]) << cut;
        for (size_t k = got; k < 3; ++k)
            EXPECT_EQ(arr[k], -1) << cut;
        // A partial name such as "na" is not acceptable.
        EXPECT_TRUE(strcmp(text, "") == 0 || strcmp(text, "old") == 0) << cut;
        fclose(f);
    }
    // The uncut record is the control: the same reads succeed, so the failures above come from the
    // cuts.
    FILE* f = FileOf(full);
    SaveStream s(f);
    int32_t a = 0, arr[3];
    uint16_t b;
    char text[8];
    s.ReadInt(&a).ReadShort(&b);
    s.ReadInts(arr, 3);
    s.ReadText(text, sizeof text);
    EXPECT_FALSE(s.Failed());
    EXPECT_STREQ(text, "name");
    // One read more: the tag is missing, the read count says so, the value stays.
    s.ReadInt(&a);
    EXPECT_EQ(gSaveReadCount, 0);
    EXPECT_EQ(a, 41);
    EXPECT_TRUE(s.Failed());
    fclose(f);
}

TEST(SaveStreamTest, TextLengthsFromTheFileAreChecked)
{
    struct Case {
        const char* what;
        std::function<void(SaveStream&)> write;
        bool fails;
        const char* expected;
    };
    // The buffer holds 8, so seven letters and the terminator just fit. Writing the int and the
    // chars by hand gives the layout of WriteText with a length that need not match the data. A
    // length of 3 over "abc" is accepted, but the last char gives way to the terminator, leaving
    // "ab".
    const Case cases[] = {
        {"fits exactly", [](SaveStream& s) { s.WriteText("1234567"); }, false, "1234567"},
        {"longer than the buffer", [](SaveStream& s) { s.WriteText("12345678"); }, true, ""},
        {"length 0", [](SaveStream& s) { s.WriteInt(0).WriteChars("", 0); }, true, ""},
        {"negative length", [](SaveStream& s) { s.WriteInt(-5).WriteChars("abc", 3); }, true, ""},
        {"no terminator", [](SaveStream& s) { s.WriteInt(3).WriteChars("abc", 3); }, false, "ab"},
        {"length past the end", [](SaveStream& s) { s.WriteInt(6).WriteChars("ab", 2); }, true, ""},
    };
    for (const Case& c : cases) {
        FILE* f = FileOf(Written(c.write));
        SaveStream s(f);
        // Starts with old content so that a refused text is seen to become empty, not merely to
        // stay unread.
        char text[8] = "junk";
        s.ReadText(text, sizeof text);
        EXPECT_EQ(s.Failed(), c.fails) << c.what;
        EXPECT_STREQ(text, c.expected) << c.what;
        fclose(f);
    }
}

TEST(SaveStreamTest, ANullFileFailsEveryOperation)
{
    SaveStream s(nullptr);
    int32_t v = 3;
    // The chain goes on after the failed write, so a failing operation must still hand back the
    // stream.
    s.WriteInt(1).ReadInt(&v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(s.ReadInts(&v, 1), 0u);
    EXPECT_TRUE(s.Failed());
}

}  // namespace
