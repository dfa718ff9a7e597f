// The sound manager. STAND-IN: the numbered sounds, the positioned sounds and the voice
// operations (stop, still playing, pitch), the voice queue and its per-tick step that the
// world and the weapons play, until the sound code is built. It plays nothing; it keeps
// what it was asked, so that the callers' requests can be checked.
#pragma once
#include <cstdint>
#include <vector>

struct Vec3;

constexpr uint16_t kSoundQueueEnd = 0xFFFF;

// Flags of PlaySoundAt: fade by the distance to the listener, pan by the listener.
constexpr uint32_t kSoundAttenuate = 2;
constexpr uint32_t kSoundPan = 4;
constexpr uint32_t kSoundLoop = 1;

struct PlayedSound {
    uint16_t id;
    float distanceSquared;
    float volume;
    bool positioned = false;   // PlaySoundAt: its position, pitch and flags
    float x = 0, y = 0, z = 0;
    float pitch = 1.0f;
    uint32_t flags = 0;
};

// A voice operation asked of the manager.
struct VoiceRequest {
    enum Kind { kStop, kIsPlaying, kPitch } kind;
    uint16_t id;
    int32_t voice;
    float pitch;
};

class SoundMan {
public:
    void PlaySound(uint16_t id, float distanceSquared, float volume, int32_t frequency, uint32_t flags,
                   int32_t force);
    // A sound at a world position; id 0xFFFF plays nothing. m_nLastVoice names the voice.
    void PlaySoundAt(uint16_t id, const Vec3* position, float pitch, uint32_t flags, uint32_t force);
    void StopSound(uint16_t id, int32_t voice);
    // 1 while the voice plays: here while it was started and not stopped.
    uint8_t IsSoundStillPlaying(uint16_t id, int32_t voice);
    void ChangeSoundPitch(uint16_t id, float pitch, int32_t voice);
    // Up to eight ids ending with kSoundQueueEnd; nonzero when they were queued.
    int QueueSounds(const uint16_t* ids);
    // The voice queue's step, once per game tick.
    void UpdateSoundQueue();

    std::vector<PlayedSound> m_played;
    std::vector<VoiceRequest> m_voiceRequests;
    std::vector<int32_t> m_playingVoices;   // voices started and not stopped
    int32_t m_nLastVoice = -1;              // the voice of the last sound started
    std::vector<std::vector<uint16_t>> m_queued;
    int m_acceptQueue = 1;        // what QueueSounds answers
    int m_queueSteps = 0;         // calls of UpdateSoundQueue
};

// Null while no sound manager exists.
extern SoundMan* gSoundMan;

// Squared x-z distance from the listener (the current camera); from (0, 0) without one.
float DistanceSquaredToListener(const Vec3& position);
