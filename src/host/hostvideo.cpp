// Films: the file is read through once at opening for its frames' times, then opened again
// to decode them in order; its sound is a streamed voice of its own reading of the file.
#include "host/hostvideo.h"

#include "host/hostaudio.h"
#include "host/hostmedia.h"
#include "host/hosttime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Plays a film frame by frame: HostOpenVideo checks the file and fills times, HostVideoDue
// compares the host clock with the time of the next frame, and HostDecodeVideoFrame decodes that
// frame into a target and moves frameNumber on. The clock (startMs) and the sound start when frame
// 0 has been decoded, so neither means anything while frameNumber is -1. A frame that cannot be
// decoded sets failed, after which no frame is due or decoded. HostCloseVideo also takes a
// half-built HostVideo, which is how a failed opening is cleaned up.
struct HostVideo {
    std::string path;
    AVFormatContext* file = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> times;   // ms from the first frame
    int32_t frameNumber = -1;
    bool failed = false;           // a damaged frame ended the film
    uint32_t startMs = 0;
    HostColour palette[256] = {};
    bool newPalette = false;
    bool hasSound = false;
    uint32_t volume = kHostVideoFullVolume;
    HostDecodedStream* sound = nullptr;
    HostSoundBuffer* voice = nullptr;
};

namespace {

// Caps the memory spent on times. Frames past the cap are not played, since HostVideoDue and
// HostDecodeVideoFrame both stop at times.size().
constexpr size_t kMaxFrames = 1000000;
constexpr uint32_t kDefaultFrameMs = 67;   // a frame without a time: 15 a second

// The video stream of a film that may be played, or -1 (*why set).
int FilmStream(AVFormatContext* file, const char** why)
{
    int stream = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        *why = "no pictures";
        return -1;
    }
    const AVCodecParameters* p = file->streams[stream]->codecpar;
    // Without a frame to look at, the stream's pixel format stays unknown.
    if (p->format == AV_PIX_FMT_NONE) {
        *why = "no frames";
        return -1;
    }
    if (p->format != AV_PIX_FMT_PAL8) {
        *why = "its frames are not in 8-bit colour";
        return -1;
    }
    if (p->width < 1 || p->height < 1 || p->width > kHostVideoMaxWidth || p->height > kHostVideoMaxHeight) {
        *why = "its frames are larger than the screen";
        return -1;
    }
    return stream;
}

// Every frame's time, read from the packets of the stream; false for a film of none.
bool ReadFrameTimes(AVFormatContext* file, int stream, std::vector<uint32_t>* times)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    const AVRational base = file->streams[stream]->time_base;
    int64_t first = AV_NOPTS_VALUE;
    while (times->size() < kMaxFrames && av_read_frame(file, packet) >= 0) {
        if (packet->stream_index == stream) {
            // The decoding time stands in when a packet carries no presentation time.
            int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            uint32_t before = times->empty() ? 0 : times->back();
            // With times 0 and 67 so far, a frame without a time gets 67 + 67 = 134.
            uint32_t at = before + (times->empty() ? 0 : kDefaultFrameMs);
            if (pts != AV_NOPTS_VALUE) {
                if (first == AV_NOPTS_VALUE)
                    first = pts;
                // Counting from the first timed packet makes a film whose stamps start late still
                // begin at 0: with a 1/1000 time base, stamps 40, 107, 174 become 0, 67, 134.
                int64_t ms = av_rescale_q(pts - first, base, AVRational{1, 1000});
                // Times never run back, and a damaged one holds the last.
                at = ms < int64_t(before) || ms > int64_t(UINT32_MAX / 2) ? before : uint32_t(ms);
            }
            times->push_back(at);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return !times->empty();
}

// Runs when frame 0 has been decoded. If no voice can be made, the film goes on silently.
void StartSound(HostVideo* v)
{
    if (!v->hasSound || v->voice)
        return;
    v->sound = new HostDecodedStream({v->path}, kHostFilmMedia, HostAudioMixesOnItsOwnThread());
    v->voice = HostCreateStreamVoice(v->sound, 0, v->path.c_str());
    if (!v->voice) {
        delete v->sound;
        v->sound = nullptr;
        return;
    }
    // Applies a volume that was set before the voice existed, ahead of the first sample played.
    HostSetVideoVolume(v, v->volume);
    HostPlaySoundBuffer(v->voice, 0);
}

// Copies the decoded frame's rows into the target, clipped to it.
void CopyFrame(const AVFrame* frame, int32_t width, int32_t height, const HostVideoTarget& t)
{
    // Without pixels the frame is still decoded and counted; just the copy is left out.
    if (!t.pixels)
        return;
    const int32_t left = std::max({t.x, t.clip.left, 0});
    const int32_t top = std::max({t.y, t.clip.top, 0});
    // For a 640 wide frame at x = -10 on a 640 wide surface with a full clip, left is 0 and right
    // is 630, and copying starts at source column 10.
    const int32_t right = std::min({t.x + width, t.clip.right, t.width});
    const int32_t bottom = std::min({t.y + height, t.clip.bottom, t.height});
    if (left >= right || top >= bottom)
        return;
    for (int32_t y = top; y < bottom; ++y) {
        // Rows are stepped by linesize, which FFmpeg may pad beyond the frame's width.
        const uint8_t* from = frame->data[0] + size_t(y - t.y) * size_t(frame->linesize[0]) + size_t(left - t.x);
        memcpy(t.pixels + size_t(y) * size_t(t.pitch) + size_t(left), from, size_t(right - left));
    }
}

}  // namespace

HostVideo* HostOpenVideo(const char* gamePath, const char** why)
{
    const char* reason = nullptr;
    auto* v = new HostVideo;
    v->path = gamePath ? gamePath : "";
    AVFormatContext* scan = HostOpenMediaFile(v->path.c_str(), kHostFilmMedia, &reason);
    if (scan) {
        v->stream = FilmStream(scan, &reason);
        if (v->stream >= 0) {
            const AVCodecParameters* p = scan->streams[v->stream]->codecpar;
            v->width = p->width;
            v->height = p->height;
            v->hasSound = av_find_best_stream(scan, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
            if (!ReadFrameTimes(scan, v->stream, &v->times))
                reason = "no frames";
        }
        // The scan has read the packets through, so decoding starts from a fresh opening instead
        // of a rewind.
        HostCloseMediaFile(&scan);
    }
    if (!reason) {
        v->file = HostOpenMediaFile(v->path.c_str(), kHostFilmMedia, &reason);
        if (v->file) {
            v->codec = HostOpenMediaDecoder(v->file, v->stream, int64_t(kHostVideoMaxWidth) * kHostVideoMaxHeight);
            v->packet = av_packet_alloc();
            v->frame = av_frame_alloc();
            if (!v->codec || !v->packet || !v->frame)
                reason = "its frames cannot be decoded";
        }
    }
    if (why)
        *why = reason;
    // A set reason is the single sign of failure: whatever was built so far is released here, and
    // on success *why is null.
    if (reason) {
        HostCloseVideo(v);
        return nullptr;
    }
    return v;
}

void HostCloseVideo(HostVideo* v)
{
    if (!v)
        return;
    // The voice plays from v->sound, so it is released before the stream is deleted.
    if (v->voice)
        HostReleaseSoundBuffer(v->voice);
    delete v->sound;
    av_frame_free(&v->frame);
    av_packet_free(&v->packet);
    avcodec_free_context(&v->codec);
    HostCloseMediaFile(&v->file);
    delete v;
}

int32_t HostVideoWidth(const HostVideo* v) { return v ? v->width : 0; }
int32_t HostVideoHeight(const HostVideo* v) { return v ? v->height : 0; }
uint32_t HostVideoFrameCount(const HostVideo* v) { return v ? uint32_t(v->times.size()) : 0; }

uint32_t HostVideoFrameTime(const HostVideo* v, uint32_t frame)
{
    // A frame number out of range gives 0, the same as the first frame's time; compare with
    // HostVideoFrameCount to tell them apart.
    return v && frame < v->times.size() ? v->times[frame] : 0;
}

int32_t HostVideoFrameNumber(const HostVideo* v) { return v ? v->frameNumber : -1; }

bool HostVideoDue(const HostVideo* v)
{
    if (!v || v->failed)
        return false;
    const size_t next = size_t(v->frameNumber + 1);
    if (next >= v->times.size())
        return false;
    // startMs is not set yet, so the clock cannot be asked about the first frame.
    if (v->frameNumber < 0)
        return true;
    // Unsigned subtraction holds across the 32-bit wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. Peeking
    // keeps this poll from moving the virtual clock.
    return HostPeekTimeMs() - v->startMs >= v->times[next];
}

// Does not look at the clock: the caller asks HostVideoDue first, or calls this repeatedly to skip
// ahead.
bool HostDecodeVideoFrame(HostVideo* v, const HostVideoTarget& target)
{
    if (!v || v->failed || size_t(v->frameNumber + 1) >= v->times.size())
        return false;
    bool got = false;
    bool sent = false;
    while (!got) {
        int r = avcodec_receive_frame(v->codec, v->frame);
        if (r == 0) {
            got = true;
            break;
        }
        // EAGAIN means the decoder wants a packet. A second request after one was sent counts as
        // damage, so a call feeds at most one packet and frameNumber stays in step with times.
        if (r != AVERROR(EAGAIN) || sent)
            break;
        // One packet makes one frame: the next of the stream.
        bool read = false;
        while (av_read_frame(v->file, v->packet) >= 0) {
            if (v->packet->stream_index == v->stream) {
                read = true;
                break;
            }
            av_packet_unref(v->packet);
        }
        if (!read)
            break;
        r = avcodec_send_packet(v->codec, v->packet);
        av_packet_unref(v->packet);
        if (r < 0)
            break;
        sent = true;
    }
    // The size must match the one found at opening, because CopyFrame reads width x height pixels
    // from the rows. In PAL8 frames data[1] holds the palette.
    if (!got || v->frame->format != AV_PIX_FMT_PAL8 || v->frame->width != v->width || v->frame->height != v->height ||
        !v->frame->data[0] || !v->frame->data[1]) {
        if (got)
            av_frame_unref(v->frame);
        v->failed = true;
        return false;
    }
    CopyFrame(v->frame, v->width, v->height, target);
    HostColour palette[256];
    const auto* entries = reinterpret_cast<const uint32_t*>(v->frame->data[1]);
    // Entries are native 32-bit ARGB: 0xFF102030 gives 0x10, 0x20, 0x30. Alpha is stored as 0, so
    // it cannot make two palettes differ in the comparison below.
    for (int i = 0; i < 256; ++i)
        palette[i] = HostColour{uint8_t(entries[i] >> 16), uint8_t(entries[i] >> 8), uint8_t(entries[i]), 0};
    av_frame_unref(v->frame);
    ++v->frameNumber;
    // Compared before the copy below replaces the previous frame's palette.
    v->newPalette = v->frameNumber == 0 || memcmp(palette, v->palette, sizeof palette) != 0;
    memcpy(v->palette, palette, sizeof palette);
    if (v->frameNumber == 0) {
        // Read after decoding, so the time spent on the first frame does not count against the
        // second.
        v->startMs = HostPeekTimeMs();
        StartSound(v);
    }
    return true;
}

void HostVideoPalette(const HostVideo* v, HostColour palette[256])
{
    if (v)
        memcpy(palette, v->palette, sizeof v->palette);
}

bool HostVideoNewPalette(const HostVideo* v) { return v && v->newPalette; }

void HostSetVideoVolume(HostVideo* v, uint32_t volume)
{
    if (!v)
        return;
    // Kept even without a voice; StartSound passes it on later.
    v->volume = std::min(volume, kHostVideoFullVolume);
    if (!v->voice)
        return;
    int32_t attenuation = HOST_VOLUME_MIN;
    if (v->volume > 0) {
        // Hundredths of a decibel: half volume, 32768, gives 2000 * log10(0.5), about -602. Volume
        // 0 has no logarithm and keeps the minimum set above.
        double db = 2000.0 * std::log10(double(v->volume) / double(kHostVideoFullVolume));
        attenuation = db < double(HOST_VOLUME_MIN) ? HOST_VOLUME_MIN : int32_t(db);
    }
    HostSetSoundBufferVolume(v->voice, attenuation);
}
