// The effects as a player meets them in the demo content: the Wraith's laser kills an
// Imperium tank of the demo mission and its debris flies out, falls back and is gone, with
// no settings message; a broken "text\flash.stg" swapped into the archive is reported with
// its file and line and the mission plays on to its limit; fxcheck reads the demo's file
// clean and names the file and the line of a fault.
#include "content/kitfile.h"
#include "content/palette.h"
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0;
}

void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The directory of an archive: count, then per entry its name, unpacked size, packed size
// and the offset of the 12-byte header before its data.
struct DirEntry {
    std::string name;
    uint32_t size, packed, offset;
    size_t offsetAt;   // where the offset is written
};
std::vector<DirEntry> Directory(const std::vector<uint8_t>& archive, size_t* end)
{
    std::vector<DirEntry> entries;
    const uint32_t count = U32(archive, 0);
    size_t at = 4;
    for (uint32_t i = 0; i < count && at + 4 <= archive.size(); ++i) {
        const uint32_t length = U32(archive, at);
        DirEntry e;
        e.name.assign(archive.begin() + long(at + 4), archive.begin() + long(at + 4 + length));
        at += 4 + length;
        e.size = U32(archive, at);
        e.packed = U32(archive, at + 4);
        e.offset = U32(archive, at + 8);
        e.offsetAt = at + 8;
        at += 12;
        entries.push_back(e);
    }
    *end = at;
    return entries;
}

// The archive with one more stored entry: the directory grows by it, every data offset moves
// on by as much, and its data goes last. The later entry of a path hides the earlier one.
bool AppendArchiveEntry(const std::string& file, const std::string& path, const std::string& data)
{
    std::vector<uint8_t> archive = ReadAll(file);
    size_t end = 0;
    const std::vector<DirEntry> entries = Directory(archive, &end);
    const uint32_t grown = uint32_t(4 + path.size() + 12);
    for (const DirEntry& e : entries)
        PutU32(&archive, e.offsetAt, e.offset + grown);
    kit::Bytes entry;
    entry.U32(uint32_t(path.size()));
    entry.Text(path);
    entry.U32(uint32_t(data.size()));
    entry.U32(0);
    entry.U32(uint32_t(archive.size() + grown));
    PutU32(&archive, 0, uint32_t(entries.size() + 1));
    archive.insert(archive.begin() + long(end), entry.Data().begin(), entry.Data().end());
    archive.insert(archive.end(), 12, 0);
    archive.insert(archive.end(), data.begin(), data.end());
    return kit::WriteFile(file, archive);
}

// A stored entry of an archive, or "" when it holds none of that path.
std::string ArchiveEntryText(const std::string& file, const std::string& path)
{
    const std::vector<uint8_t> archive = ReadAll(file);
    size_t end = 0;
    for (const DirEntry& e : Directory(archive, &end))
        if (e.name == path && e.packed == 0 && size_t(e.offset) + 12 + e.size <= archive.size())
            return std::string(archive.begin() + long(e.offset + 12), archive.begin() + long(e.offset + 12 + e.size));
    return "";
}

void CopyDemo(const TempDir& dir)
{
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    ASSERT_FALSE(ec) << ec.message();
}

// The shattered-object debris of the demo draws in colours nothing else of it shows.
struct Shards {
    int pixels = 0;
    int32_t top = 0, bottom = 0;
};
Shards ShardsIn(const CapturedFrame& f)
{
    Shards s;
    s.top = f.height;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const uint8_t c = f.At(x, y);
            if (c >= kit::kDemoShardFirst && c < kit::kDemoShardFirst + kit::kDemoShardLevels) {
                ++s.pixels;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
        }
    return s;
}

// The Wraith turns to the nearest Imperium tank of the demo mission and follows it as it
// drives, firing the laser (with the Jaeger missiles' help), until the laser's last shot
// kills it; then it backs away from the other tank's fire.
const char* const kKillScript =
    "1200 mouse 0 24\n1300 press left\n1400 press right\n1500 release right\n4000 keydown Q\n4270 keyup Q\n"
    "4500 press right\n4600 release right\n5748 keydown Q\n5780 keyup Q\n5872 keydown Q\n5904 keyup Q\n"
    "6422 keydown Q\n6454 keyup Q\n6500 press right\n6600 release right\n6974 keydown Q\n7006 keyup Q\n"
    "7377 keydown Q\n7409 keyup Q\n7778 keydown Q\n7810 keyup Q\n8179 keydown Q\n8211 keyup Q\n"
    "8541 keydown Q\n8573 keyup Q\n9000 keydown Q\n9032 keyup Q\n9358 keydown Q\n9390 keyup Q\n"
    "9500 press right\n9595 keydown Q\n9600 release right\n9627 keyup Q\n10000 keydown S\n10006 keydown Q\n"
    "10038 keyup Q\n10597 keydown Q\n10629 keyup Q\n10962 keydown Q\n10994 keyup Q\n11240 keydown Q\n"
    "11272 keyup Q\n11821 keydown Q\n11853 keyup Q\n13000 release left\n16000 quit\n";

TEST(EffectsE2eTest, AKilledTanksDebrisFliesOutFallsBackAndIsGone)
{
    TempDir dir;
    CopyDemo(dir);
    std::ofstream(dir.File("input.txt")) << kKillScript;
    std::string list;
    for (int n = 400; n <= 1000; n += 4)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    const ProcessResult r =
        RunGame(dir.Path(), {"demo.lfl"},
                {{"TESSAROK_INPUT", dir.File("input.txt")}, {"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("settings file"), std::string::npos) << r.output;

    std::vector<Shards> shots;
    for (int n = 400; n <= 1000; n += 4) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        ASSERT_TRUE(ReadCapturedFrame(dir.File("shots") + name, &f)) << name;
        shots.push_back(ShardsIn(f));
    }
    size_t first = 0;
    while (first < shots.size() && shots[first].pixels == 0)
        ++first;
    ASSERT_LT(first, shots.size()) << "no debris: the script no longer kills the tank";
    ASSERT_GT(first, 0u);
    // Out and up: the highest piece climbs over the frames after the kill.
    EXPECT_LT(shots[first + 3].top, shots[first].top);
    // Back down: later the lowest piece is lower than it ever was at the height of the flight.
    size_t last = first;
    while (last + 1 < shots.size() && shots[last + 1].pixels > 0)
        ++last;
    EXPECT_GT(last, first + 10);
    EXPECT_GT(shots[last].bottom, shots[first + 6].bottom);
    // And then gone: the pieces bounced their bounces and vanished, a few stray frames aside
    // (a late piece's last bounce; where it falls follows the random draws before it).
    int strayFrames = 0, later = 0;
    for (size_t i = last + 1; i < shots.size(); ++i) {
        strayFrames += shots[i].pixels > 0;
        later += shots[i].pixels;
    }
    EXPECT_LE(strayFrames, 10);
    EXPECT_LT(later, shots[first].pixels / 2);
    EXPECT_EQ(shots.back().pixels, 0);
}

TEST(EffectsE2eTest, ABrokenFlashStgIsReportedWithItsLineAndTheMissionPlaysOn)
{
    TempDir dir;
    CopyDemo(dir);
    const std::string broken = "# a broken flash.stg\nBEGIN SHAPE S END\nBEGIN FLASH F STATIC_SHAPE S SET ALPHA HALF END\n"
                               "BEGIN MULTI BOMB 9 ADD FLASH F 0 END\n";
    ASSERT_TRUE(AppendArchiveEntry(dir.File("tessarok.cln"), "text\\flash.stg", broken));
    const ProcessResult r = RunGame(dir.Path(), {"demo.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "8000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string missing;
    EXPECT_TRUE(AppearInOrder(r.output,
                              {"Error: Unknown symbol 'HALF' in settings file flash.stg(CLN), line 3\n",
                               "Invalid tech level '9' in settings file flash.stg(CLN) line 4\n"},
                              &missing))
        << missing << "\n" << r.output;
}

TEST(EffectsE2eTest, FxcheckReadsTheDemosFlashStgCleanAndNamesTheLineOfAFault)
{
    TempDir dir;
    const std::string demo = ArchiveEntryText(std::string(TESSAROK_DEMO_DIR) + "/tessarok.cln", "text\\flash.stg");
    ASSERT_FALSE(demo.empty());
    ASSERT_TRUE(kit::WriteFile(dir.File("flash.stg"), std::vector<uint8_t>(demo.begin(), demo.end())));
    ProcessResult r = RunProcess(TESSAROK_FXCHECK, {dir.File("flash.stg")}, {}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");

    std::filesystem::create_directory(dir.File("bad"));
    const std::string bad = "# a shape\nBEGIN SHAPE S\nSET NUMPOLYS\n";
    ASSERT_TRUE(kit::WriteFile(dir.File("bad/flash.stg"), std::vector<uint8_t>(bad.begin(), bad.end())));
    r = RunProcess(TESSAROK_FXCHECK, {dir.File("bad/flash.stg")}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Error: missing argument in SET command in settings file flash.stg, line 3"),
              std::string::npos)
        << r.output;

    r = RunProcess(TESSAROK_FXCHECK, {dir.File("none.stg")}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
}

}  // namespace
