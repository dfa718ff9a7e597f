// The wave file reader, bounded by the image it is given.
#include "sound/wavefile.h"

#include <cstring>

namespace {

// Bytes are put together one by one, lowest first, so p needs no alignment and the host's byte
// order does not matter: 10 00 00 00 in hex gives 16.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

HostWaveFormat ReadWaveFormat(const uint8_t* bytes, uint32_t size)
{
    // The copy starts all zero, so every field read below is defined however short the chunk is:
    // with 16 bytes given, extraSize comes from two zero bytes.
    uint8_t b[kHostWaveFormatBytes] = {};
    memcpy(b, bytes, size < kHostWaveFormatBytes ? size : kHostWaveFormatBytes);
    HostWaveFormat f;
    f.formatTag = U16(b);
    f.channels = U16(b + 2);
    f.samplesPerSec = U32(b + 4);
    f.avgBytesPerSec = U32(b + 8);
    f.blockAlign = U16(b + 12);
    f.bitsPerSample = U16(b + 14);
    f.extraSize = U16(b + 16);
    return f;
}

namespace {

void ClearOuts(HostWaveFormat* format, const uint8_t** data, uint32_t* dataSize)
{
    if (format)
        *format = HostWaveFormat{};
    if (data)
        *data = nullptr;
    if (dataSize)
        *dataSize = 0;
}

bool ScanWaveFile(const uint8_t* image, uint32_t imageSize, HostWaveFormat* format, const uint8_t** data,
                  uint32_t* dataSize)
{
    if (!image || imageSize < 12 || memcmp(image, "RIFF", 4) != 0 || memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size does not count its own 8-byte header: a field of 36 ends the file at 44. The
    // sum is 64-bit so that a huge field cannot wrap to a small end.
    uint64_t end = 8 + uint64_t(U32(image + 4));
    if (end > imageSize)
        end = imageSize;
    bool formatSet = false;
    bool dataSet = false;
    for (uint64_t p = 12; p + 8 <= end;) {
        const uint8_t* chunk = image + p;
        uint32_t size = U32(chunk + 4);
        uint64_t contents = p + 8;
        bool checked = false;
        // Without a format out, a "fmt " chunk is walked past unchecked; a second one is walked
        // past too.
        if (memcmp(chunk, "fmt ", 4) == 0 && format && !formatSet) {
            // Only the part that is read has to lie inside, so a 40-byte chunk needs just its
            // first 18 bytes before end.
            uint32_t wanted = size < kHostWaveFormatBytes ? size : kHostWaveFormatBytes;
            if (size < 14 || contents + wanted > end)
                return false;
            *format = ReadWaveFormat(image + contents, wanted);
            formatSet = true;
            checked = true;
        } else if (memcmp(chunk, "data", 4) == 0 && (data || dataSize) && !dataSet) {
            if (contents + size > end)
                return false;
            if (data)
                *data = image + contents;
            if (dataSize)
                *dataSize = size;
            dataSet = true;
            checked = true;
        }
        // The two chunks may come in either order. With every out null no chunk is ever taken, so
        // the scan runs to the end and returns false.
        if (checked && (formatSet || !format) && (dataSet || (!data && !dataSize)))
            return true;
        // Chunks are padded to an even length: a size of 5 moves p by 8 + 5 + 1 = 14. Each step is
        // at least 8, so the walk ends.
        p = contents + size + (size & 1);
    }
    return false;
}

}  // namespace

bool ParseWaveFile(const uint8_t* image, uint32_t imageSize, HostWaveFormat* format, const uint8_t** data,
                   uint32_t* dataSize)
{
    ClearOuts(format, data, dataSize);
    // A refused file hands out nothing, not the data chunk found before a bad format.
    if (ScanWaveFile(image, imageSize, format, data, dataSize))
        return true;
    ClearOuts(format, data, dataSize);
    return false;
}

float ChannelSeconds(uint32_t bytes, const HostWaveFormat& format)
{
    if (format.samplesPerSec == 0)
        return 0.0f;
    // The channel count plays no part: 44100 bytes at 16 bits are 22050 samples, one second at
    // 22050 Hz.
    uint32_t samples = format.bitsPerSample != 8 ? bytes / 2 : bytes;
    return float(samples) / float(format.samplesPerSec);
}
