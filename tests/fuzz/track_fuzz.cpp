// Fuzz target: music tracks, as the music device reads the folder of the disc. The input is
// track 1 of a disc whose track 2 is a good one: the input is an audio track or a data track,
// never anything else, and a play from it runs and ends as the null device mixes it.
#include "fuzz/fuzz.h"

#include "content/mediawriter.h"
#include "content/wavewriter.h"
#include "host/hostaudio.h"
#include "host/hostmusic.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"

namespace {

void DropMessages()
{
    HostMsg msg;
    while (HostPeekMessage(&msg, PM_REMOVE)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzNullAudio();
    EnterFuzzFolder();
    static bool second = [] {
        return kit::WriteFlacTrack("disc/track02.flac", kit::Tone(8000, 0.2f, 300.0f, 0.5f), 1, 8000);
    }();
    FuzzCheck(second);
    WriteFuzzFile("disc/track01.flac", data, size);
    HostSetMusicFolder("disc");   // and every track probed afresh
    uint32_t device = 0;
    FuzzCheck(HostMusicOpen("cdaudio", &device) == 0);
    uint32_t present = 0, count = 0, type = 0, length = 0;
    FuzzCheck(HostMusicStatus(device, HostMusicItem::MediaPresent, 0, &present) == 0 && present == 1);
    FuzzCheck(HostMusicStatus(device, HostMusicItem::TrackCount, 0, &count) == 0 && count == 2);
    FuzzCheck(HostMusicStatus(device, HostMusicItem::TrackType, 1, &type) == 0);
    FuzzCheck(type == HOST_MUSIC_TRACK_AUDIO || type == HOST_MUSIC_TRACK_OTHER);
    FuzzCheck(HostMusicStatus(device, HostMusicItem::TrackLength, 1, &length) == 0);
    const uint32_t played = HostMusicPlay(device, 1, 0, nullptr);
    FuzzCheck(played == (type == HOST_MUSIC_TRACK_AUDIO ? 0u : HOST_MUSIC_ERR_DATA_TRACK));
    if (played == 0) {
        int16_t mix[2 * 4096];
        for (int i = 0; i < 8; ++i)
            HostMixAudio(FuzzNullAudio(), mix, 4096);
    }
    FuzzCheck(HostMusicClose(device) == 0);
    DropMessages();
    HostClearAudioEvents();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("music/track11.flac");
    EnterFuzzFolder();
    for (uint32_t rate : {8000u, 44100u}) {
        const std::string name = "seed" + std::to_string(rate) + ".flac";
        bool ok = kit::WriteFlacTrack(name, kit::Stereo(kit::Tone(rate, 0.1f, 300.0f, 0.5f), kit::Tone(rate, 0.1f, 500.0f, 0.5f)),
                                      2, rate);
        FuzzCheck(ok);
        seeds.Add(name, ReadFuzzFile(name, &ok));
    }
}
