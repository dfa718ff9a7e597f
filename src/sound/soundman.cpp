// STAND-IN until the sound code is built: keeps the requests.
#include "sound/soundman.h"

#include <algorithm>

#include "player/camera.h"
#include "world/util3d.h"

SoundMan* gSoundMan = nullptr;

void SoundMan::PlaySound(uint16_t id, float distanceSquared, float volume, int32_t, uint32_t, int32_t)
{
    m_played.push_back(PlayedSound{id, distanceSquared, volume});
    m_nLastVoice = int32_t(m_played.size());
    m_playingVoices.push_back(m_nLastVoice);
}

void SoundMan::PlaySoundAt(uint16_t id, const Vec3* position, float pitch, uint32_t flags, uint32_t)
{
    if (id == 0xFFFF || !position)
        return;
    PlayedSound played{id, DistanceSquaredToListener(*position), 1.0f};
    played.positioned = true;
    played.x = position->x;
    played.y = position->y;
    played.z = position->z;
    played.pitch = pitch;
    played.flags = flags;
    m_played.push_back(played);
    m_nLastVoice = int32_t(m_played.size());
    m_playingVoices.push_back(m_nLastVoice);
}

void SoundMan::StopSound(uint16_t id, int32_t voice)
{
    m_voiceRequests.push_back(VoiceRequest{VoiceRequest::kStop, id, voice, 0.0f});
    m_playingVoices.erase(std::remove(m_playingVoices.begin(), m_playingVoices.end(), voice), m_playingVoices.end());
}

uint8_t SoundMan::IsSoundStillPlaying(uint16_t id, int32_t voice)
{
    m_voiceRequests.push_back(VoiceRequest{VoiceRequest::kIsPlaying, id, voice, 0.0f});
    return std::find(m_playingVoices.begin(), m_playingVoices.end(), voice) != m_playingVoices.end() ? 1 : 0;
}

void SoundMan::ChangeSoundPitch(uint16_t id, float pitch, int32_t voice)
{
    m_voiceRequests.push_back(VoiceRequest{VoiceRequest::kPitch, id, voice, pitch});
}

int SoundMan::QueueSounds(const uint16_t* ids)
{
    if (!m_acceptQueue)
        return 0;
    std::vector<uint16_t> line;
    for (int i = 0; i < 8 && ids[i] != kSoundQueueEnd; ++i)
        line.push_back(ids[i]);
    m_queued.push_back(line);
    return 1;
}

void SoundMan::UpdateSoundQueue() { ++m_queueSteps; }

float DistanceSquaredToListener(const Vec3& p)
{
    float x = gCurrentCamera ? gCurrentCamera->x : 0.0f;
    float z = gCurrentCamera ? gCurrentCamera->z : 0.0f;
    return (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
}
