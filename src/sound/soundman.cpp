// The sound manager's life and its groups: made once by the game-wide initialisation with
// the table read and the device opened, groups of sounds loaded and unloaded as the
// program's phases need them, everything freed by DestroySoundMan.
#include "sound/soundman.h"

#include "platform/debuglog.h"
#include "sound/hooks.h"
#include "sound/sound.h"
#include "sound/soundstream.h"
#include "ui/display.h"

#include <cstring>

// Builds and tears down the one SoundMan, and fills and empties its slots group by group. The
// constructor reads the table before it opens the device, so a silent manager still has its table.
// LoadGroup turns table records into Sound objects in m_pSounds and UnloadGroup deletes them; a
// null slot is how the playing code sees a sound that isn't loaded. The table must outlive the
// sounds' use of it, so DestroySoundMan frees it after the manager.
SoundMan* gSoundMan = nullptr;
SoundInfo* gSoundInfo = nullptr;

SoundMan::SoundMan(HostWindow* window, HostAudioDriver device)
{
    // UpdateSoundQueue tells an empty queue by its first entry, so the end mark must be there from
    // the start.
    for (uint16_t& entry : m_queue)
        entry = kSoundQueueEnd;
    for (float& gain : m_gain)
        gain = 1.0f;
    ReadAudioInfo();
    if (HostCreateAudio(device, &m_pAudio) == HOST_S_OK) {
        if (HostSetAudioCooperativeLevel(m_pAudio, window, HOST_AUDIO_NORMAL) == HOST_S_OK) {
            m_nReady = 1;
        } else {
            // Without a usable cooperative level the device is given back and m_nReady stays 0,
            // the same silent state as having no device.
            HostReleaseAudio(m_pAudio);
            m_pAudio = nullptr;
        }
    } else {
        DebugLog("No audio device: the game runs silent\n");
    }
    if (m_pAudio)
        SetStreamDirectSound(m_pAudio);
}

SoundMan::~SoundMan()
{
    // The sounds go before the device, because their buffers were created on it.
    for (Sound*& sound : m_pSounds) {
        delete sound;
        sound = nullptr;
    }
    HostReleaseAudio(m_pAudio);
    m_pAudio = nullptr;
}

void CreateSoundMan()
{
    gSoundMan = new SoundMan(GetMainWindow(), HostAudioDriver::Default);
    if (gSoundMan)
        gSoundMan->m_fMasterVolume = 1.0f;
}

void DestroySoundMan()
{
    if (!gSoundMan)
        return;
    delete gSoundMan;
    PoolFree(gSoundInfo);
    gSoundInfo = nullptr;
    ClearStreamDirectSound();
    gSoundMan = nullptr;
}

void SoundMan::LoadGroup(int group)
{
    if (group < 0 || group >= kSoundGroupCount) {
        DebugLog("SoundMan::LoadGroup() %d\n", group);
        return;
    }
    if (m_groupLoaded[group])
        return;
    // Marked before the ready test and whatever the loads below give, so a sound that fails is not
    // tried again until UnloadGroup clears the mark.
    m_groupLoaded[group] = 1;
    if (!m_nReady || !gSoundInfo)
        return;
    for (int id = 0; id < kSoundCount; ++id) {
        const SoundInfo& info = gSoundInfo[id];
        if (m_pSounds[id] || info.m_nGroup != group || info.m_szWavePath[0] == '\0')
            continue;
        Sound* sound = nullptr;
        if (info.m_nKind == kSoundPersistent)
            sound = new PersistentSound;
        else if (info.m_nKind == kSoundStreamed)
            sound = new StreamingSound;
        else if (info.m_nKind == kSoundSurround && gSoundHooks.UseSurround())
            sound = new DolbySound;
        else if (info.m_nKind == kSoundSurround)
            sound = new PersistentSound;
        // A kind outside the three known ones makes no object, and its slot stays null.
        if (!sound)
            continue;
        if (!sound->Load(info.m_szWavePath) || !sound->SetVoices(info.m_nVoices)) {
            DebugLog("Sound %d (%s) could not be loaded\n", id, info.m_szWavePath);
            delete sound;
            continue;
        }
        sound->FreeSource();
        // Kept squared to match the squared distances passed to DistanceGain: a range of 30 is
        // stored as 900.
        sound->m_fRangeSquared = info.m_fRange * info.m_fRange;
        m_pSounds[id] = sound;
    }
}

void SoundMan::UnloadGroup(int group)
{
    if (group < 0 || group >= kSoundGroupCount) {
        DebugLog("SoundMan::UnloadGroup() %d\n", group);
        return;
    }
    if (!m_groupLoaded[group])
        return;
    // Cleared even when silent, so that a later LoadGroup runs again.
    m_groupLoaded[group] = 0;
    if (!m_nReady || !gSoundInfo)
        return;
    for (int id = 0; id < kSoundCount; ++id) {
        if (m_pSounds[id] && gSoundInfo[id].m_nGroup == group) {
            delete m_pSounds[id];
            m_pSounds[id] = nullptr;
        }
    }
}

uint8_t SoundMan::IsGroupLoaded(int group)
{
    return group >= 0 && group < kSoundGroupCount ? m_groupLoaded[group] : 0;
}

Sound* SoundMan::GetSound(int16_t id) { return ValidId(id) ? m_pSounds[id] : nullptr; }
