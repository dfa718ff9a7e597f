// The film and music track writers, through FFmpeg's encoders and muxers. A film is a
// Matroska file (bit-exact, so the same frames make the same bytes) of PNG frames in 8-bit
// colour, each frame carrying its own palette, at a fixed rate, with 16-bit PCM sound; a
// music track is a FLAC file of 16-bit PCM, whose header states its length.
#pragma once
#include "content/bmpwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class FilmWriter {
public:
    FilmWriter(int width, int height, int framesPerSecond) : m_width(width), m_height(height), m_rate(framesPerSecond) {}
    // A frame of the film's size; its colour table is its palette (missing entries black).
    void AddFrame(const Picture& frame) { m_frames.push_back(frame); }
    // The sound: 16-bit samples of channels interleaved, at rate (none: a silent film).
    void SetSound(const std::vector<int16_t>& samples, int channels, uint32_t rate);
    // Frames in 24-bit colour (each pixel its palette colour) in place of 8-bit colour: a
    // film of a kind the game refuses.
    void SetTrueColour(bool on) { m_trueColour = on; }
    // Writes the file, making its folders; false (and why on standard error) on failure.
    bool Write(const std::string& path) const;
    int FrameCount() const { return int(m_frames.size()); }

private:
    int m_width, m_height, m_rate;
    std::vector<Picture> m_frames;
    std::vector<int16_t> m_sound;
    int m_channels = 1;
    uint32_t m_soundRate = 0;
    bool m_trueColour = false;
};

// A FLAC music track of 16-bit samples (channels interleaved); false (and why on standard
// error) on failure.
bool WriteFlacTrack(const std::string& path, const std::vector<int16_t>& samples, int channels, uint32_t rate);

// The demo's film pictures: the frame's number in large seven-segment digits in colour 1
// on colour 3 of the palette given, inside a border of colour 2 (colour 0, the screen's
// black round a film, is not used).
constexpr uint8_t kFrameDigit = 1, kFrameBorder = 2, kFrameGround = 3;
Picture NumberedFrame(int width, int height, int number, const std::vector<Rgb>& palette);
// Where a numbered frame's digits lie: digit i of count has its box at (left(i), top),
// width x height, and its segments a-g (top, top right, bottom right, bottom, bottom left,
// top left, middle) have their middles at Segment(i, s).
struct NumberLayout {
    NumberLayout(int frameWidth, int frameHeight, int count);
    int Left(int digit) const { return first + digit * (width + gap); }
    void Segment(int digit, int segment, int* x, int* y) const;
    int first, top, width, height, gap, stroke;
};
// Which segments (bit 0 a ... bit 6 g) each digit lights.
extern const uint8_t kDigitSegments[10];

}  // namespace kit
