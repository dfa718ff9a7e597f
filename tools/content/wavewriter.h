// The RIFF/WAVE writer: PCM of 8 bits (unsigned) or 16 bits (signed), mono or stereo, a
// "fmt " chunk of 16 or 18 bytes (or any other size, for tests), further chunks before
// the data, every chunk padded to an even size; and the synthesised sounds of the demo.
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class WaveWriter {
public:
    WaveWriter(int bits, int channels, uint32_t rate);
    // The "fmt " chunk's size: 16 (the plain form), 18 (with an extra size of 0), or fewer
    // bytes, which cuts the record.
    void SetFormatSize(uint32_t size) { m_formatSize = size; }
    // A chunk written between the format and the data.
    void AddChunk(const std::string& id, const std::vector<uint8_t>& contents);
    // Interleaved samples on the 16-bit scale; 8-bit waves keep their high byte, biased by 128.
    void SetSamples(const std::vector<int16_t>& samples);
    // The data bytes as they stand.
    void SetData(const std::vector<uint8_t>& data) { m_data = data; }

    Bytes Build() const;
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    int m_bits;
    int m_channels;
    uint32_t m_rate;
    uint32_t m_formatSize = 16;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_chunks;
    std::vector<uint8_t> m_data;
};

// Mono sounds on the 16-bit scale, amplitude 0..1 of full scale.
std::vector<int16_t> Tone(uint32_t rate, float seconds, float hz, float amplitude);
// A tone gliding from one pitch to another.
std::vector<int16_t> Sweep(uint32_t rate, float seconds, float fromHz, float toHz, float amplitude);
// Noise that dies away, the same for the same seed.
std::vector<int16_t> NoiseBurst(uint32_t rate, float seconds, float amplitude, uint32_t seed);
// Interleaves two mono sounds of one length into stereo.
std::vector<int16_t> Stereo(const std::vector<int16_t>& left, const std::vector<int16_t>& right);

}  // namespace kit
