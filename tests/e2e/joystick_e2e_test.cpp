// The real program on the demo mission with a scripted stick: pushed forward, turned with the
// hat and firing with button 0, the Wraith drives, turns and its shots show; the force-feedback
// record has the Wraith's table effect on slot 22 and the laser's effect started a shot at a
// time and stopped at the release. Without the stick the game plays as before, and "-iforce"
// finds no library and plays on.
#include "support/frames.h"
#include "support/process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kStick = "axes=6;buttons=12;hats=1;ff=1;name=Test Stick";
const std::string kDrive = "3000 axis 1 -32768\n5000 hat 0 9000\n6000 hat 0 centre\n";
const std::string kFire = "6500 button 0 down\n8500 button 0 up\n";
const std::string kStop = "9000 axis 1 0\n";

struct StickRun {
    ProcessResult result;
    std::map<int, CapturedFrame> frames;
    std::vector<std::string> effects;   // the force-feedback record's lines
};

StickRun Play(const std::string& script, bool stick, std::vector<std::string> args = {"demo.lfl"})
{
    StickRun run;
    TempDir dir;
    if (!CopyDemoContent(dir))
        return run;
    std::vector<std::pair<std::string, std::string>> env = {{"TESSAROK_RUN_LIMIT_MS", "10000"},
                                                            {"TESSAROK_DEBUG", "1"}};
    if (stick) {
        env.push_back({"TESSAROK_JOYSTICK", kStick});
        env.push_back({"TESSAROK_FF_LOG", dir.File("ff.log")});
    }
    run.result = RunGameCapturingFrames(dir, args, script, 150, 550, 50, env,
                                        [&](int n, const CapturedFrame& f) { run.frames[n] = f; });
    std::ifstream log(dir.File("ff.log"));
    for (std::string line; std::getline(log, line);)
        run.effects.push_back(line);
    return run;
}

int Differing(const CapturedFrame& a, const CapturedFrame& b)
{
    int n = 0;
    for (size_t i = 0; i < a.rows.size() && i < b.rows.size(); ++i)
        n += a.rows[i] != b.rows[i];
    return n;
}

void ExpectClean(const ProcessResult& r)
{
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

// The number of the effect made on a slot, or "".
std::string EffectOnSlot(const std::vector<std::string>& effects, int slot, std::string* type = nullptr)
{
    std::regex made("^\\d+ create (\\d+) (\\S+) slot " + std::to_string(slot) + " ");
    for (const std::string& line : effects) {
        std::smatch m;
        if (std::regex_search(line, m, made)) {
            if (type)
                *type = m[2];
            return m[1];
        }
    }
    return "";
}

// The times of the record's lines of a call on an effect.
std::vector<int> Times(const std::vector<std::string>& effects, const std::string& call, const std::string& effect)
{
    std::vector<int> times;
    for (const std::string& line : effects) {
        std::istringstream in(line);
        int at = 0;
        std::string c, e;
        in >> at >> c >> e;
        if (c == call && e == effect)
            times.push_back(at);
    }
    return times;
}

TEST(JoystickE2e, TheStickDrivesTurnsAndFiresTheWraithAndItsEffectsPlay)
{
    StickRun fired = Play(kDrive + kFire + kStop, true);
    ExpectClean(fired.result);
    EXPECT_NE(fired.result.output.find("Joystick: Test Stick was detected..."), std::string::npos);
    ASSERT_EQ(fired.frames.size(), 9u);
    StickRun held = Play(kDrive + kStop, true);   // the same drive without firing
    ExpectClean(held.result);
    ASSERT_EQ(held.frames.size(), 9u);

    // Pushed forward and turned by the hat, the view has changed; the run without firing
    // shows the same frames until the button goes down, then the shots make the difference.
    const int screen = 640 * 480;
    EXPECT_GT(Differing(fired.frames[150], fired.frames[300]), screen / 10);
    EXPECT_EQ(Differing(fired.frames[300], held.frames[300]), 0);
    EXPECT_GT(Differing(fired.frames[500], held.frames[500]), 50);
    EXPECT_GT(Differing(fired.frames[550], held.frames[550]), 50);

    // The Wraith's jolt: the slow sine on slot 22, made as the Wraith is.
    std::string type;
    ASSERT_NE(EffectOnSlot(fired.effects, 22, &type), "") << testing::PrintToString(fired.effects);
    EXPECT_EQ(type, "sine");
    // The laser's effect on its slot: started a shot at a time while the button is down, and
    // stopped at the release.
    std::string laser = EffectOnSlot(fired.effects, 0);
    ASSERT_NE(laser, "");
    std::vector<int> starts = Times(fired.effects, "start", laser), stops = Times(fired.effects, "stop", laser);
    ASSERT_GE(starts.size(), 5u);
    EXPECT_GE(starts.front(), 6500);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 100) << "starts " << starts[i - 1] << " and " << starts[i];
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_GE(stops[0], 8500);
    EXPECT_LT(stops[0], 8700);
    EXPECT_LT(starts.back(), stops[0]);
    EXPECT_TRUE(Times(held.effects, "start", EffectOnSlot(held.effects, 0)).empty());
}

TEST(JoystickE2e, WithoutAStickTheGamePlaysAsBeforeAndTheForceStickIsMissing)
{
    StickRun plain = Play("", false, {"demo.lfl", "-iforce"});
    ExpectClean(plain.result);
    EXPECT_NE(plain.result.output.find("No Joystick Initialized"), std::string::npos);
    EXPECT_NE(plain.result.output.find("iforce.dll not found!"), std::string::npos);
    EXPECT_EQ(plain.result.output.find("was detected"), std::string::npos);
    EXPECT_EQ(plain.frames.size(), 9u);
    EXPECT_TRUE(plain.effects.empty());
}

}  // namespace
