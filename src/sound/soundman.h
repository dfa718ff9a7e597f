// The sound manager. STAND-IN: the numbered sounds, the voice queue and its per-tick step
// that the world plays, the panned interface sounds of the controls, the manager's making
// and deleting and its sound groups, until the sound code is built. It plays nothing; it
// keeps what it was asked, so that the callers' requests can be checked.
#pragma once
#include <cstdint>
#include <vector>

struct Vec3;

constexpr uint16_t kSoundQueueEnd = 0xFFFF;

struct PlayedSound {
    uint16_t id;
    float distanceSquared;
    float volume;
};

struct PannedSound {
    uint16_t id;
    float pan;   // 0.0 at the left edge, 1.0 at the right
};

class SoundMan {
public:
    // An interface sound at the master volume; an id of 65535 plays nothing.
    void PlayPannedSound(uint16_t id, const float* pan);
    int IsGroupLoaded(int group) const;
    void LoadGroup(int group);
    void UnloadGroup(int group);

    void PlaySound(uint16_t id, float distanceSquared, float volume, int32_t frequency, uint32_t flags,
                   int32_t force);
    // Up to eight ids ending with kSoundQueueEnd; nonzero when they were queued.
    int QueueSounds(const uint16_t* ids);
    // The voice queue's step, once per game tick.
    void UpdateSoundQueue();

    std::vector<PlayedSound> m_played;
    std::vector<PannedSound> m_panned;
    uint32_t m_loadedGroups = 0;   // bit g: group g is loaded
    std::vector<std::vector<uint16_t>> m_queued;
    int m_acceptQueue = 1;        // what QueueSounds answers
    int m_queueSteps = 0;         // calls of UpdateSoundQueue
};

// Null while no sound manager exists.
extern SoundMan* gSoundMan;
// The global manager for the main window (game-wide initialisation), and its deletion.
void CreateSoundMan();
void DestroySoundMan();

// Squared x-z distance from the listener (the current camera); from (0, 0) without one.
float DistanceSquaredToListener(const Vec3& position);
