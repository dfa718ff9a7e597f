// Case-insensitive paths, folder creation and the file search.
#include "host/hostfile.h"
#include "host/hostsys.h"

#include "support/process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks path lookup, folder creation, file search, name patterns, the random numbers and the
// instance lock. The tests that touch the disk work in a temporary folder of their own, and the
// search test relies on the same patterns that are checked alone further down.
TEST(HostFileTest, BackslashPathsResolveWithoutRegardToCase)
{
    TempDir dir;
    ASSERT_EQ(HostMkdir((dir.Path() + "/Fonts").c_str()), HOST_OK);
    FILE* f = fopen((dir.Path() + "/Fonts/StrGame.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    fclose(f);
    std::string game = dir.Path() + "\\FONTS\\strgame.TXT";
    // The result has forward slashes and the spelling found on disk, not the one asked for.
    EXPECT_EQ(HostResolvePath(game.c_str()), dir.Path() + "/Fonts/StrGame.txt");
    EXPECT_TRUE(HostFileExists(game.c_str()));
    FILE* g = HostFopen(game.c_str(), "rb");
    ASSERT_NE(g, nullptr);
    fclose(g);
    // A missing tail keeps its spelling, so files can be created under it.
    EXPECT_EQ(HostResolvePath((dir.Path() + "\\fonts\\New.cfg").c_str()), dir.Path() + "/Fonts/New.cfg");
}

TEST(HostFileTest, MkdirResults)
{
    TempDir dir;
    EXPECT_EQ(HostMkdir(dir.File("saves").c_str()), HOST_OK);
    // An existing folder is an error result, so a caller that only wants it to be there must
    // accept this one too.
    EXPECT_EQ(HostMkdir(dir.File("saves").c_str()), HOST_ERROR_ALREADY_EXISTS);
    // Missing parents are not created.
    EXPECT_EQ(HostMkdir(dir.File("no/such/saves").c_str()), HOST_ERROR_PATH_NOT_FOUND);
}

TEST(HostFileTest, FindFirstNextMatchesPatternsAndMarksAttributes)
{
    TempDir dir;
    for (const char* name : {"one.LFL", "two.lfl", "three.txt", ".hidden.lfl"}) {
        FILE* f = fopen(dir.File(name).c_str(), "w");
        fclose(f);
    }
    HostMkdir(dir.File("sub.lfl").c_str());
    HostFindData data;
    std::vector<std::string> plain, other;
    std::string pattern = dir.Path() + "\\*.lfl";
    HostFind* find = HostFindFirst(pattern.c_str(), &data);
    ASSERT_NE(find, nullptr);
    // The first match is already in data when the search opens, so it is handled before the first
    // call for the next one.
    do {
        (data.attributes & (HOST_ATTR_HIDDEN | HOST_ATTR_DIRECTORY) ? other : plain).push_back(data.name);
    } while (HostFindNext(find, &data));
    HostFindClose(find);
    // Sorted because a folder lists its files in no fixed order.
    std::sort(plain.begin(), plain.end());
    std::sort(other.begin(), other.end());
    EXPECT_EQ(plain, (std::vector<std::string>{"one.LFL", "two.lfl"}));
    EXPECT_EQ(other, (std::vector<std::string>{".hidden.lfl", "sub.lfl"}));
    // No match gives null, so there is nothing to close.
    EXPECT_EQ(HostFindFirst((dir.Path() + "\\*.none").c_str(), &data), nullptr);
}

TEST(HostPatternTest, Globs)
{
    EXPECT_TRUE(HostMatchPattern("*.sav", "GAME1.SAV"));
    // The question mark takes the v and the star takes 12.
    EXPECT_TRUE(HostMatchPattern("le?el*.lfl", "level12.lfl"));
    // This pattern also matches a name without a dot.
    EXPECT_TRUE(HostMatchPattern("*.*", "noext"));
    EXPECT_FALSE(HostMatchPattern("*.sav", "game.sfl"));
    EXPECT_FALSE(HostMatchPattern("a?c", "ac"));
}

TEST(HostRandTest, FifteenBitGeneratorMatchesTheClassicSequence)
{
    HostSrand(1);
    EXPECT_EQ(HostRand(), 41);
    EXPECT_EQ(HostRand(), 18467);
    EXPECT_EQ(HostRand(), 6334);
    // The same seed starts the sequence over.
    HostSrand(1);
    EXPECT_EQ(HostRand(), 41);
}

TEST(HostLockTest, ASecondHolderIsRefused)
{
    TempDir dir;
    // Keeps the lock apart from one held outside the test.
    setenv("TESSAROK_LOCK_DIR", dir.Path().c_str(), 1);
    uint32_t error = 0;
    int first = HostAcquireInstanceLock("Tessarok2", &error);
    // Zero is a good handle; only negative values mean failure.
    ASSERT_GE(first, 0);
    // Refused even within one process.
    int second = HostAcquireInstanceLock("Tessarok2", &error);
    EXPECT_LT(second, 0);
    EXPECT_EQ(error, HOST_ERROR_ALREADY_EXISTS);
    HostReleaseInstanceLock(first);
    int third = HostAcquireInstanceLock("Tessarok2", &error);
    EXPECT_GE(third, 0);
    HostReleaseInstanceLock(third);
    unsetenv("TESSAROK_LOCK_DIR");
}

}  // namespace
