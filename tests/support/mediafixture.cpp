/*
 * Writes synthetic tracks and films through the content kit, and measures pitch from samples so
 * that a test can tell which tone was playing. The tone and ground colour formulas are functions
 * of their own, so a test can compute the expected value with the same code that wrote the media.
 */
#include "support/mediafixture.h"

#include "content/mediawriter.h"
#include "content/wavewriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

float TestTrackHz(int track) { return 200.0f + 40.0f * float(track); }

bool WriteTestTracks(const std::string& folder, const std::vector<float>& seconds)
{
    // A length of 0 or less leaves a gap in the numbering: {0, 1, 0, 2} writes track01 and
    // track03.
    for (size_t n = 1; n < seconds.size(); ++n) {
        if (seconds[n] <= 0.0f)
            continue;
        char name[32];
        snprintf(name, sizeof name, "/track%02zu.flac", n);
        if (!kit::WriteFlacTrack(folder + name, kit::Tone(kTestTrackRate, seconds[n], TestTrackHz(int(n)), 0.5f), 1,
                                 kTestTrackRate))
            return false;
    }
    return true;
}

kit::Rgb TestFilmGround(const TestFilm& film, int frame)
{
    return film.changeAt >= 0 && frame >= film.changeAt ? kit::Rgb{200, 40, 40} : kit::Rgb{40, 40, 200};
}

bool WriteTestFilm(const std::string& path, const TestFilm& film)
{
    kit::FilmWriter writer(film.width, film.height, film.rate);
    writer.SetTrueColour(film.trueColour);
    for (int i = 0; i < film.frames; ++i) {
        std::vector<kit::Rgb> palette(256, kit::Rgb{0, 0, 0});
        palette[kit::kFrameGround] = TestFilmGround(film, i);
        palette[kit::kFrameDigit] = kit::Rgb{250, 250, 250};
        palette[kit::kFrameBorder] = kit::Rgb{250, 200, 0};
        writer.AddFrame(kit::NumberedFrame(film.width, film.height, i + 1, palette));
    }
    // The float division keeps short films audible: 3 frames at 15 a second give 0.2 s, where
    // integers would give 0.
    if (film.hz > 0.0f) {
        const uint32_t rate = 22050;
        writer.SetSound(kit::Tone(rate, float(film.frames) / float(film.rate), film.hz, 0.5f), 1, rate);
    }
    return writer.Write(path);
}

bool DamageFilmFrame(const std::string& path, int frame)
{
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Each frame is one PNG picture, its data in one IDAT chunk.
    const std::string idat = "IDAT";
    auto at = bytes.begin();
    for (int i = 0; i <= frame; ++i) {
        // Starting one byte past the previous match moves the search on to the next frame's chunk.
        at = std::search(at + (i ? 1 : 0), bytes.end(), idat.begin(), idat.end());
        // Also catches a failed search, where the distance is 0.
        if (bytes.end() - at < 40)
            return false;
    }
    // The four letters of the chunk name stay, and the 36 bytes after them are overwritten.
    std::fill(at + 4, at + 40, char(0x5A));
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

double ToneHz(const std::vector<int16_t>& mix, int channel, size_t first, size_t last)
{
    const size_t frames = mix.size() / 2;
    if (last > frames)
        last = frames;
    if (first + 1 >= last)
        return 0.0;
    size_t crossings = 0;
    bool loud = false;
    for (size_t i = first + 1; i < last; ++i) {
        const int16_t a = mix[2 * (i - 1) + size_t(channel)], b = mix[2 * i + size_t(channel)];
        // Zero counts as positive, so passing through it is one crossing, not two.
        crossings += (a < 0) != (b < 0);
        loud = loud || b > 256 || b < -256;
    }
    // A period crosses twice: 880 crossings in 44100 frames give 440 Hz. Samples all within 256 of
    // zero count as silence.
    return loud ? double(crossings) / 2.0 * 44100.0 / double(last - first) : 0.0;
}
