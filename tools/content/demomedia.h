// The demo's films and music. The films, in "video": the two logos, the intro, the credits,
// the three training films, the campaign's intro and victory and its generic mission films,
// each 15 frames a second showing the frame's number in large digits, with a palette of
// its own that changes halfway, and a tone of its own pitch. The music, in "music": tracks
// 02 to 10 (8 to 12 seconds each, a tone of its own pitch) and track 11 of 6 seconds, too
// short to be played; no track 01, which is the disc's data track.
#pragma once
#include "content/bmpwriter.h"

#include <string>
#include <vector>

namespace kit {

struct DemoFilm {
    const char* path;   // under the demo folder, with '/'
    int width, height;
    int frames;         // at kDemoFilmRate
    float hz;           // its tone
    Rgb ground[2];      // the ground colour before and from the palette change (frame frames / 2)
};
constexpr int kDemoFilmRate = 15;
extern const std::vector<DemoFilm> kDemoFilms;
// The palette of a film's frame: ground, the digits, the border.
std::vector<Rgb> DemoFilmPalette(const DemoFilm& film, int frame);
bool WriteDemoFilm(const std::string& root, const DemoFilm& film);

constexpr int kDemoFirstTrack = 2;
constexpr int kDemoLastTrack = 11;
// The tone of track n, and its length.
float DemoTrackHz(int track);
float DemoTrackSeconds(int track);
constexpr uint32_t kDemoTrackRate = 22050;

// Every film and track into root.
bool WriteDemoMedia(const std::string& root);

}  // namespace kit
