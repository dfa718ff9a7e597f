// Sprite sequences: ".sqc" files written by the content kit and read back, angles and
// their mirrors, frame timing, shared frames, malformed files giving way to the frame
// bitmaps, the cache file the game writes, flares, and the exits for missing content.
#include "ui/sequence.h"

#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/sqcwriter.h"
#include "platform/archive.h"
#include "render/billboard.h"
#include "render/graphicsoptions.h"
#include "support/process.h"
#include "ui/flare.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The value every pixel of a frame holds in these fixtures.
uint8_t FrameValue(int angle, int frame) { return uint8_t(1 + angle * 16 + frame); }

// A file that can't be opened gives an empty vector, so a missing file shows up as a failed
// comparison of bytes rather than a crash.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sequences are named without a folder and look under "sprites" in the working folder, so each
// test runs inside a temporary folder of its own.
class SequenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is saved before the change, since TearDown has to return to it.
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        // Sequences share their frames through this global list, so each test must destroy its
        // sequences, by scope or by delete, before it ends. EXPECT rather than ASSERT lets the
        // rest of the cleanup run when one is left over.
        EXPECT_EQ(gSequenceFrames, nullptr) << "a frame set outlived its sequences";
        FreeFlareCache();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        // The option is global to the process, and the flare test turns it off; without this
        // reset, tests that run later would start without flares.
        SetGraphicsOption(kGraphicsOptionFlares, 1);
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // A kit sequence of angles x frames (stored: angles / 2 + 1), frame pixels FrameValue;
    // the bottom row of each frame is 0xEE so that row order shows.
    static kit::SequenceWriter Sprites(int width, int height, int angles, int frames)
    {
        kit::SequenceWriter w{uint32_t(width), uint32_t(height)};
        // Only the angles up to the half turn are stored: 8 angles give 5, 4 give 3, 2 give 2 and
        // 1 gives 1. All frames of one angle come before those of the next.
        for (int a = 0; a <= angles / 2; ++a)
            for (int f = 0; f < frames; ++f) {
                // Pictures are handed over top row first. Values stay distinct while an angle has
                // at most 16 frames, and here they stay well under the 0xEE of the bottom row.
                std::vector<uint8_t> top(size_t(width * height), FrameValue(a, f));
                for (int x = 0; x < width; ++x)
                    top[size_t((height - 1) * width + x)] = 0xEE;
                w.AddFrame(top);
            }
        return w;
    }
    void WriteSprites(const std::string& name, int width, int height, int angles, int frames)
    {
        ASSERT_TRUE(Sprites(width, height, angles, frames).Write(m_dir.File("sprites/" + name + ".sqc")));
    }
    // The frame bitmaps "sprites\<name><angle>_<frame>.bmp" of the same pictures.
    void WriteFrameBitmaps(const std::string& name, int width, int height, int angles, int frames)
    {
        for (int a = 0; a <= angles / 2; ++a)
            for (int f = 0; f < frames; ++f) {
                kit::Picture p(width, height, FrameValue(a, f));
                for (int x = 0; x < width; ++x)
                    p.At(x, height - 1) = 0xEE;
                // The tests compare pixel indexes and not colours, so an all-black palette will
                // do.
                p.colours.assign(256, kit::Rgb{0, 0, 0});
                char file[64];
                // Angles count from 1 in the file names and frames from 0: stored angle 1, frame 1
                // of "half" is "half02_0001.bmp".
                snprintf(file, sizeof file, "sprites/%s%02d_%04d.bmp", name.c_str(), a + 1, f);
                ASSERT_TRUE(kit::WriteBmp(m_dir.File(file), p));
            }
    }

    TempDir m_dir;
    char m_oldDir[4096];
};

TEST_F(SequenceTest, EightAnglesStoreFiveAndMirrorTheOtherThree)
{
    WriteSprites("walk", 5, 3, 8, 3);
    Sequence s("walk", 3, 8, 96, 120.0f, kSequenceLoop);
    EXPECT_EQ(s.m_frameWidth, 5);
    EXPECT_EQ(s.m_frameHeight, 3);
    // The drawn width of 120 is scaled by the picture's proportions: 120 / 5 * 3 = 72.
    EXPECT_FLOAT_EQ(s.m_drawnHeight, 120.0f / 5 * 3);
    // A full turn is 2048 heading units, so each of 8 angles spans 256, a shift of 8. The offset
    // is half a step, which rounds a heading to the nearest angle.
    EXPECT_EQ(s.m_angleShift, 8);
    EXPECT_EQ(s.m_angleOffset, 128);
    // Past the half turn, angle a shows the picture of 8 - a, so 5, 6 and 7 reuse 3, 2 and 1.
    const int shows[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int a = 0; a < 8; ++a) {
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(s.Frame(a, f), s.Frame(shows[a], f)) << a;
        Billboard b;
        // The flag is set beforehand so that the check below also proves that DrawFrame clears it
        // for angles drawn unmirrored.
        b.m_polygon.flags |= kBillboardMirror;
        ASSERT_EQ(s.DrawFrame(&b, uint16_t(a * 256), 0, 0.0f), 1);
        ASSERT_NE(b.m_texture.pixels, nullptr);
        EXPECT_EQ(b.m_texture.pixels, s.Frame(a, 0));
        // Rows are bottom-up and padded to 8 bytes.
        EXPECT_EQ(b.m_texture.pixels[0], 0xEE);
        // A 5-pixel row takes 8 bytes, so byte 8 begins the second row from the bottom and byte 5
        // is the first byte of padding.
        EXPECT_EQ(b.m_texture.pixels[8], FrameValue(shows[a], 0));
        EXPECT_EQ(b.m_texture.pixels[5], 0);
        // Angles 0 and 4 have pictures of their own, so mirroring starts at 5.
        EXPECT_EQ((b.m_polygon.flags & kBillboardMirror) != 0, a >= 5) << a;
    }
    // An angle or frame just past the end yields null instead of reading beyond the table.
    EXPECT_EQ(s.Frame(8, 0), nullptr);
    EXPECT_EQ(s.Frame(0, 3), nullptr);
}

TEST_F(SequenceTest, HeadingsSelectTheirAngles)
{
    struct Case {
        int angles;
        uint16_t heading;
        int angle;
    };
    // The cases sit on both sides of the rounding limits. With 8 angles, 1919 + 128 = 2047 is
    // still angle 7, while 1920 + 128 = 2048 wraps round to angle 0. Headings above 2047 wrap too:
    // 65535 counts as 2047.
    const Case cases[] = {
        {8, 0, 0},    {8, 127, 0},  {8, 128, 1},  {8, 1919, 7}, {8, 1920, 0}, {8, 2047, 0}, {8, 1024, 4},
        {4, 0, 0},    {4, 255, 0},  {4, 256, 1},  {4, 1536, 3}, {4, 1792, 0}, {2, 0, 0},    {2, 511, 0},
        {2, 512, 1},  {2, 1535, 1}, {2, 1536, 0}, {1, 0, 0},    {1, 1000, 0}, {1, 2047, 0}, {8, 65535, 0},
    };
    for (int angles : {1, 2, 4, 8}) {
        // Each angle count gets a name of its own, and so a sprite file of its own.
        std::string name = "turn" + std::to_string(angles);
        WriteSprites(name, 4, 2, angles, 1);
        Sequence s(name.c_str(), 1, uint16_t(angles), 10, 10.0f, kSequenceLoop);
        for (const Case& c : cases) {
            if (c.angles != angles)
                continue;
            Billboard b;
            ASSERT_EQ(s.DrawFrame(&b, c.heading, 0, 0.0f), 1);
            EXPECT_EQ(b.m_texture.pixels, s.Frame(c.angle, 0)) << angles << " angles, heading " << c.heading;
            // With 8 angles, angle 7 shows stored angle 1; with 2 angles, angle 1 is stored itself
            // and is never mirrored.
            int stored = c.angle <= angles / 2 ? c.angle : angles - c.angle;
            // A 4-pixel row needs no padding, so byte 4 is the first one above the 0xEE row.
            EXPECT_EQ(b.m_texture.pixels[4], FrameValue(stored, 0)) << angles << " angles, heading " << c.heading;
            EXPECT_EQ((b.m_polygon.flags & kBillboardMirror) != 0, angles - c.angle < c.angle)
                << angles << " angles, heading " << c.heading;
        }
    }
}

TEST_F(SequenceTest, LoopHoldAndNoneTimings)
{
    WriteSprites("blast", 4, 1, 1, 10);
    struct Case {
        uint8_t flags;
        uint32_t time;
        // Zero means the sequence's own frame speed; another value replaces it, so 300 ms at 0.02
        // is frame 6 and not 3.
        float speed;
        int frame;   // -1: not drawn
    };
    // Looping wraps: 1300 ms is frame 13, shown as 3. Holding stays on frame 9 once the 1000 ms
    // are over, and with neither flag nothing is drawn from 1000 ms on. The largest time value is
    // the exception: it must give frame 0 both when looping and with no flags.
    const Case cases[] = {
        {kSequenceLoop, 0, 0.0f, 0},          {kSequenceLoop, 1300, 0.0f, 3},
        {kSequenceLoop, 999, 0.0f, 9},        {kSequenceLoop, 0xFFFFFFFFu, 0.0f, 0},
        {kSequenceLoop, 300, 0.02f, 6},       {kSequenceLoop, 4000000000u, 0.0f, -2},
        {kSequenceHold, 899, 0.0f, 8},        {kSequenceHold, 900, 0.0f, 9},
        {kSequenceHold, 1000, 0.0f, 9},       {kSequenceHold, 4000000000u, 0.0f, 9},
        {0, 999, 0.0f, 9},                    {0, 1000, 0.0f, -1},
        {0, 0xFFFFFFFFu, 0.0f, 0},            {0, 2000, 0.0f, -1},
    };
    for (const Case& c : cases) {
        // Ten frames over 1000 ms: the frame speed is 0.01.
        Sequence s("blast", 10, 1, 1000, 50.0f, c.flags);
        EXPECT_FLOAT_EQ(s.m_frameSpeed, 0.01f);
        Billboard b;
        int drawn = s.DrawFrame(&b, 0, c.time, c.speed);
        if (c.frame == -1) {
            EXPECT_EQ(drawn, 0) << int(c.flags) << " at " << c.time;
            // A sequence that has run out must leave the billboard's texture untouched.
            EXPECT_EQ(b.m_texture.pixels, nullptr);
        } else if (c.frame == -2) {
            // At 0.01 this time is about frame 40 million, where neighbouring floats are 4 apart,
            // so the exact frame after wrapping depends on rounding.
            EXPECT_EQ(drawn, 1);   // any frame, without overflow
        } else {
            EXPECT_EQ(drawn, 1) << int(c.flags) << " at " << c.time;
            EXPECT_EQ(b.m_texture.pixels, s.Frame(0, c.frame)) << int(c.flags) << " at " << c.time;
        }
    }
}

TEST_F(SequenceTest, SharedFramesSurviveOneOwnersDeletion)
{
    WriteSprites("soldier", 4, 2, 8, 2);
    Sequence* first = Sequence::InitFromName("soldier", 2, 8, 40, 80.0f, kSequenceLoop);
    ASSERT_NE(first, nullptr);
    // The file is gone, yet the second sequence has the frames: they are shared.
    ASSERT_EQ(remove(m_dir.File("sprites/soldier.sqc").c_str()), 0);
    SequenceDesc desc = {"soldier", 2, 8, 40, 160.0f, kSequenceHold};
    Sequence* second = Sequence::InitFromDesc(desc);
    ASSERT_NE(second, nullptr);
    // The frame table is the same pointer, while drawn size and timing belong to each sequence:
    // here the height is 160 / 4 * 2 = 80.
    EXPECT_EQ(second->m_ppFrames, first->m_ppFrames);
    EXPECT_FLOAT_EQ(second->m_drawnHeight, 160.0f / 4 * 2);
    ASSERT_NE(gSequenceFrames, nullptr);
    EXPECT_EQ(gSequenceFrames->refCount, 2);
    // One entry with a count of two, not two entries, shows that the second sequence joined the
    // first one's frames.
    EXPECT_EQ(gSequenceFrames->next, nullptr);
    delete first;
    ASSERT_NE(gSequenceFrames, nullptr);
    EXPECT_EQ(gSequenceFrames->refCount, 1);
    Billboard b;
    // Heading 1920 rounds to angle 0. Two frames over 40 ms last 20 ms each, so 50 ms is past the
    // end and the hold flag keeps frame 1.
    ASSERT_EQ(second->DrawFrame(&b, 1920, 50, 0.0f), 1);
    EXPECT_EQ(b.m_texture.pixels[4], FrameValue(0, 1));
    // The last owner's deletion must take the entry off the list.
    delete second;
    EXPECT_EQ(gSequenceFrames, nullptr);
}

TEST_F(SequenceTest, ReadsTheSpriteFileFromTheGameArchiveFirst)
{
    kit::ArchiveWriter game;
    // The archive's copy is 4 x 2 and the disk's is 8 x 8, so the frame size alone tells which one
    // was read.
    ASSERT_TRUE(game.AddStored("sprites\\fire.sqc", Sprites(4, 2, 1, 3).Build().Data()));
    ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
    WriteSprites("fire", 8, 8, 1, 3);   // the disk's copy differs
    // The directories must be loaded before the sequence is constructed, because the constructor
    // is what looks for the file.
    LoadArchiveDirectories();
    Sequence s("fire", 3, 1, 22, 200.0f, kSequenceLoop);
    EXPECT_EQ(s.m_frameWidth, 4);
    EXPECT_EQ(s.m_frameHeight, 2);
    EXPECT_EQ(s.Frame(0, 2)[4], FrameValue(0, 2));
}

TEST_F(SequenceTest, BuildsFromFrameBitmapsAndWritesTheCacheFile)
{
    WriteFrameBitmaps("tank", 6, 3, 4, 2);
    // Made with new so that it can be deleted halfway through the test.
    Sequence* built = new Sequence("tank", 2, 4, 64, 30.0f, kSequenceLoop);
    EXPECT_EQ(built->m_frameWidth, 6);
    EXPECT_EQ(built->m_frameHeight, 3);
    for (int a = 0; a < 4; ++a)
        for (int f = 0; f < 2; ++f) {
            int stored = a <= 2 ? a : 4 - a;
            ASSERT_NE(built->Frame(a, f), nullptr);
            EXPECT_EQ(built->Frame(a, f)[0], 0xEE);
            EXPECT_EQ(built->Frame(a, f)[8], FrameValue(stored, f)) << a << "," << f;
        }
    // The cache file is the one the content kit writes for the same frames.
    EXPECT_EQ(ReadAll(m_dir.File("sprites/tank.sqc")), Sprites(6, 3, 4, 2).Build().Data());
    // While this sequence lives, another of the same name could take its frames from memory, and
    // the cache file would not be put to the test.
    delete built;
    // Without the bitmaps, the next sequence reads the cache file.
    for (int a = 1; a <= 3; ++a)
        for (int f = 0; f < 2; ++f) {
            char file[64];
            snprintf(file, sizeof file, "sprites/tank%02d_%04d.bmp", a, f);
            ASSERT_EQ(remove(m_dir.File(file).c_str()), 0);
        }
    Sequence again("tank", 2, 4, 64, 30.0f, kSequenceLoop);
    EXPECT_EQ(again.m_frameWidth, 6);
    // Angle 3 of 4 mirrors stored angle 1, so the value is 1 + 16 + 1 = 18. Rows of 6 pixels take
    // 8 bytes, hence index 8.
    EXPECT_EQ(again.Frame(3, 1)[8], FrameValue(1, 1));
}

TEST_F(SequenceTest, FilesThatDoNotFitTheSequenceAreBuiltFromTheFrames)
{
    // Eight angles store five, times two frames: ten frames of 4 x 2 = 8 bytes each.
    std::vector<uint8_t> good = Sprites(4, 2, 8, 2).Build().Data();
    // Writes a little-endian value at a byte offset. The data is taken by value, so "good" stays
    // intact and calls can be nested to change two fields.
    auto put32 = [](std::vector<uint8_t> d, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = uint8_t(v >> (8 * i));
        return d;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The header holds width at 0, height at 4, the number of stored frames at 8 and the bytes per
    // frame at 12. Some cases contradict themselves; "zero width" and "huge frames" agree on the
    // frame size (0 x 2 = 0, 4 x 0x1000000 = 0x4000000) and so must be refused on other grounds.
    const Case cases[] = {
        {"empty", {}},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"frames cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"fewer stored frames", put32(good, 8, 9)},
        {"more stored frames", put32(good, 8, 11)},
        {"bytes per frame", put32(good, 12, 12)},
        {"zero width", put32(put32(good, 0, 0), 12, 0)},
        {"huge frames", put32(put32(good, 4, 0x1000000), 12, 0x4000000)},
        {"wide frames", put32(put32(good, 0, 0x40000000), 12, 0)},
    };
    WriteFrameBitmaps("walker", 4, 2, 8, 2);
    for (const Case& c : cases) {
        ASSERT_TRUE(kit::WriteFile(m_dir.File("sprites/walker.sqc"), c.bytes));
        {
            // The inner scope destroys the sequence before the next case, which would otherwise
            // share these good frames and never read its own bad file.
            Sequence s("walker", 2, 8, 10, 10.0f, kSequenceLoop);
            EXPECT_EQ(s.m_frameWidth, 4) << c.what;
            EXPECT_EQ(s.m_frameHeight, 2) << c.what;
            ASSERT_NE(s.Frame(7, 1), nullptr) << c.what;
            EXPECT_EQ(s.Frame(7, 1)[4], FrameValue(1, 1)) << c.what;
        }
        // ... and the file is written again as it should be.
        EXPECT_EQ(ReadAll(m_dir.File("sprites/walker.sqc")), good) << c.what;
    }
}

TEST_F(SequenceTest, MissingContentEndsTheProgramWithItsExitCodes)
{
    WriteFrameBitmaps("half", 4, 2, 2, 2);
    ASSERT_EQ(remove(m_dir.File("sprites/half02_0001.bmp").c_str()), 0);
    // A parent process sees only the low 8 bits of an exit code, hence the mask. The dot in the
    // pattern matches either path separator. Each EXPECT_EXIT statement runs in a child process,
    // so the folder change in the second one leaves this test's own working folder alone.
    EXPECT_EXIT(Sequence("half", 2, 2, 10, 10.0f, kSequenceLoop), testing::ExitedWithCode(kExitSpriteFrame & 0xFF),
                "sprites.half02_0001.bmp");
    // The folder cannot be made where the working folder has gone.
    EXPECT_EXIT(
        {
            std::string gone = m_dir.File("gone");
            mkdir(gone.c_str(), 0755);
            if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
                _exit(99);
            Sequence s("nowhere", 1, 1, 10, 10.0f, 0);
        },
        testing::ExitedWithCode(kExitSpriteFolder & 0xFF), "sprites");
}

TEST_F(SequenceTest, FlaresPerFrameAndTheOptionThatTurnsThemOff)
{
    WriteSprites("glow", 8, 8, 1, 4);
    {
        // Four frames over 40 ms: 25 ms is frame 2; every frame has the same flare.
        Sequence steady("glow", 4, 1, 40, 600.0f, kSequenceLoop | kSequenceFlares);
        ASSERT_NE(steady.m_ppFlares, nullptr);
        Billboard b;
        ASSERT_EQ(steady.DrawFrame(&b, 0, 25, 0.0f), 1);
        EXPECT_NE(b.m_polygon.flags & kBillboardGlow, 0u);
        // Comparing pointers works because the flare cache returns the same bitmap for the same
        // arguments.
        EXPECT_EQ(b.m_polygon.texture2, GetFlareBitmap(8, 8, 8, 600.0f));
    }
    {
        // Growing flares: frame i (counted from 1) has s = 0.3 + 0.7 i / n.
        Sequence growing("glow", 4, 1, 40, 600.0f, kSequenceLoop | kSequenceFlares | kSequenceGrowingFlares);
        for (int f = 0; f < 4; ++f) {
            Billboard b;
            ASSERT_EQ(growing.DrawFrame(&b, 0, uint32_t(f * 10), 0.0f), 1);
            EXPECT_EQ(b.m_texture.pixels, growing.Frame(0, f));
            // Frame 0 has s = 0.3 + 0.7 / 4 = 0.475, giving a size of 3.8 cut to 3 and a width of
            // 285; the last frame reaches s = 1 and the full 8 and 600.
            float s = 0.3f + 0.7f * float(f + 1) / float(4);
            EXPECT_EQ(b.m_polygon.texture2, GetFlareBitmap(8, 8, int32_t(8.0f * s), 600.0f * s)) << f;
        }
        EXPECT_NE(GetFlareBitmap(8, 8, 3, 600.0f * (0.3f + 0.7f * float(1) / float(4))), nullptr);
    }
    {
        // The option has to change before construction, since the constructor is where the flare
        // flags are dropped. TearDown turns it on again.
        SetGraphicsOption(kGraphicsOptionFlares, 0);
        Sequence plain("glow", 4, 1, 40, 600.0f, kSequenceLoop | kSequenceFlares | kSequenceGrowingFlares);
        EXPECT_EQ(plain.m_flags, kSequenceLoop);
        EXPECT_EQ(plain.m_ppFlares, nullptr);
        Billboard b;
        // Set beforehand, so that DrawFrame has to clear the flag and not merely leave it unset.
        b.m_polygon.flags |= kBillboardGlow;
        ASSERT_EQ(plain.DrawFrame(&b, 0, 0, 0.0f), 1);
        EXPECT_EQ(b.m_polygon.flags & kBillboardGlow, 0u);
    }
}

}  // namespace

namespace {

// This test has no fixture, as it reads the demo folder's content instead of writing its own, so
// it must restore the folder and free the global caches itself.
TEST(DemoSequenceTest, TheFireSpritesComeFromTheDemoArchive)
{
    char oldDir[4096];
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    LoadArchiveDirectories();
    {
        SequenceDesc fire = {"fire", 10, 1, 22, 200.0f, kSequenceLoop | kSequenceFlares};
        Sequence s(fire);
        EXPECT_EQ(s.m_frameWidth, 32);
        EXPECT_EQ(s.m_frameHeight, 48);
        ASSERT_NE(s.m_ppFlares, nullptr);
        // Every frame has flame colours on the transparent colour, and the frames differ.
        for (int f = 0; f < 10; ++f) {
            const uint8_t* frame = s.Frame(0, f);
            ASSERT_NE(frame, nullptr);
            int flame = 0;
            // A width of 32 needs no padding, so the 1536 bytes are all pixels; 254 is the
            // transparent index.
            for (int i = 0; i < 32 * 48; ++i)
                flame += frame[i] != 254;
            // At least 201 pixels must be flame and at least 201 transparent, which rules out both
            // an empty frame and a solid one.
            EXPECT_GT(flame, 200) << f;
            EXPECT_LT(flame, 32 * 48 - 200) << f;
            if (f) {
                EXPECT_NE(memcmp(frame, s.Frame(0, f - 1), 32 * 48), 0) << f;
            }
        }
    }
    // The block above has already destroyed the sequence, so nothing still uses the flares when
    // the cache is freed.
    FreeFlareCache();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    EXPECT_EQ(chdir(oldDir), 0);
}

}  // namespace
