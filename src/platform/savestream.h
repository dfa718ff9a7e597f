// The tagged save stream. STAND-IN: the typed writers and readers the world objects use,
// until the save stream code is built.
#pragma once
#include <cstdint>
#include <cstdio>

class SaveStream {
public:
    explicit SaveStream(FILE* file) : m_file(file) {}

    SaveStream& WriteUnsigned(uint32_t v);
    SaveStream& WriteInt(int32_t v);
    SaveStream& WriteShort(uint16_t v);
    int WriteFloats(const float* v, int count);

    // A read whose tag is not the expected one, or that ends early, fails the stream for good.
    SaveStream& ReadUnsigned(uint32_t* v);
    SaveStream& ReadInt(int32_t* v);
    SaveStream& ReadShort(uint16_t* v);
    int ReadFloats(float* v, int count);

    bool Failed() const { return m_failed; }

    FILE* m_file;
    uint32_t m_tag = 0;

private:
    bool ReadTag(uint32_t expected);
    bool m_failed = false;
};
