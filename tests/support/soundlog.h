// What the game played during a test: a sound manager on the null audio device over a
// table of numbered tone sounds, whose files the test puts into its own folder and game
// archive, and the device's log read back by sound id.
#pragma once
#include "content/archivewriter.h"
#include "content/audioinfowriter.h"
#include "content/kitfile.h"
#include "host/hostaudio.h"
#include "sound/soundman.h"
#include "support/soundfixture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SoundLog {
public:
    // One voice start: the sound, its attenuation (hundredths of a decibel, 0 full), pan
    // (0 centre) and frequency.
    struct Voice {
        int id;
        int32_t volume;
        int32_t pan;
        uint32_t frequency;
    };

    // Sounds 0..count-1 in group 0, many voices each; the ranged ids fade out over
    // kRange. The table goes to fonts/audioinfo.txt under folder, the waves into game.
    static constexpr float kRange = 10000.0f;
    static bool Write(const std::string& folder, kit::ArchiveWriter& game, int count, const std::vector<int>& ranged)
    {
        kit::AudioInfoWriter table;
        std::vector<uint8_t> wave = SoundFixture::ToneWave(0.05f, 8000);
        bool ok = true;
        for (int id = 0; id < count; ++id) {
            char name[16];
            snprintf(name, sizeof name, "s%03d", id);
            bool isRanged = false;
            for (int r : ranged)
                isRanged = isRanged || r == id;
            table.Add(kit::SoundEntry{name, name, 16, isRanged ? kRange : 0.0f, 0, 0});
            ok = ok && game.AddStored(kit::SoundWavePath(0, name), wave);
        }
        return ok && kit::WriteTextFile(folder + "/fonts/audioinfo.txt", table.Build());
    }

    // The manager, in the current folder with its archive loaded; group 0 loaded.
    void Start()
    {
        HostClearAudioEvents();
        gSoundMan = new SoundMan(nullptr, HostAudioDriver::Null);
        gSoundMan->LoadGroup(0);
    }
    void Stop() { DestroySoundMan(); }

    std::vector<Voice> Played() const
    {
        std::vector<Voice> out;
        for (const HostAudioEvent& e : Events(HostAudioEventKind::Play))
            out.push_back({SoundFixture::IdOfWave(e.name), e.volume, e.pan, e.frequency});
        return out;
    }
    std::vector<uint16_t> Ids() const
    {
        std::vector<uint16_t> ids;
        for (const Voice& v : Played())
            ids.push_back(uint16_t(v.id));
        return ids;
    }
    size_t Count(int id) const
    {
        size_t n = 0;
        for (const Voice& v : Played())
            n += v.id == id ? 1 : 0;
        return n;
    }
    // The last start of the id; false when it never played.
    bool Last(int id, Voice* out) const
    {
        bool found = false;
        for (const Voice& v : Played())
            if (v.id == id) {
                *out = v;
                found = true;
            }
        return found;
    }
    // The device's events of one kind for the id's voices.
    std::vector<HostAudioEvent> Events(HostAudioEventKind kind, int id = -1) const
    {
        std::vector<HostAudioEvent> out;
        for (const HostAudioEvent& e : HostAudioEvents())
            if (e.kind == kind && (id < 0 || SoundFixture::IdOfWave(e.name) == id))
                out.push_back(e);
        return out;
    }
    void Clear() { HostClearAudioEvents(); }
};
