// The flash palettes and their stepping, and the timed palette fades.
#include "render/flash.h"

#include "host/hostdisplay.h"
#include "host/hosttime.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "render/palette.h"

#include <cstring>
#include <initializer_list>

// Tints the display palette for red and white flashes, and fades a palette to or from black.
// BuildFlashPalettes prepares the tinted copies, StartFlash only sets the level and time, and
// UpdatePaletteFlash, called repeatedly, writes a weaker copy each time the level drops. The fade
// keeps its own state: SetPaletteFade arms it and RunPaletteFade is called until it returns 0.
HostColour* gRedFlashPalettes[kFlashLevels] = {};
HostColour* gWhiteFlashPalettes[kFlashLevels] = {};
int32_t gFlashLevel = 0;
int32_t gFlashKind = 0;
uint32_t gFlashStep = 0;

namespace {

struct PaletteFade {
    HostPalette* palette = nullptr;
    int32_t durationMs = 0;
    uint32_t startMs = 0;
    int32_t direction = 0;
    HostColour source[256] = {};
};

PaletteFade sFade;

// Moves c by level / steps of its distance to 255: 100 at level 2 of 3 becomes 203. The level must
// not exceed steps.
inline uint8_t Towards255(uint8_t c, int level, int steps) { return uint8_t(c + (255 - c) * level / steps); }

void StartFlash(int32_t kind)
{
    gFlashLevel = 3;
    gFlashKind = kind;
    gFlashStep = GetGameTime() >> 5;
}

}  // namespace

int BuildFlashPalettes()
{
    HostColour level[256];
    if (!ReadDisplayPalette(level))
        return 0;
    for (int i = 0; i < kFlashLevels; ++i) {
        for (HostColour** slot : {&gRedFlashPalettes[i], &gWhiteFlashPalettes[i]}) {
            if (!*slot)
                *slot = static_cast<HostColour*>(PoolAlloc(256 * sizeof(HostColour)));
            if (!*slot) {
                // One failed allocation releases all levels of both kinds.
                FreeFlashPalettes();
                return 0;
            }
        }
    }
    for (int i = 0; i < kFlashLevels; ++i) {
        for (int c = 0; c < 256; ++c) {
            const HostColour& p = level[c];
            // Red rises faster than the others: at level 3 black becomes red 109 with green and
            // blue 23. Level 0 is the unchanged palette, which StopPaletteFlash relies on to
            // restore the display.
            gRedFlashPalettes[i][c] = HostColour{Towards255(p.red, i, 7), Towards255(p.green, i, 32),
                                                 Towards255(p.blue, i, 32), p.flags};
            gWhiteFlashPalettes[i][c] = HostColour{Towards255(p.red, i, 3), Towards255(p.green, i, 3),
                                                   Towards255(p.blue, i, 3), p.flags};
        }
    }
    gFlashStep = 0;
    gFlashLevel = 0;
    gFlashKind = 0;
    return 1;
}

void FreeFlashPalettes()
{
    for (int i = 0; i < kFlashLevels; ++i) {
        for (HostColour** slot : {&gRedFlashPalettes[i], &gWhiteFlashPalettes[i]}) {
            if (*slot)
                PoolFree(*slot);
            *slot = nullptr;
        }
    }
}

void StartRedFlash() { StartFlash(0); }
void StartWhiteFlash() { StartFlash(1); }

void UpdatePaletteFlash()
{
    if (gFlashLevel <= 0)
        return;
    uint32_t s = GetGameTime() >> 5;
    if (s <= gFlashStep + 1)
        return;
    // Two ticks of 32 time units after the last step the level drops by one; after a gap of five
    // it drops by four, stopped at 0.
    uint32_t drop = s - gFlashStep - 1;
    gFlashLevel -= drop < uint32_t(gFlashLevel) ? int32_t(drop) : gFlashLevel;
    gFlashStep = s;
    HostColour* const* kind = gFlashKind ? gWhiteFlashPalettes : gRedFlashPalettes;
    if (kind[gFlashLevel])
        WriteDisplayPalette(kind[gFlashLevel]);
}

void StopPaletteFlash()
{
    gFlashLevel = 0;
    if (gWhiteFlashPalettes[0])
        WriteDisplayPalette(gWhiteFlashPalettes[0]);
}

void SetPaletteFade(HostPalette* palette, int32_t durationMs, int32_t direction,
                    const HostColour* source)
{
    sFade.palette = palette;
    sFade.durationMs = durationMs;
    sFade.direction = direction;
    sFade.startMs = HostTimeMs();
    memcpy(sFade.source, source, sizeof sFade.source);
}

int RunPaletteFade()
{
    // Unsigned subtraction stays right when the clock wraps.
    uint32_t elapsed = HostTimeMs() - sFade.startMs;
    // A fade without a palette or without time has nothing left to do.
    if (!sFade.palette || sFade.durationMs <= 0 || elapsed > uint32_t(sFade.durationMs))
        return 0;
    HostColour work[256];
    if (HostGetPaletteEntries(sFade.palette, 0, 256, work) != HOST_S_OK)
        return 0;
    float f = float(elapsed) / float(sFade.durationMs);
    // The factor 2 reaches black at half time. A quarter of the way through, direction -1
    // subtracts 127 and the other directions 382, which is still black.
    int d = sFade.direction == -1 ? int(f * 255.0f * 2.0f) : int((1.0f - f) * 255.0f * 2.0f);
    // Entries 254 and 255 keep the colours just read from the palette.
    for (int i = 0; i < 254; ++i) {
        const HostColour& s = sFade.source[i];
        work[i].red = uint8_t(s.red > d ? s.red - d : 0);
        work[i].green = uint8_t(s.green > d ? s.green - d : 0);
        work[i].blue = uint8_t(s.blue > d ? s.blue - d : 0);
    }
    HostSetPaletteEntries(sFade.palette, 0, 256, work);
    return 1;
}
