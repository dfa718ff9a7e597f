// Fuzz target: films, as the video widget opens them by name. A film that opens has a size
// inside the screen and at least one frame; its frames decode one after another into a
// screen-sized 8-bit buffer, never past the count it states and never outside the target,
// with their sound mixed on the null audio device as they go.
#include "fuzz/fuzz.h"

#include "content/mediawriter.h"
#include "content/wavewriter.h"
#include "host/hostaudio.h"
#include "host/hostvideo.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kOutside = 0xEE;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzNullAudio();
    WriteFuzzFile("video/film.smk", data, size);
    const char* why = nullptr;
    HostVideo* video = HostOpenVideo("video\\film.smk", &why);
    if (!video) {
        FuzzCheck(why != nullptr);
        return 0;
    }
    const int32_t width = HostVideoWidth(video), height = HostVideoHeight(video);
    FuzzCheck(width >= 1 && width <= kHostVideoMaxWidth && height >= 1 && height <= kHostVideoMaxHeight);
    const uint32_t frames = HostVideoFrameCount(video);
    FuzzCheck(frames >= 1);
    for (uint32_t i = 1; i < frames; ++i)
        FuzzCheck(HostVideoFrameTime(video, i) >= HostVideoFrameTime(video, i - 1));
    HostSetVideoVolume(video, kHostVideoFullVolume);
    // The target is a part of a larger buffer: a write past it shows in the margin.
    std::vector<uint8_t> screen(640 * 480 + 2 * 640, kOutside);
    HostVideoTarget target;
    target.pixels = screen.data() + 640;
    target.pitch = 640;
    target.width = 640;
    target.height = 480;
    target.x = 640 - width / 2;
    target.y = -height / 3;
    target.clip = HostRect{0, 0, 640, 480};
    int16_t mix[2 * 256];
    uint32_t decoded = 0;
    while (HostDecodeVideoFrame(video, target)) {
        ++decoded;
        FuzzCheck(HostVideoFrameNumber(video) == int32_t(decoded) - 1);
        HostColour palette[256];
        HostVideoPalette(video, palette);
        HostMixAudio(FuzzNullAudio(), mix, 256);
    }
    FuzzCheck(decoded <= frames);
    FuzzCheck(!HostVideoDue(video));
    for (size_t i = 0; i < 640; ++i)
        FuzzCheck(screen[i] == kOutside && screen[screen.size() - 1 - i] == kOutside);
    HostCloseVideo(video);
    HostClearAudioEvents();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("video/kestrom_logo.smk");
    // A few small films of our own: frames with a palette each, with and without sound.
    EnterFuzzFolder();
    for (int frames : {1, 4}) {
        kit::FilmWriter film(24, 16, 15);
        for (int i = 0; i < frames; ++i) {
            std::vector<kit::Rgb> palette(256, kit::Rgb{uint8_t(40 * i), 20, 90});
            palette[1] = kit::Rgb{250, 250, 250};
            film.AddFrame(kit::NumberedFrame(24, 16, i + 1, palette));
        }
        if (frames > 1)
            film.SetSound(kit::Tone(22050, 0.25f, 440.0f, 0.5f), 1, 22050);
        const std::string name = "seed" + std::to_string(frames) + ".smk";
        bool ok = film.Write(name);
        FuzzCheck(ok);
        seeds.Add(name, ReadFuzzFile(name, &ok));
    }
}
