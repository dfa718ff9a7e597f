// The 2D drawing hot paths on a 640 x 480 surface: a whole-screen fill, a scaled blit of a
// bitmap, keyed sprite blits, and the palette conversion of each presented frame.
#include "host/hostbackend.h"
#include "host/hostdisplay.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/image.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Locks a fresh 640 x 480 surface for the primitives; unlocked and released at scope end.
struct LockedScreen {
    HostSurface* surface = nullptr;
    // FillRect and BlitScaled take no surface argument: they draw into the one locked here, so the
    // lock must be held while they run.
    LockedScreen()
    {
        HostCreateSurface(nullptr, 640, 480, HOST_CAPS_OFFSCREENPLAIN, &surface);
        LockSurface(surface);
    }
    ~LockedScreen()
    {
        // Unlocked first, while the surface still exists.
        UnlockSurface(surface);
        HostReleaseSurface(surface);
    }
};

}  // namespace

static void BM_FillRectScreen(benchmark::State& state)
{
    LockedScreen screen;
    uint8_t colour = 0;
    for (auto _ : state) {
        // Both corners are inclusive, hence 639 and 479 for 640 x 480 bytes. The colour changes
        // each pass and wraps from 255 to 0.
        FillRect(0, 0, 639, 479, colour++);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_FillRectScreen);

static void BM_BlitScaled(benchmark::State& state)
{
    LockedScreen screen;
    int size = int(state.range(0));
    std::vector<uint8_t> pixels(size_t(size) * size_t(size));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 13);
    BitmapImage image{size, size, size, pixels.data()};
    for (auto _ : state) {
        BlitScaled(0, 0, 639, 479, &image);
        benchmark::ClobberMemory();
    }
    // Counts the bytes of the screen, not of the bitmap, so the rates for the 64 and 256 sources
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_BlitScaled)->Arg(64)->Arg(256);

static void BM_KeyedSpriteBlits(benchmark::State& state)
{
    HostSurface* screen = nullptr;
    HostSurface* sprite = nullptr;
    HostCreateSurface(nullptr, 640, 480, 0, &screen);
    HostCreateSurface(nullptr, 64, 64, 0, &sprite);
    HostSurfaceDesc d;
    HostLockSurface(sprite, &d);
    // About one pixel in five gets 254, the key set below. The others are x ^ y, at most 63 for
    // coordinates under 64, so none of them matches the key by accident.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            d.pixels[y * d.pitch + x] = uint8_t((x + y) % 5 == 0 ? 254 : x ^ y);
    HostUnlockSurface(sprite);
    HostSetColourKey(sprite, 254);
    // The moduli are 640 - 64 and 480 - 64, so each sprite lies wholly on the screen: i = 10 goes
    // to x = 610 % 576 = 34, y = 370.
    for (auto _ : state)
        for (int i = 0; i < 40; ++i)
            HostBltFast(screen, (i * 61) % 576, (i * 37) % 416, sprite, nullptr, HOST_BLT_SRCCOLORKEY);
    state.SetItemsProcessed(int64_t(state.iterations()) * 40);
    HostReleaseSurface(sprite);
    HostReleaseSurface(screen);
}
BENCHMARK(BM_KeyedSpriteBlits);

static void BM_PaletteConversionAtPresent(benchmark::State& state)
{
    std::vector<uint8_t> frame(640 * 480);
    // 7 is odd, so each run of 256 pixels uses all 256 palette entries once.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);
    std::vector<uint32_t> out(640 * 480);
    HostColour palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = HostColour{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    for (auto _ : state) {
        // The last argument is the output's row length in bytes, four to a pixel.
        HostConvertToArgb(frame.data(), 640, 480, palette, out.data(), 640 * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_PaletteConversionAtPresent);
