// The content kit's byte writer: little-endian fields into a buffer, and files written
// with their folders made on the way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class Bytes {
public:
    void U8(uint8_t v) { m_data.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v);
    void Raw(const void* data, size_t size);
    void Text(const std::string& s) { Raw(s.data(), s.size()); }
    void Zeros(size_t n) { m_data.insert(m_data.end(), n, 0); }

    const std::vector<uint8_t>& Data() const { return m_data; }
    std::vector<uint8_t>& Data() { return m_data; }
    size_t Size() const { return m_data.size(); }

private:
    std::vector<uint8_t> m_data;
};

// Writes the bytes to path (a native path with '/'), making its folders; false on failure.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& data);
bool WriteTextFile(const std::string& path, const std::string& text);
bool MakeFolders(const std::string& path);

}  // namespace kit
