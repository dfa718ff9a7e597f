// Sound objects held in memory: the base interface, persistent sounds whose voices share
// one buffer, and surround sounds positioned into that buffer before each play.
#include "sound/sound.h"

#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/hooks.h"
#include "platform/textutil.h"
#include "sound/soundman.h"
#include "sound/wavefile.h"

#include <cstring>

namespace {

// Null until gSoundMan exists, so CreateBuffer and SetVoices check the result and fail cleanly
// when sounds are made without a manager.
HostAudio* ManagerAudio() { return gSoundMan ? gSoundMan->m_pAudio : nullptr; }

}  // namespace

// ---- Sound

Sound::~Sound()
{
    // The format and the wave image belong to this base class. m_pData is not freed, because it
    // only points into the image.
    PoolFree(m_pFormat);
    PoolFree(m_pWaveImage);
}

int Sound::SetVoices(int) { return 1; }

// Drops the wave image once the voices hold their own copy. SetVoices reads the image and m_pData,
// so this may run only after it. m_pData is cleared because it points into the freed block, while
// m_nDataSize stays, since the length and position methods still calculate with it.
void Sound::FreeSource()
{
    PoolFree(m_pWaveImage);
    m_pWaveImage = nullptr;
    m_nWaveImageSize = 0;
    m_pData = nullptr;
}

int Sound::Load(const char* path)
{
    CopyString(m_szWavePath, path ? path : "", sizeof m_szWavePath);
    return 1;
}

// The defaults from here on describe a sound without voices: -1 stands for no voice, lengths are
// zero and the setters do nothing. A class that has voices overrides what it supports.
int32_t Sound::Play(int32_t, float, int32_t, int32_t, uint32_t) { return -1; }
void Sound::StopVoice(int) {}
void Sound::StopAll() {}
// Goes through the virtual VoiceLength, so a derived class needs to override only that one to get
// the right length here too.
float Sound::Length() { return VoiceLength(0); }
float Sound::VoiceLength(int) { return 0.0f; }
void Sound::SetVoicePitch(int, float) {}
void Sound::SetVoiceVolume(int, int32_t) {}
void Sound::SetVoicePan(int, int32_t, int32_t) {}
bool Sound::IsPlaying(int) { return false; }
float Sound::PlayingTimeLeft(int) { return 0.0f; }
void Sound::SetPlayPosition(int, float) {}
int32_t Sound::GetFreeVoice() { return -1; }
void Sound::SetVoiceParams(int, int32_t, float, int32_t, int32_t) {}

// The falloff works on squared distances, which spares a square root. With a squared range of 100,
// a squared distance of 40 gives 0.6, while 50 gives 0.5 and is cut to 0. The gain therefore jumps
// from just over one half to silence, at about 0.71 of the range, and the negative values beyond
// the range also end as 0.
float Sound::DistanceGain(float distanceSquared) const
{
    if (m_fRangeSquared == 0.0f)
        return 1.0f;
    float g = (m_fRangeSquared - distanceSquared) / m_fRangeSquared;
    return g <= 0.5f ? 0.0f : g;
}

uint32_t Sound::FrequencyFor(float pitch) const
{
    float f = float(m_nRecordedFrequency) * pitch;
    // The bounds keep the float within what uint32_t can hold, as converting a value outside it is
    // undefined. Zero, negative, too large and NaN products all give 0. A recorded 22050 at pitch
    // 1.5 gives 33075.
    return f > 0.0f && f < 4294967040.0f ? uint32_t(f) : 0;
}

// ---- PersistentSound

PersistentSound::~PersistentSound()
{
    // Each voice is released on its own, duplicates included; PoolFree then returns only the array
    // of pointers.
    for (int i = 0; i < m_nVoiceCount; ++i)
        HostReleaseSoundBuffer(m_pVoices[i]);
    PoolFree(m_pVoices);
}

int PersistentSound::Load(const char* path)
{
    Sound::Load(path);
    // A second Load replaces the image, so the previous one is freed first.
    PoolFree(m_pWaveImage);
    m_pWaveImage = static_cast<uint8_t*>(LoadArchiveFile(m_szWavePath, &m_nWaveImageSize, nullptr));
    if (!m_pWaveImage) {
        m_nWaveImageSize = 0;
        DebugLog("Sound %s is in no archive\n", m_szWavePath);
        return 0;
    }
    HostWaveFormat format;
    // On success m_pData points into m_pWaveImage instead of at a copy, so the image must outlive
    // every use of m_pData.
    if (!ParseWaveFile(m_pWaveImage, m_nWaveImageSize, &format, &m_pData, &m_nDataSize)) {
        DebugLog("Sound %s is not a wave file\n", m_szWavePath);
        return 0;
    }
    // The format block is allocated once and reused by later loads. It holds the file's own format
    // until CreateBuffer overwrites it with the adjusted one.
    if (!m_pFormat)
        m_pFormat = static_cast<HostWaveFormat*>(PoolAlloc(sizeof(HostWaveFormat)));
    if (!m_pFormat)
        return 0;
    *m_pFormat = format;
    return 1;
}

// Parses the image again for the format and data size, lets the virtual hooks change both, then
// creates, locks and fills the buffer. The samples come from CopyData, which reads m_pData, so
// Load must have succeeded before.
HostSoundBuffer* PersistentSound::CreateBuffer(const uint8_t* image, uint32_t imageSize)
{
    HostAudio* audio = ManagerAudio();
    HostWaveFormat format;
    HostSoundBufferDesc desc;
    if (!audio || !ParseWaveFile(image, imageSize, &format, nullptr, &desc.bufferBytes))
        return nullptr;
    // The description keeps a pointer to the local format, so what AdjustFormat changes below
    // still reaches HostCreateSoundBuffer.
    desc.format = &format;
    desc.name = m_szWavePath;
    FillBufferDesc(&desc);
    AdjustFormat(&format);
    // Stores the format the buffer really has, which the later time calculations need; for a
    // DolbySound it differs from the file's.
    if (m_pFormat)
        *m_pFormat = format;
    HostSoundBuffer* buffer = nullptr;
    if (HostCreateSoundBuffer(audio, &desc, &buffer) != HOST_S_OK) {
        DebugLog("Sound %s: no buffer for its format\n", m_szWavePath);
        return nullptr;
    }
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    if (HostLockSoundBuffer(buffer, 0, desc.bufferBytes, &first, &firstBytes, &second, &secondBytes) != HOST_S_OK) {
        HostReleaseSoundBuffer(buffer);
        return nullptr;
    }
    CopyData(first, firstBytes, second, secondBytes);
    HostUnlockSoundBuffer(buffer, first, firstBytes, second, secondBytes);
    return buffer;
}

void PersistentSound::AdjustFormat(HostWaveFormat*) {}

void PersistentSound::FillBufferDesc(HostSoundBufferDesc* desc)
{
    desc->flags = HOST_SOUND_STATIC | HOST_SOUND_CTRL_FREQUENCY | HOST_SOUND_CTRL_PAN | HOST_SOUND_CTRL_VOLUME;
}

// A lock can return the buffer as two regions, so the data continues in the second where the first
// ended. With 1000 bytes of data and a first region of 600, the second gets at most 400. Clamping
// the first size beforehand keeps the subtraction from wrapping below zero.
void PersistentSound::CopyData(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    if (!m_pData)
        return;
    // The regions together never exceed the data: the buffer was made of its size.
    if (firstBytes > m_nDataSize)
        firstBytes = m_nDataSize;
    memcpy(first, m_pData, firstBytes);
    if (secondBytes && second) {
        if (secondBytes > m_nDataSize - firstBytes)
            secondBytes = m_nDataSize - firstBytes;
        memcpy(second, m_pData + firstBytes, secondBytes);
    }
}

// Builds voice 0 from the wave image and duplicates it for the others, so Load must come first and
// FreeSource after. A count below 1 is raised to 1. On a 0 return the object may hold only some of
// its voices and is not fit to play.
int PersistentSound::SetVoices(int count)
{
    if (count < 1)
        count = 1;
    HostAudio* audio = ManagerAudio();
    m_pVoices = static_cast<HostSoundBuffer**>(PoolAlloc(sizeof(HostSoundBuffer*) * size_t(count)));
    if (!m_pVoices || !audio)
        return 0;
    for (int i = 0; i < count; ++i)
        m_pVoices[i] = nullptr;
    // The count is set only after every slot is null, so the destructor never reads an
    // uninitialised pointer. Until then HasVoice refuses every index.
    m_nVoiceCount = count;
    m_pVoices[0] = CreateBuffer(m_pWaveImage, m_nWaveImageSize);
    if (!m_pVoices[0])
        return 0;
    for (int i = 1; i < count; ++i)
        if (HostDuplicateSoundBuffer(audio, m_pVoices[0], &m_pVoices[i]) != HOST_S_OK)
            return 0;
    // Read from the finished buffer; FrequencyFor scales this rate by the pitch.
    HostGetSoundBufferFrequency(m_pVoices[0], &m_nRecordedFrequency);
    return 1;
}

int32_t PersistentSound::GetFreeVoice()
{
    for (int i = 0; i < m_nVoiceCount; ++i) {
        uint32_t status = 0;
        // A voice whose status cannot be read counts as free. The lowest free index wins.
        if (HostGetSoundBufferStatus(m_pVoices[i], &status) != HOST_S_OK || !(status & HOST_SOUND_PLAYING))
            return i;
    }
    return -1;
}

// No playing voice is cut off to make room: when all are busy the call returns -1. The parameters
// are set before the start so that the voice does not begin with those of its last play. The call
// is virtual, so a DolbySound also rewrites its samples here.
int32_t PersistentSound::Play(int32_t attenuation, float pitch, int32_t pan, int32_t frontBack, uint32_t flags)
{
    int32_t voice = GetFreeVoice();
    if (voice < 0)
        return -1;
    SetVoiceParams(voice, attenuation, pitch, pan, frontBack);
    // Not rewound: a voice stopped part-way resumes from there.
    HostPlaySoundBuffer(m_pVoices[voice], (flags & kSoundLoop) ? HOST_SOUND_PLAY_LOOPING : 0);
    return voice;
}

void PersistentSound::SetVoiceParams(int voice, int32_t attenuation, float pitch, int32_t pan, int32_t)
{
    if (!HasVoice(voice))
        return;
    HostSetSoundBufferVolume(m_pVoices[voice], attenuation);
    HostSetSoundBufferFrequency(m_pVoices[voice], FrequencyFor(pitch));
    HostSetSoundBufferPan(m_pVoices[voice], pan);
}

void PersistentSound::StopVoice(int voice)
{
    if (!HasVoice(voice)) {
        DebugLog("Stop persistentsound %d\n", voice);
        return;
    }
    HostStopSoundBuffer(m_pVoices[voice]);
}

void PersistentSound::StopAll()
{
    for (int i = 0; i < m_nVoiceCount; ++i)
        HostStopSoundBuffer(m_pVoices[i]);
}

void PersistentSound::SetVoicePitch(int voice, float pitch)
{
    if (HasVoice(voice))
        HostSetSoundBufferFrequency(m_pVoices[voice], FrequencyFor(pitch));
}

void PersistentSound::SetVoiceVolume(int voice, int32_t attenuation)
{
    if (HasVoice(voice))
        HostSetSoundBufferVolume(m_pVoices[voice], attenuation);
}

void PersistentSound::SetVoicePan(int voice, int32_t pan, int32_t)
{
    if (HasVoice(voice))
        HostSetSoundBufferPan(m_pVoices[voice], pan);
}

// An index out of range or a failed status query both answer false, so callers can use this as
// their only range check.
bool PersistentSound::VoicePlays(int voice) const
{
    uint32_t status = 0;
    return HasVoice(voice) && HostGetSoundBufferStatus(m_pVoices[voice], &status) == HOST_S_OK &&
           (status & HOST_SOUND_PLAYING);
}

bool PersistentSound::IsPlaying(int voice)
{
    if (!HasVoice(voice)) {
        // Outside a network game this once ended the program; a bad index is only logged.
        if (IsMultiplayer())
            DebugLog("Bad isplaying check %d %d\n", voice, m_nVoiceCount);
        else
            DebugLog("PersistentSound::IsPlaying() trying to check a bad buffer, file %s\n", m_szWavePath);
        return false;
    }
    return VoicePlays(voice);
}

float PersistentSound::VoiceLength(int voice)
{
    HostWaveFormat format;
    if (!HasVoice(voice) || HostGetSoundBufferFormat(m_pVoices[voice], &format) != HOST_S_OK)
        return 0.0f;
    return ChannelSeconds(m_nDataSize, format);
}

float PersistentSound::PlayingTimeLeft(int voice)
{
    uint32_t play = 0;
    if (!VoicePlays(voice) || !m_pFormat || HostGetSoundBufferPosition(m_pVoices[voice], &play, nullptr) != HOST_S_OK)
        return 0.0f;
    // A play position at or past the end gives 0, which also keeps the unsigned subtraction from
    // wrapping.
    return play >= m_nDataSize ? 0.0f : ChannelSeconds(m_nDataSize - play, *m_pFormat);
}

void PersistentSound::SetPlayPosition(int voice, float seconds)
{
    if (!HasVoice(voice) || !m_pFormat)
        return;
    float length = ChannelSeconds(m_nDataSize, *m_pFormat);
    // Rejecting a zero length also guards the division below.
    if (length <= 0.0f || seconds < 0.0f || seconds > length)
        return;
    HostSetSoundBufferPosition(m_pVoices[voice], uint32_t(seconds / length * float(m_nDataSize)));
}

// ---- DolbySound

float SurroundX(int32_t pan) { return 1.0f - float(pan + 10000) * 0.00005f; }
// Maps -10000..10000 linearly onto 1..0: -10000 gives 1, 0 gives 0.5 and 10000 gives 0.
float SurroundZ(int32_t frontBack) { return 1.0f - float(frontBack + 10000) * 0.00005f; }

DolbySound::~DolbySound()
{
    HostReleaseSurroundEncoder(m_pEncoder);
    HostReleaseSurroundPositioner(m_pPositioner);
    PoolFree(m_pMonoSamples);
    PoolFree(m_pEncodedSamples);
}

// Two channels of 16 bits make a 4-byte frame, so 22050 samples a second become 88200 bytes a
// second. The sample rate itself is unchanged, which lets lengths be counted in source samples.
void DolbySound::AdjustFormat(HostWaveFormat* format)
{
    format->channels = 2;
    format->bitsPerSample = 16;
    format->blockAlign = 4;
    format->avgBytesPerSec = format->samplesPerSec * 4;
    format->extraSize = 0;
}

void DolbySound::FillBufferDesc(HostSoundBufferDesc* desc)
{
    PersistentSound::FillBufferDesc(desc);
    // 16-bit stereo for each 8-bit mono sample.
    desc->bufferBytes = desc->bufferBytes <= 0x3FFFFFFFu ? desc->bufferBytes * 4 : 0;
}

namespace {

// Spreads the unsigned byte over the full signed range: 0 gives -32768, 128 gives 128 and 255
// gives 32767.
int16_t Widen(uint8_t b) { return int16_t(257 * int(b) - 32768); }

// Frames of the converted source from sample first: both channels the sample.
void FillFrames(uint8_t* out, uint32_t bytes, const uint8_t* data, uint32_t dataSize, uint32_t first)
{
    for (uint32_t i = 0; i < bytes / 4 && first + i < dataSize; ++i) {
        auto v = uint16_t(Widen(data[first + i]));
        // Written low byte first, as 16-bit wave samples are stored. A source byte of 127 widens
        // to -129, or 0xFF7F, and becomes 7F FF 7F FF.
        out[4 * i] = uint8_t(v);
        out[4 * i + 1] = uint8_t(v >> 8);
        out[4 * i + 2] = uint8_t(v);
        out[4 * i + 3] = uint8_t(v >> 8);
    }
}

}  // namespace

void DolbySound::CopyData(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    if (!m_pData)
        return;
    FillFrames(static_cast<uint8_t*>(first), firstBytes, m_pData, m_nDataSize, 0);
    if (second && secondBytes)
        FillFrames(static_cast<uint8_t*>(second), secondBytes, m_pData, m_nDataSize, firstBytes);
}

// The base call creates and fills the buffers with plain widened samples, as the encoder does not
// exist yet. The source is then widened and encoded once, and Position reuses that result for
// every placement, so the wave image is no longer needed afterwards.
int DolbySound::SetVoices(int count)
{
    if (!PersistentSound::SetVoices(count) || !m_pData)
        return 0;
    m_pEncoder = HostCreateSurroundEncoder();
    m_pPositioner = HostCreateSurroundPositioner();
    m_pMonoSamples = static_cast<int16_t*>(PoolAlloc(size_t(m_nDataSize) * 2));
    m_pEncodedSamples = static_cast<uint8_t*>(PoolAlloc(size_t(m_nDataSize) * 4));
    if (!m_pEncoder || !m_pPositioner || !m_pMonoSamples || !m_pEncodedSamples)
        return 0;
    for (uint32_t i = 0; i < m_nDataSize; ++i)
        m_pMonoSamples[i] = Widen(m_pData[i]);
    HostSurroundEncode(m_pEncoder, m_nDataSize, m_pMonoSamples, m_pEncodedSamples);
    return 1;
}

// Starts from the untouched encoded samples each time, so successive placements do not build on
// one another. The voices share one buffer, so placing one also changes what the others play.
void DolbySound::Position(int voice, float x, float z)
{
    if (!HasVoice(voice) || !m_pEncodedSamples)
        return;
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    if (HostLockSoundBuffer(m_pVoices[voice], 0, m_nDataSize * 4, &first, &firstBytes, &second, &secondBytes) !=
        HOST_S_OK)
        return;
    HostSurroundPosition(m_pPositioner, m_nDataSize * 2, x, z, m_pEncodedSamples, first);
    HostUnlockSoundBuffer(m_pVoices[voice], first, firstBytes, nullptr, 0);
}

void DolbySound::SetVoiceParams(int voice, int32_t attenuation, float pitch, int32_t pan, int32_t frontBack)
{
    if (!HasVoice(voice))
        return;
    HostSetSoundBufferVolume(m_pVoices[voice], attenuation);
    HostSetSoundBufferFrequency(m_pVoices[voice], FrequencyFor(pitch));
    // The pan stays centred because the direction is already in the samples that Position writes.
    HostSetSoundBufferPan(m_pVoices[voice], 0);
    Position(voice, SurroundX(pan), SurroundZ(frontBack));
}

void DolbySound::SetPosition(float x, float z)
{
    if (!HasVoice(0))
        return;
    // The value is an attenuation, so 0 means full volume.
    HostSetSoundBufferVolume(m_pVoices[0], 0);
    HostSetSoundBufferFrequency(m_pVoices[0], HOST_FREQUENCY_ORIGINAL);
    HostSetSoundBufferPan(m_pVoices[0], 0);
    Position(0, x, z);
}

// The source has one byte a sample and the buffer four: lengths count source samples.
float DolbySound::VoiceLength(int voice)
{
    if (!HasVoice(voice) || !m_pFormat || m_pFormat->samplesPerSec == 0)
        return 0.0f;
    return float(m_nDataSize) / float(m_pFormat->samplesPerSec);
}

float DolbySound::PlayingTimeLeft(int voice)
{
    uint32_t play = 0;
    if (!VoicePlays(voice) || !m_pFormat || m_pFormat->samplesPerSec == 0 ||
        HostGetSoundBufferPosition(m_pVoices[voice], &play, nullptr) != HOST_S_OK)
        return 0.0f;
    // The play position is in bytes, four to a source sample: byte 4000 is sample 1000.
    uint32_t sample = play / 4;
    return sample >= m_nDataSize ? 0.0f : float(m_nDataSize - sample) / float(m_pFormat->samplesPerSec);
}

void DolbySound::SetPlayPosition(int voice, float seconds)
{
    float length = VoiceLength(voice);
    if (length <= 0.0f || seconds < 0.0f || seconds > length)
        return;
    // Truncating to a whole sample before multiplying by 4 keeps the position on a frame boundary.
    // Half a second into a 2-second sound of 44101 samples gives sample 11025, byte 44100.
    HostSetSoundBufferPosition(m_pVoices[voice], uint32_t(seconds / length * float(m_nDataSize)) * 4);
}
