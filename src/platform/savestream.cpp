// STAND-IN until the save stream code is built.
#include "platform/savestream.h"

#include <cstring>

namespace {

constexpr uint32_t kTagUnsigned = 0xfedcba90u;
constexpr uint32_t kTagInt = 0xfedcba92u;
constexpr uint32_t kTagShort = 0xfedcba97u;
constexpr uint32_t kTagFloats = 0xfedcba9bu;

void PutLe(FILE* f, uint32_t v, int bytes)
{
    uint8_t b[4];
    for (int i = 0; i < bytes; ++i)
        b[i] = uint8_t(v >> (8 * i));
    fwrite(b, 1, size_t(bytes), f);
}

bool GetLe(FILE* f, uint32_t* v, int bytes)
{
    uint8_t b[4];
    if (fread(b, 1, size_t(bytes), f) != size_t(bytes))
        return false;
    uint32_t r = 0;
    for (int i = 0; i < bytes; ++i)
        r |= uint32_t(b[i]) << (8 * i);
    *v = r;
    return true;
}

}  // namespace

SaveStream& SaveStream::WriteUnsigned(uint32_t v)
{
    m_tag = kTagUnsigned;
    PutLe(m_file, m_tag, 4);
    PutLe(m_file, v, 4);
    return *this;
}

SaveStream& SaveStream::WriteInt(int32_t v)
{
    m_tag = kTagInt;
    PutLe(m_file, m_tag, 4);
    PutLe(m_file, uint32_t(v), 4);
    return *this;
}

SaveStream& SaveStream::WriteShort(uint16_t v)
{
    m_tag = kTagShort;
    PutLe(m_file, m_tag, 4);
    PutLe(m_file, v, 2);
    return *this;
}

int SaveStream::WriteFloats(const float* v, int count)
{
    m_tag = kTagFloats;
    PutLe(m_file, m_tag, 4);
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &v[i], 4);
        PutLe(m_file, bits, 4);
    }
    return count;
}

bool SaveStream::ReadTag(uint32_t expected)
{
    if (m_failed || !GetLe(m_file, &m_tag, 4) || m_tag != expected) {
        m_failed = true;
        return false;
    }
    return true;
}

SaveStream& SaveStream::ReadUnsigned(uint32_t* v)
{
    uint32_t r;
    if (ReadTag(kTagUnsigned) && GetLe(m_file, &r, 4))
        *v = r;
    else
        m_failed = true;
    return *this;
}

SaveStream& SaveStream::ReadInt(int32_t* v)
{
    uint32_t r;
    if (ReadTag(kTagInt) && GetLe(m_file, &r, 4))
        *v = int32_t(r);
    else
        m_failed = true;
    return *this;
}

SaveStream& SaveStream::ReadShort(uint16_t* v)
{
    uint32_t r;
    if (ReadTag(kTagShort) && GetLe(m_file, &r, 2))
        *v = uint16_t(r);
    else
        m_failed = true;
    return *this;
}

int SaveStream::ReadFloats(float* v, int count)
{
    if (!ReadTag(kTagFloats))
        return 0;
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        if (!GetLe(m_file, &bits, 4)) {
            m_failed = true;
            return i;
        }
        std::memcpy(&v[i], &bits, 4);
    }
    return count;
}
