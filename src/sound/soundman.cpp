// STAND-IN until the sound code is built: keeps the requests.
#include "sound/soundman.h"

#include "player/camera.h"
#include "world/util3d.h"

SoundMan* gSoundMan = nullptr;

void SoundMan::PlaySound(uint16_t id, float distanceSquared, float volume, int32_t, uint32_t, int32_t)
{
    m_played.push_back(PlayedSound{id, distanceSquared, volume});
}

void SoundMan::PlayPannedSound(uint16_t id, const float* pan)
{
    if (id != 0xFFFF)
        m_panned.push_back(PannedSound{id, pan ? *pan : 0.5f});
}

int SoundMan::IsGroupLoaded(int group) const { return group >= 0 && group < 32 && (m_loadedGroups >> group) & 1; }

void SoundMan::LoadGroup(int group)
{
    if (group >= 0 && group < 32)
        m_loadedGroups |= 1u << group;
}

void SoundMan::UnloadGroup(int group)
{
    if (group >= 0 && group < 32)
        m_loadedGroups &= ~(1u << group);
}

void CreateSoundMan()
{
    if (!gSoundMan)
        gSoundMan = new SoundMan;
}

void DestroySoundMan()
{
    delete gSoundMan;
    gSoundMan = nullptr;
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
