// A bounded little-endian reader over a region of an open file: a streamed archive entry
// or a whole file. Every read checks the bytes left in the region; a read that does not
// fit reads nothing and sets a sticky failed flag, so a parser can read field by field
// and test once at the end of a record. Counts taken from the file can be checked
// against Remaining before anything is allocated for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

class FileReader {
public:
    // The region starts at the file's current position and holds size bytes.
    FileReader(FILE* file, uint64_t size);

    int U8(uint8_t* value);
    int U16(uint16_t* value);
    int U32(uint32_t* value);
    int F32(float* value);
    // count bytes into buffer.
    int Bytes(void* buffer, size_t count);
    // count little-endian values, read as one block.
    int U16s(uint16_t* values, size_t count);
    int Floats(float* values, size_t count);
    int Skip(uint64_t count);
    // A line up to and including its line feed, at most maxChars characters with the line
    // feed; the line feed is dropped and the text terminated (out holds maxChars bytes).
    // A line without a line feed within maxChars characters fails.
    int Line(char* out, size_t maxChars);

    uint64_t Tell() const { return m_position; }
    uint64_t Remaining() const { return m_size - m_position; }
    // Moves to a position inside the region; fails past its end.
    int Seek(uint64_t position);
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    int Take(void* buffer, size_t count);

    FILE* m_file;
    long m_base;
    uint64_t m_size;
    uint64_t m_position;
    bool m_failed;
};
