// The sound objects: one per loaded sound id, holding its voices. `Sound` is the common
// interface, `PersistentSound` a sound held whole in memory whose voices are duplicates
// of one buffer, `DolbySound` a persistent sound positioned around the listener through
// the surround positioner. The streamed sounds are in soundstream.h.
#pragma once
#include "host/hostaudio.h"
#include "platform/newnew.h"

#include <cstdint>

class Sound : public PoolObject {
public:
    Sound() = default;
    virtual ~Sound();
    // Makes the voices; 1 when they exist (ours: the loader drops a sound that fails).
    virtual int SetVoices(int count);
    virtual void FreeSource();
    // Keeps the path (and reads the wave, for the classes held in memory); 1 when loaded.
    virtual int Load(const char* path);
    // A free voice plays; its index, or -1 when every voice plays.
    virtual int32_t Play(int32_t attenuation, float pitch, int32_t pan, int32_t frontBack, uint32_t flags);
    virtual void StopVoice(int voice);
    virtual void StopAll();
    virtual float Length();
    virtual float VoiceLength(int voice);
    virtual void SetVoicePitch(int voice, float pitch);
    virtual void SetVoiceVolume(int voice, int32_t attenuation);
    virtual void SetVoicePan(int voice, int32_t pan, int32_t frontBack);
    virtual bool IsPlaying(int voice);
    virtual float PlayingTimeLeft(int voice);
    virtual void SetPlayPosition(int voice, float seconds);
    virtual int32_t GetFreeVoice();
    virtual void SetVoiceParams(int voice, int32_t attenuation, float pitch, int32_t pan, int32_t frontBack);

    // The gain at a squared distance: 1 without a range, else (R² - d²) / R², silent at
    // or below one half.
    float DistanceGain(float distanceSquared) const;
    // trunc(recorded frequency x pitch): 0 keeps the recorded rate.
    uint32_t FrequencyFor(float pitch) const;

    uint32_t m_nRecordedFrequency = 0;
    float m_fRangeSquared = 0.0f;
    char m_szWavePath[256] = {};
    HostWaveFormat* m_pFormat = nullptr;   // owned
    uint32_t m_nDataSize = 0;
    const uint8_t* m_pData = nullptr;      // into the wave image
    uint8_t* m_pWaveImage = nullptr;       // owned until FreeSource
    uint32_t m_nWaveImageSize = 0;
    uint8_t m_bSurround = 0;   // a DolbySound (the game keeps no run-time type information)
};

class PersistentSound : public Sound {
public:
    ~PersistentSound() override;
    int SetVoices(int count) override;
    int Load(const char* path) override;
    int32_t Play(int32_t attenuation, float pitch, int32_t pan, int32_t frontBack, uint32_t flags) override;
    void StopVoice(int voice) override;
    void StopAll() override;
    float VoiceLength(int voice) override;
    void SetVoicePitch(int voice, float pitch) override;
    void SetVoiceVolume(int voice, int32_t attenuation) override;
    void SetVoicePan(int voice, int32_t pan, int32_t frontBack) override;
    bool IsPlaying(int voice) override;
    float PlayingTimeLeft(int voice) override;
    void SetPlayPosition(int voice, float seconds) override;
    int32_t GetFreeVoice() override;
    void SetVoiceParams(int voice, int32_t attenuation, float pitch, int32_t pan, int32_t frontBack) override;
    virtual void AdjustFormat(HostWaveFormat* format);
    virtual void FillBufferDesc(HostSoundBufferDesc* desc);
    virtual void CopyData(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

    // A buffer filled from the wave image; null when the wave or the buffer fails.
    HostSoundBuffer* CreateBuffer(const uint8_t* image, uint32_t imageSize);
    bool HasVoice(int voice) const { return voice >= 0 && voice < m_nVoiceCount; }
    // Whether a voice in range plays, without a diagnostic for one out of range.
    bool VoicePlays(int voice) const;

    HostSoundBuffer** m_pVoices = nullptr;   // voice 0 made from the wave, the rest duplicates
    int32_t m_nVoiceCount = 0;
};

class DolbySound : public PersistentSound {
public:
    DolbySound() { m_bSurround = 1; }
    ~DolbySound() override;
    int SetVoices(int count) override;
    void SetVoiceParams(int voice, int32_t attenuation, float pitch, int32_t pan, int32_t frontBack) override;
    void AdjustFormat(HostWaveFormat* format) override;
    void FillBufferDesc(HostSoundBufferDesc* desc) override;
    void CopyData(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override;
    // The buffer holds four bytes per source sample; these answer seconds of the source.
    float VoiceLength(int voice) override;
    float PlayingTimeLeft(int voice) override;
    void SetPlayPosition(int voice, float seconds) override;

    // Voice 0 at full volume and its recorded rate, positioned at x and z (0..1).
    void SetPosition(float x, float z);
    // Writes the encoded samples positioned at x, z into the shared buffer of the voice.
    void Position(int voice, float x, float z);

    HostSurroundEncoder* m_pEncoder = nullptr;
    HostSurroundPositioner* m_pPositioner = nullptr;
    int16_t* m_pMonoSamples = nullptr;     // owned, data size of them
    uint8_t* m_pEncodedSamples = nullptr;  // owned, data size x 4 bytes
};

// The surround place of a pan and a front/back value: x = 1 for fully left,
// z = 1 for fully behind, both 0.5 at the listener.
float SurroundX(int32_t pan);
float SurroundZ(int32_t frontBack);
