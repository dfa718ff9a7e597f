// Resource archives written by the content kit and read back: lookups, the shell archive
// winning, run-length unpacking, streams, and damaged archives taking the failure paths and
// naming what is wrong.
#include "platform/archive.h"

#include "content/archivewriter.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "support/process.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ByteVec = std::vector<uint8_t>;

ByteVec Of(const std::string& s) { return ByteVec(s.begin(), s.end()); }

// Each test runs in a fresh folder holding the archives it writes, and leaves the
// archive state as it found it.
class ArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    void TearDown() override
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EndArchiveStream();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    void WriteArchive(const char* name, const ByteVec& bytes) { ASSERT_TRUE(kit::WriteFile(m_dir.File(name), bytes)); }
    void WriteArchive(const char* name, const kit::ArchiveWriter& w) { WriteArchive(name, w.Build().Data()); }

    // The whole file of path, or "<null>".
    static std::string Read(const char* path)
    {
        uint32_t size = 0xFFFFFFFF;
        void* data = LoadArchiveFile(path, &size, nullptr);
        if (!data)
            return "<null>";
        std::string s(static_cast<char*>(data), size);
        PoolFree(data);
        return s;
    }

    TempDir m_dir;
    char m_oldDir[4096];
};

TEST_F(ArchiveTest, LookupsIgnoreCaseAndReadStoredEntries)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("text\\readme.txt", "hello archive"));
    ASSERT_TRUE(game.AddStored("text\\sub\\deep.txt", "deep"));
    ASSERT_TRUE(game.AddStored("data\\bg.bmp", "BM"));
    kit::Bytes bytes = game.Build();
    // A name stored in mixed case is filed in lower case.
    std::string all(bytes.Data().begin(), bytes.Data().end());
    size_t at = all.find("data\\bg.bmp");
    ASSERT_NE(at, std::string::npos);
    memcpy(bytes.Data().data() + at, "DATA\\Bg.BMP", 11);
    WriteArchive("tessarok.cln", bytes.Data());
    LoadArchiveDirectories();

    EXPECT_EQ(Read("TEXT\\README.TXT"), "hello archive");
    EXPECT_EQ(Read("Text\\Sub\\Deep.txt"), "deep");
    EXPECT_EQ(Read("data\\bg.bmp"), "BM");
    ArchiveEntry* e = FindArchiveEntry("text\\README.txt");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "readme.txt");
    EXPECT_EQ(e->unpackedSize, 13u);
    EXPECT_EQ(e->packedSize, 0u);
    EXPECT_EQ(e->archive, 0);
    EXPECT_EQ(ArchiveFileExists("TEXT\\SUB\\DEEP.TXT"), 1);

    struct Miss {
        const char* path;
    };
    for (const Miss& m : {Miss{"text\\missing.txt"}, Miss{"nofolder\\readme.txt"}, Miss{"text\\sub\\readme.txt"},
                          Miss{"readme.txt"}, Miss{"text\\"}, Miss{""}}) {
        EXPECT_EQ(FindArchiveEntry(m.path), nullptr) << m.path;
        EXPECT_EQ(ArchiveFileExists(m.path), 0) << m.path;
        uint32_t size = 77;
        EXPECT_EQ(LoadArchiveFile(m.path, &size, nullptr), nullptr) << m.path;
        EXPECT_EQ(size, 77u) << m.path;   // not set when not found
    }
    // The folder tree: two top-level folders, "text\" with its child "sub\".
    ASSERT_NE(gArchiveRoot, nullptr);
    EXPECT_STREQ(gArchiveRoot->name, "text\\");
    ASSERT_NE(gArchiveRoot->child, nullptr);
    EXPECT_STREQ(gArchiveRoot->child->name, "sub\\");
    ASSERT_NE(gArchiveRoot->next, nullptr);
    EXPECT_STREQ(gArchiveRoot->next->name, "data\\");
}

TEST_F(ArchiveTest, APathInBothArchivesIsReadFromTheShellArchive)
{
    kit::ArchiveWriter game, shell;
    ASSERT_TRUE(game.AddStored("media\\common.txt", "from the game archive"));
    ASSERT_TRUE(game.AddStored("media\\gameonly.txt", "game"));
    ASSERT_TRUE(shell.AddStored("media\\common.txt", "from the shell archive"));
    ASSERT_TRUE(shell.AddPacked("media\\shellonly.txt", Of("shell")));
    WriteArchive("tessarok.cln", game);
    WriteArchive("shell.cln", shell);
    LoadArchiveDirectories();
    ASSERT_NE(gShellArchiveFile, nullptr);
    EXPECT_EQ(Read("media\\common.txt"), "from the shell archive");
    EXPECT_EQ(FindArchiveEntry("media\\common.txt")->archive, 1);
    EXPECT_EQ(Read("media\\gameonly.txt"), "game");
    EXPECT_EQ(Read("MEDIA\\SHELLONLY.TXT"), "shell");
    // Both entries stay in the folder, the shell's first.
    ArchiveEntry* first = FindArchiveEntry("media\\common.txt");
    int same = 0;
    for (ArchiveEntry* e = first; e; e = e->next)
        same += strcmp(e->name, "common.txt") == 0;
    EXPECT_EQ(same, 2);
}

TEST_F(ArchiveTest, PackedPairsExpandToTheirRuns)
{
    ByteVec longRun(600, 0xAB);
    ByteVec mixed;
    for (int i = 0; i < 1000; ++i)
        mixed.push_back(uint8_t((i / 7) * 31));
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddPackedPairs("data\\pairs.bin", {3, 7, 1, 9, 0, 5}, 4));
    ASSERT_TRUE(game.AddPacked("data\\run.bin", longRun));
    ASSERT_TRUE(game.AddPacked("data\\mixed.bin", mixed));
    // Pairs beyond the size are not expanded; pairs short of it leave zeros.
    ASSERT_TRUE(game.AddPackedPairs("data\\over.bin", {5, 1, 5, 2}, 6));
    ASSERT_TRUE(game.AddPackedPairs("data\\under.bin", {2, 4}, 5));
    WriteArchive("tessarok.cln", game);
    EXPECT_EQ(kit::PackRuns(longRun), (ByteVec{255, 0xAB, 255, 0xAB, 90, 0xAB}));
    LoadArchiveDirectories();

    EXPECT_EQ(Read("data\\pairs.bin"), std::string("\x07\x07\x07\x09", 4));
    EXPECT_EQ(Read("data\\run.bin"), std::string(longRun.begin(), longRun.end()));
    EXPECT_EQ(Read("data\\mixed.bin"), std::string(mixed.begin(), mixed.end()));
    EXPECT_EQ(Read("data\\over.bin"), std::string("\x01\x01\x01\x01\x01\x02", 6));
    EXPECT_EQ(Read("data\\under.bin"), std::string("\x04\x04\0\0\0", 5));
    // Into the caller's buffer.
    uint8_t buffer[8];
    memset(buffer, 0xEE, sizeof buffer);
    uint32_t size = 0;
    EXPECT_EQ(LoadArchiveFile("data\\pairs.bin", &size, buffer), buffer);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(memcmp(buffer, "\x07\x07\x07\x09\xEE", 5), 0);
}

TEST_F(ArchiveTest, AWholeFileReadDuringAStreamLeavesTheStreamWhereItWas)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("models\\tank.bdm", "0123456789"));
    ASSERT_TRUE(game.AddStored("text\\readme.txt", "whole"));
    ASSERT_TRUE(game.AddPacked("text\\packed.txt", Of("aaaabbbb")));
    WriteArchive("tessarok.cln", game);
    LoadArchiveDirectories();

    uint32_t size = 0;
    FILE* f = OpenArchiveStream("MODELS\\TANK.BDM", &size);
    ASSERT_EQ(f, gGameArchiveFile);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(gArchiveStreamIdle, 0);
    char piece[4] = {};
    ASSERT_EQ(fread(piece, 1, 3, f), 3u);
    EXPECT_STREQ(piece, "012");
    EXPECT_EQ(Read("text\\readme.txt"), "whole");
    EXPECT_EQ(Read("text\\packed.txt"), "aaaabbbb");
    EXPECT_EQ(Read("text\\nothing.txt"), "<null>");
    ASSERT_EQ(fread(piece, 1, 3, f), 3u);
    EXPECT_STREQ(piece, "345");
    CloseArchiveFile(f);
    EXPECT_EQ(gArchiveStreamIdle, 1);

    // Not found, packed (it cannot be read piece by piece) and a bad archive number: null,
    // and no stream stays open.
    EXPECT_EQ(OpenArchiveStream("models\\none.bdm", &size), nullptr);
    EXPECT_EQ(gArchiveStreamIdle, 1);
    EXPECT_EQ(OpenArchiveStream("text\\packed.txt", &size), nullptr);
    EXPECT_EQ(gArchiveStreamIdle, 1);
    EXPECT_EQ(OpenArchiveFile("models\\tank.bdm", 2), nullptr);
    EXPECT_EQ(OpenArchiveFile("models\\tank.bdm", -1), nullptr);
    FILE* g = OpenArchiveFile("models\\tank.bdm", 1);   // the number only guards
    EXPECT_EQ(g, gGameArchiveFile);
    CloseArchiveFile(g);
    CloseArchiveFile(nullptr);
    EXPECT_EQ(gArchiveStreamIdle, 1);
}

TEST_F(ArchiveTest, MissingArchives)
{
    kit::ArchiveWriter shell;
    ASSERT_TRUE(shell.AddStored("media\\a.txt", "a"));
    WriteArchive("shell.cln", shell);
    // Without the game archive neither is used.
    LoadArchiveDirectories();
    EXPECT_EQ(gGameArchiveFile, nullptr);
    EXPECT_EQ(gShellArchiveFile, nullptr);
    EXPECT_EQ(gArchiveRoot, nullptr);
    EXPECT_EQ(Read("media\\a.txt"), "<null>");
    // Without the shell archive the game archive alone is.
    ASSERT_EQ(unlink("shell.cln"), 0);
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("text\\b.txt", "b"));
    WriteArchive("tessarok.cln", game);
    LoadArchiveDirectories();
    EXPECT_EQ(gShellArchiveFile, nullptr);
    EXPECT_EQ(Read("text\\b.txt"), "b");
}

// A directory entry as the format lays it out, for names the kit refuses to write.
void RawEntry(kit::Bytes& b, const std::string& name, uint32_t unpacked, uint32_t packed, uint32_t offset)
{
    b.U32(uint32_t(name.size()));
    b.Text(name);
    b.U32(unpacked);
    b.U32(packed);
    b.U32(offset);
}

TEST_F(ArchiveTest, ANameWithoutAFolderIsFiledAtTheRoot)
{
    kit::Bytes b;
    b.U32(2);
    size_t dir = 4 + (16 + 10) + (16 + 7);
    RawEntry(b, "Readme.txt", 4, 0, uint32_t(dir));
    RawEntry(b, "x\\y.txt", 2, 0, uint32_t(dir + 16));
    b.Zeros(12);
    b.Text("root");
    b.Zeros(12);
    b.Text("xy");
    WriteArchive("tessarok.cln", b.Data());
    LoadArchiveDirectories();
    EXPECT_EQ(Read("README.TXT"), "root");
    EXPECT_EQ(Read("x\\y.txt"), "xy");
    EXPECT_EQ(Read("x\\readme.txt"), "<null>");
    EXPECT_EQ(Read("y.txt"), "<null>");
}

TEST_F(ArchiveTest, BadDirectoryEntriesAreDroppedAndTheRestKept)
{
    // Entries: a good one, then one of each fault, then a good one that must survive.
    kit::Bytes b;
    const std::string longName = "text\\" + std::string(kArchiveMaxName, 'n');
    const uint32_t count = 7;
    size_t dir = 4;
    const std::vector<std::string> names = {"text\\first.txt", "text\\zerosize.txt", "text\\zerooffset.txt",
                                            "text\\pastend.txt", "text\\shortpack.txt", longName, "text\\last.txt"};
    for (const std::string& n : names)
        dir += 16 + n.size();
    const uint32_t first = uint32_t(dir), last = uint32_t(dir + 12 + 5);
    b.U32(count);
    RawEntry(b, names[0], 5, 0, first);
    RawEntry(b, names[1], 0, 0, first);
    RawEntry(b, names[2], 5, 0, 0);
    RawEntry(b, names[3], 5, 0, last);                    // 5 bytes where 4 remain
    RawEntry(b, names[4], 600, 4, first);                 // 4 packed bytes give at most 510
    RawEntry(b, names[5], 5, 0, first);
    RawEntry(b, names[6], 4, 0, last);
    b.Zeros(12);
    b.Text("first");
    b.Zeros(12);
    b.Text("last");
    ASSERT_EQ(b.Size(), size_t(last) + 12 + 4);
    WriteArchive("tessarok.cln", b.Data());
    LoadArchiveDirectories();
    EXPECT_EQ(Read("text\\first.txt"), "first");
    EXPECT_EQ(Read("text\\last.txt"), "last");
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(FindArchiveEntry(names[i].c_str()), nullptr) << i;
    int entries = 0;
    for (ArchiveEntry* e = gArchiveRoot->entries; e; e = e->next)
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(ArchiveTest, DamagedDirectoriesEndTheDirectoryWithoutCrashing)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("text\\a.txt", "alpha"));
    ASSERT_TRUE(game.AddPacked("text\\b.txt", Of("bbbbbbbbbbbbbbbbbbbbbbbb")));
    ASSERT_TRUE(game.AddStored("text\\c.txt", "gamma"));
    const ByteVec good = game.Build().Data();

    // Every cut: each entry either reads back whole or is absent.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        WriteArchive("tessarok.cln", ByteVec(good.begin(), good.begin() + long(cut)));
        LoadArchiveDirectories();
        for (const auto& [path, text] : {std::pair{"text\\a.txt", "alpha"}, std::pair{"text\\b.txt", "bbbbbbbbbbbbbbbbbbbbbbbb"},
                                         std::pair{"text\\c.txt", "gamma"}}) {
            std::string got = Read(path);
            EXPECT_TRUE(got == "<null>" || got == text) << cut << " " << path;
        }
    }

    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Damage damages[] = {
        {"count far beyond the file", 0, 0xFFFFFFFF},
        {"name length far beyond the file", 4, 0x7FFFFFFF},
        {"name length just beyond the file", 4, uint32_t(good.size())},
    };
    for (const Damage& d : damages) {
        ByteVec bad = good;
        for (int k = 0; k < 4; ++k)
            bad[d.at + size_t(k)] = uint8_t(d.value >> (8 * k));
        WriteArchive("tessarok.cln", bad);
        LoadArchiveDirectories();
        if (d.at == 0) {
            EXPECT_EQ(Read("text\\a.txt"), "alpha") << d.what;
            EXPECT_EQ(Read("text\\c.txt"), "gamma") << d.what;
        } else {
            EXPECT_EQ(gArchiveRoot, nullptr) << d.what;
        }
    }
}

// Data that shrink after the directory was read give null, never stale bytes.
TEST_F(ArchiveTest, ShortReadsOfEntryDataFailCleanly)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("text\\stored.txt", std::string(100, 's')));
    ASSERT_TRUE(game.AddPacked("text\\packed.txt", ByteVec(300, 'p')));
    const ByteVec good = game.Build().Data();
    WriteArchive("tessarok.cln", good);
    LoadArchiveDirectories();
    // Closed, so that the reads open the file again and see it as it is now.
    ASSERT_EQ(truncate("tessarok.cln", off_t(good.size() - 1)), 0);
    CloseArchiveFiles();
    EXPECT_EQ(Read("text\\packed.txt"), "<null>");
    ASSERT_EQ(truncate("tessarok.cln", 60), 0);
    CloseArchiveFiles();
    EXPECT_EQ(Read("text\\stored.txt"), "<null>");
    uint8_t buffer[100];
    EXPECT_EQ(LoadArchiveFile("text\\stored.txt", nullptr, buffer), nullptr);
    EXPECT_EQ(OpenArchiveStream("text\\stored.txt", nullptr), nullptr);
    EXPECT_EQ(gArchiveStreamIdle, 1);
}

std::string Loss(const char* path)
{
    char text[800];
    ExplainArchiveLoss(path, text, sizeof text);
    return text;
}

std::string Source(const char* path)
{
    char text[400];
    DescribeGameFile(path, text, sizeof text);
    return text;
}

// What a damaged archive loses is said once at load and named again, with the archive and
// what is wrong, for every file it cannot give.
TEST_F(ArchiveTest, DiagnosticsNameTheArchiveTheEntryAndWhatIsWrong)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("text\\a.txt", "alpha"));
    ASSERT_TRUE(game.AddStored("text\\b.txt", "beta"));
    ASSERT_TRUE(game.AddStored("text\\c.txt", "gamma"));
    const ByteVec good = game.Build().Data();
    const std::string n = std::to_string(good.size() - 2);
    ByteVec badCount = good;
    badCount[0] = badCount[1] = badCount[2] = badCount[3] = 0xFF;
    kit::Bytes packed;
    packed.U32(1);
    RawEntry(packed, "text\\c.txt", 600, 4, 4 + 16 + 10);
    packed.Zeros(12 + 4);

    struct Case {
        const char* what;
        ByteVec bytes;   // empty: no game archive
        std::string note, loss;
    };
    const Case cases[] = {
        {"cut in the last entry's data", ByteVec(good.begin(), good.end() - 2),
         "tessarok.cln is cut short at byte " + n +
             ": 1 of its entries runs past the end, the first text\\c.txt to byte " + std::to_string(good.size()),
         "tessarok.cln is cut short at byte " + n + ": its entry text\\C.TXT runs to byte " +
             std::to_string(good.size()) + ", past the end at byte " + n},
        {"cut in the directory", ByteVec(good.begin(), good.begin() + 38),
         "tessarok.cln is cut short at byte 38: its directory ends in entry 2 of 3",
         "tessarok.cln is cut short at byte 38: its directory ends in entry 2 of 3"},
        {"a count past the end", badCount,
         "tessarok.cln: its count of 4294967295 entries runs into the entries' data after 3 of them", ""},
        {"packed data too short", packed.Data(),
         "tessarok.cln: 1 of its entries is dropped, the first text\\c.txt, which has 4 packed bytes, too few for its "
         "size of 600",
         "tessarok.cln: its entry text\\C.TXT has 4 packed bytes, too few for its size of 600"},
        {"no game archive", {}, "tessarok.cln cannot be opened (No such file or directory); neither archive is used",
         "tessarok.cln cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        unlink("tessarok.cln");
        if (!c.bytes.empty())
            WriteArchive("tessarok.cln", c.bytes);
        ResetContentNotes();
        testing::internal::CaptureStderr();
        LoadArchiveDirectories();
        LoadArchiveDirectories();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.note), std::string::npos) << c.what << "\n" << said;
        EXPECT_EQ(said.find(c.note), said.rfind(c.note)) << c.what << ": said more than once\n" << said;
        if (c.loss.empty()) {
            // Nothing is lost: the entries are all there.
            EXPECT_EQ(Read("text\\c.txt"), "gamma") << c.what;
            continue;
        }
        EXPECT_EQ(Read("text\\c.txt"), "<null>") << c.what;
        EXPECT_NE(Loss("text\\C.TXT").find(c.loss), std::string::npos) << c.what << "\n" << Loss("text\\C.TXT");
    }

    // A sound archive says nothing and knows nothing against a path it does not hold.
    WriteArchive("tessarok.cln", good);
    ResetContentNotes();
    testing::internal::CaptureStderr();
    LoadArchiveDirectories();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessarok2: shell.cln cannot be opened (No such file or directory); the front end goes on without it\n");
    EXPECT_EQ(Loss("text\\none.txt"), "");
    EXPECT_EQ(Source("Text\\A.txt"), "tessarok.cln, entry Text\\A.txt");
    EXPECT_EQ(Source("text\\none.txt"), "text\\none.txt");
    // An entry that cannot be read any more names its archive.
    ASSERT_EQ(truncate("tessarok.cln", off_t(good.size() - 1)), 0);
    CloseArchiveFiles();
    EXPECT_EQ(Read("text\\c.txt"), "<null>");
    EXPECT_NE(Loss("text\\c.txt").find("tessarok.cln: its entry text\\c.txt cannot be read at byte"), std::string::npos)
        << Loss("text\\c.txt");
}

TEST(ArchiveWriterTest, RefusesWhatTheArchiveCannotHold)
{
    kit::ArchiveWriter w;
    EXPECT_FALSE(w.AddStored("text\\empty.txt", ""));
    EXPECT_FALSE(w.AddStored("rootfile.txt", "x"));
    EXPECT_FALSE(w.AddPackedPairs("text\\none.bin", {}, 4));
    EXPECT_TRUE(w.AddStored("Text\\Upper.TXT", "x"));
    kit::Bytes b = w.Build();
    // One entry: name in lower case, stored, its header of zeros after the directory.
    const ByteVec expected = {1, 0, 0, 0, 14, 0, 0, 0, 't', 'e', 'x', 't', '\\', 'u', 'p', 'p', 'e', 'r', '.',
                              't', 'x', 't', 1, 0, 0, 0, 0, 0, 0, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 'x'};
    EXPECT_EQ(b.Data(), expected);
}

}  // namespace
