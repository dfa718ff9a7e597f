// A test run in the demo content folder with its archives open and the object type table
// built; the test's own folder is the current one again at its end.
#pragma once
#include "platform/archive.h"
#include "world/objects/objtype.h"

#include <gtest/gtest.h>
#include <unistd.h>

class DemoFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        LoadArchiveDirectories();
        BuildObjectTypeTable();
    }
    void TearDown() override
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

private:
    char m_oldDir[4096];
};
