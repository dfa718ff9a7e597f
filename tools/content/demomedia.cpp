// The demo's films and music tracks.
#include "content/demomedia.h"

#include "content/mediawriter.h"
#include "content/wavewriter.h"

#include <cstdio>

namespace kit {

namespace {

// Writes test films and music tracks whose picture and sound tell them apart. Each film is a run
// of numbered frames with a tone as long as the pictures, and each track is a single tone whose
// pitch follows from its number. WriteDemoMedia goes through the films first, then the tracks, and
// stops at the first failure, leaving what was written before.
constexpr float kFilmAmplitude = 0.3f;
constexpr float kTrackAmplitude = 0.25f;

}  // namespace

// Logos, intro and credits at the film top of 40 in 640 x 400; the maker's logo stretched
// to the screen from 320 x 240; the training films at (160, 120); the campaign's at (0, 50)
// or centred.
const std::vector<DemoFilm> kDemoFilms = {
    {"video/vex_logo.smk", 640, 400, 30, 440.0f, {{20, 30, 90}, {90, 20, 30}}},
    {"video/kestrom_logo.smk", 320, 240, 30, 550.0f, {{20, 80, 40}, {80, 70, 10}}},
    {"video/intro.smk", 640, 400, 45, 660.0f, {{60, 20, 80}, {10, 70, 80}}},
    {"video/credits.smk", 640, 400, 30, 770.0f, {{40, 40, 40}, {80, 40, 10}}},
    {"video/train1.smk", 320, 240, 30, 880.0f, {{10, 50, 70}, {70, 50, 10}}},
    {"video/train2.smk", 320, 240, 30, 990.0f, {{50, 10, 70}, {10, 70, 50}}},
    {"video/train3.smk", 320, 240, 30, 1100.0f, {{70, 10, 50}, {50, 70, 10}}},
    {"video/campintr.smk", 640, 380, 30, 1210.0f, {{30, 60, 20}, {20, 30, 60}}},
    {"video/wincamp.smk", 640, 380, 30, 1320.0f, {{60, 50, 20}, {20, 50, 60}}},
    {"video/campm_in.smk", 480, 360, 30, 1430.0f, {{50, 30, 30}, {30, 30, 50}}},
    {"video/campm_win.smk", 480, 360, 30, 1540.0f, {{30, 50, 30}, {50, 50, 30}}},
    {"video/campm_lose.smk", 480, 360, 30, 1650.0f, {{50, 20, 20}, {20, 20, 20}}},
    {"video/camp01_in.smk", 480, 360, 30, 1760.0f, {{20, 40, 60}, {60, 40, 20}}},
};

std::vector<Rgb> DemoFilmPalette(const DemoFilm& film, int frame)
{
    // The colours change halfway, rounded down: with 45 frames, indices 0 to 21 take the first
    // ground colour and 22 to 44 the second.
    const bool second = frame >= film.frames / 2;
    // Entries other than the three set below stay black.
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    palette[kFrameGround] = film.ground[second ? 1 : 0];
    palette[kFrameDigit] = second ? Rgb{255, 230, 80} : Rgb{240, 240, 240};
    palette[kFrameBorder] = second ? Rgb{80, 220, 240} : Rgb{250, 200, 60};
    return palette;
}

bool WriteDemoFilm(const std::string& root, const DemoFilm& film)
{
    FilmWriter writer(film.width, film.height, kDemoFilmRate);
    // Frames are numbered from 1 on screen, while the palette is chosen by the index from 0.
    for (int i = 0; i < film.frames; ++i)
        writer.AddFrame(NumberedFrame(film.width, film.height, i + 1, DemoFilmPalette(film, i)));
    // One rate serves both to generate the tone and to declare it; if they differed, pitch and
    // length would shift.
    const uint32_t rate = 22050;
    writer.SetSound(Tone(rate, float(film.frames) / float(kDemoFilmRate), film.hz, kFilmAmplitude), 1, rate);
    return writer.Write(root + "/" + film.path);
}

// Neighbouring tracks lie 25 Hz apart; track 4 sounds at 250 Hz.
float DemoTrackHz(int track) { return 150.0f + 25.0f * float(track); }

// Lengths cycle from 8 to 12 seconds, so track 7 lasts 10; the last track is the exception at 6.
float DemoTrackSeconds(int track) { return track == kDemoLastTrack ? 6.0f : 8.0f + float(track % 5); }

bool WriteDemoMedia(const std::string& root)
{
    for (const DemoFilm& film : kDemoFilms)
        if (!WriteDemoFilm(root, film))
            return false;
    for (int track = kDemoFirstTrack; track <= kDemoLastTrack; ++track) {
        char name[32];
        // The number is padded to two digits, as in track04, and the leading slash joins the name
        // to root.
        snprintf(name, sizeof name, "/music/track%02d.flac", track);
        const std::vector<int16_t> tone = Tone(kDemoTrackRate, DemoTrackSeconds(track), DemoTrackHz(track), kTrackAmplitude);
        if (!WriteFlacTrack(root + name, tone, 1, kDemoTrackRate))
            return false;
    }
    return true;
}

}  // namespace kit
