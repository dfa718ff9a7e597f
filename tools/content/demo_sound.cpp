// The demo's sounds: the sound table "fonts\audioinfo.txt" with an entry for every id up to
// 671 (the ids the code names get their own, the rest placeholders) and the synthesised
// waves they play, in the game archive. The front end's sounds are group 1 with the mission
// briefings, streamed from a 3-second wave stored unpacked; the surround test (75) is a
// group-0 loop positioned around the listener; the mission's sounds are group 5, where the
// explosion (18) is a run of three alternatives, at levels that leave room for a fight's
// sounds to play at once. The scripted level's own sounds are group 3, its training sounds
// ("scrbrief" and "scralarm", on ids the code never names), which its script plays by name.
#include "content/audioinfowriter.h"
#include "content/demo.h"
#include "content/soundids.h"
#include "content/wavewriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrontEndGroup = 1;
constexpr int kCommonGroup = 0;
constexpr int kMissionGroup = 5;
constexpr int kScriptedLevelGroup = 3;
constexpr uint16_t kBriefingSoundId = 600;
constexpr uint16_t kAlarmSoundId = 601;
constexpr int kSoundIds = 672;
constexpr float kWorldRange = 30000.0f;
// The mission's waves' peak levels, as fractions of full scale. The mixer adds every voice
// at its volume: in a fight the shots, blasts, engine loops and voice lines near the
// listener play at once, over the music's quarter of full scale, so each is kept well
// below full scale; the front end's sounds play one at a time and keep theirs. The voice
// lines play at full volume wherever the listener is, and up to four of them at once: a
// queued message starts 0.15 s before the one it follows ends, and a power-up near the
// listener calls (sound 23) every 32 ticks and speaks again when it is made (sound 24)
// over the messages.
constexpr float kShotLevel = 0.12f;       // every sound heard at a place in the world
constexpr float kExplosionLevel = 0.3f;
constexpr float kLoopLevel = 0.2f;
constexpr float kVoiceLevel = 0.12f;
// The scripted level's own sounds play alone, over no fight.
constexpr float kScriptedLevelSoundLevel = 0.25f;

struct DemoWave {
    const char* name;
    int group;
    int bits;
    uint32_t rate;
    std::vector<int16_t> samples;
};

std::vector<DemoWave> Waves()
{
    const uint32_t r = 22050;
    return {
        {"hover", kFrontEndGroup, 8, r, kit::Tone(r, 0.04f, 1200.0f, 0.5f)},
        {"click", kFrontEndGroup, 8, r, kit::NoiseBurst(r, 0.05f, 0.9f, 7)},
        {"refused", kFrontEndGroup, 8, r, kit::Sweep(r, 0.2f, 400.0f, 200.0f, 0.7f)},
        {"tab", kFrontEndGroup, 8, r, kit::Tone(r, 0.05f, 600.0f, 0.6f)},
        {"nothing", kFrontEndGroup, 8, r, kit::Tone(r, 0.08f, 300.0f, 0.6f)},
        {"frame", kFrontEndGroup, 8, r, kit::Sweep(r, 0.15f, 300.0f, 900.0f, 0.6f)},
        {"briefing", kFrontEndGroup, 8, r, kit::Sweep(r, 3.0f, 200.0f, 800.0f, 0.5f)},
        // 440 whole cycles in one second: the loop joins without a click.
        {"surround", kCommonGroup, 8, r, kit::Tone(r, 1.0f, 440.0f, 0.6f)},
        {"shot", kMissionGroup, 8, r, kit::NoiseBurst(r, 0.15f, kShotLevel, 11)},
        {"boom1", kMissionGroup, 16, r, kit::NoiseBurst(r, 0.5f, kExplosionLevel, 21)},
        {"boom2", kMissionGroup, 8, r, kit::NoiseBurst(r, 0.6f, kExplosionLevel, 22)},
        {"boom3", kMissionGroup, 8, r, kit::NoiseBurst(r, 0.7f, kExplosionLevel, 23)},
        {"hum", kMissionGroup, 8, r, kit::Tone(r, 0.5f, 110.0f, kLoopLevel)},
        {"voice", kMissionGroup, 8, r, kit::Sweep(r, 0.4f, 500.0f, 300.0f, kVoiceLevel)},
        {"spare", kMissionGroup, 8, 11025, kit::Tone(11025, 0.05f, 1000.0f, 0.3f)},
        // A steady 660 Hz for a second and a half: easy to find in a captured mix.
        {"scrbrief", kScriptedLevelGroup, 16, r, kit::Tone(r, 1.5f, 660.0f, kScriptedLevelSoundLevel)},
        {"scralarm", kScriptedLevelGroup, 8, r, kit::Sweep(r, 0.6f, 900.0f, 450.0f, kScriptedLevelSoundLevel)},
    };
}

// The entry of a named id: its group, wave, voices and range follow its use.
kit::SoundEntry NamedEntry(uint16_t id, const kit::NamedSoundIds& n)
{
    kit::SoundEntry e;
    e.name = std::string(n.name) + std::to_string(id);
    e.group = kMissionGroup;
    switch (n.use) {
    case kit::SoundUse::Interface: {
        e.group = kFrontEndGroup;
        e.voices = 2;
        const char* wave = id == 77 ? "hover" : id == 78 ? "click" : id == 79 ? "refused" : id == 90 ? "tab"
                         : id == 100 ? "frame" : "nothing";
        e.wave = wave;
        break;
    }
    case kit::SoundUse::World:
        e.wave = "shot";
        e.voices = 4;
        e.range = kWorldRange;
        break;
    case kit::SoundUse::Loop:
        e.wave = "hum";
        e.voices = 4;
        e.range = kWorldRange;
        break;
    case kit::SoundUse::Voice:
        e.wave = "voice";
        break;
    case kit::SoundUse::Briefing:
        e.group = kFrontEndGroup;
        e.wave = "briefing";
        e.kind = 1;
        break;
    case kit::SoundUse::Surround:
        e.group = kCommonGroup;
        e.wave = "surround";
        e.kind = 2;
        break;
    }
    return e;
}

bool MakeSounds(kit::DemoContent& demo)
{
    for (const DemoWave& w : Waves()) {
        kit::WaveWriter wave(w.bits, 1, w.rate);
        wave.SetSamples(w.samples);
        if (!demo.game.AddStored(kit::SoundWavePath(w.group, w.name), wave.Build().Data())) {
            fprintf(stderr, "mkdemo: cannot add the wave %s\n", w.name);
            return false;
        }
    }
    kit::AudioInfoWriter table;
    table.Comment("Tessarok 2 demo sound table: name, wave, voices, range, group, kind.");
    table.Comment("Ids follow the entries; a run of group-5 entries of one name shares one id.");
    for (uint16_t id = 0; id < kSoundIds; ++id) {
        const kit::NamedSoundIds* named = nullptr;
        bool ok = true;
        if (id == 18) {
            // The explosion: three alternatives, one drawn when the table is read.
            for (int i = 1; i <= 3; ++i) {
                ok = ok && table.Add({"explosion18", "boom" + std::to_string(i), 4, kWorldRange, kMissionGroup, 0});
                if (i == 1)
                    table.Comment("the other explosions");
            }
        } else if (id == kBriefingSoundId || id == kAlarmSoundId) {
            // On ids of their own: the code names neither.
            const char* wave = id == kBriefingSoundId ? "scrbrief" : "scralarm";
            ok = !kit::FindNamedSound(id, &named) &&
                 table.Add({std::string(wave) + std::to_string(id), wave, 1, 0.0f, kScriptedLevelGroup, 0});
        } else if (kit::FindNamedSound(id, &named)) {
            ok = table.Add(NamedEntry(id, *named));
        } else {
            char name[16];
            snprintf(name, sizeof name, "spare%03d", id);
            ok = table.Add({name, "spare", 1, 0.0f, kMissionGroup, 0});
        }
        if (!ok) {
            fprintf(stderr, "mkdemo: cannot write sound %d\n", id);
            return false;
        }
    }
    return table.Write(demo.root + "/fonts/audioinfo.txt");
}

}  // namespace

TESSAROK_DEMO_PART(1, "sound table and waves", MakeSounds);
