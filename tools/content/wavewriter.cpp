// The wave writer and the synthesised sounds.
#include "content/wavewriter.h"

#include <cmath>

namespace kit {

WaveWriter::WaveWriter(int bits, int channels, uint32_t rate) : m_bits(bits), m_channels(channels), m_rate(rate) {}

void WaveWriter::AddChunk(const std::string& id, const std::vector<uint8_t>& contents)
{
    // Longer ids are cut here; shorter ones are padded with blanks in Build.
    m_chunks.emplace_back(id.substr(0, 4), contents);
}

void WaveWriter::SetSamples(const std::vector<int16_t>& samples)
{
    // Each call replaces the earlier samples. For two channels they must come interleaved, as
    // Stereo returns them.
    m_data.clear();
    for (int16_t s : samples) {
        if (m_bits == 8) {
            // 8-bit wave samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128
            // and 32767 becomes 255.
            m_data.push_back(uint8_t((s >> 8) + 128));
        } else {
            m_data.push_back(uint8_t(uint16_t(s)));
            m_data.push_back(uint8_t(uint16_t(s) >> 8));
        }
    }
}

Bytes WaveWriter::Build() const
{
    Bytes format;
    // Bytes of one sample across the channels: 16-bit stereo gives 4.
    uint16_t block = uint16_t(m_channels * m_bits / 8);
    format.U16(1);
    format.U16(uint16_t(m_channels));
    format.U32(m_rate);
    format.U32(m_rate * block);
    format.U16(block);
    format.U16(uint16_t(m_bits));
    format.U16(0);
    // The fields above take 18 bytes; this cuts or zero-fills them to the chosen size, and 16
    // drops the last field.
    format.Data().resize(m_formatSize, 0);

    Bytes chunks;
    auto chunk = [&chunks](const std::string& id, const std::vector<uint8_t>& contents) {
        std::string four = (id + "    ").substr(0, 4);
        chunks.Text(four);
        chunks.U32(uint32_t(contents.size()));
        chunks.Raw(contents.data(), contents.size());
        // RIFF chunks start on even offsets. The pad byte is left out of the chunk's own size but
        // counts in the RIFF size below.
        if (contents.size() & 1)
            chunks.U8(0);
    };
    chunk("fmt ", format.Data());
    for (const auto& c : m_chunks)
        chunk(c.first, c.second);
    chunk("data", m_data);

    Bytes wave;
    wave.Text("RIFF");
    wave.U32(uint32_t(4 + chunks.Size()));
    wave.Text("WAVE");
    wave.Raw(chunks.Data().data(), chunks.Size());
    return wave;
}

namespace {

int16_t Scaled(double v, float amplitude)
{
    double s = v * double(amplitude) * 32767.0;
    // Limited before the cast, since an amplitude above 1 could leave the range of int16_t.
    s = s > 32767.0 ? 32767.0 : (s < -32768.0 ? -32768.0 : s);
    return int16_t(s);
}

size_t Count(uint32_t rate, float seconds) { return size_t(double(rate) * double(seconds)); }

}  // namespace

std::vector<int16_t> Tone(uint32_t rate, float seconds, float hz, float amplitude)
{
    std::vector<int16_t> out(Count(rate, seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Scaled(std::sin(2.0 * M_PI * double(hz) * double(i) / double(rate)), amplitude);
    return out;
}

std::vector<int16_t> Sweep(uint32_t rate, float seconds, float fromHz, float toHz, float amplitude)
{
    std::vector<int16_t> out(Count(rate, seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        // A single sample would otherwise divide by zero.
        double t = out.size() > 1 ? double(i) / double(out.size() - 1) : 0.0;
        // The phase is summed step by step, so the wave stays continuous while the frequency
        // changes.
        phase += 2.0 * M_PI * (double(fromHz) + (double(toHz) - double(fromHz)) * t) / double(rate);
        out[i] = Scaled(std::sin(phase), amplitude);
    }
    return out;
}

std::vector<int16_t> NoiseBurst(uint32_t rate, float seconds, float amplitude, uint32_t seed)
{
    std::vector<int16_t> out(Count(rate, seconds));
    uint32_t x = seed;
    for (size_t i = 0; i < out.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same noise on each run.
        x = x * 1664525u + 1013904223u;
        // Reads the state as signed and scales it to -1 up to just below 1.
        double noise = double(int32_t(x)) / 2147483648.0;
        // Squared below, so the burst is at a quarter of its strength halfway through.
        double fade = 1.0 - double(i) / double(out.size());
        out[i] = Scaled(noise * fade * fade, amplitude);
    }
    return out;
}

std::vector<int16_t> Stereo(const std::vector<int16_t>& left, const std::vector<int16_t>& right)
{
    std::vector<int16_t> out;
    // The longer side's extra samples are dropped so that each left sample has a right one.
    size_t n = left.size() < right.size() ? left.size() : right.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    return out;
}

}  // namespace kit
