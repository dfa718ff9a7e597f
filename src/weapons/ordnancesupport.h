// Small helpers the weapon objects share: the terrain cell flags under a point and the
// plain sounds played at a point's distance from the listener.
#pragma once
#include <cstdint>

#include "render/terrain.h"
#include "sound/soundman.h"
#include "world/maths/util3d.h"

constexpr uint8_t kCellLiquid = 0x10 | 0x40;   // water-like cells: splashes, no bounce
constexpr uint8_t kCellWater = 0x10;

// The flag byte of the terrain cell under the point; 0 without a terrain.
inline uint8_t CellFlagsUnder(const Vec3& p)
{
    if (!gTerrainCells)
        return 0;
    return TerrainCellAt(TruncateToInt(p.x) >> 9, TruncateToInt(p.z) >> 9).flags;
}

// The sound at full volume at the point's squared distance from the listener; the voice
// that plays it, or -1.
inline int32_t PlayAtPoint(int16_t sound, const Vec3& point, float pitch = 0.0f, uint32_t flags = 0)
{
    if (!gSoundMan)
        return -1;
    gSoundMan->PlaySound(sound, DistanceSquaredToListener(point), 1.0f, pitch, flags, 0);
    return gSoundMan->m_nLastVoice;
}

// Stops the voice of the sound when it still plays; the voice becomes -1.
inline void StopVoice(int16_t sound, int32_t* voice)
{
    if (gSoundMan && *voice >= 0 && gSoundMan->IsSoundStillPlaying(sound, *voice))
        gSoundMan->StopSound(sound, *voice);
    *voice = -1;
}

// The pitch and roll (2048 steps, -1024..1024) that lay an object with the heading on the
// terrain under x and z.
void TerrainPitchRoll(float x, float z, int heading, int* pitch, int* roll);
