// Fuzz target: sprite sequences (".sqc") read by the Sequence constructor, which builds the
// frames from their bitmaps (kept present here) when the file does not fit; every frame of
// every angle is then read whole.
#include "fuzz/fuzz.h"

#include "content/bmpwriter.h"
#include "content/sqcwriter.h"
#include "ui/sequence.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kMostFrames = 16;
constexpr int kMostStoredAngles = 5;   // of eight angles

// The frame bitmaps the constructor falls back on, for every count the target asks for.
bool WriteFallbackFrames()
{
    EnterFuzzFolder();
    kit::Picture frame(5, 6, 2);
    frame.colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    char path[64];
    for (int a = 1; a <= kMostStoredAngles; ++a)
        for (int f = 0; f < kMostFrames; ++f) {
            snprintf(path, sizeof path, "sprites/fz%02d_%04d.bmp", a, f);
            kit::WriteBmp(path, frame);
        }
    return true;
}

// The counts a file's header fits: its stored count as frames of as many angles as it
// divides into, so that good files are read and bad ones fall back.
void CountsFor(const uint8_t* data, size_t size, uint16_t* frames, uint16_t* angles)
{
    uint32_t stored = size >= 12 ? uint32_t(data[8] | data[9] << 8 | data[10] << 16 | uint32_t(data[11]) << 24) : 1;
    *frames = 1;
    *angles = 1;
    for (uint16_t a : {8, 4, 2, 1}) {
        uint32_t storedAngles = a / 2 + 1u;
        if (stored % storedAngles == 0 && stored / storedAngles >= 1 && stored / storedAngles <= kMostFrames) {
            *frames = uint16_t(stored / storedAngles);
            *angles = a;
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool framesReady = WriteFallbackFrames();
    FuzzCheck(framesReady);
    WriteFuzzFile("sprites/fz.sqc", data, size);
    uint16_t frames, angles;
    CountsFor(data, size, &frames, &angles);
    Sequence* sequence = Sequence::InitFromName("fz", frames, angles, 20, 100.0f, kSequenceLoop);
    FuzzCheck(sequence != nullptr);
    size_t frameBytes = size_t((sequence->m_frameWidth + 3) & ~3) * size_t(sequence->m_frameHeight);
    uint32_t sum = 0;
    for (int a = 0; a < sequence->m_angleCount; ++a)
        for (int f = 0; f < sequence->m_frameCount; ++f) {
            const uint8_t* pixels = sequence->Frame(a, f);
            FuzzCheck(pixels != nullptr);
            for (size_t i = 0; i < frameBytes; ++i)
                sum += pixels[i];
        }
    FuzzCheck(sum < 0xFFFFFFFFu);
    delete sequence;
    FuzzCheck(gSequenceFrames == nullptr);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoArchiveEntries(".sqc");
    kit::SequenceWriter eight(3, 2);
    for (int i = 0; i < 2 * kMostStoredAngles; ++i)
        eight.AddFrame({uint8_t(i), 1, 2, 3, 4, 5});
    seeds.Add("eight_angles_two_frames.sqc", eight.Build().Data());
}
