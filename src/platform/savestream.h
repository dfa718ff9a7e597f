// The save stream: every saved game, campaign state and object state is written and read
// through it. Each value is preceded by a 4-byte little-endian tag naming its kind. The
// stream wraps a file the caller opened in binary mode (HostFopen) and closes itself.
//
// Reads compare the tag with the one their kind writes and note short reads; either
// sets a sticky failed flag that loaders test after each record, so a truncated or
// foreign file is refused instead of misread. Files the game writes always carry the
// right tags and load as before.
#pragma once
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kSaveTagUnsigned = 0xfedcba90;
constexpr uint32_t kSaveTagByte = 0xfedcba91;
constexpr uint32_t kSaveTagInt = 0xfedcba92;
constexpr uint32_t kSaveTagFloat = 0xfedcba93;
constexpr uint32_t kSaveTagLong = 0xfedcba94;
constexpr uint32_t kSaveTagShort = 0xfedcba97;
constexpr uint32_t kSaveTagLongs = 0xfedcba98;
constexpr uint32_t kSaveTagBytes = 0xfedcba99;
constexpr uint32_t kSaveTagInts = 0xfedcba9a;
constexpr uint32_t kSaveTagFloats = 0xfedcba9b;
constexpr uint32_t kSaveTagChars = 0xfedcbaa0;

// Items transferred by the last tag read: 1 when the tag was read, 0 at the end of the file.
extern int gSaveReadCount;

class SaveStream {
public:
    explicit SaveStream(FILE* file) : m_file(file) {}

    // Scalars: tag, then the value; each returns the stream so that calls chain.
    SaveStream& WriteUnsigned(uint32_t value);
    SaveStream& WriteByte(uint8_t value);
    SaveStream& WriteInt(int32_t value);
    SaveStream& WriteFloat(float value);
    SaveStream& WriteLong(int32_t value);
    SaveStream& WriteShort(uint16_t value);

    // Arrays carry no count: tag, then count elements. Each returns the elements written.
    size_t WriteLongs(const int32_t* values, size_t count);
    size_t WriteBytes(const uint8_t* values, size_t count);
    size_t WriteInts(const int32_t* values, size_t count);
    size_t WriteFloats(const float* values, size_t count);
    size_t WriteChars(const char* values, size_t count);

    // A scalar read that comes up short leaves the destination unchanged. No float of a
    // saved game may be NaN or infinite: such a value fails the stream (a scalar leaves the
    // destination unchanged, an array element becomes 0). The forms with a range fail the
    // stream the same way for a value outside low..high (an array element becomes low).
    SaveStream& ReadUnsigned(uint32_t* value);
    SaveStream& ReadByte(uint8_t* value);
    SaveStream& ReadInt(int32_t* value);
    SaveStream& ReadFloat(float* value);
    SaveStream& ReadFloat(float* value, float low, float high);
    SaveStream& ReadLong(int32_t* value);
    SaveStream& ReadShort(uint16_t* value);

    // Each returns the elements read.
    size_t ReadLongs(int32_t* values, size_t count);
    size_t ReadBytes(uint8_t* values, size_t count);
    size_t ReadInts(int32_t* values, size_t count);
    size_t ReadFloats(float* values, size_t count);
    size_t ReadFloats(float* values, size_t count, float low, float high);
    size_t ReadChars(char* values, size_t count);

    // A text: its length with the terminating zero (int kind), then that many characters
    // with the zero (character array). ReadText refuses a length of 0 or beyond size (the
    // stream fails and the buffer holds an empty text) and always terminates the buffer.
    SaveStream& WriteText(const char* text);
    SaveStream& ReadText(char* buffer, size_t size);

    // Sticky: set by a wrong tag, a short read or a short write; only a new stream clears it.
    bool Failed() const { return m_failed != 0; }

    FILE* m_file;
    uint32_t m_tag = 0;     // the tag last written or read
    int m_failed = 0;

private:
    void RefuseFloat(float value, float low = -INFINITY, float high = INFINITY);
    void PutTag(uint32_t tag);
    void TakeTag(uint32_t expected);
    void PutBytes(const void* data, size_t size);
    bool TakeBytes(void* data, size_t size);
    // One tagged 4-byte value; a short read leaves *value unchanged and answers false.
    void PutTaggedWord(uint32_t tag, uint32_t value);
    bool TakeTaggedWord(uint32_t tag, uint32_t* value);
    size_t PutWords(uint32_t tag, const void* values, size_t count);
    size_t TakeWords(uint32_t tag, void* values, size_t count);
    // A tagged run of single bytes: the bytes written or read.
    size_t PutByteRun(uint32_t tag, const void* values, size_t count);
    size_t TakeByteRun(uint32_t tag, void* values, size_t count);
};
