// Films: a Matroska file (probed by content) of PNG frames in 8-bit colour, each frame with
// its own palette, and a 16-bit PCM sound track. A film's clock starts when its first frame
// is decoded, and its sound starts with it on a streamed voice of the mixer (under the
// effects gain); a frame is due when the host clock (virtual in headless runs) reaches its
// time. Frames are decoded one at a time, in order, into 8-bit pixels.
#pragma once
#include "host/hostdisplay.h"

#include <cstdint>

struct HostVideo;

// The largest film: the screen.
constexpr int32_t kHostVideoMaxWidth = 640;
constexpr int32_t kHostVideoMaxHeight = 480;
// The volume of full sound.
constexpr uint32_t kHostVideoFullVolume = 65536;

// Null when the file is missing, is no film, has frames other than 8-bit colour or larger
// than the screen, or no frame at all; *why (when given) says which (kHostVideoMissing for
// a file that is not there).
extern const char* const kHostVideoMissing;
HostVideo* HostOpenVideo(const char* gamePath, const char** why);
// Stops its sound and frees it. Null is ignored.
void HostCloseVideo(HostVideo* video);

int32_t HostVideoWidth(const HostVideo* video);
int32_t HostVideoHeight(const HostVideo* video);
uint32_t HostVideoFrameCount(const HostVideo* video);
// When a frame is shown, in milliseconds from the first frame.
uint32_t HostVideoFrameTime(const HostVideo* video, uint32_t frame);
// The frame decoded last, -1 before the first.
int32_t HostVideoFrameNumber(const HostVideo* video);
// Whether the next frame's time has come: the first frame is due at once, none after the last.
bool HostVideoDue(const HostVideo* video);

// Where a frame goes: 8-bit pixels of a surface (width x height with a row pitch), the
// frame's top-left corner at (x, y), and only what lies inside clip (right and bottom
// outside) and the surface written.
struct HostVideoTarget {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    HostRect clip{0, 0, 0, 0};
};
// Decodes the next frame into the target; false when there is none left or the frame is
// damaged (the film then has no frame after it).
bool HostDecodeVideoFrame(HostVideo* video, const HostVideoTarget& target);
// The palette of the frame decoded last, and whether it differs from the one before it
// (the first frame's always does).
void HostVideoPalette(const HostVideo* video, HostColour palette[256]);
bool HostVideoNewPalette(const HostVideo* video);

// The sound's volume: 0 silent to kHostVideoFullVolume (the start); more counts as full.
void HostSetVideoVolume(HostVideo* video, uint32_t volume);
