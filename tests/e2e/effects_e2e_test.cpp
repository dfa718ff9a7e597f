// The effects as a player meets them in the demo content: the Wraith's laser kills an
// Imperium tank of the demo mission and its debris flies out, falls back and is gone, with
// no settings message; a broken "text\flash.stg" swapped into the archive is reported with
// its file and line and the mission plays on to its limit; fxcheck reads the demo's
// "flash.stg" and "smoke.stg" clean and names the file and the line of a fault.
#include "content/kitfile.h"
#include "content/palette.h"
#include "support/archiveedit.h"
#include "support/frames.h"
#include "support/process.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using archiveedit::AppendArchiveEntry;
using archiveedit::ArchiveEntryText;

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
// drives, the laser and the Jaeger missiles firing all the while, until the tank is killed;
// then it backs away from the other tank's fire. The missiles, held rather than tapped, home
// in: hits on the Wraith rock its aim, and the kill must not hang on every laser shot. The
// gun is tipped down a little less than when the Imperium tanks' guns never hit (18, was
// 24): their shells now land and push the Wraith back, and with the steeper aim the laser
// passed beside and over the tank as it drove up below the Wraith. The run goes on to frame
// 1120, well after the last of the kill's wrecks has broken up.
const char* const kKillScript =
    "1200 mouse 0 18\n1300 press left\n1400 press right\n4000 keydown Q\n4270 keyup Q\n"
    "5748 keydown Q\n5780 keyup Q\n5872 keydown Q\n5904 keyup Q\n6422 keydown Q\n6454 keyup Q\n"
    "6974 keydown Q\n7006 keyup Q\n7377 keydown Q\n7409 keyup Q\n7778 keydown Q\n7810 keyup Q\n"
    "8179 keydown Q\n8211 keyup Q\n8541 keydown Q\n8573 keyup Q\n9000 keydown Q\n9032 keyup Q\n"
    "9358 keydown Q\n9390 keyup Q\n9595 keydown Q\n9627 keyup Q\n10000 keydown S\n10006 keydown Q\n"
    "10038 keyup Q\n10597 keydown Q\n10629 keyup Q\n10962 keydown Q\n10994 keyup Q\n11240 keydown Q\n"
    "11272 keyup Q\n11821 keydown Q\n11853 keyup Q\n12000 release right\n13000 release left\n"
    "18000 quit\n";

// The copy's demo level with a line added before its end.
void AddLevelLine(const TempDir& dir, const std::string& line)
{
    const std::string path = dir.File("grids/demo.lfl");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t end = text.find("END_LFL_FILE");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, line + "\n");
    std::ofstream(path, std::ios::binary) << text;
}

// Every fourth frame from before the kill to well after its last wreck broke up.
constexpr int kFirstCapture = 400, kLastCapture = 1120, kCaptureStep = 4;
constexpr size_t kBurstCaptures = 40, kClearCaptures = 20;

TEST(EffectsE2eTest, AKilledTanksDebrisFliesOutFallsBackAndIsGone)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    // The Imperium without the money to call units in: the script's shots are timed for a
    // field without the AAVs its first squad would bring.
    AddLevelLine(dir, "INIT_IMPERIUM_MONEY: 100");
    std::ofstream(dir.File("input.txt")) << kKillScript;
    std::string list;
    for (int n = kFirstCapture; n <= kLastCapture; n += kCaptureStep)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    const ProcessResult r =
        RunGame(dir.Path(), {"demo.lfl"},
                {{"TESSAROK_INPUT", dir.File("input.txt")}, {"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("settings file"), std::string::npos) << r.output;

    std::vector<Shards> shots;
    for (int n = kFirstCapture; n <= kLastCapture; n += kCaptureStep) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        ASSERT_TRUE(ReadCapturedFrame(dir.File("shots") + name, &f)) << name;
        shots.push_back(ShardsIn(f));
    }
    // One kill breaks up more than once: the tank as it dies, then each wreck it throws, into
    // pieces of the same art (its gun as it lands, its turret and hull pieces when their lives
    // on the ground run out, seconds later). Those later break-ups show as the Wraith backs
    // away, so the captures are cut into bursts, runs of captures showing debris, and each
    // burst is judged on its own.
    std::vector<std::pair<size_t, size_t>> bursts;   // first and last capture of each
    for (size_t i = 0; i < shots.size(); ++i)
        if (shots[i].pixels > 0) {
            if (bursts.empty() || bursts.back().second + 1 < i)
                bursts.push_back({i, i});
            bursts.back().second = i;
        }
    ASSERT_FALSE(bursts.empty()) << "no debris: the script no longer kills the tank";
    // The kill's own burst: not already flying when the captures start.
    const size_t first = bursts[0].first, last = bursts[0].second;
    ASSERT_GT(first, 0u);
    ASSERT_GT(last, first + 10) << "the kill leaves no debris, or debris gone at once";
    // Out and up: the highest piece climbs over the frames after the kill.
    EXPECT_LT(shots[first + 3].top, shots[first].top);
    // Back down: later the lowest piece is lower than it ever was at the height of the flight.
    EXPECT_GT(shots[last].bottom, shots[first + 6].bottom);
    // Each burst gone within its time: the pieces fly, bounce at most twice and vanish. The
    // kill's last piece goes some 130 frames after it (65 ticks); 40 captures (160 frames)
    // leave room for a piece falling down a slope, not for pieces that stay.
    for (const auto& [from, to] : bursts)
        EXPECT_LE(to - from, kBurstCaptures) << "debris from frame " << kFirstCapture + int(from) * kCaptureStep
                                             << " still shows at frame " << kFirstCapture + int(to) * kCaptureStep;
    // And then all gone: nothing of the kill shows over the last 80 frames.
    for (size_t i = shots.size() - kClearCaptures; i < shots.size(); ++i)
        EXPECT_EQ(shots[i].pixels, 0) << "debris at frame " << kFirstCapture + int(i) * kCaptureStep;
}

TEST(EffectsE2eTest, ABrokenFlashStgIsReportedWithItsLineAndTheMissionPlaysOn)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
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

TEST(EffectsE2eTest, FxcheckReadsTheDemosSettingsFilesCleanAndNamesTheLineOfAFault)
{
    TempDir dir;
    for (const char* name : {"flash.stg", "smoke.stg"}) {
        const std::string demo =
            ArchiveEntryText(std::string(TESSAROK_DEMO_DIR) + "/tessarok.cln", std::string("text\\") + name);
        ASSERT_FALSE(demo.empty()) << name;
        ASSERT_TRUE(kit::WriteFile(dir.File(name), std::vector<uint8_t>(demo.begin(), demo.end())));
        ProcessResult r = RunProcess(TESSAROK_FXCHECK, {dir.File(name)}, {}, dir.Path());
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.output, "") << name;
    }
    std::filesystem::create_directory(dir.File("bad"));
    const std::string bad = "# a shape\nBEGIN SHAPE S\nSET NUMPOLYS\n";
    ASSERT_TRUE(kit::WriteFile(dir.File("bad/flash.stg"), std::vector<uint8_t>(bad.begin(), bad.end())));
    ProcessResult r = RunProcess(TESSAROK_FXCHECK, {dir.File("bad/flash.stg")}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Error: missing argument in SET command in settings file flash.stg, line 3"),
              std::string::npos)
        << r.output;

    r = RunProcess(TESSAROK_FXCHECK, {dir.File("none.stg")}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
}

}  // namespace
