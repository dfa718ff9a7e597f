// Our stereo positioner for the surround sounds. The encoding keeps each 16-bit mono
// sample twice (a left and a right source lane, 4 bytes); positioning scales the lanes:
// x moves the sound from fully right (0) through the centre (0.5, both lanes whole) to
// fully left (1), and z from in front (0) to beside (0.5, still whole) to fully behind
// (1, half as loud).
#include "host/hostaudio.h"

#include <cstring>

struct HostSurroundEncoder {
    int unused = 0;
};
struct HostSurroundPositioner {
    int unused = 0;
};

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float AtMostOne(float v) { return v > 1.0f ? 1.0f : v; }

}  // namespace

HostSurroundEncoder* HostCreateSurroundEncoder() { return new HostSurroundEncoder; }
HostSurroundPositioner* HostCreateSurroundPositioner() { return new HostSurroundPositioner; }
void HostReleaseSurroundEncoder(HostSurroundEncoder* encoder) { delete encoder; }
void HostReleaseSurroundPositioner(HostSurroundPositioner* positioner) { delete positioner; }

void HostSurroundEncode(HostSurroundEncoder* encoder, uint32_t count, const int16_t* mono, uint8_t* encoded)
{
    if (!encoder || !mono || !encoded)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        auto v = uint16_t(mono[i]);
        encoded[4 * i] = uint8_t(v);
        encoded[4 * i + 1] = uint8_t(v >> 8);
        encoded[4 * i + 2] = uint8_t(v);
        encoded[4 * i + 3] = uint8_t(v >> 8);
    }
}

void HostSurroundPosition(HostSurroundPositioner* positioner, uint32_t count, float x, float z, const uint8_t* encoded,
                          void* destination)
{
    if (!positioner || !encoded || !destination)
        return;
    x = Clamp01(x);
    z = Clamp01(z);
    float behind = z > 0.5f ? 1.0f - (z - 0.5f) : 1.0f;
    float left = AtMostOne(2.0f * x) * behind;
    float right = AtMostOne(2.0f * (1.0f - x)) * behind;
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i + 1 < count; i += 2) {
        auto l = int16_t(uint16_t(encoded[2 * i] | encoded[2 * i + 1] << 8));
        auto r = int16_t(uint16_t(encoded[2 * i + 2] | encoded[2 * i + 3] << 8));
        auto pl = uint16_t(int16_t(float(l) * left));
        auto pr = uint16_t(int16_t(float(r) * right));
        out[2 * i] = uint8_t(pl);
        out[2 * i + 1] = uint8_t(pl >> 8);
        out[2 * i + 2] = uint8_t(pr);
        out[2 * i + 3] = uint8_t(pr >> 8);
    }
}
