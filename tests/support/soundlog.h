// What the game asked of the sound manager during a test: a manager installed for the test's
// life, and the sounds and voice requests it was given, read through one place.
#pragma once
#include "sound/soundman.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SoundLog {
public:
    SoundLog() { gSoundMan = &m_sound; }
    ~SoundLog() { gSoundMan = nullptr; }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // The ids played, in order.
    std::vector<uint16_t> Ids() const
    {
        std::vector<uint16_t> ids;
        for (const PlayedSound& s : m_sound.m_played)
            ids.push_back(s.id);
        return ids;
    }
    size_t Count(uint16_t id) const
    {
        size_t n = 0;
        for (const PlayedSound& s : m_sound.m_played)
            n += s.id == id ? 1 : 0;
        return n;
    }
    // The last play of the id, or null.
    const PlayedSound* Last(uint16_t id) const
    {
        for (auto it = m_sound.m_played.rbegin(); it != m_sound.m_played.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
    const std::vector<PlayedSound>& Played() const { return m_sound.m_played; }
    const std::vector<VoiceRequest>& VoiceRequests() const { return m_sound.m_voiceRequests; }
    void Clear()
    {
        m_sound.m_played.clear();
        m_sound.m_voiceRequests.clear();
    }

private:
    SoundMan m_sound;
};
