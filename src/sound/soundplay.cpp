// Playing and positioning: volumes as attenuations, the fade with distance, pan and
// front/back around the listener, the voice operations, the voice queue, the replay of the
// last broadcast message and the surround test.
#include "sound/soundman.h"

#include "platform/debuglog.h"
#include "platform/hooks.h"
#include "sound/hooks.h"
#include "sound/sound.h"
#include "sound/soundstream.h"
#include "world/maths/util3d.h"

#include <cmath>

namespace {

// Turns play requests into voices: each request is checked, its gains are multiplied into one
// volume, and that volume becomes an attenuation for the Sound in the id's slot. PlaySound and
// PlaySoundAt share StartVoice, which records the voice in m_nLastVoice; callers pass that number
// back to stop, query or change the voice. The voice queue rests on the same path: QueueSounds
// starts the first id and UpdateSoundQueue, called again and again, moves on to the next. The
// surround test loops one sound and moves it a step per call.
constexpr int16_t kSurroundTestSound = 75;
// The next queued sound starts once less than this is left of the current one, so the two run
// together without a gap.
constexpr float kQueueLeadSeconds = 0.15f;

bool IsNone(int16_t id) { return id == kNoSoundId; }

}  // namespace

uint32_t gSurroundTestStep = 0;

int32_t VolumeToAttenuation(float volume)
{
    // Volume 1 gives 0, 0.75 gives -2500 and 0 gives -10000.
    float a = (1.0f - volume) * -10000.0f;
    // Truncated toward zero; what no attenuation can be stays outside the valid range.
    if (!(a > -2147483520.0f))
        return INT32_MIN;
    // 2147483520 is the largest float below 2^31; converting anything beyond the int range would
    // be undefined. The negated test above also catches a NaN, which becomes INT32_MIN.
    if (a > 2147483520.0f)
        return INT32_MAX;
    return int32_t(a);
}

// Height is ignored, and the root is left out because the ranges are held squared too.
float DistanceSquaredToListener(const Vec3& p)
{
    CameraPose listener;
    gGameStateHooks.GetCurrentCamera(&listener);
    float x = listener.x;
    float z = listener.z;
    return (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
}

void GetListenerPan(const Vec3* position, int32_t* pan, int32_t* frontBack)
{
    CameraPose listener;
    gGameStateHooks.GetCurrentCamera(&listener);
    float lx = listener.x;
    float lz = listener.z;
    int heading = listener.heading;
    float dx = position->x - lx;
    float dz = position->z - lz;
    float length = std::sqrt(dx * dx + dz * dz);
    // At the listener's own spot dx and dz are both 0, so skipping the division avoids 0/0 and
    // leaves pan and front/back at 0.
    if (length != 0.0f && length != 1.0f) {
        dx /= length;
        dz /= length;
    }
    // Reading 512 entries further on gives the cosine, and the mask wraps the index. With s = 0
    // and c = 1, a position 3 along x and 4 along z becomes (0.6, 0.8): pan -6000, front/back
    // 8000.
    float s = gSineTable[heading & kAngleMask];
    float c = gSineTable[(heading + 512) & kAngleMask];
    // Right (-c, 0, s) and forward (s, 0, c).
    *pan = int32_t(10000.0f * (-c * dx + s * dz));
    *frontBack = int32_t(10000.0f * (s * dx + c * dz));
}

int32_t SoundMan::StartVoice(int16_t id, Sound* sound, int32_t attenuation, float pitch, int32_t pan,
                             int32_t frontBack, uint32_t flags)
{
    // Asked before Play so that a sound with no voice to give is neither started nor counted. Play
    // may choose a voice again; for a streamed sound the second choice is the same, since a voice
    // stopped to make room is then the only idle one.
    int32_t voice = sound->GetFreeVoice();
    if (voice < 0) {
        m_nLastVoice = -1;
        return -1;
    }
    m_nLastVoice = voice;
    sound->Play(attenuation, pitch, pan, frontBack, flags);
    ++gSoundInfo[id].m_nPlayCount;
    return voice;
}

void SoundMan::PlaySound(int16_t id, float distanceSquared, float volume, float pitch, uint32_t flags, uint32_t force)
{
    // While a stream is listed as playing, no new sound starts here or in PlaySoundAt. These early
    // returns leave m_nLastVoice as it was.
    if (IsStreamPlaying() || IsNone(id) || !m_nReady)
        return;
    if (!ValidId(id)) {
        DebugLog("SoundMan::PlaySound() bad id %d\n", id);
        return;
    }
    // A volume of exactly 1 stands for the master volume; any other value is used as given,
    // without the master.
    if (volume == 1.0f)
        volume = m_fMasterVolume;
    Sound* sound = m_pSounds[id];
    if (!sound) {
        DebugLog("Trying to play a sound which isn't loaded: %d\n", id);
        return;
    }
    // With a master volume of 0.5, a distance gain of 0.5 and an own gain of 1, the product 0.25
    // becomes an attenuation of -7500.
    volume = volume * sound->DistanceGain(distanceSquared) * m_gain[id];
    // An inaudible sound takes no voice unless the caller forces it, for instance to raise its
    // volume later.
    if (volume == 0.0f && !force)
        return;
    StartVoice(id, sound, VolumeToAttenuation(volume), pitch, 0, 0, flags);
}

void SoundMan::PlaySoundAt(int16_t id, const Vec3* position, float pitch, uint32_t flags, uint32_t force)
{
    if (IsStreamPlaying() || IsNone(id) || !m_nReady)
        return;
    if (!ValidId(id) || !position) {
        DebugLog("SoundMan::PlaySoundAt() bad id %d\n", id);
        return;
    }
    Sound* sound = m_pSounds[id];
    if (!sound) {
        // Outside a network game this once ended the program; it is only logged.
        if (IsMultiplayer())
            DebugLog("Bugout on sound=%d\n", id);
        else
            DebugLog("Trying to play a sound which isn't loaded: %s\n", gSoundInfo[id].m_szWavePath);
        return;
    }
    // Fade and pan are separate choices: without kSoundAttenuate the position doesn't lower the
    // volume, and without kSoundPan the sound stays centred.
    float volume = m_fMasterVolume * m_gain[id];
    if (flags & kSoundAttenuate)
        volume = volume * sound->DistanceGain(DistanceSquaredToListener(*position));
    if (volume == 0.0f && !force)
        return;
    int32_t pan = 0;
    int32_t frontBack = 0;
    if (flags & kSoundPan)
        GetListenerPan(position, &pan, &frontBack);
    StartVoice(id, sound, VolumeToAttenuation(volume), pitch, pan, frontBack, flags);
}

void SoundMan::PlayPannedSound(int16_t id, const float* screenX)
{
    // Unlike the other two play methods this one doesn't ask IsStreamPlaying, so interface sounds
    // are still heard over a stream.
    if (IsNone(id) || !m_nReady)
        return;
    if (!ValidId(id) || !screenX) {
        DebugLog("SoundMan::PlayPannedSound() bad id %d\n", id);
        return;
    }
    Sound* sound = m_pSounds[id];
    if (!sound)
        return;
    // Maps 0 to -10000, 0.25 to -5000, 0.5 to 0 and 1 to 10000.
    int32_t pan = -10000 - int32_t(-20000.0f * *screenX);
    m_nLastVoice = sound->Play(VolumeToAttenuation(m_fMasterVolume * m_gain[id]), 0.0f, pan, 0, 0);
}

void SoundMan::SetSoundGain(int16_t id, float gain)
{
    // Takes effect at the next play; voices already sounding are not touched.
    if (ValidId(id))
        m_gain[id] = gain;
}

bool SoundMan::CheckVoice(int16_t id, int voice, const char* what)
{
    // The voice limit comes from the table, not from the Sound, so a pass doesn't mean the sound
    // is loaded. The callers test the slot themselves.
    if (ValidId(id) && gSoundInfo && voice >= 0 && voice < gSoundInfo[id].m_nVoices)
        return true;
    DebugLog("SoundMan::%s() %i, %i\n", what, id, voice);
    return false;
}

void SoundMan::StopSound(int16_t id, int voice)
{
    if (!CheckVoice(id, voice, "StopSound"))
        return;
    if (m_nReady && m_pSounds[id])
        m_pSounds[id]->StopVoice(voice);
}

uint8_t SoundMan::IsSoundStillPlaying(int16_t id, int voice)
{
    if (!CheckVoice(id, voice, "IsSoundStillPlaying"))
        return 0;
    return m_nReady && m_pSounds[id] && m_pSounds[id]->IsPlaying(voice) ? 1 : 0;
}

void SoundMan::ChangeSoundVolume(int16_t id, float volume, int voice)
{
    if (!CheckVoice(id, voice, "ChangeSoundVolume"))
        return;
    // Scaled by the master volume alone: the distance fade and the sound's own gain are not
    // multiplied in here.
    if (m_nReady && m_pSounds[id])
        m_pSounds[id]->SetVoiceVolume(voice, VolumeToAttenuation(m_fMasterVolume * volume));
}

void SoundMan::ChangeSoundPitch(int16_t id, float pitch, int voice)
{
    if (!CheckVoice(id, voice, "ChangeSoundPitch"))
        return;
    if (m_nReady && m_pSounds[id])
        m_pSounds[id]->SetVoicePitch(voice, pitch);
}

float SoundMan::DistanceGain(int16_t id, float distanceSquared)
{
    if (!m_nReady || !ValidId(id) || !m_pSounds[id])
        return 0.0f;
    return m_pSounds[id]->DistanceGain(distanceSquared);
}

float SoundMan::SoundLength(int16_t id)
{
    if (!m_nReady || !ValidId(id) || !m_pSounds[id])
        return 0.0f;
    return m_pSounds[id]->Length();
}

void SoundMan::StopAllSounds()
{
    for (Sound* sound : m_pSounds)
        if (sound)
            sound->StopAll();
    for (uint16_t& entry : m_queue)
        entry = kSoundQueueEnd;
}

// Takes the whole list or nothing: every id is checked, and the room measured, before the first
// one is written. Returns 1 when the list was taken, 0 when it was refused.
int SoundMan::QueueSounds(const uint16_t* ids)
{
    if (!m_nReady || !ids || m_nQueueCount >= kSoundQueueLength)
        return 0;
    int n = 0;
    while (n < 8 && ids[n] != kSoundQueueEnd) {
        if (ids[n] >= kSoundCount) {
            DebugLog("SoundMan::QueueSounds() bad id %d\n", ids[n]);
            return 0;
        }
        ++n;
    }
    // One entry is kept free for the end mark: with 30 waiting, one more id fits but two are
    // refused.
    if (m_nQueueCount + n >= kSoundQueueLength)
        return 0;
    bool wasEmpty = m_nQueueCount == 0;
    for (int i = 0; i < n; ++i)
        m_queue[m_nQueueCount + i] = ids[i];
    // Only a queue that was empty starts playing here; otherwise the new ids wait for
    // UpdateSoundQueue to reach them.
    if (wasEmpty && n > 0) {
        PlaySound(int16_t(m_queue[0]), 0.0f, 1.0f, 0.0f, 0, 0);
        m_nQueueVoice = m_nLastVoice;
    }
    m_nQueueCount = int16_t(m_nQueueCount + n);
    return 1;
}

void SoundMan::UpdateSoundQueue()
{
    if (!m_nReady || m_queue[0] == kSoundQueueEnd)
        return;
    // The id being spoken stays at the head until it is nearly over, so m_nQueueVoice belongs to
    // this entry.
    auto head = int16_t(m_queue[0]);
    float left = 0.0f;
    // A head without a valid voice or a loaded sound counts as having no time left, so it is
    // dropped and cannot block the ids behind it.
    if (m_nQueueVoice >= 0 && ValidId(head) && m_nQueueVoice < gSoundInfo[head].m_nVoices)
        left = m_pSounds[head] ? m_pSounds[head]->PlayingTimeLeft(m_nQueueVoice) : 0.0f;
    else
        DebugLog("SoundMan::PlayingTimeLeft() %i, %i\n", head, m_nQueueVoice);
    if (left >= kQueueLeadSeconds)
        return;
    // Shifts everything one place forward: 5, 9, end becomes 9, end, end.
    int i = 0;
    for (; i + 1 < kSoundQueueLength && m_queue[i] != kSoundQueueEnd; ++i)
        m_queue[i] = m_queue[i + 1];
    m_queue[i] = kSoundQueueEnd;
    int count = 0;
    while (count < kSoundQueueLength && m_queue[count] != kSoundQueueEnd)
        ++count;
    m_nQueueCount = int16_t(count);
    if (m_queue[0] != kSoundQueueEnd) {
        PlaySound(int16_t(m_queue[0]), 0.0f, 1.0f, 0.0f, 0, 0);
        m_nQueueVoice = m_nLastVoice;
    }
}

void SoundMan::ClearSoundQueue()
{
    m_nQueueCount = 0;
    m_nBroadcastSound = -1;
}

void SoundMan::ReplayBroadcastMessage()
{
    if (IsMultiplayer() || m_nBroadcastSound < 0)
        return;
    // Voice 0 still speaking means the message is being heard, so it is not started a second time.
    if (IsSoundStillPlaying(m_nBroadcastSound, 0))
        return;
    PlaySound(m_nBroadcastSound, 0.0f, 1.0f, 0.0f, 0, 0);
    gSoundHooks.SetBannerTime();
}

void SoundMan::StartSurroundTest() { PlaySound(kSurroundTestSound, 0.0f, 1.0f, 0.0f, kSoundLoop, 0); }

void SoundMan::StepSurroundTest()
{
    // The voice count is tested first because IsSoundStillPlaying would log an error for voice 0
    // of a sound with no voices.
    if (!gSoundInfo || gSoundInfo[kSurroundTestSound].m_nVoices == 0 || !IsSoundStillPlaying(kSurroundTestSound, 0))
        return;
    uint32_t n = gSurroundTestStep++;
    // Each step turns the sound by 20 table entries, so step 3 stands at entry 60; the remainder
    // keeps the index inside one turn.
    int a = int((n * 20) % kAngleTurn);
    // Only a surround sound is positioned: with the switch off 75 is a plain one.
    Sound* sound = m_pSounds[kSurroundTestSound];
    // The flag must be tested before the cast, since LoadGroup may have put a PersistentSound in
    // this slot. Sine and cosine of the angle place the sound on a circle of radius 1.
    if (sound && sound->m_bSurround)
        static_cast<DolbySound*>(sound)->SetPosition(gSineTable[a], gSineTable[(a + 512) & kAngleMask]);
}

void SoundMan::StopSurroundTest()
{
    if (gSoundInfo && gSoundInfo[kSurroundTestSound].m_nVoices > 0 && m_nReady && m_pSounds[kSurroundTestSound])
        m_pSounds[kSurroundTestSound]->StopVoice(0);
}
