// Media files through FFmpeg: opening a film or a music track by its content, and the
// sound of either decoded to the mixer's 16-bit stereo at the mix rate, as a source of a
// streamed voice. Internal to src/host/ (hostmusic and hostvideo use it).
#pragma once
#include "host/hostaudiomix.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// What each kind of file may be, in FFmpeg's names: nothing else is opened, so a file can
// never lead the reader to another file, a device or a network address.
struct HostMediaKind {
    const char* formats;   // containers, probed by content among these
    const char* codecs;    // the decoders its streams may use
};
extern const HostMediaKind kHostTrackMedia;   // FLAC
extern const HostMediaKind kHostFilmMedia;    // Matroska with PNG frames and 16-bit PCM

// A file opened for reading with its streams found; null (with *why, when given) when it is
// missing or is no file of the kind.
AVFormatContext* HostOpenMediaFile(const char* gamePath, const HostMediaKind& kind, const char** why);
void HostCloseMediaFile(AVFormatContext** file);
// A decoder of one stream on the calling thread; frames above maxPixels (0: any) refused.
AVCodecContext* HostOpenMediaDecoder(AVFormatContext* file, int stream, int64_t maxPixels);

// The first sound stream of a file as 16-bit stereo at the mix rate (mono heard on both
// sides at full level).
class HostSoundDecoder {
public:
    HostSoundDecoder() = default;
    ~HostSoundDecoder() { Close(); }
    HostSoundDecoder(const HostSoundDecoder&) = delete;
    HostSoundDecoder& operator=(const HostSoundDecoder&) = delete;

    bool Open(const char* gamePath, const HostMediaKind& kind);
    void Close();
    // Up to frames frames (two values each) into out; fewer only at the end of the sound. A
    // damaged packet ends the sound there, as the end of the file would.
    uint32_t Read(int16_t* out, uint32_t frames);
    // The length the file states, in mix frames; -1 when it states none.
    int64_t StatedFrames() const { return m_statedFrames; }

private:
    // Decodes the next frames into the pending buffer; false at the end.
    bool Refill();
    bool Convert(const AVFrame* frame);

    AVFormatContext* m_file = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_channels = 0;          // what the resampler gives: 1 or 2
    bool m_inputDone = false;    // the decoder has been told the file ended
    bool m_ended = false;
    int64_t m_statedFrames = -1;
    std::vector<int16_t> m_pending;   // decoded stereo frames not yet read
    size_t m_pendingAt = 0;           // values of m_pending already read
};

// A streamed voice's source: the sound of a list of files, one after another (a file that
// does not open is passed over). Without a worker it decodes as the mixer asks, on the
// mixer's thread (the null device mixes on the game's thread, so the mix repeats exactly);
// with one, a thread of its own decodes ahead into a ring of a second, which the mixer
// reads, and the mixer hears silence should the worker fall behind.
class HostDecodedStream : public HostStreamSource {
public:
    HostDecodedStream(std::vector<std::string> gamePaths, const HostMediaKind& kind, bool worker);
    ~HostDecodedStream() override;

    uint32_t Pull(int16_t* out, uint32_t frames, bool* ended) override;

private:
    uint32_t Decode(int16_t* out, uint32_t frames);
    void Work();

    std::vector<std::string> m_paths;
    const HostMediaKind& m_kind;
    size_t m_nextPath = 0;
    bool m_decoding = false;
    HostSoundDecoder m_decoder;

    // The worker's ring: frames written and read so far (only the worker writes, only the
    // mixer reads).
    std::vector<int16_t> m_ring;
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_read{0};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

// The music device's step on the game's thread, run by the message pump: a play that has
// ended posts its notification.
void HostServiceMusic();
