// The real program on the demo's scripted level: its script compiles at set-up and the level
// plays to the run limit without a word on standard error; its scenes on the game clock show
// in the captured frames and sound (the briefing banner with its message and sound, the
// reinforcement tank ahead, the power-up by the Wraith on the radar, the raider's loss told);
// a copy whose script has a bad line stops the start with a message naming the file and the
// line, and a failing status. The scripted level and the lost one end their missions by
// themselves, won and lost, and go on to the slides a level from the command line leads to.
#include "content/shellpictures.h"
#include "support/frames.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The text with its line n (from 1) replaced.
std::string WithLine(const std::string& text, int n, const std::string& line)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    lines.at(size_t(n - 1)) = line;
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// The 640 x 480 head-up display's places the scenes show in: the Wraith's banner box (its
// fill, its text in the banner's colour from its top left), its message line, and the radar
// round the Wraith's own marker.
constexpr UiRect kBannerBox{145, 402, 495, 455};
constexpr UiRect kBannerFirstLine{145, 402, 495, 409};
constexpr UiRect kMessageLine{50, 460, 250, 472};
constexpr UiRect kRadarAroundWraith{556, 72, 576, 88};
constexpr UiRect kWorldView{0, 150, 639, 390};
constexpr uint8_t kBannerFill = 253, kHudText = 246;
// The small font's letters are about 4 pixels wide.
constexpr double kLeastCharWidth = 3.5, kMostCharWidth = 4.6;

int Count(const CapturedFrame& f, const UiRect& r, uint8_t colour)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) == colour;
    return n;
}

// The columns the colour spans in the rectangle: {first, last}, or {-1, -1} for none.
std::pair<int32_t, int32_t> Span(const CapturedFrame& f, const UiRect& r, uint8_t colour)
{
    std::pair<int32_t, int32_t> span{-1, -1};
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            if (f.At(x, y) == colour) {
                span.first = span.first < 0 ? x : std::min(span.first, x);
                span.second = std::max(span.second, x);
            }
    return span;
}

// Whether a line of text of this many characters spans the columns.
bool FitsCharacters(std::pair<int32_t, int32_t> span, int characters)
{
    const int32_t width = span.second - span.first + 1;
    return span.first >= 0 && width >= kLeastCharWidth * characters && width <= kMostCharWidth * characters;
}

// The pixels of the human side's colours (the units' ramp from 192) in the rectangle.
int HumanSidePixels(const CapturedFrame& f, const UiRect& r)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) >= 192 && f.At(x, y) < 208;
    return n;
}

// The power of one frequency over a stretch of the left channel (Goertzel).
double PowerAt(const std::vector<int16_t>& mix, size_t first, size_t count, double hz)
{
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 44100.0);
    double s1 = 0, s2 = 0;
    for (size_t i = first; i < first + count && 2 * i + 1 < mix.size(); ++i) {
        const double s = mix[2 * i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

class ScriptE2eTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(CopyDemoContent(m_dir, &why)) << why;
    }
    // A copy of the scripted level whose script has the line n replaced; the level's name.
    std::string BadCopy(const std::string& base, int n, const std::string& line)
    {
        std::string level = ReadText(m_dir.File("grids/scripted.lfl"));
        size_t at = level.find("scripted.bws");
        EXPECT_NE(at, std::string::npos);
        level.replace(at, 12, base + ".bws");
        WriteText(m_dir.File("grids/" + base + ".lfl"), level);
        WriteText(m_dir.File("grids/" + base + ".bws"), WithLine(ReadText(m_dir.File("grids/scripted.bws")), n, line));
        return base + ".lfl";
    }

    TempDir m_dir;
};

TEST_F(ScriptE2eTest, TheScriptedLevelPlaysToTheLimitInSilence)
{
    ProcessResult r = RunGame(m_dir.Path(), {"scripted.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    // With the debug texts on, its statements, run every 32 ticks, say nothing either.
    r = RunGame(m_dir.Path(), {"scripted.lfl"}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}, {"TESSAROK_DEBUG", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* diagnostic : {"Error on line number", "Error in script file", "Script line", "FOR stopped"})
        EXPECT_EQ(r.output.find(diagnostic), std::string::npos) << diagnostic << "\n" << r.output;
}

// Frames of 16 ms; the mission's first frame is about frame 49, so frame n shows about
// (n - 49) x 16 ms of game time, and the script runs every 32 ticks (1.024 s).
TEST_F(ScriptE2eTest, TheScenesOfTheGameClockShowAndSound)
{
    const int kShots[] = {100, 200, 440, 540, 600, 1400};
    std::string list;
    for (int n : kShots)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    ProcessResult r = RunGame(m_dir.Path(), {"scripted.lfl"},
                              {{"TESSAROK_RUN_LIMIT_MS", "30000"},
                               {"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"},
                               {"TESSAROK_AUDIO_CAPTURE", m_dir.File("mix.wav")}});
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<CapturedFrame> f(std::size(kShots));
    for (size_t i = 0; i < f.size(); ++i) {
        char name[32];
        snprintf(name, sizeof name, "shots/frame_%04d.tga", kShots[i]);
        ASSERT_TRUE(ReadCapturedFrame(m_dir.File(name), &f[i])) << name;
        ASSERT_EQ(f[i].width, 640);
    }
    const CapturedFrame &greeting = f[0], &briefing = f[1], &reinforced = f[2], &beforeDrop = f[3],
                        &dropped = f[4], &lossTold = f[5];

    // 0.8 s: the greeting's banner ("RAIDERS AHEAD: HOLD THE LINE.", 29 characters), no message.
    EXPECT_GT(Count(greeting, kBannerBox, kBannerFill), 15000);
    EXPECT_TRUE(FitsCharacters(Span(greeting, kBannerFirstLine, kHudText), 29));
    EXPECT_EQ(Count(greeting, kMessageLine, kHudText), 0);

    // 2.4 s: the briefing's banner in its box, one line from the box's left ("HOLD THE WEST
    // GATE", 18), and the message "Reinforcements inbound" (22) on the message line.
    EXPECT_GT(Count(briefing, kBannerBox, kBannerFill), 15000);
    std::pair<int32_t, int32_t> banner = Span(briefing, kBannerFirstLine, kHudText);
    EXPECT_EQ(banner.first, kBannerBox.left);
    EXPECT_TRUE(FitsCharacters(banner, 18)) << banner.first << " " << banner.second;
    EXPECT_EQ(Count(briefing, kBannerBox, kHudText), Count(briefing, kBannerFirstLine, kHudText));
    std::pair<int32_t, int32_t> message = Span(briefing, kMessageLine, kHudText);
    EXPECT_TRUE(FitsCharacters(message, 22)) << message.first << " " << message.second;

    // 6.2 s: the reinforcement stands ahead of the Wraith, a little to its left, where 2.4 s
    // showed nothing of the human side; the banner still shows for its 6 seconds. The script's
    // run past 5 s calls it in by teleport, and it stands once its flash's 18 arriving ticks
    // (0.58 s) are over.
    const UiRect leftAhead{0, kWorldView.top, 319, kWorldView.bottom};
    EXPECT_EQ(HumanSidePixels(briefing, kWorldView), 0);
    EXPECT_GT(HumanSidePixels(reinforced, leftAhead), 200);
    EXPECT_GT(Count(reinforced, kBannerBox, kBannerFill), 15000);

    // 8 s: the power-up comes down 3 cells from the Wraith (behind it, as the shared random
    // table turns it): a blip beside the Wraith's marker on the radar.
    EXPECT_GE(Count(dropped, kRadarAroundWraith, kHudText), Count(beforeDrop, kRadarAroundWraith, kHudText) + 6);

    // 21.6 s: the second raider destroyed at 20 s and its loss told, "Raider down" (11); the
    // banner long gone.
    message = Span(lossTold, kMessageLine, kHudText);
    EXPECT_TRUE(FitsCharacters(message, 11)) << message.first << " " << message.second;
    EXPECT_EQ(Count(lossTold, kBannerBox, kBannerFill), 0);

    // The briefing's sound, the 660 Hz "scrbrief", from the script's run at 1 s for its
    // second and a half; silent before.
    std::vector<int16_t> mix;
    ASSERT_TRUE(ReadCapturedMix(m_dir.File("mix.wav"), &mix));
    const size_t window = 4410;   // 100 ms
    auto tone = [&](double seconds) { return PowerAt(mix, size_t(seconds * 44100.0), window, 660.0); };
    auto other = [&](double seconds) { return PowerAt(mix, size_t(seconds * 44100.0), window, 500.0); };
    EXPECT_LT(tone(0.5), 1e12);
    for (double t : {1.2, 1.8, 2.3})
        EXPECT_GT(tone(t), 1000.0 * other(t)) << t;
    EXPECT_GT(tone(1.2), 1e12);
    EXPECT_LT(tone(3.0), tone(1.2) / 1000.0);
}

TEST_F(ScriptE2eTest, ABadScriptLineStopsTheStartNamingTheFileAndTheLine)
{
    struct Case {
        const char* base;
        int line;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"badname", 4, "VDECL VINT 9bad 1", "Bad script file grids\\badname.bws: line 4"},
        {"opentext", 6, "VDECL VINT shown {an open text", "Bad script file grids\\opentext.bws: line 6"},
        {"bogus", 20, "IF ( BOGUS ) THEN ( )", "Bad script file grids\\bogus.bws: line 20: Expected token indicating start "
                                               "of Condition, found token \"BOGUS\""},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunGame(m_dir.Path(), {BadCopy(c.base, c.line, c.text)}, {{"TESSAROK_RUN_LIMIT_MS", "20000"}});
        EXPECT_NE(r.status, 0) << c.base << "\n" << r.output;
        EXPECT_LT(r.status, 128) << "an exit, not a signal: " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        for (const char* report : {"runtime error", "Sanitizer"})
            EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
    }
}

TEST_F(ScriptE2eTest, TheScriptedLevelsEndTheirMissionsThemselvesAndGoOnToTheSlides)
{
    enum Look { kMission, kSlide1, kSlide2, kSlide3, kOther };
    for (const char* level : {"scripted.lfl", "scriptlost.lfl"}) {
        SCOPED_TRACE(level);
        std::vector<Look> order;
        // A quit at 90 s, far beyond the end: the slides come only after a mission that ended.
        ProcessResult r = RunGameCapturing(m_dir, {level}, "90000 quit\n", 3500, 5, [&](int, const CapturedFrame& f) {
            Look look = ShowsDemoWorld(f) ? kMission : kOther;
            for (int i = 0; i < 3; ++i)
                if (f.At(60, 240) == kit::kSlideColours[i])
                    look = Look(kSlide1 + i);
            if (look != kOther && (order.empty() || order.back() != look))
                order.push_back(look);
        });
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(order, (std::vector<Look>{kMission, kSlide1, kSlide2, kSlide3}));
        std::filesystem::remove_all(m_dir.File("shots"));
    }
}

}  // namespace
