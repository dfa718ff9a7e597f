// Streamed sounds: the reader of a wave inside the open game archive, the ring-buffered
// stream of one voice, the list of streams that play and its pump, and the streamed sound
// class whose voices are streams.
#include "sound/soundstream.h"

#include "host/hosttime.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "sound/soundman.h"
#include "sound/wavefile.h"

#include <cstring>

// Plays waves straight from the archive file through a ring buffer per voice, so that a long wave
// is never held in memory whole. SoundStream::Create opens the wave and fills the ring; Start only
// sets the state and links the stream into gActiveStreams. UpdateStreamedSounds must then be
// called regularly: it starts the buffer, refills what has been played and retires streams that
// have ended. StreamingSound picks among several such streams as its voices. The list also answers
// IsStreamPlaying, which holds back other sounds.
StreamList gActiveStreams;
// Borrowed from the sound manager, and must be set before a stream is opened, or Open fails.
HostAudio* gStreamDirectSound = nullptr;

namespace {

// After the data has run out, a stream stays active this long so that what is still in the ring
// can be heard.
constexpr uint32_t kStreamEndGraceMs = 900;

// Least significant byte first, as RIFF stores its sizes: 16, 0, 0, 0 gives 16.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Reads of a file region through a small window, so that the byte-by-byte chunk scan does
// not seek for every byte.
class FileWindow {
public:
    FileWindow(FILE* file, uint64_t end) : m_file(file), m_end(end) {}
    // Copies n bytes from an absolute file offset, or returns false when they pass the region's
    // end or can't be read. A call must not ask for more than the 4096 bytes the window holds.
    bool Get(uint64_t at, uint8_t* out, uint32_t n)
    {
        if (at + n > m_end)
            return false;
        // A miss moves the window to start at the wanted byte. For the 8-byte heads of the scan,
        // one full window serves 4089 successive positions.
        if (at < m_start || at + n > m_start + m_length) {
            m_start = at;
            // Emptied first, so that a failed seek leaves no old bytes that could pass as the new
            // ones.
            m_length = 0;
            uint64_t want = m_end - at < sizeof m_bytes ? m_end - at : sizeof m_bytes;
            if (fseek(m_file, long(at), SEEK_SET) == 0)
                m_length = fread(m_bytes, 1, size_t(want), m_file);
            if (at + n > m_start + m_length)
                return false;
        }
        memcpy(out, m_bytes + (at - m_start), n);
        return true;
    }

private:
    FILE* m_file;
    uint64_t m_end;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
    uint8_t m_bytes[4096];
};

// Does nothing for a stream that isn't listed, so Close may call it on one that was never started.
// The node is freed, the stream is not.
void Unlink(SoundStream* stream)
{
    for (StreamNode* node = gActiveStreams.first; node; node = node->next) {
        if (node->stream != stream)
            continue;
        (node->prev ? node->prev->next : gActiveStreams.first) = node->next;
        (node->next ? node->next->prev : gActiveStreams.last) = node->prev;
        PoolFree(node);
        return;
    }
}

bool Listed(const SoundStream* stream)
{
    for (StreamNode* node = gActiveStreams.first; node; node = node->next)
        if (node->stream == stream)
            return true;
    return false;
}

}  // namespace

// ---- WaveStreamReader

HostWaveFormat* WaveStreamReader::Open(const char* path)
{
    ArchiveEntry* entry = FindArchiveEntry(path);
    // The reader seeks to plain byte offsets in the archive, which works only for an entry stored
    // without packing.
    if (!entry || entry->archive != 0 || entry->packedSize != 0 || !gGameArchiveFile) {
        DebugLog("%s is not a stored entry of the game archive\n", path ? path : "");
        return nullptr;
    }
    return OpenAt(gGameArchiveFile, entry->offset, entry->unpackedSize, path);
}

// Finds the format and the data and returns the reader's own m_format, so the result lives only as
// long as the reader. Null means that one of the two is missing or doesn't fit the entry.
HostWaveFormat* WaveStreamReader::OpenAt(FILE* file, uint32_t entryOffset, uint32_t entrySize, const char* path)
{
    m_pFile = file;
    m_nDataLength = m_nRemaining = m_nDataStart = m_nCurrent = 0;
    m_format = HostWaveFormat{};
    if (!file)
        return nullptr;
    // The entry's bytes follow its header in the archive. The sums are 64-bit so that a large
    // offset and size can't wrap round.
    const uint64_t begin = uint64_t(entryOffset) + kArchiveHeaderSize;
    const uint64_t end = begin + entrySize;
    FileWindow window(file, end);
    bool formatFound = false;
    bool dataFound = false;
    // Past the RIFF header ("RIFF", its size and "WAVE", not checked), one byte at a time.
    for (uint64_t p = begin + 12; p + 8 <= end; ++p) {
        uint8_t head[8];
        if (!window.Get(p, head, 8))
            break;
        uint32_t size = U32(head + 4);
        // The scan doesn't jump by chunk sizes, so the two chunks may come in either order with
        // others between them. The first of each kind wins.
        if (memcmp(head, "fmt ", 4) == 0 && !formatFound) {
            // The chunk's size comes from the file, so it is cut to what the local buffer holds.
            uint32_t wanted = size < kHostWaveFormatBytes ? size : kHostWaveFormatBytes;
            uint8_t bytes[kHostWaveFormatBytes];
            if (!window.Get(p + 8, bytes, wanted))
                break;
            m_format = ReadWaveFormat(bytes, wanted);
            formatFound = true;
            // Only reported: other sample sizes and channel counts still open.
            if (m_format.bitsPerSample != 8 || m_format.channels != 1)
                DebugLog("%s is not 8-bit mono\n", path ? path : "");
            if (dataFound)
                break;
        } else if (memcmp(head, "data", 4) == 0 && !dataFound) {
            // A data chunk that claims to run past its entry ends the search, and the open fails
            // below.
            if (p + 8 + size > end)
                break;
            m_nDataStart = m_nCurrent = uint32_t(p + 8);
            m_nDataLength = m_nRemaining = size;
            dataFound = true;
            if (formatFound)
                break;
        }
    }
    if (!formatFound || !dataFound) {
        DebugLog("%s has no format and data inside its entry\n", path ? path : "");
        m_nDataLength = m_nRemaining = m_nDataStart = m_nCurrent = 0;
        return nullptr;
    }
    return &m_format;
}

void WaveStreamReader::Rewind()
{
    // Only the counters move; the file itself is positioned by the next Read.
    m_nRemaining = m_nDataLength;
    m_nCurrent = m_nDataStart;
}

// Returns 1 in every case; how much was read is told by count alone. With 300 bytes remaining, a
// request for 1000 gives 300.
int WaveStreamReader::Read(void* destination, uint32_t n, uint32_t* count)
{
    if (n > m_nRemaining)
        n = m_nRemaining;
    uint32_t got = 0;
    // Seeks on every read, because all streams share the archive's file handle and another may
    // have moved it since.
    if (n > 0 && m_pFile && fseek(m_pFile, long(m_nCurrent), SEEK_SET) == 0) {
        got = uint32_t(fread(destination, 1, n, m_pFile));
        long at = ftell(m_pFile);
        m_nCurrent = at >= 0 ? uint32_t(at) : m_nCurrent + got;
    }
    // A file that ends early ends the data there.
    m_nRemaining = got < n ? 0 : m_nRemaining - n;
    if (count)
        *count = got;
    return 1;
}

void WaveStreamReader::Seek(uint32_t offset)
{
    // The offset is counted from the start of the file, not of the data. The very end of the data
    // is allowed and leaves nothing to read.
    if (offset < m_nDataStart || uint64_t(offset) > uint64_t(m_nDataStart) + m_nDataLength)
        return;
    // Current plus remaining is the end of the data, so with 300 left at 1200, seeking to 1100
    // leaves 400.
    m_nRemaining = uint32_t(int64_t(m_nRemaining) + int64_t(m_nCurrent) - int64_t(offset));
    m_nCurrent = offset;
}

// Only forgets the handle, which belongs to the archive; a later Read then gives 0 bytes.
void WaveStreamReader::Close() { m_pFile = nullptr; }

// ---- SoundStream

SoundStream::~SoundStream() { Close(); }

// Gives a stream ready to start, owned by the caller, or null.
SoundStream* SoundStream::Create(const char* path)
{
    auto* stream = new SoundStream;
    if (!stream)
        return nullptr;
    if (!stream->Open(path)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

// On failure whatever was already made is left for the destructor, which Create runs by deleting
// the stream.
bool SoundStream::Open(const char* path)
{
    m_pFormat = m_reader.Open(path);
    if (!m_pFormat || m_pFormat->formatTag != HOST_WAVE_FORMAT_PCM)
        return false;
    m_reader.Rewind();
    HostSoundBufferDesc desc;
    desc.flags = HOST_SOUND_CTRL_FREQUENCY | HOST_SOUND_CTRL_PAN | HOST_SOUND_CTRL_VOLUME;
    // The ring holds one second of sound: 22050 bytes for 8-bit mono at 22050 Hz.
    desc.bufferBytes = m_nRingSize = m_pFormat->avgBytesPerSec;
    desc.format = m_pFormat;
    desc.name = path;
    if (!gStreamDirectSound || HostCreateSoundBuffer(gStreamDirectSound, &desc, &m_pBuffer) != HOST_S_OK)
        return false;
    HostSetSoundBufferPosition(m_pBuffer, 0);
    m_nLastCursor = 0;
    // Filled in advance so that the first pass of the pump can start the buffer at once.
    if (!Fill(0, m_nRingSize))
        return false;
    m_nConsumed = m_nRingSize;
    return true;
}

// Fills a part of the ring with data; the rest, once the data runs out, with the data from
// its start again (looping) or with silence. The bytes the first read gave.
uint32_t SoundStream::FillPart(uint8_t* part, uint32_t bytes)
{
    // Kept apart from done because Fill recognises the end by a first read of 0 bytes, which the
    // bytes added below would hide.
    uint32_t first = 0;
    m_reader.Read(part, bytes, &first);
    uint32_t done = first;
    // A wave shorter than the part goes in several times: 3000 bytes fill 10000 as three whole
    // passes and 1000 more.
    while (done < bytes && m_bLoop && m_reader.m_nDataLength > 0) {
        m_reader.Rewind();
        uint32_t more = 0;
        m_reader.Read(part + done, bytes - done, &more);
        // Data that can't be read would otherwise keep this loop going for ever.
        if (more == 0)
            break;
        done += more;
    }
    // 8-bit samples are unsigned with their middle at 128; wider PCM samples are signed, so their
    // silence is 0.
    if (done < bytes)
        memset(part + done, m_pFormat && m_pFormat->bitsPerSample == 8 ? 128 : 0, bytes - done);
    return first;
}

// Writes n bytes into the ring from offset. A span that crosses the ring's end comes back from the
// lock as two parts: in a ring of 22050, 5000 bytes from 20000 are 2050 at the end and 2950 at the
// start.
bool SoundStream::Fill(uint32_t offset, uint32_t n)
{
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    HostResult r = HostLockSoundBuffer(m_pBuffer, offset, n, &first, &firstBytes, &second, &secondBytes);
    // A lost buffer has to be restored before it can be locked; this is tried once.
    if (r == DSERR_BUFFERLOST) {
        HostRestoreSoundBuffer(m_pBuffer);
        r = HostLockSoundBuffer(m_pBuffer, offset, n, &first, &firstBytes, &second, &secondBytes);
    }
    if (r != HOST_S_OK)
        return false;
    // The end is noticed one fill late: with 500 bytes left and 2000 wanted, this fill gives the
    // 500 and silence, and the next one, finding nothing, sets the flag.
    bool end = FillPart(static_cast<uint8_t*>(first), firstBytes) == 0;
    if (second && secondBytes)
        FillPart(static_cast<uint8_t*>(second), secondBytes);
    if (end && !m_bLoop) {
        m_bEndReached = 1;
        m_nEndTime = HostTimeMs();
    }
    return HostUnlockSoundBuffer(m_pBuffer, first, firstBytes, second, secondBytes) == HOST_S_OK;
}

// Makes no sound by itself: the buffer starts at the pump's next pass.
void SoundStream::Start()
{
    m_bIdle = 0;
    m_bEndReached = 0;
    // A stream must be in the list only once, since Unlink removes a single node.
    if (Listed(this))
        return;
    auto* node = static_cast<StreamNode*>(PoolAlloc(sizeof(StreamNode)));
    if (!node)
        return;
    // Linked in at the front, so a stream started while the pump is walking the list waits for the
    // next pass.
    node->prev = nullptr;
    node->next = gActiveStreams.first;
    node->stream = this;
    (gActiveStreams.first ? gActiveStreams.first->prev : gActiveStreams.last) = node;
    gActiveStreams.first = node;
}

// Leaves the stream ready for another Start, with the cursor at 0 and the ring filled from the
// start of the data.
void SoundStream::Stop()
{
    HostStopSoundBuffer(m_pBuffer);
    m_bEndReached = 1;
    HostStopSoundBuffer(m_pBuffer);
    HostSetSoundBufferPosition(m_pBuffer, 0);
    // Must come before the refill, or the ring would hold the data from where playing stopped.
    m_reader.Rewind();
    // Refilled as for a single pass: the next play sets the loop again, and a short wave
    // must not sit in the ring several times over for a play that does not loop.
    uint32_t loop = m_bLoop;
    m_bLoop = 0;
    Fill(0, m_nRingSize);
    m_bLoop = loop;
    m_nConsumed = 0;
    m_nLastCursor = 0;
    Unlink(this);
    // This is what makes the voice free again for GetFreeVoice.
    m_bIdle = 1;
}

void SoundStream::Close()
{
    // Taken off the list first, so that the pump never meets a stream whose buffer is gone.
    Unlink(this);
    m_pFormat = nullptr;
    HostReleaseSoundBuffer(m_pBuffer);
    m_pBuffer = nullptr;
    m_reader.Close();
}

// ---- the list and the pump

bool IsStreamPlaying() { return gActiveStreams.first != nullptr; }

void SetStreamDirectSound(HostAudio* audio) { gStreamDirectSound = audio; }
void ClearStreamDirectSound() { gStreamDirectSound = nullptr; }

// Carries each listed stream through its states: playing, data ended, idle, off the list. It has
// to run more than once per ring length, because a cursor that has gone all the way round can't be
// told from one that hardly moved.
void UpdateStreamedSounds()
{
    for (StreamNode* node = gActiveStreams.first; node;) {
        // Taken before the stream is handled, because Stop frees the node.
        StreamNode* next = node->next;
        SoundStream* s = node->stream;
        // One step a pass, by the state the stream had when the pass reached it: an idle
        // stream leaves the list at the pass after the one that made it idle.
        if (s->m_bIdle) {
            // Stop also rewinds and refills, so the stream comes off the list ready to be played
            // again.
            if (s->m_bEndReached)
                s->Stop();
        } else if (s->m_bEndReached) {
            if (!s->m_bLoop && HostTimeMs() - s->m_nEndTime > kStreamEndGraceMs)
                s->m_bIdle = 1;
        } else {
            uint32_t cursor = 0;
            if (HostGetSoundBufferPosition(s->m_pBuffer, &cursor, nullptr) == HOST_S_OK) {
                // Bytes played since the last refill. In a ring of 22050, going from 22000 to 500
                // gives 550; going from 500 to 1500 gives 23050, cut to 1000.
                uint32_t n = cursor + s->m_nRingSize - s->m_nLastCursor;
                if (n >= s->m_nRingSize)
                    n -= s->m_nRingSize;
                // Only the stretch already played is overwritten. If the fill fails the old cursor
                // is kept, so the next pass tries the same stretch again.
                if (n > 0 && s->Fill(s->m_nLastCursor, n)) {
                    s->m_nConsumed += n;
                    s->m_nLastCursor = cursor;
                }
            }
            // Set on every pass, so values stored in the stream's fields reach the buffer here.
            HostSetSoundBufferVolume(s->m_pBuffer, s->m_nAttenuation);
            HostSetSoundBufferFrequency(s->m_pBuffer, s->m_nFrequency);
            HostSetSoundBufferPan(s->m_pBuffer, s->m_nPan);
            // The buffer loops even for a sound played once, since the ring has to keep turning;
            // m_bLoop decides only what is filled in.
            HostPlaySoundBuffer(s->m_pBuffer, HOST_SOUND_PLAY_LOOPING);
        }
        node = next;
    }
}

// ---- StreamingSound

StreamingSound::~StreamingSound()
{
    // Entries may be null when SetVoices failed part of the way, and deleting null does nothing.
    for (int i = 0; i < m_nStreamCount; ++i)
        delete m_pStreams[i];
    PoolFree(m_pStreams);
}

// Opens one stream per voice, at least one. On 0 the streams already made stay in the array for
// the destructor.
int StreamingSound::SetVoices(int count)
{
    if (count < 1)
        count = 1;
    m_pStreams = static_cast<SoundStream**>(PoolAlloc(sizeof(SoundStream*) * size_t(count)));
    if (!m_pStreams)
        return 0;
    // Cleared before the first stream is made, so that a failure midway leaves no wild pointers to
    // delete.
    for (int i = 0; i < count; ++i)
        m_pStreams[i] = nullptr;
    m_nStreamCount = count;
    for (int i = 0; i < count; ++i)
        if (!(m_pStreams[i] = SoundStream::Create(m_szWavePath)))
            return 0;
    // All voices play the same wave, so the first one speaks for the rest.
    m_nDataSize = m_pStreams[0]->DataLength();
    HostGetSoundBufferFrequency(m_pStreams[0]->m_pBuffer, &m_nRecordedFrequency);
    return 1;
}

// A sound with one voice is never cut off: while it plays the answer is -1. With more voices and
// none idle, the one with the most data consumed is stopped and given; for counts of 5000, 9000
// and 9000 that is the last.
int32_t StreamingSound::GetFreeVoice()
{
    if (m_nStreamCount == 1)
        return m_pStreams[0]->m_bIdle ? 0 : -1;
    int32_t busiest = -1;
    for (int i = 0; i < m_nStreamCount; ++i) {
        if (m_pStreams[i]->m_bIdle)
            return i;
        if (busiest < 0 || m_pStreams[i]->m_nConsumed >= m_pStreams[busiest]->m_nConsumed)
            busiest = i;
    }
    if (busiest >= 0)
        m_pStreams[busiest]->Stop();
    return busiest;
}

int32_t StreamingSound::Play(int32_t attenuation, float pitch, int32_t pan, int32_t, uint32_t flags)
{
    int32_t voice = GetFreeVoice();
    if (voice < 0)
        return -1;
    SoundStream* s = m_pStreams[voice];
    // The fields are set before Start lists the stream, because the pump reads them from there.
    // The unnamed front/back argument has no effect on a stream.
    s->m_bLoop = (flags & kSoundLoop) ? 1 : 0;
    s->m_nFrequency = FrequencyFor(pitch);
    s->m_nAttenuation = attenuation;
    s->m_nPan = pan;
    s->Start();
    return voice;
}

void StreamingSound::StopVoice(int voice)
{
    if (HasVoice(voice))
        m_pStreams[voice]->Stop();
}

void StreamingSound::StopAll()
{
    for (int i = 0; i < m_nStreamCount; ++i)
        if (m_pStreams[i])
            m_pStreams[i]->Stop();
}

float StreamingSound::VoiceLength(int voice)
{
    HostWaveFormat format;
    if (!HasVoice(voice) || HostGetSoundBufferFormat(m_pStreams[voice]->m_pBuffer, &format) != HOST_S_OK)
        return 0.0f;
    return ChannelSeconds(m_pStreams[voice]->DataLength(), format);
}

// Still true during the grace time after the data has ended, until the pump makes the stream idle.
bool StreamingSound::IsPlaying(int voice) { return HasVoice(voice) && !m_pStreams[voice]->m_bIdle; }

float StreamingSound::PlayingTimeLeft(int voice)
{
    HostWaveFormat format;
    // Once the whole wave has been consumed the answer is 0, even if the voice is not idle yet.
    // The test also keeps the unsigned subtraction below from wrapping.
    if (!IsPlaying(voice) || m_pStreams[voice]->m_nConsumed >= m_nDataSize ||
        HostGetSoundBufferFormat(m_pStreams[voice]->m_pBuffer, &format) != HOST_S_OK)
        return 0.0f;
    return ChannelSeconds(m_nDataSize - m_pStreams[voice]->m_nConsumed, format);
}

// Moves the voice to that point of its data: the ring is refilled from there at the
// cursor, and the count of bytes taken starts at the point.
void StreamingSound::SetPlayPosition(int voice, float seconds)
{
    // Also checks the voice: a bad one has length 0 and returns before the array is touched.
    float length = VoiceLength(voice);
    if (length <= 0.0f || seconds < 0.0f || seconds > length)
        return;
    SoundStream* s = m_pStreams[voice];
    uint32_t block = s->m_pFormat && s->m_pFormat->blockAlign ? s->m_pFormat->blockAlign : 1;
    // Rounded down to a whole sample block so that no sample or channel is split: 1 second into a
    // 4-second wave of 88200 bytes is 22050, which blocks of 4 make 22048.
    auto at = uint32_t(seconds / length * float(s->DataLength())) / block * block;
    s->m_reader.Seek(s->m_reader.m_nDataStart + at);
    uint32_t cursor = 0;
    HostGetSoundBufferPosition(s->m_pBuffer, &cursor, nullptr);
    // The whole ring is replaced, starting at the cursor, so that nothing from the old position is
    // heard afterwards.
    if (s->Fill(cursor, s->m_nRingSize)) {
        s->m_nLastCursor = cursor;
        s->m_nConsumed = at + s->m_nRingSize;
    }
}
