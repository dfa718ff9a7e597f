// The film reader: a film's size, frames and times, frames due by the virtual clock and
// decoded in order into 8-bit pixels with their palettes, its sound, and every kind of file
// it refuses or cuts short.
#include "host/hostvideo.h"

#include "content/kitfile.h"
#include "content/mediawriter.h"
#include "host/hostaudio.h"
#include "host/hosttime.h"
#include "support/mediafixture.h"
#include "support/process.h"
#include "support/soundfixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A screen-sized 8-bit surface filled with a colour no film frame uses.
struct Screen {
    static constexpr uint8_t kUntouched = 77;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480, kUntouched);
    HostVideoTarget Target(int32_t x, int32_t y, HostRect clip = HostRect{0, 0, 640, 480})
    {
        HostVideoTarget t;
        t.pixels = pixels.data();
        t.pitch = 640;
        t.width = 640;
        t.height = 480;
        t.x = x;
        t.y = y;
        t.clip = clip;
        return t;
    }
    uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * 640 + size_t(x)]; }
};

// Whether a one-digit number is drawn lit as the frame's number in the film at (x, y).
bool ShowsDigit(const Screen& s, const TestFilm& film, int32_t x, int32_t y, int digit)
{
    const kit::NumberLayout layout(film.width, film.height, 1);
    for (int segment = 0; segment < 7; ++segment) {
        int sx = 0, sy = 0;
        layout.Segment(0, segment, &sx, &sy);
        const bool lit = (kit::kDigitSegments[digit] >> segment) & 1;
        if (s.At(x + sx, y + sy) != (lit ? kit::kFrameDigit : kit::kFrameGround))
            return false;
    }
    return true;
}

class HostVideoTest : public testing::Test {
protected:
    std::string Film(const TestFilm& film, const std::string& name = "film.smk")
    {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(WriteTestFilm(path, film));
        return path;
    }
    TempDir m_dir;
};

TEST_F(HostVideoTest, FramesAreDueByTheirTimesAndDecodeInOrderWithTheirPalettes)
{
    TestFilm film;
    film.frames = 6;
    film.changeAt = 3;
    HostVideo* v = HostOpenVideo(Film(film).c_str(), nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVideoWidth(v), 64);
    EXPECT_EQ(HostVideoHeight(v), 48);
    ASSERT_EQ(HostVideoFrameCount(v), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(double(HostVideoFrameTime(v, i)), i * 1000.0 / 15.0, 1.0) << i;
    }
    EXPECT_EQ(HostVideoFrameNumber(v), -1);
    EXPECT_TRUE(HostVideoDue(v));   // the first frame at once
    Screen screen;
    const uint32_t start = HostPeekTimeMs();   // the film's clock starts with its first frame
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(HostVideoDue(v)) << i;
        ASSERT_TRUE(HostDecodeVideoFrame(v, screen.Target(100, 50))) << i;
        EXPECT_EQ(HostVideoFrameNumber(v), i);
        EXPECT_TRUE(ShowsDigit(screen, film, 100, 50, i + 1)) << i;
        EXPECT_EQ(HostVideoNewPalette(v), i == 0 || i == film.changeAt) << i;
        HostColour palette[256];
        HostVideoPalette(v, palette);
        const kit::Rgb ground = TestFilmGround(film, i);
        EXPECT_EQ(palette[kit::kFrameGround].red, ground.red) << i;
        EXPECT_EQ(palette[kit::kFrameGround].blue, ground.blue) << i;
        EXPECT_EQ(palette[kit::kFrameDigit].green, 250) << i;
        if (i + 1 < 6) {
            // Not due a millisecond before the next frame's time, due at it.
            HostSleep(start + HostVideoFrameTime(v, uint32_t(i + 1)) - HostPeekTimeMs() - 1);
            EXPECT_FALSE(HostVideoDue(v)) << i;
            HostSleep(1);
        }
    }
    // Every pixel of the frame's place written, none beside it.
    EXPECT_EQ(screen.At(100, 50), kit::kFrameBorder);
    EXPECT_EQ(screen.At(163, 97), kit::kFrameBorder);
    EXPECT_EQ(screen.At(99, 50), Screen::kUntouched);
    EXPECT_EQ(screen.At(164, 97), Screen::kUntouched);
    EXPECT_EQ(screen.At(100, 98), Screen::kUntouched);
    HostSleep(1000);
    EXPECT_FALSE(HostVideoDue(v));
    EXPECT_FALSE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
    HostCloseVideo(v);
    HostCloseVideo(nullptr);
}

TEST_F(HostVideoTest, AFrameIsWrittenOnlyInsideTheClipAndTheSurface)
{
    TestFilm film;
    film.frames = 2;
    HostVideo* v = HostOpenVideo(Film(film).c_str(), nullptr);
    ASSERT_NE(v, nullptr);
    Screen screen;
    // Half off the surface's left and top, and clipped on the right at 20.
    ASSERT_TRUE(HostDecodeVideoFrame(v, screen.Target(-10, -20, HostRect{0, 0, 20, 480})));
    EXPECT_EQ(screen.At(0, 0), kit::kFrameGround);    // the frame's (10, 20)
    EXPECT_EQ(screen.At(19, 27), kit::kFrameBorder);  // its bottom border
    EXPECT_EQ(screen.At(20, 0), Screen::kUntouched);
    EXPECT_EQ(screen.At(0, 28), Screen::kUntouched);
    // Wholly outside: nothing written, but the frame is taken.
    ASSERT_TRUE(HostDecodeVideoFrame(v, screen.Target(630, 470, HostRect{0, 0, 600, 480})));
    EXPECT_EQ(screen.At(639, 479), Screen::kUntouched);
    EXPECT_EQ(HostVideoFrameNumber(v), 1);
    HostCloseVideo(v);
}

TEST_F(HostVideoTest, FilesThatAreNoPlayableFilmAreRefusedWithTheirReason)
{
    struct Case {
        const char* name;
        std::string path;
        const char* why;
    };
    TestFilm trueColour;
    trueColour.trueColour = true;
    TestFilm large;
    large.width = 642;
    large.height = 480;
    ASSERT_TRUE(kit::WriteTextFile(m_dir.File("text.smk"), "these bytes are not a film"));
    WriteBytes(m_dir.File("empty.smk"), {});
    ASSERT_TRUE(kit::WriteFlacTrack(m_dir.File("track.smk"), kit::Tone(8000, 0.5f, 300.0f, 0.5f), 1, 8000));
    kit::FilmWriter soundOnly(64, 48, 15);
    soundOnly.SetSound(kit::Tone(22050, 0.5f, 300.0f, 0.5f), 1, 22050);
    ASSERT_TRUE(soundOnly.Write(m_dir.File("soundonly.smk")));
    const Case cases[] = {
        {"missing", m_dir.File("missing.smk"), "no such file"},
        {"text", m_dir.File("text.smk"), "not a file of its kind"},
        {"empty", m_dir.File("empty.smk"), "not a file of its kind"},
        {"a music track", m_dir.File("track.smk"), "not a file of its kind"},
        {"24-bit frames", Film(trueColour, "rgb.smk"), "its frames are not in 8-bit colour"},
        {"larger than the screen", Film(large, "large.smk"), "its frames are larger than the screen"},
        {"sound and no frames", m_dir.File("soundonly.smk"), "no frames"},
    };
    for (const Case& c : cases) {
        const char* why = nullptr;
        EXPECT_EQ(HostOpenVideo(c.path.c_str(), &why), nullptr) << c.name;
        EXPECT_STREQ(why, c.why) << c.name;
    }
}

TEST_F(HostVideoTest, ACutOrDamagedFilmEndsAtItsLastGoodFrame)
{
    TestFilm film;
    film.frames = 8;
    film.hz = 440.0f;
    const std::vector<uint8_t> whole = ReadBytes(Film(film));
    ASSERT_GT(whole.size(), 1000u);
    // Cut at every sixteenth of its length: refused, or opened with no more frames than it
    // has, each decoded one a numbered frame, ending with a frame that will not decode or
    // none left.
    int opened = 0, cutShort = 0;
    for (size_t cut = 0; cut < whole.size(); cut += whole.size() / 16) {
        const std::string path = m_dir.File("cut.smk");
        WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        HostVideo* v = HostOpenVideo(path.c_str(), nullptr);
        if (!v)
            continue;
        EXPECT_LE(HostVideoFrameCount(v), 8u) << cut;
        Screen screen;
        int decoded = 0;
        while (HostDecodeVideoFrame(v, screen.Target(0, 0))) {
            EXPECT_TRUE(ShowsDigit(screen, film, 0, 0, decoded + 1)) << cut;
            ++decoded;
        }
        EXPECT_LE(uint32_t(decoded), HostVideoFrameCount(v)) << cut;
        EXPECT_FALSE(HostVideoDue(v)) << cut;
        HostCloseVideo(v);
        ++opened;
        cutShort += decoded < 8;
    }
    EXPECT_GE(opened, 8);   // most cuts leave a film of fewer frames
    EXPECT_GE(cutShort, 8);
    // The picture data of the third frame overwritten: two frames, then the end.
    const std::string path = m_dir.File("damaged.smk");
    WriteBytes(path, whole);
    ASSERT_TRUE(DamageFilmFrame(path, 2));
    HostVideo* v = HostOpenVideo(path.c_str(), nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(HostVideoFrameCount(v), 8u);
    Screen screen;
    EXPECT_TRUE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
    EXPECT_TRUE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
    EXPECT_FALSE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
    EXPECT_EQ(HostVideoFrameNumber(v), 1);
    EXPECT_FALSE(HostVideoDue(v));
    EXPECT_FALSE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
    HostCloseVideo(v);
}

TEST_F(HostVideoTest, TheSoundStartsWithTheFirstFrameAtItsVolumeAndStopsAtTheClose)
{
    TestFilm film;
    film.frames = 30;
    film.hz = 500.0f;
    const std::string path = Film(film);
    struct Case {
        uint32_t volume;
        int peak;
    };
    for (const Case& c : {Case{65536, 16383}, Case{32768, 8191}, Case{0, 0}, Case{1u << 20, 16383}}) {
        HostAudio* audio = nullptr;
        HostSetAudioCapture(m_dir.File("mix.wav").c_str());
        ASSERT_EQ(HostCreateAudio(HostAudioDriver::Null, &audio), HOST_S_OK);
        HostVideo* v = HostOpenVideo(path.c_str(), nullptr);
        ASSERT_NE(v, nullptr);
        HostSetVideoVolume(v, c.volume);
        HostSleep(200);   // nothing heard before the first frame
        Screen screen;
        ASSERT_TRUE(HostDecodeVideoFrame(v, screen.Target(0, 0)));
        HostSleep(500);
        HostCloseVideo(v);
        HostSleep(300);
        HostReleaseAudio(audio);
        HostSetAudioCapture(nullptr);
        std::vector<int16_t> mix;
        ASSERT_TRUE(ReadCapturedMix(m_dir.File("mix.wav"), &mix));
        EXPECT_EQ(PeakOf(mix, 0, 0, 200 * 44), 0) << c.volume;
        EXPECT_NEAR(PeakOf(mix, 0, 250 * 44, 650 * 44), c.peak, 300) << c.volume;
        EXPECT_NEAR(PeakOf(mix, 1, 250 * 44, 650 * 44), c.peak, 300) << c.volume;
        if (c.peak) {
            EXPECT_NEAR(ToneHz(mix, 0, 250 * 44, 650 * 44), 500.0, 6.0) << c.volume;
        }
        EXPECT_EQ(PeakOf(mix, 0, 710 * 45, mix.size() / 2), 0) << c.volume;
    }
}

}  // namespace
