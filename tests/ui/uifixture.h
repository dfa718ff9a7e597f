// Shared by the display and image tests: a folder to run in with its own archives, the
// main window and display opened once, a palette's entries, and kit pictures in the demo
// palette.
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "host/hostdisplay.h"
#include "platform/archive.h"
#include "platform/startupflags.h"
#include "support/process.h"
#include "ui/display.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// Runs in a fresh folder; the game archive written there (when given) is loaded.
class TestFolder {
public:
    TestFolder()
    {
        EXPECT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        EXPECT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    ~TestFolder()
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    void LoadArchive(const kit::ArchiveWriter& game)
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
    }
    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
    char m_oldDir[4096];
};

// The main window and its display at 640 x 480.
inline void OpenTestDisplay()
{
    if (!gMainWindow) {
        ASSERT_EQ(CreateMainWindow(nullptr), 1);
    }
    // As a newly made window leaves it, whatever an earlier test of the process set.
    gAppActive = 1;
    ASSERT_NE(gDirectDraw, nullptr);
    ASSERT_EQ(SetDisplayMode(640, 480, 8), 1);
}

// The palette's entry i.
inline HostColour Entry(HostPalette* palette, int i)
{
    HostColour c{};
    HostGetPaletteEntries(palette, i, 1, &c);
    return c;
}

// A picture in the demo palette whose top-row-first pixel (x, y) is pattern(x, y).
template <typename Pattern>
kit::Picture MakePicture(int width, int height, Pattern pattern)
{
    kit::Picture p(width, height);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = uint8_t(pattern(x, y));
    return p;
}
