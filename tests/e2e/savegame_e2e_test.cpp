// A mission saved from the pause menu and loaded from it, as a player does it in the demo's
// saved-game level: run 1 drives the Wraith, pauses, saves as "e2e" on the SAVE page and
// resumes; run 2 starts the level afresh, pauses at once and loads "e2e" on the LOAD page,
// which ends the mission and starts the saved one in its place, at the saved spot; run 3
// loads a copy of the save cut to half its length, which is refused with its box, and no
// file changes.
#include "support/frames.h"
#include "support/menuscript.h"
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The pages' widgets at 640 x 480: LOAD and SAVE on the main page; the first list item, the
// LOAD or SAVE button and RESUME.
constexpr int32_t kLoadRowY = 49, kSaveRowY = 79, kResumeRowY = 169;
constexpr int32_t kFirstItemX = 500, kFirstItemY = 45;
constexpr int32_t kPageButtonX = 466, kPageButtonY = 229;

enum Look { kOther, kRunning, kMainPage, kLoadSavePage };

Look LookOf(const CapturedFrame& f)
{
    if (ShowsPausePanel(f))
        return ShowsPauseMainPage(f) ? kMainPage : kLoadSavePage;
    return ShowsDemoWorld(f) ? kRunning : kOther;
}

// The looks in order, each stretch once, the unrecognised frames left out.
std::vector<Look> Stretches(const std::vector<Look>& looks)
{
    std::vector<Look> order;
    for (Look l : looks)
        if (l != kOther && (order.empty() || order.back() != l))
            order.push_back(l);
    return order;
}

size_t Differing(const CapturedFrame& a, const CapturedFrame& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.rows.size() && i < b.rows.size(); ++i)
        n += a.rows[i] != b.rows[i];
    return n;
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Run 2's and run 3's script: the menu opened once the level runs, LOAD, the first name, LOAD.
std::string LoadFirstSave()
{
    MenuScript s;
    s.Open(3000);
    s.Click(3300, kPauseCursorX, kLoadRowY);
    s.Click(3700, kFirstItemX, kFirstItemY);
    s.Click(4100, kPageButtonX, kPageButtonY);
    return s.Text();
}

struct PlayedRun {
    ProcessResult result;
    std::vector<Look> looks;
    std::vector<CapturedFrame> frames;        // see Play
    std::vector<CapturedFrame> lastStretch;   // the frames of the last running stretch
};

PlayedRun Play(const TempDir& dir, const std::string& script, int first, int last, int step,
               std::vector<std::pair<std::string, std::string>> env = {})
{
    PlayedRun run;
    env.push_back({"TESSAROK_DEBUG", "1"});
    run.result = RunGameCapturingFrames(dir, {"savegame.lfl"}, script, first, last, step, env,
                                        [&](int, const CapturedFrame& f) {
                                            const Look look = LookOf(f);
                                            if (look == kRunning && !run.looks.empty() && run.looks.back() != kRunning)
                                                run.lastStretch.clear();
                                            if (look == kRunning)
                                                run.lastStretch.push_back(f);
                                            // Every frame kept when they are sparse, else the
                                            // first and the last.
                                            if (step > 1 || run.frames.size() < 2)
                                                run.frames.push_back(f);
                                            else
                                                run.frames.back() = f;
                                            run.looks.push_back(look);
                                        });
    return run;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Run 1's script: 16 s of driving, a stop, then the pause, SAVE, the proposed name replaced by
// "e2e", SAVE and RESUME.
std::string SaveFromThePauseMenuScript()
{
    MenuScript s;
    s.At(2000, "keydown W");
    s.At(18000, "keyup W");
    s.Open(21000);
    s.Click(21300, kPauseCursorX, kSaveRowY);
    s.Type(21600, std::string(8, '\b') + "e2e");
    s.Click(22300, kPageButtonX, kPageButtonY);
    s.Click(22800, kPauseCursorX, kResumeRowY);
    s.At(26000, "quit");
    return s.Text();
}

// The front end's script: SOLO > LOAD GAME, the scenario games' first name, LOAD.
std::string LoadFirstSaveFromTheFrontEnd()
{
    return "3000 click 180 170\n4000 click 465 428\n6000 click 400 170\n7000 click 460 436\n";
}

TEST(SaveGameE2eTest, AMissionSavedFromThePauseMenuLoadsFromItAtTheSavedSpotAndACutSaveIsRefused)
{
    // Run 1: 16 s of driving, a stop, then the pause, SAVE, the proposed name replaced by "e2e",
    // SAVE and RESUME.
    TempDir first;
    ASSERT_TRUE(CopyDemoContent(first));
    const PlayedRun saved = Play(first, SaveFromThePauseMenuScript(), 1250, 1600, 1);
    ASSERT_EQ(saved.result.status, 0) << saved.result.output;
    EXPECT_EQ(Stretches(saved.looks), (std::vector<Look>{kRunning, kMainPage, kLoadSavePage, kMainPage, kRunning}));
    const std::string save = first.File("saves/e2e.sfl");
    const std::vector<char> bytes = Bytes(save);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(fs::exists(save + ".tmp"));
    ASSERT_EQ(saved.looks.back(), kRunning);

    // Run 2: the level afresh, LOAD, "e2e", LOAD; the saved mission starts in the running
    // one's place, where run 1 left its Wraith and not where the level starts it.
    TempDir second;
    ASSERT_TRUE(CopyDemoContent(second));
    fs::create_directories(second.File("saves"));
    fs::copy_file(save, second.File("saves/e2e.sfl"));
    const PlayedRun loaded = Play(second, LoadFirstSave() + "9500 quit\n", 150, 520, 1);
    ASSERT_EQ(loaded.result.status, 0) << loaded.result.output;
    EXPECT_EQ(Stretches(loaded.looks), (std::vector<Look>{kRunning, kMainPage, kLoadSavePage, kRunning}));
    EXPECT_EQ(CountOf(loaded.result.output, "STARTING LEVEL:"), 2u);   // the mission started twice
    ASSERT_EQ(loaded.looks.front(), kRunning);
    ASSERT_EQ(loaded.looks.back(), kRunning);
    const CapturedFrame& start = loaded.frames.front();
    EXPECT_GT(Differing(loaded.frames.back(), start), start.rows.size() / 10);   // not the level's start
    // The frames at the same game ticks are the saved run's. Run 1 went on from the saved
    // tick when it resumed, run 2 starts there after the load; two frames show each tick,
    // so the two last stretches run in step from a small offset, which the clouds' drift
    // (they move on every frame) pins down. The first 19 frames after the load differ in
    // the sky alone: its drift counts the ticks of the last 20 frames, and a restored
    // mission's first frames count its clock's jump from set-up to the saved tick; from the
    // 20th frame on the drift is the saved run's.
    constexpr size_t kSkySettled = 19;
    const std::vector<CapturedFrame>& after = loaded.lastStretch;
    const std::vector<CapturedFrame>& resumed = saved.lastStretch;
    ASSERT_GT(after.size(), kSkySettled + 60);
    size_t offset = 0;
    while (offset < 8 && offset + kSkySettled < resumed.size() &&
           Differing(after[kSkySettled], resumed[kSkySettled + offset]) != 0)
        ++offset;
    ASSERT_LT(offset, 8u) << "no frame of the saved run shows the restored run's 20th";
    size_t compared = 0;
    for (size_t j = kSkySettled; j < after.size() && j + offset < resumed.size(); ++j, ++compared)
        EXPECT_EQ(Differing(after[j], resumed[j + offset]), 0u) << "frame " << j << " after the load";
    EXPECT_GE(compared, 90u);   // about 1.5 s of the saved run's last 2 s
    EXPECT_EQ(Bytes(second.File("saves/e2e.sfl")), bytes);   // loading never writes

    // Run 3: a copy cut to half its length is refused: its box over the front end, the
    // process ends at its run limit with status 0, and neither file changed.
    TempDir third;
    ASSERT_TRUE(CopyDemoContent(third));
    fs::create_directories(third.File("saves"));
    const std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    std::ofstream(third.File("saves/cut.sfl"), std::ios::binary).write(cut.data(), std::streamsize(cut.size()));
    fs::copy_file(save, third.File("saves/e2e.sfl"));
    bool boxShown = false;
    const PlayedRun refused = Play(third, LoadFirstSave(), 600, 900, 3, {{"TESSAROK_RUN_LIMIT_MS", "14000"}});
    for (const CapturedFrame& f : refused.frames)
        // The box: its outline of 246 down both sides, its grid of 240 inside.
        boxShown |= f.width == 640 && f.At(70, 240) == 246 && f.At(569, 240) == 246 && f.At(80, 210) == 240;
    EXPECT_EQ(refused.result.status, 0) << refused.result.output;
    EXPECT_TRUE(boxShown);
    EXPECT_NE(refused.result.output.find("message box: Incompatible saved game"), std::string::npos);
    EXPECT_EQ(Bytes(third.File("saves/cut.sfl")), cut);
    EXPECT_EQ(Bytes(third.File("saves/e2e.sfl")), bytes);
}

TEST(SaveGameE2eTest, TheSaveLoadsFromTheFrontEndsLoadScreenAndACutOneIsRefusedThere)
{
    TempDir first;
    ASSERT_TRUE(CopyDemoContent(first));
    const PlayedRun saved = Play(first, SaveFromThePauseMenuScript(), 1250, 1550, 3);
    ASSERT_EQ(saved.result.status, 0) << saved.result.output;
    const std::string save = first.File("saves/e2e.sfl");
    const std::vector<char> bytes = Bytes(save);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(saved.looks.back(), kRunning);
    const CapturedFrame savedView = saved.frames.back();

    // Run 2: from the front end, the saved mission at the saved spot; its first frames, and
    // a fresh start of the level to tell the saved spot from the level's own.
    TempDir second;
    ASSERT_TRUE(CopyDemoContent(second));
    fs::create_directories(second.File("saves"));
    fs::copy_file(save, second.File("saves/e2e.sfl"));
    PlayedRun loaded;
    loaded.result = RunGameCapturingFrames(second, {"-dontshowintro"}, LoadFirstSaveFromTheFrontEnd() + "12000 quit\n",
                                           600, 720, 3, {{"TESSAROK_DEBUG", "1"}},
                                           [&](int, const CapturedFrame& f) {
                                               loaded.looks.push_back(LookOf(f));
                                               loaded.frames.push_back(f);
                                           });
    ASSERT_EQ(loaded.result.status, 0) << loaded.result.output;
    EXPECT_EQ(CountOf(loaded.result.output, "STARTING LEVEL:"), 1u);
    ASSERT_FALSE(loaded.frames.empty());
    EXPECT_EQ(loaded.looks.back(), kRunning);
    EXPECT_EQ(Bytes(second.File("saves/e2e.sfl")), bytes);   // loading never writes
    TempDir fresh;
    ASSERT_TRUE(CopyDemoContent(fresh));
    const PlayedRun level = Play(fresh, "2000 quit\n", 60, 90, 3);
    ASSERT_EQ(level.result.status, 0) << level.result.output;
    ASSERT_FALSE(level.frames.empty());
    const CapturedFrame& restored = loaded.frames.back();
    EXPECT_LT(2 * Differing(restored, savedView), Differing(restored, level.frames.back()));

    // Run 3: the cut copy, first in the list, refused with its box over the main menu; the
    // process ends at its run limit with status 0 and neither file changed.
    TempDir third;
    ASSERT_TRUE(CopyDemoContent(third));
    fs::create_directories(third.File("saves"));
    const std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    std::ofstream(third.File("saves/cut.sfl"), std::ios::binary).write(cut.data(), std::streamsize(cut.size()));
    fs::copy_file(save, third.File("saves/e2e.sfl"));
    bool boxShown = false;
    const ProcessResult refused = RunGameCapturingFrames(
        third, {"-dontshowintro"}, LoadFirstSaveFromTheFrontEnd(), 600, 850, 3,
        {{"TESSAROK_DEBUG", "1"}, {"TESSAROK_RUN_LIMIT_MS", "14000"}}, [&](int, const CapturedFrame& f) {
            // The box: its outline of 246 down both sides, its grid of 240 inside.
            boxShown |= f.width == 640 && f.At(70, 240) == 246 && f.At(569, 240) == 246 && f.At(80, 210) == 240;
        });
    EXPECT_EQ(refused.status, 0) << refused.output;
    EXPECT_TRUE(boxShown);
    EXPECT_NE(refused.output.find("message box: Incompatible saved game"), std::string::npos);
    EXPECT_EQ(Bytes(third.File("saves/cut.sfl")), cut);
    EXPECT_EQ(Bytes(third.File("saves/e2e.sfl")), bytes);
}

}  // namespace
