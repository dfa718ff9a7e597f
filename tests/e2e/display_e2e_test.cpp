// The real program, run headless with a capture request: it writes what it showed as TGA
// files that the game's reader and ImageMagick both read.
#include "platform/newnew.h"
#include "support/process.h"
#include "ui/image.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(DisplayE2eTest, ACaptureRequestWritesTheShownFrames)
{
    TempDir dir;
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, {{"TESSAROK_CAPTURE", "frames=1,3,last;dir=shots"}});
    ASSERT_EQ(r.status, 0) << r.output;
    struct stat st;
    EXPECT_NE(stat(dir.File("shots/frame_0002.tga").c_str(), &st), 0);
    for (const char* name : {"shots/frame_0001.tga", "shots/frame_0003.tga", "shots/last.tga"}) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        std::string path = dir.File(name);
        ASSERT_EQ(ReadTgaFile(&w, &h, &pixels, path.c_str()), 1) << name;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        // The start mode clears every buffer to colour 0.
        EXPECT_EQ(std::count(pixels, pixels + 640 * 480, 0), 640 * 480) << name;
        PoolFree(pixels);
        ProcessResult id = RunProcess("/usr/bin/identify", {"-format", "%w %h %r", path}, {}, "");
        EXPECT_EQ(id.status, 0) << id.output;
        EXPECT_EQ(id.output.rfind("640 480 PseudoClass", 0), 0u) << id.output;
    }
}

TEST(DisplayE2eTest, AMalformedCaptureRequestStopsTheStart)
{
    TempDir dir;
    ProcessResult r = RunGame(dir.Path(), {}, {{"TESSAROK_CAPTURE", "frames=first"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TESSAROK_CAPTURE"), std::string::npos) << r.output;
}

}  // namespace
