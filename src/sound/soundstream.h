// Streamed sounds: each voice of a streamed sound id plays its wave from the game data
// archive through a one-second ring buffer that the pump (UpdateStreamedSounds, once a
// frame) refills with what was played since the previous frame. While any stream plays,
// the positioned and plain sound requests play nothing.
#pragma once
#include "host/hostaudio.h"
#include "platform/newnew.h"
#include "sound/sound.h"

#include <cstdint>
#include <cstdio>

// A wave's data read straight from the open archive file.
class WaveStreamReader {
public:
    // The format of the wave at path, an unpacked entry of the game data archive; null
    // when it is not one, or when its "fmt " and "data" chunks are not both inside it.
    HostWaveFormat* Open(const char* path);
    // The same scan over an entry of entrySize bytes whose 12-byte archive header starts at
    // entryOffset of file (any readable file, a memory one too). path names it in texts.
    HostWaveFormat* OpenAt(FILE* file, uint32_t entryOffset, uint32_t entrySize, const char* path);
    void Rewind();
    // Up to n bytes of the data that remain; count gets how many came.
    int Read(void* destination, uint32_t n, uint32_t* count);
    // offset is a position in the file; one outside the data is ignored.
    void Seek(uint32_t offset);
    // The file belongs to the archive and stays open.
    void Close();

    uint32_t m_nDataLength = 0;
    uint32_t m_nRemaining = 0;
    HostWaveFormat m_format;
    uint32_t m_nDataStart = 0;
    uint32_t m_nCurrent = 0;
    FILE* m_pFile = nullptr;
};

class SoundStream : public PoolObject {
public:
    ~SoundStream();
    // A new stream, opened; null (and nothing left behind) when it cannot open.
    static SoundStream* Create(const char* path);
    bool Open(const char* path);
    // Writes n bytes of the ring from offset (wrapping) with the next data.
    bool Fill(uint32_t offset, uint32_t n);
    // Playing from the next pump.
    void Start();
    // Stopped at once, rewound and refilled, out of the list.
    void Stop();
    uint32_t DataLength() const { return m_reader.m_nDataLength; }
    void Close();

    uint32_t m_bLoop = 0;
    uint32_t m_bEndReached = 0;
    uint32_t m_bIdle = 1;
    uint32_t m_nEndTime = 0;
    WaveStreamReader m_reader;
    uint32_t m_nRingSize = 0;
    uint32_t m_nConsumed = 0;
    uint32_t m_nLastCursor = 0;
    int32_t m_nAttenuation = 0;
    uint32_t m_nFrequency = 0;
    int32_t m_nPan = 0;
    HostSoundBuffer* m_pBuffer = nullptr;
    HostWaveFormat* m_pFormat = nullptr;   // the reader's

private:
    uint32_t FillPart(uint8_t* part, uint32_t bytes);
};

struct StreamNode {
    StreamNode* prev;
    StreamNode* next;
    SoundStream* stream;
};
struct StreamList {
    StreamNode* first = nullptr;
    StreamNode* last = nullptr;
};

// The streams that play, newest first.
extern StreamList gActiveStreams;
// The device stream buffers are made on; null while there is none.
extern HostAudio* gStreamDirectSound;

bool IsStreamPlaying();
void UpdateStreamedSounds();
void SetStreamDirectSound(HostAudio* audio);
void ClearStreamDirectSound();

// A sound of kind 1: one stream per voice.
class StreamingSound : public Sound {
public:
    ~StreamingSound() override;
    int SetVoices(int count) override;
    int32_t Play(int32_t attenuation, float pitch, int32_t pan, int32_t frontBack, uint32_t flags) override;
    void StopVoice(int voice) override;
    void StopAll() override;
    float VoiceLength(int voice) override;
    bool IsPlaying(int voice) override;
    float PlayingTimeLeft(int voice) override;
    void SetPlayPosition(int voice, float seconds) override;
    int32_t GetFreeVoice() override;

    bool HasVoice(int voice) const { return voice >= 0 && voice < m_nStreamCount && m_pStreams[voice]; }

    SoundStream** m_pStreams = nullptr;
    int32_t m_nStreamCount = 0;
};
