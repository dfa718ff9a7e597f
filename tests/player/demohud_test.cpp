// The demo's HUD art as the HUD finds it: for every display mode row the six frame pictures
// in their folders, each on screen from the point its row puts it at; the common folders'
// reticles, radar frame and health bars; an identification icon for every icon name of the
// object type table where the HUD looks for it.
#include "player/headsup.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "ui/display.h"
#include "ui/image.h"
#include "world/objects/objtype.h"
#include "support/demofolder.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class DemoHudTest : public DemoFolderTest {
protected:
    // Width and height of an archive picture; false when it cannot be read.
    static bool Size(const std::string& path, int32_t* w, int32_t* h, uint8_t* topLeft = nullptr)
    {
        uint8_t* pixels = nullptr;
        if (!GameFileInArchives(path.c_str()) || !ReadBmpFile(w, h, &pixels, path.c_str()))
            return false;
        int32_t pitch = (*w + 3) & ~3;
        if (topLeft)
            *topLeft = pixels[size_t(*h - 1) * size_t(pitch)];   // rows are stored bottom first
        PoolFree(pixels);
        return true;
    }
};

TEST_F(DemoHudTest, EveryRowsPicturesStayOnScreenFromTheirPoints)
{
    struct Picture {
        const char* file;
        int row;
        bool keyed254;
    };
    const Picture pictures[] = {{"wraithhud_top.bmp", 4, false},     {"wraithhud_bottom.bmp", 5, false},
                                {"citadelhud_bottom.bmp", 6, false}, {"citadelhud_right.bmp", 7, true},
                                {"RemoteCamera_Top.bmp", 35, false}, {"RemoteCamera_Bot.bmp", 36, true}};
    for (int mode = 0; mode < kDisplayModeCount; ++mode) {
        const DisplayMode& d = gDisplayModes[mode];
        const char* folders[6] = {d.m_wraithHudFolder,  d.m_wraithHudFolder, d.m_citadelHudFolder,
                                  d.m_citadelHudFolder, d.m_remoteHudFolder, d.m_remoteHudFolder};
        for (int i = 0; i < 6; ++i) {
            std::string path = std::string(folders[i]) + "\\" + pictures[i].file;
            int32_t w = 0, h = 0;
            uint8_t topLeft = 0;
            ASSERT_TRUE(Size(path, &w, &h, &topLeft)) << path;
            HudLayoutRect at = HudRectForMode(pictures[i].row, mode);
            EXPECT_LE(at.left + w, d.m_width) << path << " in mode " << mode;
            EXPECT_LE(at.top + h, d.m_height) << path << " in mode " << mode;
            // Keyed on the top-left pixel: that corner is the transparent one.
            if (!pictures[i].keyed254) {
                EXPECT_EQ(topLeft, 254) << path;
            }
        }
        std::string common = std::string(d.m_citadelHudFolder2) + "\\";
        for (const char* file : {"Redical.bmp", "RedicalOn.bmp", "healthbar.bmp", "healthbarnme.bmp"}) {
            int32_t w = 0, h = 0;
            EXPECT_TRUE(Size(common + file, &w, &h)) << common << file;
            // The bars are textures, drawn from rows of their width.
            if (std::string(file).rfind("health", 0) == 0) {
                EXPECT_EQ(w % 4, 0) << common << file;
            }
        }
        int32_t w = 0, h = 0;
        ASSERT_TRUE(Size(common + "radar.bmp", &w, &h)) << common;
        EXPECT_EQ(w, h);
        EXPECT_EQ(w % 4, 0);
        EXPECT_GE(w, HudRectForMode(2, mode).left);   // no coarser than the frame drawn
    }
}

TEST_F(DemoHudTest, EveryIconNameHasAnIconInTheFoldersTheHudReads)
{
    int names = 0;
    for (const ObjectTypeInfo& info : gObjectTypes) {
        if (!info.iconName)
            continue;
        ++names;
        for (int mode : {0, 1}) {
            std::string path = std::string(gDisplayModes[mode].m_citadelHudFolder) + "\\IdIcons\\id" + info.iconName +
                               ".bmp";
            int32_t w = 0, h = 0;
            EXPECT_TRUE(Size(path, &w, &h)) << path;
        }
    }
    EXPECT_GT(names, 0);
}

}  // namespace
