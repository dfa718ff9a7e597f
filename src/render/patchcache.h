// The terrain patch cache: for each of four levels of detail a fixed number of entries, each
// owning a square texture of its level's edge length and a mesh detail mask, found through
// a 64-bucket hash of the patch (4 x 4 cells) and recycled least recently used first.
// InitTerrainRenderer sets up the cache with the terrain shade tables, the pockmark decals
// and the draw buckets at mission start; FreeTerrainTables releases all of it.
//
// A patch (px, pz), 0..63 each, covers cells 4 px .. 4 px + 3 and 4 pz .. 4 pz + 3; its key
// is (px << 16) + pz and cell k = 4 r + c of it (r along z, c along x) is bit 1 << k of
// every cell mask.
#pragma once
#include <cstdint>

#include "render/polygon.h"

constexpr int kPatchCacheLevels = 4;
constexpr int kPatchCacheBuckets = 64;
constexpr uint32_t kPatchKeyUnused = 0xFFFFFFFF;
constexpr uint32_t kPatchAllDirty = 0xFFFFFFFF;
constexpr uint32_t kPatchAllCells = 0xFFFF;

struct PatchCacheEntry {
    uint32_t key;                   // kPatchKeyUnused until first used
    uint32_t meshMask;              // which of the 25 corner vertices the relief needs
    uint32_t dirty;                 // bit k: cell k's texels are stale
    TextureRef texture;             // E x E texels in the shared block, rows along z
    PatchCacheEntry* chainPrev;     // previous entry of the hash chain, or its bucket
    PatchCacheEntry* chainNext;
    PatchCacheEntry* lruPrev;       // less recently used, null at the head
    PatchCacheEntry* lruNext;
    uint32_t frame;                 // the terrain walk's frame that took it last
    int32_t level;
};

struct PatchCacheLevel {
    int32_t count;
    PatchCacheEntry* entries;
    PatchCacheEntry* buckets;       // 64 records of which only chainNext is used
    PatchCacheEntry* lruHead;       // least recently used
    PatchCacheEntry* lruTail;
    int32_t edge;                   // texture edge length E
    int32_t shift;                  // log2(E / 4)
    float extent;                   // E - 0.5, the largest texture coordinate drawn
    int32_t tolerance;              // relief below which a vertex is left out
};

extern PatchCacheLevel gPatchCacheLevels[kPatchCacheLevels];
// Every entry's texels, level 3's entries first, then 2, 1 and 0.
extern uint8_t* gPatchTexels;

// The frame the terrain walk is drawing; an entry taken during it is not recycled for
// another patch in the same frame. The walk advances it once per frame.
extern uint32_t gPatchCacheFrame;
// Patches given an entry of the next coarser level because theirs had none left unused
// this frame, and level-3 entries recycled although this frame had already used them.
extern int32_t gPatchCacheFallbacks;
extern int32_t gPatchCacheFrameRecycles;

inline uint32_t PatchKey(int32_t px, int32_t pz) { return (uint32_t(px & 63) << 16) + uint32_t(pz & 63); }
inline int32_t PatchBucket(int32_t px, int32_t pz) { return (px & 7) + (pz & 7) * 8; }
inline int32_t PatchKeyX(uint32_t key) { return int32_t(key >> 16); }
inline int32_t PatchKeyZ(uint32_t key) { return int32_t(key & 0xFFFF); }

// The terrain renderer's set-up for a mission: shade tables and noise, the cache's levels
// sized to the view (horizon and field of view) and the texture option, its texel block,
// entries and buckets, the pockmark decals, the draw buckets; every link reset. 1, or 0 at
// the first allocation that fails (what was made stays for FreeTerrainTables).
int InitTerrainRenderer();
// Releases everything InitTerrainRenderer made; safe when nothing or only part of it was
// made, and when called again.
void FreeTerrainTables();

// The entry of the patch holding cell (cellX, cellZ) at the level (0 nearest), moved to the
// most recently used end; a miss recycles one. Never null once the cache is set up. The
// entry returned may be of a coarser level than asked for (its level says which).
PatchCacheEntry* GetCachedPatch(int32_t cellX, int32_t cellZ, int32_t level);
// The miss path: the level's least recently used entry given to the patch, all dirty, its
// mesh mask computed.
PatchCacheEntry* RecyclePatchEntry(int32_t bucket, uint32_t key, int32_t cellX, int32_t cellZ, int32_t level);
// The mesh detail mask of the patch whose first corner is cell (cellX, cellZ), for the
// relief tolerance.
uint32_t ComputePatchMeshMask(int32_t cellX, int32_t cellZ, int32_t tolerance);
// Empties every hash bucket (no entry holds a patch afterwards) and every decal list.
void ResetPatchCacheLinks();
// Every cached texture is built again when next drawn, from its cells as they stand, as a
// fresh cache builds it (the decals are stamped on it again).
void MarkPatchTexturesDirty();

// Calls fn(entry) for every cached entry of patch (px, pz), levels 0 to 3.
template <typename Fn>
void ForEachCachedEntry(int32_t px, int32_t pz, Fn fn)
{
    const uint32_t key = PatchKey(px, pz);
    for (PatchCacheLevel& level : gPatchCacheLevels) {
        if (!level.buckets)
            continue;
        for (PatchCacheEntry* e = level.buckets[PatchBucket(px, pz)].chainNext; e; e = e->chainNext)
            if (e->key == key)
                fn(e);
    }
}

// The patches of a world rectangle, from the patch of (xa, za) to that of (xb, zb), each
// axis wrapping at the map's edge; none when the range goes once round the world.
struct PatchRange {
    int32_t firstX, endX, firstZ, endZ;
};
PatchRange PatchRangeOf(float xa, float za, float xb, float zb);
template <typename Fn>
void ForEachPatch(const PatchRange& range, Fn fn)
{
    for (int32_t px = range.firstX; px != range.endX; px = (px + 1) & 63)
        for (int32_t pz = range.firstZ; pz != range.endZ; pz = (pz + 1) & 63)
            fn(px, pz);
}
