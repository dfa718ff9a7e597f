// Media files through FFmpeg: files opened by content among the formats of their kind, and
// their sound decoded and resampled to the mix's 16-bit stereo, for the streamed voices of
// the music and the films.
#include "host/hostmedia.h"

#include "host/hostfile.h"
#include "host/hostvideo.h"

#include <algorithm>
#include <chrono>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// Opens media files by their content within a fixed list of formats and codecs, and turns their
// sound into interleaved 16-bit stereo at the mix rate. HostSoundDecoder handles one file: Read
// empties a pending buffer, which Refill tops up by pulling packets through the decoder and
// Convert through the resampler. HostDecodedStream plays a list of files back to back through one
// such decoder. With a worker, a thread decodes ahead into a ring that Pull empties, and the two
// share only the ring, its two frame counts and two flags; without one, Pull decodes on the
// caller's thread.
const char* const kHostVideoMissing = "no such file";
// Each kind pairs the container formats with the codecs allowed inside them, as the
// comma-separated names FFmpeg's whitelists take.
const HostMediaKind kHostTrackMedia = {"flac", "flac"};
const HostMediaKind kHostFilmMedia = {"matroska,webm", "png,pcm_s16le"};

namespace {

constexpr uint32_t kRingFrames = kHostMixRate;   // the worker's lead: a second
constexpr uint32_t kChunkFrames = 4096;          // what the worker decodes at a time
// Frames a resampler may give per input frame and then some, whatever the input's rate.
constexpr int kMaxRateRatio = 64;

// FFmpeg's own messages would go to standard error; our callers say what went wrong.
void QuietLog()
{
    // The static's initialiser runs once, even when several threads open files together. The log
    // level it sets holds for the whole process.
    static bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

}  // namespace

// Returns null on failure. If why is given it is set either way: to the reason, or to null when
// the file opened. A context returned is the caller's, to be closed with HostCloseMediaFile.
AVFormatContext* HostOpenMediaFile(const char* gamePath, const HostMediaKind& kind, const char** why)
{
    QuietLog();
    const char* reason = nullptr;
    AVFormatContext* file = nullptr;
    const std::string path = HostResolvePath(gamePath);
    // Opening the file once by hand tells a missing file from one of the wrong kind.
    FILE* probe = fopen(path.c_str(), "rb");
    if (!probe) {
        reason = kHostVideoMissing;
    } else {
        fclose(probe);
        AVDictionary* options = nullptr;
        // The whitelists go in as options before opening, so they already hold while FFmpeg probes
        // the content.
        av_dict_set(&options, "format_whitelist", kind.formats, 0);
        av_dict_set(&options, "codec_whitelist", kind.codecs, 0);
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The path is a file's, never a protocol's: "file:" keeps a colon in a name a name.
        const std::string url = "file:" + path;
        if (avformat_open_input(&file, url.c_str(), nullptr, &options) < 0) {
            file = nullptr;
            reason = "not a file of its kind";
        } else if (avformat_find_stream_info(file, nullptr) < 0) {
            // The file did open here, so it has to be closed; that call also sets the pointer to
            // null, which becomes the answer.
            avformat_close_input(&file);
            reason = "its streams cannot be read";
        }
        // Opening takes out the options it used and leaves the rest in the dictionary, which is
        // still ours to free.
        av_dict_free(&options);
    }
    if (why)
        *why = reason;
    return file;
}

void HostCloseMediaFile(AVFormatContext** file)
{
    if (file && *file)
        avformat_close_input(file);
}

// The caller owns the context returned. A maxPixels of 0 or less leaves FFmpeg's own limit in
// force.
AVCodecContext* HostOpenMediaDecoder(AVFormatContext* file, int stream, int64_t maxPixels)
{
    if (!file || stream < 0 || unsigned(stream) >= file->nb_streams)
        return nullptr;
    const AVCodecParameters* parameters = file->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "threads", "1", 0);
    if (maxPixels > 0)
        av_dict_set_int(&options, "max_pixels", maxPixels, 0);
    // The decoder gets the file's codec list as well. It must be a copy, because the context frees
    // its own string.
    context->codec_whitelist = av_strdup(file->codec_whitelist);
    bool ok = avcodec_parameters_to_context(context, parameters) >= 0 && avcodec_open2(context, codec, &options) >= 0;
    av_dict_free(&options);
    if (!ok)
        avcodec_free_context(&context);
    return context;
}

// ---- HostSoundDecoder

bool HostSoundDecoder::Open(const char* gamePath, const HostMediaKind& kind)
{
    // Lets one object open file after file, and makes sure the fields below start from their
    // closed values.
    Close();
    m_file = HostOpenMediaFile(gamePath, kind, nullptr);
    if (!m_file)
        return false;
    m_stream = av_find_best_stream(m_file, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_codec = m_stream >= 0 ? HostOpenMediaDecoder(m_file, m_stream, 0) : nullptr;
    if (!m_codec || m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0) {
        Close();
        return false;
    }
    AVChannelLayout in = {};   // the copy below frees what an old layout held: start empty
    // A stream may state only a channel count; the usual layout for that count gives the resampler
    // something to map from.
    if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, m_codec->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in, &m_codec->ch_layout) < 0)
        av_channel_layout_default(&in, m_codec->ch_layout.nb_channels);
    // Mono stays mono through the resampler and is doubled here: heard on both sides at
    // the level it was made at.
    m_channels = in.nb_channels == 1 ? 1 : 2;
    AVChannelLayout out = {};
    av_channel_layout_default(&out, m_channels);
    int made = swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, int(kHostMixRate), &in, m_codec->sample_fmt,
                                   m_codec->sample_rate, 0, nullptr);
    // The resampler keeps its own copies, so both layouts can go before the result is checked, on
    // success and failure alike.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (made < 0 || !m_resampler || swr_init(m_resampler) < 0 || !m_packet || !m_frame) {
        Close();
        return false;
    }
    const AVStream* s = m_file->streams[m_stream];
    // The stream's own duration is preferred to the container's. A stream of 3000 ticks at 1/1000
    // second becomes 3 * kHostMixRate frames; with neither duration known, the -1 from Close
    // stays.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        m_statedFrames = av_rescale_q(s->duration, s->time_base, AVRational{1, int(kHostMixRate)});
    else if (m_file->duration != AV_NOPTS_VALUE && m_file->duration > 0)
        m_statedFrames = av_rescale_q(m_file->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, int(kHostMixRate)});
    return true;
}

// May be called at any stage and more than once: the freeing calls accept null and leave their
// pointers null.
void HostSoundDecoder::Close()
{
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    HostCloseMediaFile(&m_file);
    m_stream = -1;
    m_channels = 0;
    m_inputDone = false;
    m_ended = false;
    m_statedFrames = -1;
    m_pending.clear();
    m_pendingAt = 0;
}

// Gives fewer frames than asked only when the sound has ended. Counts are in frames, while
// m_pending and m_pendingAt count samples, two to a frame.
uint32_t HostSoundDecoder::Read(int16_t* out, uint32_t frames)
{
    uint32_t made = 0;
    while (made < frames) {
        if (m_pendingAt >= m_pending.size()) {
            m_pending.clear();
            m_pendingAt = 0;
            if (!Refill())
                break;
            continue;
        }
        // With 2304 samples pending, 1152 frames are available; a request for 1000 moves
        // m_pendingAt to 2000 and leaves 152 frames for the next call.
        size_t available = (m_pending.size() - m_pendingAt) / 2;
        size_t n = std::min<size_t>(available, frames - made);
        memcpy(out + size_t(made) * 2, m_pending.data() + m_pendingAt, n * 2 * sizeof(int16_t));
        m_pendingAt += n * 2;
        made += uint32_t(n);
    }
    return made;
}

// Appends the resampled frame to m_pending as stereo. A null frame drains what the resampler holds
// back. False means that nothing was added, which is not always an error.
bool HostSoundDecoder::Convert(const AVFrame* frame)
{
    const int inFrames = frame ? frame->nb_samples : 0;
    // This is an upper bound; swr_convert below tells how many frames really came.
    const int room = swr_get_out_samples(m_resampler, inFrames);
    if (room <= 0)
        return false;
    // Bounds the allocation below: a frame of 1024 samples may ask for at most 1024 * 64 + 4096 =
    // 69632. A frame beyond that is skipped, and Refill goes on with the next.
    if (frame && room > inFrames * kMaxRateRatio + 4096)
        return false;
    std::vector<int16_t> converted(size_t(room) * size_t(m_channels));
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    int got = swr_convert(m_resampler, outPlanes, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                          inFrames);
    // The resampler may keep a short input for later and give nothing yet.
    if (got <= 0)
        return false;
    size_t at = m_pending.size();
    m_pending.resize(at + size_t(got) * 2);
    for (int i = 0; i < got; ++i) {
        int16_t left = converted[size_t(i) * size_t(m_channels)];
        int16_t right = m_channels == 2 ? converted[size_t(i) * 2 + 1] : left;
        m_pending[at + size_t(i) * 2] = left;
        m_pending[at + size_t(i) * 2 + 1] = right;
    }
    return true;
}

// Loops until Convert has added samples or the sound is over. Frames already in the decoder are
// taken first, and a packet is read only when it asks for more.
bool HostSoundDecoder::Refill()
{
    if (!m_codec || m_ended)
        return false;
    for (;;) {
        int r = avcodec_receive_frame(m_codec, m_frame);
        if (r == 0) {
            // The resampler was set up in Open for one rate, layout and sample format, so a frame
            // that differs in any of them must not reach it.
            bool sound = m_frame->nb_samples > 0 && m_frame->sample_rate == m_codec->sample_rate &&
                         m_frame->ch_layout.nb_channels == m_codec->ch_layout.nb_channels &&
                         m_frame->format == m_codec->sample_fmt;
            bool converted = sound && Convert(m_frame);
            av_frame_unref(m_frame);
            if (!sound) {
                m_ended = true;   // a frame unlike the stream: damaged
                return false;
            }
            if (converted)
                return true;
            continue;
        }
        if (r == AVERROR_EOF) {
            // What the resampler still holds, then the end.
            m_ended = true;
            // True here still means there are samples to read, although m_ended is set; the next
            // call stops at the first test.
            return Convert(nullptr);
        }
        if (r != AVERROR(EAGAIN)) {
            m_ended = true;
            return false;
        }
        // A decoder that still wants input after the end was signalled would otherwise keep this
        // loop going for ever.
        if (m_inputDone) {
            m_ended = true;
            return false;
        }
        r = av_read_frame(m_file, m_packet);
        if (r < 0) {
            // The end of the file and a read error are treated alike. The null packet tells the
            // decoder to hand out its remaining frames, and then AVERROR_EOF ends the sound.
            m_inputDone = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        // Packets of other streams, such as a film's pictures, are dropped.
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        r = avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            // A damaged packet: what was decoded before it is the whole sound.
            m_inputDone = true;
            avcodec_send_packet(m_codec, nullptr);
        }
    }
}

// ---- HostDecodedStream

HostDecodedStream::HostDecodedStream(std::vector<std::string> gamePaths, const HostMediaKind& kind, bool worker)
    : m_paths(std::move(gamePaths)), m_kind(kind)
{
    // An empty ring is how Pull later knows that there is no worker.
    if (!worker)
        return;
    m_ring.resize(size_t(kRingFrames) * 2);
    // The first chunk before the voice starts, so that it never begins in silence.
    uint32_t first = Decode(m_ring.data(), kChunkFrames);
    m_written.store(first);
    // A short first chunk is the whole sound, so no thread is needed.
    if (first < kChunkFrames) {
        m_done.store(true);
        return;
    }
    // Started last, when the ring and the written count are ready. From here on only the worker
    // may use the decoder and the path list.
    m_worker = std::thread(&HostDecodedStream::Work, this);
}

HostDecodedStream::~HostDecodedStream()
{
    // The worker must have ended before the members it uses are destroyed. It sees the flag after
    // at most one chunk or one sleep.
    m_stop.store(true);
    if (m_worker.joinable())
        m_worker.join();
}

// Joins the files without a gap: if 4096 frames are asked for and a file ends after 1000, the next
// one supplies the other 3096. A short count means the list is used up.
uint32_t HostDecodedStream::Decode(int16_t* out, uint32_t frames)
{
    uint32_t made = 0;
    while (made < frames) {
        if (!m_decoding) {
            if (m_nextPath >= m_paths.size())
                break;
            // The index moves on even when the file does not open, so such a file is skipped.
            m_decoding = m_decoder.Open(m_paths[m_nextPath++].c_str(), m_kind);
            continue;
        }
        uint32_t n = m_decoder.Read(out + size_t(made) * 2, frames - made);
        made += n;
        // A short read means this file has ended. One that ends exactly on the request stays open,
        // and the next call reads 0 frames from it and moves on.
        if (made < frames) {
            m_decoder.Close();
            m_decoding = false;
        }
    }
    return made;
}

void HostDecodedStream::Work()
{
    std::vector<int16_t> chunk(size_t(kChunkFrames) * 2);
    while (!m_stop.load()) {
        const uint64_t written = m_written.load();
        // The difference of the counts is what still waits to be played. A chunk is decoded only
        // when it fits whole, so unread frames are never overwritten.
        if (written - m_read.load() + kChunkFrames > kRingFrames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        uint32_t n = Decode(chunk.data(), kChunkFrames);
        for (uint32_t i = 0; i < n; ++i) {
            // The counts only grow, and the remainder gives the place in the ring; a chunk may
            // therefore wrap from its end to its start.
            size_t at = size_t((written + i) % kRingFrames) * 2;
            m_ring[at] = chunk[size_t(i) * 2];
            m_ring[at + 1] = chunk[size_t(i) * 2 + 1];
        }
        // Stored after the copying, since this count is what allows Pull to read the frames. The
        // done flag follows it for the same reason.
        m_written.store(written + n);
        if (n < kChunkFrames) {
            m_done.store(true);
            return;
        }
    }
}

// May give fewer frames than asked without the end being reached, when the worker is behind; the
// rest of out is left untouched. Only one thread may call it, as it alone advances m_read.
uint32_t HostDecodedStream::Pull(int16_t* out, uint32_t frames, bool* ended)
{
    if (m_ring.empty()) {
        // Here a sound that exactly fills the request is reported as ended only by the next call,
        // which gives 0 frames.
        uint32_t n = Decode(out, frames);
        *ended = n < frames;
        return n;
    }
    // Done is read before the count, so that frames written before it was set are seen.
    const bool done = m_done.load();
    const uint64_t read = m_read.load();
    const uint64_t available = m_written.load() - read;
    const uint32_t n = uint32_t(std::min<uint64_t>(available, frames));
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = size_t((read + i) % kRingFrames) * 2;
        out[size_t(i) * 2] = m_ring[at];
        out[size_t(i) * 2 + 1] = m_ring[at + 1];
    }
    // Stored after the copying, because it gives the space back to the worker. With the worker
    // done and 500 frames left, a request for 500 or more takes them all and sets ended at once.
    m_read.store(read + n);
    *ended = done && n == available;
    return n;
}
