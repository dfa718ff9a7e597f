// The menus' file lists: the 100-name limit, sorting, lower case, cut extensions, what the
// search skips, and the keyword filter.
#include "platform/filelist.h"

#include "content/kitfile.h"
#include "host/hostfile.h"
#include "support/process.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

struct Listing {
    int count = 0;
    std::vector<std::string> names;
};

// keywords null: no keyword list.
Listing List(const std::string& pattern, const char* extension, const char* const* keywords = nullptr,
             int keywordCount = 0)
{
    // Each call uses the same buffer, so the names are copied into strings below; a Listing stays
    // valid when the next call overwrites it.
    static char buffer[kFileListBufferSize];
    char* names[kFileListMax];
    Listing l;
    l.count = ListFilesSorted(pattern.c_str(), extension, names, buffer, keywords, keywordCount);
    for (int i = 0; i < l.count; ++i)
        l.names.push_back(names[i]);
    return l;
}

TEST(FileListTest, AHundredAndTwentyLevelsGiveAHundredSortedNames)
{
    TempDir dir;
    std::set<std::string> made;
    // 37 and 120 share no factor, so i * 37 % 120 takes each number from 0 to 119 once but out of
    // order: 0, 37, 74, 111, 28. The files are thus not made in sorted order, and the listing has
    // to sort them itself.
    for (int i = 0; i < 120; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Level%03d.LFL", (i * 37) % 120);
        ASSERT_TRUE(kit::WriteTextFile(dir.File(std::string("Levels/") + name), "level\n"));
        snprintf(name, sizeof name, "level%03d", (i * 37) % 120);
        made.insert(name);
    }
    // What the search skips: other extensions, hidden files, folders, names too long for a slot.
    ASSERT_TRUE(kit::WriteTextFile(dir.File("Levels/notes.txt"), "x"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("Levels/.hidden.lfl"), "x"));
    ASSERT_TRUE(kit::MakeFolders(dir.File("Levels/folder.lfl")));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("Levels/" + std::string(124, 'z') + ".lfl"), "x"));

    // The pattern has backslashes and a lower-case folder, while the folder is made as "Levels":
    // the search must find it all the same.
    Listing l = List(dir.Path() + "\\levels\\*.lfl", ".lfl");
    EXPECT_EQ(l.count, 100);
    ASSERT_EQ(l.names.size(), 100u);
    EXPECT_TRUE(std::is_sorted(l.names.begin(), l.names.end()));
    EXPECT_EQ(std::set<std::string>(l.names.begin(), l.names.end()).size(), 100u);
    // Which 100 of the 120 names are kept is left open. Each must be a level name in lower case
    // without its extension, so a skipped entry such as "folder" or "notes" slipping in would fail
    // here.
    for (const std::string& n : l.names)
        EXPECT_TRUE(made.count(n)) << n;
}

TEST(FileListTest, NamesAreCutOnlyAtTheirOwnExtensionAndLongOnesSkipped)
{
    TempDir dir;
    for (const char* name : {"Beta.Sav", "alpha.sav", "Gamma.SAV", "delta.sav.sav"})
        ASSERT_TRUE(kit::WriteTextFile(dir.File(std::string("saves/") + name), "x"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("saves/" + std::string(123, 'y') + ".sav"), "x"));   // 127: fits
    ASSERT_TRUE(kit::WriteTextFile(dir.File("saves/" + std::string(124, 'w') + ".sav"), "x"));   // 128: skipped
    Listing l = List(dir.Path() + "\\SAVES\\*.sav", ".sav");
    // "delta.sav.sav" has the extension ".sav.sav" from its first dot, so it fails the test.
    EXPECT_EQ(l.names, (std::vector<std::string>{"alpha", "beta", "gamma", std::string(123, 'y')}));
    EXPECT_EQ(List(dir.Path() + "\\nothing\\*.sav", ".sav").count, 0);
}

TEST(FileListTest, KeywordsKeepOnlyFilesWhoseTextHoldsOne)
{
    TempDir dir;
    struct File {
        const char* name;
        const char* text;
    };
    // Keywords match by case: "four.lfl" holds two of them in lower case and is not kept.
    const File files[] = {
        {"one.lfl", "GAME_TYPE MULTI\n"}, {"two.lfl", "GAME_TYPE SINGLE\n"}, {"three.lfl", "x CTF y"},
        {"four.lfl", "multi ctf"},        {"five.lfl", ""},
    };
    for (const File& f : files)
        ASSERT_TRUE(kit::WriteTextFile(dir.File(std::string("levels/") + f.name), f.text));
    std::string pattern = dir.Path() + "\\levels\\*.lfl";
    // The calls below pick part of this array by start and count: the first 2 are MULTI and CTF,
    // and keywords + 2 with a count of 1 is SINGLE alone.
    const char* keywords[] = {"MULTI", "CTF", "SINGLE"};
    EXPECT_EQ(List(pattern, ".lfl", keywords, 2).names, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(List(pattern, ".lfl", keywords + 2, 1).names, (std::vector<std::string>{"two"}));
    EXPECT_EQ(List(pattern, ".lfl", keywords, 0).count, 0);   // a list with no keyword matches nothing
    // A null list turns the filter off, so even the empty file is listed.
    EXPECT_EQ(List(pattern, ".lfl").count, 5);
}

TEST(FileListTest, TheExtensionIsThatOfTheLastComponent)
{
    TempDir dir;
    ASSERT_TRUE(kit::WriteTextFile(dir.File("my.levels/level1.lfl"), "KEY"));
    ASSERT_TRUE(kit::WriteTextFile(dir.File("my.levels/empty.lfl"), ""));
    struct Case {
        std::string path;
        const char* extension;
        bool withKeywords;
        int expected;
    };
    // The folder's own dot is the trap: an extension taken from the first dot after "my" would be
    // ".levels\level1.lfl" and fail the test. The search for the dot must start after the last
    // separator.
    const std::string base = dir.Path() + "\\my.levels\\";
    const Case cases[] = {
        {base + "level1.lfl", ".lfl", false, 1},
        {base + "LEVEL1.LFL", ".lfl", false, 1},
        {base + "level1.lfl", ".sav", false, 0},
        {base + "level1", ".lfl", false, 0},
        {base + "level1.lfl", ".lfl", true, 1},
        {base + "empty.lfl", ".lfl", true, 0},
        {base + "missing.lfl", ".lfl", true, 0},
        {base + "missing.lfl", ".lfl", false, 1},   // only the name is tested without keywords
    };
    const char* keywords[] = {"KEY"};
    // The count stays 1 even when the list is null, so the null pointer alone must switch the text
    // test off. With keywords the file's text is needed, hence a missing file gives 0 there.
    for (const Case& c : cases)
        EXPECT_EQ(FileMatchesKeywords(c.path.c_str(), c.extension, c.withKeywords ? keywords : nullptr, 1), c.expected)
            << c.path << " " << c.extension;
    // The listing through that folder works as well.
    EXPECT_EQ(List(dir.Path() + "\\my.levels\\*.lfl", ".lfl").count, 2);
}

}  // namespace
