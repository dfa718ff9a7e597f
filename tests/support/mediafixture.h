// Music tracks and films for the tests, written by the content kit, and the pitch of a
// stretch of a captured mix. A test film's frame i shows the number i + 1 in the kit's
// large digits (kit::NumberedFrame's colours); its ground colour changes at a frame of the
// film's choosing, so the palette tells the frames before it from those after.
#pragma once
#include "content/bmpwriter.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kTestTrackRate = 8000;

// Track n's tone: 200 + 40 n Hz.
float TestTrackHz(int track);
// Writes folder/trackNN.flac (8000 Hz mono, track n's tone) for every n whose seconds are
// above 0 (index 0 is not a track).
bool WriteTestTracks(const std::string& folder, const std::vector<float>& seconds);

struct TestFilm {
    int frames = 3;
    int width = 64, height = 48;
    int rate = 15;            // frames a second
    int changeAt = -1;        // the first frame of the second palette (-1: one palette)
    float hz = 0.0f;          // the tone of its sound, as long as its frames (0: silent)
    bool trueColour = false;  // 24-bit frames, which the game refuses
};
// The ground colour of a test film's frame.
kit::Rgb TestFilmGround(const TestFilm& film, int frame);
bool WriteTestFilm(const std::string& path, const TestFilm& film);

// Overwrites the start of the picture data of a film's frame (from 0): it no longer decodes.
bool DamageFilmFrame(const std::string& path, int frame);

// The frequency of one channel (0 left, 1 right) of an interleaved stereo mix at 44100 Hz
// over frames first..last-1, from its zero crossings; 0 for silence.
double ToneHz(const std::vector<int16_t>& mix, int channel, size_t first, size_t last);
