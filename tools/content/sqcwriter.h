// The sprite sequence writer (".sqc"), little-endian: frame width, frame height, stored
// frame count, bytes per frame ((width rounded up to 4) x height), all u32; then the
// frames as bottom-up 8-bit rows padded to 4 bytes, angle by angle (angle 0 frames
// 0..n-1, angle 1 frames 0..n-1, ...). A sequence of A angles stores angles 0..A/2.
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class SequenceWriter {
public:
    SequenceWriter(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}

    uint32_t Pitch() const { return (m_width + 3) & ~3u; }
    uint32_t FrameBytes() const { return Pitch() * m_height; }
    // top: width x height bytes with the picture's top row first; stored bottom-up.
    void AddFrame(const std::vector<uint8_t>& top);
    int FrameCount() const { return int(m_frames.size()); }

    Bytes Build() const;
    bool Write(const std::string& path) const;

private:
    uint32_t m_width, m_height;
    std::vector<std::vector<uint8_t>> m_frames;   // as stored
};

}  // namespace kit
