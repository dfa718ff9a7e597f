// The sound manager: the one owner of the game's 672 numbered sounds. It reads the sound
// table "fonts\audioinfo.txt" when it is made, loads and unloads the sounds group by group,
// and plays them: plain, at a world position (faded and panned around the listener, the
// current camera), panned on the screen for the interface, and one after another from the
// voice queue. Every entry point ignores ids outside 0-671.
#pragma once
#include "host/hostaudio.h"
#include "platform/newnew.h"

#include <cstddef>
#include <cstdint>

struct Vec3;
class Sound;
struct HostWindow;

constexpr int kSoundCount = 672;
constexpr int kSoundGroupCount = 48;
constexpr int kSoundQueueLength = 32;
constexpr int kSoundAlternatives = 10;
constexpr uint16_t kSoundQueueEnd = 0xFFFF;
constexpr int16_t kNoSoundId = -1;   // 0xFFFF as a 16-bit id: plays nothing

// Play flags.
constexpr uint32_t kSoundLoop = 1;
constexpr uint32_t kSoundAttenuate = 2;   // PlaySoundAt: fade with the distance to the listener
constexpr uint32_t kSoundPan = 4;         // PlaySoundAt: pan and front/back around the listener

// Sound kinds of the table.
constexpr uint8_t kSoundPersistent = 0;
constexpr uint8_t kSoundStreamed = 1;
constexpr uint8_t kSoundSurround = 2;

constexpr size_t kSoundNameSize = 50;

struct SoundInfo {
    char m_szName[kSoundNameSize];
    char m_szWavePath[kSoundNameSize];   // "sound\group%02d\%s.wav"; empty: no wave
    uint8_t m_nVoices;
    float m_fRange;                      // world units; 0: no distance fade
    uint8_t m_nGroup;
    uint8_t m_nKind;
    uint32_t m_nPlayCount;
};

// The table of every sound id, kSoundCount records; null while no manager exists. Other
// code calls it gSoundList.
extern SoundInfo* gSoundInfo;

class SoundMan : public PoolObject {
public:
    // Reads the sound table, then opens the audio device (none: the manager is silent).
    SoundMan(HostWindow* window, HostAudioDriver device);
    ~SoundMan();

    // The table, groups and sounds.
    void ReadAudioInfo();
    void LoadGroup(int group);
    void UnloadGroup(int group);
    uint8_t IsGroupLoaded(int group);
    Sound* GetSound(int16_t id);

    // Playing. The voice that played is left in m_nLastVoice (-1 when every voice plays).
    void PlaySound(int16_t id, float distanceSquared, float volume, float pitch, uint32_t flags, uint32_t force);
    void PlaySoundAt(int16_t id, const Vec3* position, float pitch, uint32_t flags, uint32_t force);
    // An interface sound at full volume, panned by a screen position from 0 (left) to 1.
    void PlayPannedSound(int16_t id, const float* screenX);

    // A sound's own gain (1 unless changed), which every play of it multiplies in.
    void SetSoundGain(int16_t id, float gain);
    float SoundGain(int16_t id) const { return ValidId(id) ? m_gain[id] : 1.0f; }

    // One voice of a sound: voice is what m_nLastVoice gave.
    void StopSound(int16_t id, int voice);
    uint8_t IsSoundStillPlaying(int16_t id, int voice);
    void ChangeSoundVolume(int16_t id, float volume, int voice);
    void ChangeSoundPitch(int16_t id, float pitch, int voice);
    float DistanceGain(int16_t id, float distanceSquared);
    float SoundLength(int16_t id);
    void StopAllSounds();

    // The voice queue: up to eight ids ending with kSoundQueueEnd, spoken one after another.
    int QueueSounds(const uint16_t* ids);
    void UpdateSoundQueue();
    void ClearSoundQueue();

    // The last broadcast message again, with its banner.
    void ReplayBroadcastMessage();

    // The surround test of the sound options: sound 75 circling the listener.
    void StartSurroundTest();
    void StepSurroundTest();
    void StopSurroundTest();

    HostAudio* m_pAudio = nullptr;   // null when there is no device
    int32_t m_nLastVoice = -1;
    int32_t m_nQueueVoice = -1;
    float m_fMasterVolume = 1.0f;
    Sound* m_pSounds[kSoundCount] = {};
    uint32_t m_nReady = 0;
    uint16_t m_queue[kSoundQueueLength];
    int16_t m_nQueueCount = 0;
    uint8_t m_groupLoaded[kSoundGroupCount] = {};
    int16_t m_nBroadcastSound = -1;   // set by the mission scripts' broadcast action
    float m_gain[kSoundCount];        // by id, 1 until SetSoundGain

private:
    bool ValidId(int16_t id) const { return id >= 0 && id < kSoundCount; }
    // A valid id and a voice below its count; else logged under the caller's name.
    bool CheckVoice(int16_t id, int voice, const char* what);
    int32_t StartVoice(int16_t id, Sound* sound, int32_t attenuation, float pitch, int32_t pan, int32_t frontBack,
                       uint32_t flags);
};

// Null while no sound manager exists.
extern SoundMan* gSoundMan;
// The surround test's step: kept for the whole run of the program, never reset.
extern uint32_t gSurroundTestStep;

// Makes the manager for the main window on the default device; DestroySoundMan deletes
// every sound, the device and the table.
void CreateSoundMan();
void DestroySoundMan();

// Parses a sound table held in memory into table (kSoundCount zeroed records); the number
// of ids given. The bytes need no terminator.
int ParseAudioInfo(const uint8_t* text, size_t size, SoundInfo* table);
// Fills one zeroed record from one entry line (a terminated string, cut to 255 bytes).
void ParseAudioInfoLine(SoundInfo* record, const char* line);

// (1 - volume) x -10000, truncated.
int32_t VolumeToAttenuation(float volume);
// Squared x-z distance from the listener (the current camera; (0, 0) without one).
float DistanceSquaredToListener(const Vec3& position);
// Pan and front/back (-10000..10000) of a position around the listener and its heading.
void GetListenerPan(const Vec3* position, int32_t* pan, int32_t* frontBack);
