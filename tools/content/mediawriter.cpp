// The film and music track writers: frames and samples handed to FFmpeg's PNG, PCM and FLAC
// encoders and its Matroska and FLAC muxers, bit-exact.
#include "content/mediawriter.h"

#include "content/kitfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace kit {

namespace {

// An output file being written: its muxer, its streams' encoders, and the packet in hand.
class Muxer {
public:
    // Runs on each way out of a writer, early failures included, so a pointer here may still be
    // null; FFmpeg's free calls accept that. The output file is closed before the context is
    // freed, because its handle is kept in the context.
    ~Muxer()
    {
        for (AVCodecContext*& c : m_encoders)
            avcodec_free_context(&c);
        if (m_file) {
            if (m_file->pb)
                avio_closep(&m_file->pb);
            avformat_free_context(m_file);
        }
        av_packet_free(&m_packet);
    }

    bool Begin(const std::string& path, const char* format)
    {
        m_path = path;
        av_log_set_level(AV_LOG_ERROR);
        if (avformat_alloc_output_context2(&m_file, nullptr, format, path.c_str()) < 0 || !m_file)
            return Fail("no muxer");
        // Must be set before the header is written: it keeps library version strings and random
        // identifiers out of the file, which would make two runs differ.
        m_file->flags |= AVFMT_FLAG_BITEXACT;
        m_packet = av_packet_alloc();
        return m_packet != nullptr;
    }

    // A stream's encoder, set up by the caller before the streams open; null on failure.
    AVCodecContext* AddStream(AVCodecID id)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            return nullptr;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (c) {
            c->flags |= AV_CODEC_FLAG_BITEXACT;
            // Some containers store a codec's setup data once in the file header, not in the
            // packets. The encoder has to know this before it is opened. The context stays owned
            // by the muxer; the caller only fills in its settings.
            if (m_file->oformat->flags & AVFMT_GLOBALHEADER)
                c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            m_encoders.push_back(c);
        }
        return c;
    }

    bool OpenStreams()
    {
        // Streams are made in the order of AddStream, so a stream's index in the file equals its
        // encoder's index in m_encoders; Send relies on that. The parameters are copied only after
        // the encoder has opened, since opening is what fills in its setup data.
        for (AVCodecContext* c : m_encoders) {
            AVStream* s = avformat_new_stream(m_file, nullptr);
            if (!s || avcodec_open2(c, c->codec, nullptr) < 0 || avcodec_parameters_from_context(s->codecpar, c) < 0)
                return Fail("an encoder does not open");
            // Only a wish: writing the header may replace it with the container's own time base,
            // which is why Send rescales each packet.
            s->time_base = c->time_base;
        }
        // The folder and file are made only once the encoders have opened, so an encoder that does
        // not open leaves nothing on disk.
        if (!MakeFolders(ParentOf(m_path)))
            return Fail("its folder cannot be made");
        if (int r = avio_open(&m_file->pb, m_path.c_str(), AVIO_FLAG_WRITE); r < 0)
            return Fail("cannot be created", r);
        AVDictionary* options = nullptr;
        int r = avformat_write_header(m_file, &options);
        av_dict_free(&options);
        return r >= 0 || Fail("no header");
    }

    // Sends the frame (null: the end) to stream index's encoder and writes what comes out.
    bool Send(int index, AVFrame* frame)
    {
        AVCodecContext* c = m_encoders[size_t(index)];
        if (avcodec_send_frame(c, frame) < 0)
            return Fail("a frame is refused");
        for (;;) {
            // One frame can yield no packet, one or several, so the encoder is read until it asks
            // for more input (EAGAIN) or is drained (EOF). Both count as success.
            int r = avcodec_receive_packet(c, m_packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return Fail("a frame does not encode");
            // Timestamps go from the encoder's units to the stream's. At 25 frames a second,
            // picture 3 has time 3 in units of 1/25 s, which in a stream of milliseconds becomes
            // 120.
            av_packet_rescale_ts(m_packet, c->time_base, m_file->streams[index]->time_base);
            m_packet->stream_index = index;
            // The call takes over the packet's data and leaves the packet blank, so the same
            // m_packet serves the next round.
            if (int w = av_interleaved_write_frame(m_file, m_packet); w < 0)
                return Fail("a packet cannot be written", w);
        }
    }

    bool End()
    {
        // A null frame drains what an encoder still holds. That has to come before the trailer,
        // which writes out queued packets and completes the file. A drained encoder takes no more
        // frames, so this is the last call on a muxer.
        for (size_t i = 0; i < m_encoders.size(); ++i)
            if (!Send(int(i), nullptr))
                return false;
        int r = av_write_trailer(m_file);
        return r >= 0 || Fail("the end cannot be written", r);
    }

    // Returns false in all cases, so a caller can report and leave in one statement, or write "r
    // >= 0 || Fail(...)". FFmpeg's own text is added only for a negative code.
    bool Fail(const char* why, int code = 0)
    {
        char text[128] = "";
        if (code < 0)
            av_strerror(code, text, sizeof text);
        fprintf(stderr, "content kit: %s: %s%s%s\n", m_path.c_str(), why, code < 0 ? ": " : "", text);
        return false;
    }

private:
    static std::string ParentOf(const std::string& path)
    {
        // "out/films/a.mkv" gives "out/films"; a bare file name gives the current folder.
        size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }

    std::string m_path;
    AVFormatContext* m_file = nullptr;
    std::vector<AVCodecContext*> m_encoders;
    AVPacket* m_packet = nullptr;
};

// Sends samples in the encoder's frame size (any size where it takes any), then the end.
bool SendSamples(Muxer& muxer, int index, AVCodecContext* c, const std::vector<int16_t>& samples, int channels)
{
    const int perFrame = c->frame_size > 0 ? c->frame_size : 1024;
    // Counted per channel: 5000 stereo values are 2500 samples, sent to an encoder of any frame
    // size as 1024, 1024 and 452. Values that do not fill a last sample of all channels are left
    // out. The channel count must not be zero.
    const size_t total = samples.size() / size_t(channels);
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (size_t at = 0; ok && at < total; at += size_t(perFrame)) {
        const int n = int(std::min<size_t>(size_t(perFrame), total - at));
        // The encoder may still hold the previous buffer, so each round drops this reference and
        // allocates a new one. Unreferencing also resets the frame's fields, hence they are all
        // set again.
        av_frame_unref(frame);
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        frame->nb_samples = n;
        ok = av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        // The format is interleaved, so all channels lie in plane 0, and a position per channel is
        // multiplied by the channel count.
        memcpy(frame->data[0], samples.data() + at * size_t(channels), size_t(n) * size_t(channels) * sizeof(int16_t));
        // The stream's time base is one sample, so the position is the timestamp.
        frame->pts = int64_t(at);
        ok = muxer.Send(index, frame);
    }
    // The encoder is not drained here; Muxer::End does that for all streams together.
    av_frame_free(&frame);
    return ok;
}

// Has to run before OpenStreams, as the encoder reads these settings when it opens. The packed
// 16-bit format matches the int16_t values that SendSamples copies.
AVCodecContext* AddPcmStream(Muxer& muxer, AVCodecID id, int channels, uint32_t rate)
{
    AVCodecContext* c = muxer.AddStream(id);
    if (!c)
        return nullptr;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = int(rate);
    av_channel_layout_default(&c->ch_layout, channels);
    c->time_base = AVRational{1, int(rate)};
    return c;
}

// The right and bottom edges are exclusive. The box is clipped to the picture, so one partly or
// wholly outside is fine.
void FillBox(Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, p.width); ++x)
            p.At(x, y) = colour;
}

void DrawDigit(Picture& p, const NumberLayout& l, int slot, int digit, uint8_t colour)
{
    // The digit must be 0 to 9. Side strokes meet at the middle line: the upper ones end at mid,
    // the lower ones start there.
    const int left = l.Left(slot), right = left + l.width, top = l.top, bottom = l.top + l.height;
    const int mid = top + l.height / 2, t = l.stroke;
    const uint8_t on = kDigitSegments[digit];
    if (on & 0x01) FillBox(p, left, top, right, top + t, colour);
    if (on & 0x02) FillBox(p, right - t, top, right, mid, colour);
    if (on & 0x04) FillBox(p, right - t, mid, right, bottom, colour);
    if (on & 0x08) FillBox(p, left, bottom - t, right, bottom, colour);
    if (on & 0x10) FillBox(p, left, mid, left + t, bottom, colour);
    if (on & 0x20) FillBox(p, left, top, left + t, mid, colour);
    // Splitting the stroke this way keeps the bar exactly t high when t is odd: for 5 it covers
    // mid - 2 to mid + 2.
    if (on & 0x40) FillBox(p, left, mid - t / 2, right, mid + t - t / 2, colour);
}

}  // namespace

void FilmWriter::SetSound(const std::vector<int16_t>& samples, int channels, uint32_t rate)
{
    m_sound = samples;
    m_channels = channels;
    m_soundRate = rate;
}

bool FilmWriter::Write(const std::string& path) const
{
    Muxer muxer;
    if (!muxer.Begin(path, "matroska"))
        return false;
    // Added first, so the pictures are stream 0 and the sound, if there is any, stream 1; the Send
    // calls below use these numbers.
    AVCodecContext* video = muxer.AddStream(AV_CODEC_ID_PNG);
    if (!video)
        return muxer.Fail("no PNG encoder");
    video->width = m_width;
    video->height = m_height;
    video->pix_fmt = m_trueColour ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_PAL8;
    // One tick is one picture, so a frame's index serves as its timestamp.
    video->time_base = AVRational{1, m_rate};
    const bool sound = !m_sound.empty() && m_soundRate > 0;
    AVCodecContext* audio = sound ? AddPcmStream(muxer, AV_CODEC_ID_PCM_S16LE, m_channels, m_soundRate) : nullptr;
    if (sound && !audio)
        return muxer.Fail("no PCM encoder");
    if (!muxer.OpenStreams())
        return false;
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (size_t i = 0; ok && i < m_frames.size(); ++i) {
        const Picture& picture = m_frames[i];
        // The copy below reads m_width pixels for each of m_height rows, so a picture of another
        // size would be read wrongly.
        if (picture.width != m_width || picture.height != m_height) {
            ok = muxer.Fail("a frame is not of the film's size");
            break;
        }
        av_frame_unref(frame);
        frame->format = video->pix_fmt;
        frame->width = m_width;
        frame->height = m_height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            ok = false;
            break;
        }
        auto colour = [&](uint8_t index) {
            return index < picture.colours.size() ? picture.colours[index] : Rgb{0, 0, 0};
        };
        for (int y = 0; y < m_height; ++y) {
            // FFmpeg may pad rows, so the target steps by linesize while the source steps by the
            // width, and rows are copied one at a time.
            uint8_t* row = frame->data[0] + size_t(y) * size_t(frame->linesize[0]);
            const uint8_t* from = picture.pixels.data() + size_t(y) * size_t(m_width);
            if (!m_trueColour) {
                memcpy(row, from, size_t(m_width));
                continue;
            }
            for (int x = 0; x < m_width; ++x) {
                const Rgb rgb = colour(from[x]);
                row[3 * x] = rgb.red;
                row[3 * x + 1] = rgb.green;
                row[3 * x + 2] = rgb.blue;
            }
        }
        // 8-bit colour: the frame's palette, as 0xAARRGGBB words.
        if (!m_trueColour) {
            // This pixel format keeps its palette in the second plane. All 256 entries are filled,
            // those past the colour table with opaque black, so no leftover memory reaches the
            // file. Red 255, green 128, blue 0 becomes 0xFFFF8000.
            auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
            for (int c = 0; c < 256; ++c) {
                const Rgb rgb = colour(uint8_t(c));
                palette[c] = 0xFF000000u | uint32_t(rgb.red) << 16 | uint32_t(rgb.green) << 8 | uint32_t(rgb.blue);
            }
        }
        frame->pts = int64_t(i);
        ok = muxer.Send(0, frame);
    }
    av_frame_free(&frame);
    // The sound is sent after the last picture; placing its packets among the pictures is left to
    // the muxer's interleaving.
    if (ok && sound)
        ok = SendSamples(muxer, 1, audio, m_sound, m_channels);
    return ok && muxer.End();
}

bool WriteFlacTrack(const std::string& path, const std::vector<int16_t>& samples, int channels, uint32_t rate)
{
    Muxer muxer;
    if (!muxer.Begin(path, "flac"))
        return false;
    AVCodecContext* audio = AddPcmStream(muxer, AV_CODEC_ID_FLAC, channels, rate);
    if (!audio)
        return muxer.Fail("no FLAC encoder");
    // The chain stops at the first step that fails, so the file is completed only when all samples
    // have been taken.
    return muxer.OpenStreams() && SendSamples(muxer, 0, audio, samples, channels) && muxer.End();
}

// The header's extern declaration gives this table external linkage; a const at namespace scope is
// otherwise local to its file.
const uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

NumberLayout::NumberLayout(int frameWidth, int frameHeight, int count)
{
    // For 320 x 240 and two digits: height 144, width 72, gap 24, stroke 14, first 76 and top 48,
    // so the digits span 76 to 244 with equal margins. With four digits the row is 360 wide and
    // first becomes -20; FillBox then cuts off what sticks out.
    height = frameHeight * 3 / 5;
    width = height / 2;
    gap = width / 3;
    stroke = std::max(2, width / 5);
    first = (frameWidth - (count * width + (count - 1) * gap)) / 2;
    top = (frameHeight - height) / 2;
}

void NumberLayout::Segment(int digit, int segment, int* x, int* y) const
{
    // Here right and bottom are the last pixels inside the box, unlike the exclusive edges in
    // DrawDigit, so that each point falls within its stroke. In the 320 x 240 example the top
    // segment of digit 0 gives (112, 55), inside the bar's rows 48 to 61.
    const int left = Left(digit), right = left + width - 1, bottom = top + height - 1;
    const int half = stroke / 2, mid = top + height / 2;
    const int cx = left + width / 2, upper = (top + mid) / 2, lower = (mid + bottom) / 2;
    const int points[7][2] = {{cx, top + half},    {right - half, upper}, {right - half, lower}, {cx, bottom - half},
                              {left + half, lower}, {left + half, upper},  {cx, mid}};
    *x = points[segment][0];
    *y = points[segment][1];
}

Picture NumberedFrame(int width, int height, int number, const std::vector<Rgb>& palette)
{
    Picture p(width, height, kFrameGround);
    p.colours = palette;
    const int border = std::max(2, width / 80);
    // Later fills cover earlier ones: ground, then border, then digits.
    FillBox(p, 0, 0, width, border, kFrameBorder);
    FillBox(p, 0, height - border, width, height, kFrameBorder);
    FillBox(p, 0, 0, border, height, kFrameBorder);
    FillBox(p, width - border, 0, width, height, kFrameBorder);
    const std::string digits = std::to_string(number);
    const NumberLayout layout(width, height, int(digits.size()));
    // Each character becomes an index into the segment table, so the number must be zero or more.
    for (size_t i = 0; i < digits.size(); ++i)
        DrawDigit(p, layout, int(i), digits[i] - '0', kFrameDigit);
    return p;
}

}  // namespace kit
