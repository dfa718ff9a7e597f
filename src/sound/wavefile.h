// Wave files: the "fmt " and "data" chunks of a RIFF/WAVE image in memory.
#pragma once
#include "host/hostaudio.h"

#include <cstdint>

// Finds the format and the data of a wave image of imageSize bytes; every out may be
// null. The outs present are first cleared; the result is true once each present out is
// set, and false leaves them cleared. The chunks are walked only inside the image (and the RIFF size): a "fmt " of fewer
// than 14 bytes is refused, one of 14-17 bytes fills the format as far as it goes (the rest
// of the 18 bytes zero), and the data chunk must lie whole inside.
bool ParseWaveFile(const uint8_t* image, uint32_t imageSize, HostWaveFormat* format, const uint8_t** data,
                   uint32_t* dataSize);

// The format record from up to 18 bytes of a "fmt " chunk, missing fields zero.
HostWaveFormat ReadWaveFormat(const uint8_t* bytes, uint32_t size);

// Seconds of bytes of data counted in one channel's samples (a byte each at 8 bits, two
// otherwise), as the sounds' lengths are; 0 without a sample rate.
float ChannelSeconds(uint32_t bytes, const HostWaveFormat& format);
