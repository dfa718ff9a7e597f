// The shared random table and the random points drawn from it.
#include "world/maths/worldrandom.h"

#include "host/hostsys.h"
#include "platform/hooks.h"

#include <cstring>

// Fills the shared random table and turns random values into points around a centre.
// RandomPointOnRing and RandomPointInArc each use up one shared draw, so a call made on one
// machine alone shifts its later draws. The other two helpers use HostRand and leave the index
// alone.
float gRandomTable[1024];
int32_t gRandomIndex;

namespace {

// Folds a sum above 2^31 - 1 back into 31 bits, as the 16-bit-halves multiplication of the
// minimal standard generator does.
uint32_t Fold(uint32_t t) { return t > 0x7FFFFFFFu ? (t & 0x7FFFFFFFu) + 1u : t; }

}  // namespace

void FillRandomTable()
{
    gRandomIndex = 0;
    uint32_t s = 12341234u;
    const uint32_t c = uint32_t(GameTick());
    // The largest value below 1 that the table holds (bits 0x3F7FFFFE).
    float top;
    const uint32_t topBits = 0x3F7FFFFEu;
    std::memcpy(&top, &topBits, sizeof top);
    for (int i = 0; i < 1024; ++i) {
        // Only this sum carries over to the next entry; the scrambled t does not feed back.
        s = 7u * s + c;
        uint32_t hi = s >> 16;
        uint32_t lo = s & 0xFFFFu;
        uint32_t t = ((hi * 16807u) & 0x7FFFu) << 16;
        t += lo * 16807u;
        t = Fold(t);
        t += (hi * 16807u) >> 15;
        t = Fold(t);
        uint32_t r = t % 0x7FFFFFFFu;
        float v = float(int32_t(r)) * 4.656612873077393e-10f;   // 2^-31
        // Rounding to float can make the largest r exactly 1.0; the cap keeps a draw times 2048
        // below 2048.
        gRandomTable[i] = v > top ? top : v;
    }
}

int RandomPointOnRing(float centreX, float centreZ, float radius, float* outX, float* outZ)
{
    // Retries turn this heading and draw nothing more, so the shared index moves by one whatever
    // the outcome.
    int a = int(DrawRandom() * 2048.0f);
    for (int attempt = 0; attempt < 4; ++attempt) {
        float x = SineOf(a) * radius + centreX;
        float z = CosineOf(a) * radius + centreZ;
        *outX = x;
        *outZ = z;
        if (x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize)
            return 1;
        a = (a + 512) & kAngleMask;
    }
    return 0;
}

void RandomPointInArc(int width, int heading, float radius, const Vec3& centre, Vec3* out)
{
    // Width 256 gives offsets of -128..127 around the heading.
    int a = int(float(width) * DrawRandom()) - (width >> 1) + heading;
    out->x = centre.x + SineOf(a) * radius;
    out->z = centre.z + CosineOf(a) * radius;
}

void RandomPointInArcCrt(int width, int heading, float radius, const Vec3& centre, Vec3* out)
{
    int a = (HostRand() * width) / 32768 - (width >> 1) + heading;
    out->x = centre.x + SineOf(a) * radius;
    out->z = centre.z + CosineOf(a) * radius;
}

// For values of 0..32767, 24575 scales to 74 and passes, while 24576 scales to 75 and fails.
bool ThreeInFourChance() { return HostRand() * 100 / 32768 < 75; }
