// Shared by the model reader and object bank tests: a folder with its own game archive of
// kit-written models and bitmaps, and the model state put back after each test.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "platform/archive.h"
#include "support/process.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckage.h"
#include "world/objects/levelblocks.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class BdmFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        ResetNamedBitmaps();
        BeginLevelBlocks();
    }
    void TearDown() override
    {
        WreckPieceRegistry::Free();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeLevelBlocks();
        BeginLevelBlocks();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EndArchiveStream();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // A bitmap of the size under "bitmaps\" in the archive being built.
    void AddBitmap(const std::string& name, int width, int height)
    {
        kit::Picture p(width, height, 7);
        p.colours = kit::DemoPalette();
        ASSERT_TRUE(m_game.AddStored("bitmaps\\" + name, kit::BuildBmp(p).Data()));
    }
    void AddModel(const std::string& name, const kit::Bytes& bytes)
    {
        ASSERT_TRUE(m_game.AddStored("models\\" + name, bytes.Data()));
    }
    // Writes the archive and loads its directory.
    void LoadArchive()
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        ASSERT_TRUE(m_game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
    }

    kit::ArchiveWriter m_game;
    TempDir m_dir;
    char m_oldDir[4096];
};
