// The demo's films and music as a player meets them: the publisher's, the maker's and the
// intro's films frame by frame (each frame's number in order, the palette changing halfway,
// nothing else on the screen) with their tones, then the title and the main menu over the
// first music track; the first training mission's film in the music's place, alone on the
// screen; without the "video" folder the films are
// skipped with a debug line each (a damaged one also said on standard error); without the
// "music" folder the menu is silent.
#include "content/demomedia.h"
#include "content/mediawriter.h"
#include "content/shellpictures.h"
#include "support/frames.h"
#include "support/mediafixture.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;

enum Look { kBlack, kPublisher, kMaker, kIntro, kTraining, kTitle, kMenu, kOther };

const kit::DemoFilm& DemoFilm(const char* path)
{
    for (const kit::DemoFilm& f : kit::kDemoFilms)
        if (std::string(f.path) == path)
            return f;
    ADD_FAILURE() << path;
    return kit::kDemoFilms[0];
}

// The films' ground colour in a captured frame's colour map (blue, green, red entries after
// the 18-byte header).
kit::Rgb GroundOf(const std::string& tga)
{
    std::ifstream in(tga, std::ios::binary);
    char head[18 + 3 * 256] = {};
    in.read(head, sizeof head);
    const char* entry = head + 18 + 3 * kit::kFrameGround;
    return kit::Rgb{uint8_t(entry[2]), uint8_t(entry[1]), uint8_t(entry[0])};
}

bool Same(const kit::Rgb& a, const kit::Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The number a demo film's frame shows, drawn with its top-left corner at (x, y) and scale
// times its size; -1 when the frame shows none.
int ShownNumber(const CapturedFrame& f, const kit::DemoFilm& film, int32_t x, int32_t y, int scale)
{
    for (int count = 2; count >= 1; --count) {
        const kit::NumberLayout layout(film.width, film.height, count);
        int number = 0;
        bool ok = true;
        for (int d = 0; d < count && ok; ++d) {
            uint8_t lit = 0;
            for (int s = 0; s < 7 && ok; ++s) {
                int sx = 0, sy = 0;
                layout.Segment(d, s, &sx, &sy);
                const uint8_t p = f.At(x + sx * scale, y + sy * scale);
                ok = p == kit::kFrameGround || p == kit::kFrameDigit;
                lit = uint8_t(lit | (p == kit::kFrameDigit ? 1 << s : 0));
            }
            int digit = -1;
            for (int i = 0; i < 10; ++i)
                if (kit::kDigitSegments[i] == lit)
                    digit = i;
            ok = ok && digit >= 0 && (d > 0 || digit > 0);
            number = number * 10 + digit;
        }
        if (ok)
            return number;
    }
    return -1;
}

struct Shot {
    uint32_t ms;
    Look look;
    int number;    // the film's frame number shown, -1 none
    bool second;   // the film's second palette
    bool alone;    // nothing but the film's colours in its place, and black round it
};

struct Film {
    Look look;
    const char* path;
    int32_t x, y;
    int scale;
};
const Film kStartFilms[] = {
    {kPublisher, "video/vex_logo.smk", 0, 40, 1},
    {kMaker, "video/kestrom_logo.smk", 0, 0, 2},
    {kIntro, "video/intro.smk", 0, 40, 1},
};
const Film kTrainingFilm = {kTraining, "video/train1.smk", 160, 120, 1};

// Whether the frame shows the film alone: inside its place only its ground, digits and
// border, outside it black.
bool FilmAlone(const CapturedFrame& f, const Film& film, const kit::DemoFilm& demo)
{
    const int32_t right = film.x + demo.width * film.scale - 1, bottom = film.y + demo.height * film.scale - 1;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const uint8_t p = f.At(x, y);
            const bool inside = x >= film.x && x <= right && y >= film.y && y <= bottom;
            if (inside ? p != kit::kFrameGround && p != kit::kFrameDigit && p != kit::kFrameBorder : p != 0)
                return false;
        }
    return true;
}

Shot Classify(uint32_t ms, const CapturedFrame& f, const std::string& tga)
{
    const kit::Rgb ground = GroundOf(tga);
    for (const Film& film : {kStartFilms[0], kStartFilms[1], kStartFilms[2], kTrainingFilm}) {
        const kit::DemoFilm& demo = DemoFilm(film.path);
        for (int half = 0; half < 2; ++half)
            if (Same(ground, demo.ground[half])) {
                // The palette stays a moment after the film: the display cleared for the next.
                const int number = ShownNumber(f, demo, film.x, film.y, film.scale);
                if (number < 0 && !f.AnyBut(0, 0, 639, 479, 0))
                    return Shot{ms, kBlack, -1, false, false};
                return Shot{ms, film.look, number, half == 1, number > 0 && FilmAlone(f, film, demo)};
            }
    }
    if (f.At(60, 240) == kit::kTitleColour)
        return Shot{ms, kTitle, -1, false, false};
    if (f.At(300, 130) == kit::kShellBackdrop)
        return Shot{ms, kMenu, -1, false, false};
    return Shot{ms, f.AnyBut(0, 0, 639, 479, 0) ? kOther : kBlack, -1, false, false};
}

class FilmsE2eTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(CopyDemoContent(m_dir, &why)) << why;
    }
    // A run of ms with frames captured (every one of the first dense, then every tenth up
    // to the last) and the mix in "a.wav"; the shots in order.
    ProcessResult Run(uint32_t ms, int dense, int last, std::vector<Shot>* shots, const std::vector<std::string>& args = {},
                      const std::string& script = "")
    {
        std::filesystem::remove_all(m_dir.File("shots"));
        std::vector<int> captured;
        for (int n = 1; n <= last; n += n < dense ? 1 : 10)
            captured.push_back(n);
        std::string list;
        for (int n : captured)
            list += (list.empty() ? "" : ",") + std::to_string(n);
        std::vector<std::pair<std::string, std::string>> env = {{"TESSAROK_RUN_LIMIT_MS", std::to_string(ms)},
                                                                 {"TESSAROK_AUDIO_CAPTURE", m_dir.File("a.wav")},
                                                                 {"TESSAROK_DEBUG", "1"}};
        if (!list.empty())
            env.push_back({"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"});
        if (!script.empty()) {
            std::ofstream(m_dir.File("input.txt")) << script;
            env.push_back({"TESSAROK_INPUT", m_dir.File("input.txt")});
        }
        ProcessResult r = RunGame(m_dir.Path(), args, env);
        for (size_t i = 0; i < captured.size() && shots; ++i) {
            const int n = captured[i];
            char name[32];
            snprintf(name, sizeof name, "/frame_%04d.tga", n);
            const std::string path = m_dir.File("shots") + name;
            CapturedFrame f;
            if (!ReadCapturedFrame(path, &f))
                break;
            shots->push_back(Classify(uint32_t(n) * kFrameMs, f, path));
            std::filesystem::remove(path);
        }
        return r;
    }
    // The pitch of each quarter second of the mix.
    std::vector<double> Pitches()
    {
        std::vector<int16_t> mix;
        EXPECT_TRUE(ReadCapturedMix(m_dir.File("a.wav"), &mix));
        std::vector<double> pitches;
        for (size_t at = 0; at + 11025 <= mix.size() / 2; at += 11025)
            pitches.push_back(ToneHz(mix, 0, at, at + 11025));
        return pitches;
    }

    TempDir m_dir;
};

TEST_F(FilmsE2eTest, TheStartUpFilmsPlayFrameByFrameWithTheirTonesThenTheMenuHasItsMusic)
{
    std::vector<Shot> shots;
    ProcessResult r = Run(20000, 520, 950, &shots);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("film skipped"), std::string::npos) << r.output;
    // The looks in order: each film, the title, the menu.
    std::vector<Look> order;
    for (const Shot& s : shots)
        if (s.look != kBlack && s.look != kOther && (order.empty() || order.back() != s.look))
            order.push_back(s.look);
    EXPECT_EQ(order, (std::vector<Look>{kPublisher, kMaker, kIntro, kTitle, kMenu}));
    // Each film: its frames' numbers in order from 1 to its last, hardly one missed, and its
    // palette changing at its middle frame.
    for (const Film& film : kStartFilms) {
        const kit::DemoFilm& demo = DemoFilm(film.path);
        std::vector<int> numbers;
        for (const Shot& s : shots) {
            if (s.look != film.look)
                continue;
            ASSERT_GE(s.number, 1) << film.path << " at " << s.ms;
            EXPECT_EQ(s.second, s.number - 1 >= demo.frames / 2) << film.path << " frame " << s.number;
            EXPECT_TRUE(s.alone) << film.path << " frame " << s.number;
            if (numbers.empty() || numbers.back() != s.number)
                numbers.push_back(s.number);
        }
        ASSERT_FALSE(numbers.empty()) << film.path;
        EXPECT_EQ(numbers.front(), 1) << film.path;
        EXPECT_EQ(numbers.back(), demo.frames) << film.path;
        for (size_t i = 1; i < numbers.size(); ++i) {
            EXPECT_GT(numbers[i], numbers[i - 1]) << film.path;
        }
        EXPECT_GE(int(numbers.size()), demo.frames - 2) << film.path;
    }
    // The films' tones in their order in the first eight seconds, then the first music
    // track's while the menu shows.
    const std::vector<double> pitches = Pitches();
    ASSERT_GE(pitches.size(), 76u);
    std::vector<double> expected;
    for (const Film& film : kStartFilms)
        expected.push_back(DemoFilm(film.path).hz);
    std::vector<double> heard;
    for (size_t q = 0; q < 32; ++q)
        for (double e : expected)
            if (pitches[q] > e - 8.0 && pitches[q] < e + 8.0 && (heard.empty() || heard.back() != e))
                heard.push_back(e);
    EXPECT_EQ(heard, expected);
    for (size_t q = 64; q < 76; ++q)   // 16 to 19 s: the menu
        EXPECT_NEAR(pitches[q], kit::DemoTrackHz(kit::kDemoFirstTrack), 8.0) << q;
}

TEST_F(FilmsE2eTest, TheFirstTrainingMissionShowsItsFilmInTheMusicsPlace)
{
    // SOLO at 3 s, TRAINING at 4 s, MISSION 1 at 5 s.
    std::vector<Shot> shots;
    ProcessResult r = Run(12000, 480, 480, &shots, {"-dontshowintro"},
                          "3000 click 180 170\n4000 click 465 170\n5000 click 465 170\n12000 quit\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("STARTING LEVEL: training1.lfl"), std::string::npos) << r.output;
    const kit::DemoFilm& demo = DemoFilm(kTrainingFilm.path);
    // (Its palette stays over the mission's loading screen: frames of it without a number
    // after the film's last are not the film's.)
    std::vector<int> numbers;
    uint32_t first = 0, last = 0;
    bool ended = false;
    for (const Shot& s : shots) {
        if (s.look != kTraining)
            continue;
        if (s.number < 0) {
            ended = !numbers.empty() && numbers.back() == demo.frames;
            EXPECT_TRUE(ended) << s.ms;
            continue;
        }
        EXPECT_FALSE(ended) << s.ms;
        // The menu it was chosen from is gone: nothing is painted over the film or round it.
        EXPECT_TRUE(s.alone) << "frame " << s.number;
        if (numbers.empty() || numbers.back() != s.number)
            numbers.push_back(s.number);
        first = first ? first : s.ms;
        last = s.ms;
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), demo.frames);
    EXPECT_GE(int(numbers.size()), demo.frames - 2);
    EXPECT_GT(first, 5000u);
    // Before the film the menu's music (entry 0, track 02); during it the film's tone alone.
    const double music = kit::DemoTrackHz(kit::kDemoFirstTrack);
    const std::vector<double> pitches = Pitches();
    const size_t during = (first + last) / 2 / 250, after = last / 250 + 2;
    ASSERT_GT(pitches.size(), after);
    EXPECT_NEAR(pitches[4 * 4], music, 8.0);   // at 4 s
    EXPECT_NEAR(pitches[during], demo.hz, 8.0);
    // Entry 0 starts as the film's screen is left, and at once the mission's start asks for
    // an entry of 5 to 9 of its own: music again, one of the disc's tracks.
    bool track = false;
    for (int n = kit::kDemoFirstTrack; n < kit::kDemoLastTrack; ++n)
        track = track || std::abs(pitches[after] - kit::DemoTrackHz(n)) < 8.0;
    EXPECT_TRUE(track) << pitches[after];
}

TEST_F(FilmsE2eTest, WithoutTheFilmsEachIsSkippedADamagedOneIsSaidOnceAndWithoutTheMusicTheMenuIsSilent)
{
    // No film but a damaged intro: the stills, each skipped, the damaged one said once.
    std::filesystem::rename(m_dir.File("video"), m_dir.File("video.off"));
    std::filesystem::create_directories(m_dir.File("video"));
    std::ofstream(m_dir.File("video/intro.smk")) << "not a film at all";
    ProcessResult r = Run(18000, 0, 0, nullptr);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string missing;
    EXPECT_TRUE(AppearInOrder(r.output, {"film skipped: vex_logo.smk", "film skipped: kestrom_logo.smk",
                                         "tessarok2: The film video\\intro.smk is not played: not a file of its kind",
                                         "film skipped: intro.smk"},
                              &missing))
        << missing << "\n" << r.output;
    EXPECT_EQ(r.output.find("tessarok2: The film video\\vex_logo"), std::string::npos) << r.output;
    std::filesystem::remove_all(m_dir.File("video"));
    std::filesystem::rename(m_dir.File("video.off"), m_dir.File("video"));

    std::filesystem::rename(m_dir.File("music"), m_dir.File("music.off"));
    r = Run(20000, 0, 0, nullptr);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<double> pitches = Pitches();
    ASSERT_GE(pitches.size(), 76u);
    for (size_t q = 64; q < 76; ++q) {
        EXPECT_EQ(pitches[q], 0.0) << q;
    }
}

}  // namespace
