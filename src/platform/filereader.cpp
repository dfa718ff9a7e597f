// The bounded little-endian file reader.
#include "platform/filereader.h"

#include <cstring>

// The base is wherever the file stands now, so positions count from 0 at the region's start. A
// null file or a failed ftell leaves an empty, failed reader that refuses reads.
FileReader::FileReader(FILE* file, uint64_t size)
    : m_file(file), m_base(file ? ftell(file) : -1), m_size(size), m_position(0), m_failed(false)
{
    if (!file || m_base < 0) {
        m_size = 0;
        m_failed = true;
    }
}

// The sequential reads go through here. m_position moves only after a full read; after a short
// fread the file itself may have moved, and the sticky flag keeps the two from being used out of
// step.
int FileReader::Take(void* buffer, size_t count)
{
    if (m_failed || count > Remaining()) {
        m_failed = true;
        return 0;
    }
    if (count && fread(buffer, 1, count, m_file) != count) {
        m_failed = true;
        return 0;
    }
    m_position += count;
    return 1;
}

int FileReader::U8(uint8_t* value) { return Take(value, 1); }

int FileReader::U16(uint16_t* value)
{
    uint8_t b[2];
    if (!Take(b, 2))
        return 0;
    *value = uint16_t(b[0] | (b[1] << 8));
    return 1;
}

int FileReader::U32(uint32_t* value)
{
    uint8_t b[4];
    if (!Take(b, 4))
        return 0;
    *value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return 1;
}

int FileReader::F32(float* value)
{
    uint32_t bits;
    if (!U32(&bits))
        return 0;
    memcpy(value, &bits, sizeof bits);
    return 1;
}

int FileReader::Bytes(void* buffer, size_t count) { return Take(buffer, count); }

int FileReader::U16s(uint16_t* values, size_t count)
{
    // Dividing the remainder avoids multiplying an unchecked count, which could wrap: with 11
    // bytes left, at most 5 values pass.
    if (m_failed || count > Remaining() / 2) {
        m_failed = true;
        return 0;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(values);
    if (!Take(bytes, count * 2))
        return 0;
    // Decoded in place: value i is built from its own two bytes.
    for (size_t i = 0; i < count; ++i) {
        uint16_t v = uint16_t(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
        memcpy(bytes + i * 2, &v, 2);
    }
    return 1;
}

int FileReader::Floats(float* values, size_t count)
{
    if (m_failed || count > Remaining() / 4) {
        m_failed = true;
        return 0;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(values);
    if (!Take(bytes, count * 4))
        return 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = bytes + i * 4;
        // All four bytes are combined before the value is written over them, so the result is
        // right on a host of either byte order.
        uint32_t bits = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        memcpy(bytes + i * 4, &bits, 4);
    }
    return 1;
}

int FileReader::Skip(uint64_t count)
{
    if (m_failed || count > Remaining()) {
        m_failed = true;
        return 0;
    }
    // The check above keeps the sum from wrapping or passing the region's end.
    return Seek(m_position + count);
}

int FileReader::Seek(uint64_t position)
{
    if (m_failed || position > m_size || fseek(m_file, m_base + long(position), SEEK_SET) != 0) {
        m_failed = true;
        return 0;
    }
    m_position = position;
    return 1;
}

int FileReader::Line(char* out, size_t maxChars)
{
    size_t length = 0;
    // With maxChars 4, "abc" and its line feed fit and the terminator takes the line feed's place;
    // "abcd" fails, as does a region that ends first. A carriage return is kept as text.
    for (size_t taken = 0; taken < maxChars; ++taken) {
        uint8_t c;
        if (!Take(&c, 1))
            break;
        if (c == '\n') {
            out[length] = '\0';
            return 1;
        }
        out[length++] = char(c);
    }
    m_failed = true;
    out[0] = '\0';
    return 0;
}
