// The sprite sequence writer.
#include "content/sqcwriter.h"

namespace kit {

// Gathers frames flipped to bottom-up rows with zeroed padding; Build then writes the four-number
// header and the frames in the order they were added, so callers must add them angle by angle.
void SequenceWriter::AddFrame(const std::vector<uint8_t>& top)
{
    std::vector<uint8_t> stored(FrameBytes(), 0);
    for (uint32_t y = 0; y < m_height; ++y)
        for (uint32_t x = 0; x < m_width; ++x) {
            size_t from = size_t(y) * m_width + x;
            // A short picture leaves its missing pixels 0; surplus bytes are ignored.
            if (from < top.size())
                stored[size_t(m_height - 1 - y) * Pitch() + x] = top[from];
        }
    m_frames.push_back(std::move(stored));
}

Bytes SequenceWriter::Build() const
{
    Bytes b;
    b.U32(m_width);
    b.U32(m_height);
    b.U32(uint32_t(m_frames.size()));
    b.U32(FrameBytes());
    for (const std::vector<uint8_t>& f : m_frames)
        b.Raw(f.data(), f.size());
    return b;
}

bool SequenceWriter::Write(const std::string& path) const { return WriteFile(path, Build().Data()); }

}  // namespace kit
