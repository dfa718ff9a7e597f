// Little-endian fields of the session and clock messages.
#pragma once
#include <cstdint>

// Packs and unpacks unsigned fields a byte at a time, so neither host byte order nor pointer
// alignment matters; callers must ensure the bytes exist.
inline uint32_t WireGet16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t WireGet32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void WirePut16(uint8_t* p, uint32_t v)
{
    // Bits above the low 16 are lost: 0x12345 is stored as 45 23.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WirePut32(uint8_t* p, uint32_t v)
{
    // Shifts of 0, 8, 16 and 24 store 0x01020304 as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
