// The tagged save stream: two file writes per value (tag, then value), two file reads per
// value, little-endian, no padding.
#include "platform/savestream.h"

#include "platform/debuglog.h"

#include <cmath>
#include <cstring>

// Turns scalars, arrays and texts into tagged records on a FILE and back again. A writer sends its
// tag through PutTag and then its payload; a reader mirrors this, TakeTag checking the tag before
// the payload is fetched. Words, word arrays and byte arrays each have a shared Put and Take pair
// behind the public methods. A failure sets m_failed but does not block later calls, so callers
// must read in exactly the order they wrote and test Failed() before relying on the values.
int gSaveReadCount = 0;

namespace {

// Shifting rather than copying memory fixes the byte order whatever the machine: 0xfedcba92 is
// stored as 92 ba dc fe.
void EncodeWord(uint32_t v, uint8_t* out)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

uint32_t DecodeWord(const uint8_t* in)
{
    // Each byte is widened to uint32_t before its shift; a plain int would overflow at << 24 for
    // bytes of 0x80 and above.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    // memcpy takes the bit pattern without a numeric conversion or an aliasing violation: 1.0f
    // gives 0x3f800000, not 1.
    memcpy(&bits, &f, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Elements converted per file transfer of a word array.
constexpr size_t kWordChunk = 256;

}  // namespace

void SaveStream::PutBytes(const void* data, size_t size)
{
    if (size == 0)
        return;
    // A null file is caught before fwrite and counts as a failed write.
    if (!m_file || fwrite(data, 1, size, m_file) != size)
        m_failed = 1;
}

bool SaveStream::TakeBytes(void* data, size_t size)
{
    // An empty request succeeds even without a file and leaves m_failed alone.
    if (size == 0)
        return true;
    if (m_file && fread(data, 1, size, m_file) == size)
        return true;
    m_failed = 1;
    return false;
}

void SaveStream::PutTag(uint32_t tag)
{
    // Set before the write, so m_tag names the attempted tag even when the write fails.
    m_tag = tag;
    uint8_t bytes[4];
    EncodeWord(tag, bytes);
    PutBytes(bytes, 4);
}

// A wrong tag fails the stream, but its four bytes stay consumed and the caller still goes on to
// its payload. TakeTaggedWord can therefore answer true and a value be stored after a mismatch;
// only Failed() shows it.
void SaveStream::TakeTag(uint32_t expected)
{
    uint8_t bytes[4];
    // Read directly rather than through TakeBytes, which would set m_failed first and so silence
    // the message below.
    if (!m_file || fread(bytes, 1, 4, m_file) != 4) {
        gSaveReadCount = 0;
        // Only the first failure is logged; a stream that has lost its place would otherwise
        // report every following tag.
        if (!m_failed)
            DebugLog("SaveStream: end of file where tag %08x was expected\n", unsigned(expected));
        m_failed = 1;
        return;
    }
    // Counts the tag as read even if the comparison below then rejects it.
    gSaveReadCount = 1;
    m_tag = DecodeWord(bytes);
    if (m_tag != expected) {
        if (!m_failed)
            DebugLog("SaveStream: tag %08x where %08x was expected\n", unsigned(m_tag), unsigned(expected));
        m_failed = 1;
    }
}

// Writes and reads of 4-byte elements (int, long, float arrays), chunk by chunk.
size_t SaveStream::PutWords(uint32_t tag, const void* values, size_t count)
{
    PutTag(tag);
    const auto* src = static_cast<const uint8_t*>(values);
    // Conversion goes through a fixed 1024-byte buffer, so the caller's array is not modified: 600
    // elements leave as 256, 256 and 88.
    uint8_t chunk[kWordChunk * 4];
    size_t done = 0;
    // Without a file the loop is skipped and done stays 0, which the check after it turns into a
    // failure for a nonzero count.
    while (done < count && m_file) {
        size_t n = count - done < kWordChunk ? count - done : kWordChunk;
        for (size_t i = 0; i < n; ++i) {
            uint32_t v;
            memcpy(&v, src + (done + i) * 4, 4);
            EncodeWord(v, chunk + i * 4);
        }
        // With an element size of 4, the result counts whole elements and can be added to done
        // directly.
        size_t written = fwrite(chunk, 4, n, m_file);
        done += written;
        if (written != n)
            break;
    }
    if (done != count)
        m_failed = 1;
    return done;
}

size_t SaveStream::TakeWords(uint32_t tag, void* values, size_t count)
{
    TakeTag(tag);
    auto* dst = static_cast<uint8_t*>(values);
    uint8_t chunk[kWordChunk * 4];
    size_t done = 0;
    while (done < count && m_file) {
        size_t n = count - done < kWordChunk ? count - done : kWordChunk;
        size_t got = fread(chunk, 4, n, m_file);
        // Only elements that arrived complete are converted, so after a short read the rest of the
        // caller's array keeps its old content.
        for (size_t i = 0; i < got; ++i) {
            uint32_t v = DecodeWord(chunk + i * 4);
            memcpy(dst + (done + i) * 4, &v, 4);
        }
        done += got;
        if (got != n)
            break;
    }
    if (done != count)
        m_failed = 1;
    return done;
}

void SaveStream::PutTaggedWord(uint32_t tag, uint32_t value)
{
    PutTag(tag);
    uint8_t b[4];
    EncodeWord(value, b);
    PutBytes(b, 4);
}

bool SaveStream::TakeTaggedWord(uint32_t tag, uint32_t* value)
{
    TakeTag(tag);
    uint8_t b[4];
    if (!TakeBytes(b, 4))
        return false;
    *value = DecodeWord(b);
    return true;
}

SaveStream& SaveStream::WriteUnsigned(uint32_t value)
{
    PutTaggedWord(kSaveTagUnsigned, value);
    return *this;
}

SaveStream& SaveStream::WriteByte(uint8_t value)
{
    PutTag(kSaveTagByte);
    PutBytes(&value, 1);
    return *this;
}

SaveStream& SaveStream::WriteInt(int32_t value)
{
    PutTaggedWord(kSaveTagInt, uint32_t(value));
    return *this;
}

SaveStream& SaveStream::WriteFloat(float value)
{
    PutTaggedWord(kSaveTagFloat, FloatBits(value));
    return *this;
}

SaveStream& SaveStream::WriteLong(int32_t value)
{
    PutTaggedWord(kSaveTagLong, uint32_t(value));
    return *this;
}

SaveStream& SaveStream::WriteShort(uint16_t value)
{
    PutTag(kSaveTagShort);
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    PutBytes(b, 2);
    return *this;
}

size_t SaveStream::WriteLongs(const int32_t* values, size_t count) { return PutWords(kSaveTagLongs, values, count); }
size_t SaveStream::WriteInts(const int32_t* values, size_t count) { return PutWords(kSaveTagInts, values, count); }
size_t SaveStream::WriteFloats(const float* values, size_t count) { return PutWords(kSaveTagFloats, values, count); }

size_t SaveStream::PutByteRun(uint32_t tag, const void* values, size_t count)
{
    PutTag(tag);
    // With a count of 0 only the tag goes out and values is not touched, so 0 elements written is
    // then a success.
    size_t written = (count && m_file) ? fwrite(values, 1, count, m_file) : 0;
    if (written != count)
        m_failed = 1;
    return written;
}

size_t SaveStream::TakeByteRun(uint32_t tag, void* values, size_t count)
{
    TakeTag(tag);
    size_t got = (count && m_file) ? fread(values, 1, count, m_file) : 0;
    if (got != count)
        m_failed = 1;
    return got;
}

size_t SaveStream::WriteBytes(const uint8_t* values, size_t count) { return PutByteRun(kSaveTagBytes, values, count); }
size_t SaveStream::WriteChars(const char* values, size_t count) { return PutByteRun(kSaveTagChars, values, count); }

SaveStream& SaveStream::ReadUnsigned(uint32_t* value)
{
    uint32_t word;
    if (TakeTaggedWord(kSaveTagUnsigned, &word))
        *value = word;
    return *this;
}

SaveStream& SaveStream::ReadByte(uint8_t* value)
{
    TakeTag(kSaveTagByte);
    uint8_t b;
    if (TakeBytes(&b, 1))
        *value = b;
    return *this;
}

SaveStream& SaveStream::ReadInt(int32_t* value)
{
    uint32_t word;
    if (TakeTaggedWord(kSaveTagInt, &word))
        *value = int32_t(word);
    return *this;
}

SaveStream& SaveStream::ReadFloat(float* value)
{
    uint32_t word;
    if (!TakeTaggedWord(kSaveTagFloat, &word))
        return *this;
    // Decoded into a local first, so that a refused value never reaches the caller's variable.
    float v = BitsFloat(word);
    if (std::isfinite(v))
        *value = v;
    else
        RefuseFloat(v);
    return *this;
}

SaveStream& SaveStream::ReadFloat(float* value, float low, float high)
{
    uint32_t word;
    if (!TakeTaggedWord(kSaveTagFloat, &word))
        return *this;
    float v = BitsFloat(word);
    // Both bounds are accepted: with 0..1, exactly 0 and exactly 1 pass.
    if (v >= low && v <= high)   // never true for NaN
        *value = v;
    else
        RefuseFloat(v, low, high);
    return *this;
}

void SaveStream::RefuseFloat(float value, float low, float high)
{
    if (!m_failed)
        DebugLog("SaveStream: float %g where %g..%g was expected\n", double(value), double(low), double(high));
    m_failed = 1;
}

SaveStream& SaveStream::ReadLong(int32_t* value)
{
    uint32_t word;
    if (TakeTaggedWord(kSaveTagLong, &word))
        *value = int32_t(word);
    return *this;
}

SaveStream& SaveStream::ReadShort(uint16_t* value)
{
    TakeTag(kSaveTagShort);
    uint8_t b[2];
    if (TakeBytes(b, 2))
        *value = uint16_t(b[0] | b[1] << 8);
    return *this;
}

size_t SaveStream::ReadLongs(int32_t* values, size_t count) { return TakeWords(kSaveTagLongs, values, count); }
size_t SaveStream::ReadInts(int32_t* values, size_t count) { return TakeWords(kSaveTagInts, values, count); }
size_t SaveStream::ReadFloats(float* values, size_t count)
{
    // Only the elements actually read are checked; the ones beyond got may be uninitialised memory
    // of the caller.
    size_t got = TakeWords(kSaveTagFloats, values, count);
    for (size_t i = 0; i < got; ++i)
        if (!std::isfinite(values[i])) {
            RefuseFloat(values[i]);
            values[i] = 0.0f;
        }
    return got;
}

size_t SaveStream::ReadFloats(float* values, size_t count, float low, float high)
{
    // Non-finite elements are already 0 here and then face the range too: with 1..5 a NaN becomes
    // 0 and then 1.
    size_t got = ReadFloats(values, count);
    for (size_t i = 0; i < got; ++i)
        if (!(values[i] >= low && values[i] <= high)) {   // NaN became 0 above
            RefuseFloat(values[i], low, high);
            values[i] = low;
        }
    return got;
}

size_t SaveStream::ReadBytes(uint8_t* values, size_t count) { return TakeByteRun(kSaveTagBytes, values, count); }
size_t SaveStream::ReadChars(char* values, size_t count) { return TakeByteRun(kSaveTagChars, values, count); }

// A null text is stored like an empty one, as length 1 and a single zero byte. "abc" is stored as
// length 4 and four characters.
SaveStream& SaveStream::WriteText(const char* text)
{
    if (!text)
        text = "";
    size_t length = strlen(text) + 1;
    WriteInt(int32_t(length));
    WriteChars(text, length);
    return *this;
}

SaveStream& SaveStream::ReadText(char* buffer, size_t size)
{
    if (size == 0)
        return *this;
    // Emptied before anything is read, so that each early return leaves a terminated buffer.
    buffer[0] = '\0';
    // Only this text's own length decides; an earlier failure stays noted all the same.
    int before = m_failed;
    // Cleared so that ReadInt's own outcome can be seen. If before was 1 and the length reads
    // well, lengthRead is true and the OR below puts the 1 back.
    m_failed = 0;
    int32_t length = 0;
    ReadInt(&length);
    bool lengthRead = !m_failed;
    m_failed |= before;
    if (!lengthRead)
        return *this;
    // The length includes the zero, so a length equal to size still fits. A refused text's
    // characters stay unread in the file.
    if (length <= 0 || size_t(length) > size) {
        DebugLog("SaveStream: text of %d bytes for a buffer of %zu\n", int(length), size);
        m_failed = 1;
        return *this;
    }
    if (ReadChars(buffer, size_t(length)) != size_t(length)) {
        buffer[0] = '\0';
        return *this;
    }
    // Terminates at the counted end even if the file held some other byte there.
    buffer[length - 1] = '\0';
    return *this;
}
