// The terrain patch cache, its set-up and release, and the mesh detail mask.
#include "render/patchcache.h"

#include "platform/newnew.h"
#include "render/crater.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "render/terrainshade.h"
#include "render/view.h"

#include <cstdlib>
#include <cstring>

// Keeps textures and mesh masks for terrain patches of 4 x 4 cells in four detail levels, each
// with a fixed number of entries. GetCachedPatch finds an entry through the bucket chains, stamps
// it with gPatchCacheFrame and moves it to the recently used end of its level's list. On a miss
// the least recently used entry is recycled, or a coarser level is asked when that entry is
// already stamped for this frame. Recycling marks the texture dirty but paints nothing here.
// InitTerrainRenderer must succeed before lookups can return entries, and FreeTerrainTables ends
// their life.
PatchCacheLevel gPatchCacheLevels[kPatchCacheLevels];
uint8_t* gPatchTexels = nullptr;
// Starts at 1 because fresh entries carry frame 0 and must not look as if they were already drawn
// in the current frame.
uint32_t gPatchCacheFrame = 1;
int32_t gPatchCacheFallbacks = 0;
// Counts entries taken over although they were already stamped for the current frame, which
// GetCachedPatch lets happen when it has no coarser level to turn to.
int32_t gPatchCacheFrameRecycles = 0;

namespace {

constexpr int32_t kBaseCounts[kPatchCacheLevels] = {10, 75, 125, 125};
// Edges are powers of two and multiples of 4, as the shift computed in InitTerrainRenderer
// requires.
constexpr int32_t kHiResEdges[kPatchCacheLevels] = {256, 128, 64, 32};
constexpr int32_t kLoResEdges[kPatchCacheLevels] = {128, 64, 32, 32};
constexpr int32_t kTolerances[kPatchCacheLevels] = {0, 20, 150, 200};

// Entries per level for the view: more for a far horizon on the coarsest level, all of
// them more for a field of view wider than 60 degrees.
void ComputeCounts(int32_t counts[kPatchCacheLevels])
{
    for (int l = 0; l < kPatchCacheLevels; ++l)
        counts[l] = kBaseCounts[l];
    if (gHorizonDistance > 15000) {
        // A horizon of 20120 gives d = 5120 and 5120 x 5120 / 262144 = 100 more entries, 225 in
        // all. The square is taken in 64 bits, since it would overflow 32 from d = 46341 on.
        int64_t d = gHorizonDistance - 15000;
        counts[3] += int32_t(d * d / 262144);
    }
    if (gHalfFov > 30.0f) {
        // The factor is 2 at a half angle of 40, so level 0 grows from 10 to 20 entries. It is
        // already about 1.5 just above 30, so the counts jump there.
        float f = gHalfFov * 0.05f;
        for (int l = 0; l < kPatchCacheLevels; ++l)
            counts[l] = int32_t(float(counts[l]) * f);
    }
}

// Takes an entry out of whichever bucket chain holds it. The bucket itself is a dummy entry at the
// front of the chain, so no head pointer needs fixing; for an entry in no chain both links are
// null and nothing happens.
void Unchain(PatchCacheEntry* e)
{
    if (e->chainPrev)
        e->chainPrev->chainNext = e->chainNext;
    if (e->chainNext)
        e->chainNext->chainPrev = e->chainPrev;
    e->chainPrev = e->chainNext = nullptr;
}

// Makes e the most recently used entry of its level: with the order A B C, moving A gives B C A.
// The entry must already be in this level's list.
void MoveToLruTail(PatchCacheLevel& level, PatchCacheEntry* e)
{
    if (level.lruTail == e)
        return;
    if (e->lruPrev)
        e->lruPrev->lruNext = e->lruNext;
    else
        level.lruHead = e->lruNext;
    // lruNext cannot be null here, because the tail has returned above.
    e->lruNext->lruPrev = e->lruPrev;
    e->lruPrev = level.lruTail;
    e->lruNext = nullptr;
    level.lruTail->lruNext = e;
    level.lruTail = e;
}

// The height and protection flag of corner vertex v = 5 row + column.
struct Corner {
    int32_t height;
    bool flagged;
};

}  // namespace

// Converts world coordinates to patch indices, at 512 units a cell and 2048 a patch. The start is
// the patch holding the first coordinate, the end is one past the patch holding the second: 5000
// gives 2 as a start and 3 as an end. Both wrap at 64, so an end can be smaller than its start;
// 131000 lies in patch 63 and gives end 0.
PatchRange PatchRangeOf(float xa, float za, float xb, float zb)
{
    return {(TruncateToInt(xa) >> 11) & 63, (((TruncateToInt(xb) >> 9) + 4) >> 2) & 63,
            (TruncateToInt(za) >> 11) & 63, (((TruncateToInt(zb) >> 9) + 4) >> 2) & 63};
}

int InitTerrainRenderer()
{
    // Releasing first lets this run again with other settings without losing the old blocks. It
    // also clears up what an earlier failed call left behind, since the failure returns below free
    // nothing.
    FreeTerrainTables();
    if (!BuildTerrainShadeTables())
        return 0;

    int32_t counts[kPatchCacheLevels];
    ComputeCounts(counts);
    const int32_t* edges = gHiResTextures ? kHiResEdges : kLoResEdges;
    size_t bytes = 0;
    for (int l = 0; l < kPatchCacheLevels; ++l) {
        PatchCacheLevel& level = gPatchCacheLevels[l];
        level.count = counts[l];
        level.edge = edges[l];
        // A patch is four cells wide, so this is the log2 of the texels along one cell: 256 / 4 =
        // 64 gives 6, and 32 / 4 = 8 gives 3.
        level.shift = __builtin_ctz(uint32_t(edges[l] / 4));
        level.extent = float(edges[l]) - 0.5f;
        level.tolerance = kTolerances[l];
        bytes += size_t(counts[l]) * size_t(edges[l]) * size_t(edges[l]);
    }

    gPatchTexels = static_cast<uint8_t*>(PoolAlloc(bytes ? bytes : 1));
    if (!gPatchTexels)
        return 0;
    memset(gPatchTexels, 0, bytes);

    // All textures are cut from the one block, coarsest level first, so entries only point into it
    // and are not freed one by one.
    uint8_t* texels = gPatchTexels;
    for (int l = kPatchCacheLevels - 1; l >= 0; --l) {
        PatchCacheLevel& level = gPatchCacheLevels[l];
        level.entries = static_cast<PatchCacheEntry*>(PoolAlloc(sizeof(PatchCacheEntry) * size_t(level.count ? level.count : 1)));
        if (!level.entries)
            return 0;
        for (int32_t i = 0; i < level.count; ++i) {
            PatchCacheEntry& e = level.entries[i];
            e = PatchCacheEntry{};
            e.key = kPatchKeyUnused;
            e.dirty = kPatchAllDirty;
            e.texture = TextureRef{uint16_t(level.edge), uint16_t(level.edge), texels};
            e.level = l;
            e.frame = 0;
            e.lruPrev = i > 0 ? &level.entries[i - 1] : nullptr;
            e.lruNext = i + 1 < level.count ? &level.entries[i + 1] : nullptr;
            texels += size_t(level.edge) * size_t(level.edge);
        }
        level.lruHead = level.count ? &level.entries[0] : nullptr;
        level.lruTail = level.count ? &level.entries[level.count - 1] : nullptr;
        level.buckets = static_cast<PatchCacheEntry*>(PoolAlloc(sizeof(PatchCacheEntry) * kPatchCacheBuckets));
        if (!level.buckets)
            return 0;
        for (int b = 0; b < kPatchCacheBuckets; ++b)
            level.buckets[b] = PatchCacheEntry{};
    }

    if (!AllocPockmarkDecals())
        return 0;
    if (!AllocDrawBucketPools())
        return 0;
    ResetPatchCacheLinks();
    return 1;
}

// Nulling every pointer lets this run twice or after a partly failed set-up. With the list heads
// null, GetCachedPatch returns null instead of reaching freed entries.
void FreeTerrainTables()
{
    FreeTerrainShadeTables();
    if (gPatchTexels)
        PoolFree(gPatchTexels);
    gPatchTexels = nullptr;
    for (PatchCacheLevel& level : gPatchCacheLevels) {
        if (level.entries)
            PoolFree(level.entries);
        level.entries = nullptr;
        level.lruHead = level.lruTail = nullptr;
        if (level.buckets)
            PoolFree(level.buckets);
        level.buckets = nullptr;
        level.count = 0;
    }
    FreePockmarkDecals();
    FreeDrawBucketPools();
}

PatchCacheEntry* GetCachedPatch(int32_t cellX, int32_t cellZ, int32_t level)
{
    level = level < 0 ? 0 : level >= kPatchCacheLevels ? kPatchCacheLevels - 1 : level;
    // Cells wrap at 256, so cell -1 becomes 255 and falls in patch 63.
    const int32_t px = (cellX & 255) >> 2, pz = (cellZ & 255) >> 2;
    const uint32_t key = PatchKey(px, pz);
    const int32_t bucket = PatchBucket(px, pz);
    PatchCacheLevel& l = gPatchCacheLevels[level];
    if (!l.buckets || !l.lruHead)
        return nullptr;
    for (PatchCacheEntry* e = l.buckets[bucket].chainNext; e; e = e->chainNext) {
        if (e->key == key) {
            MoveToLruTail(l, e);
            // Stamping goes together with the move to the tail, which keeps the oldest stamp at
            // the head. That is why testing the head alone shows whether the whole level is in use
            // this frame.
            e->frame = gPatchCacheFrame;
            return e;
        }
    }
    // Every entry of the level already drawn this frame: its textures are under polygons
    // queued for this frame, so the patch takes a coarser level's entry instead.
    if (l.lruHead->frame == gPatchCacheFrame && level + 1 < kPatchCacheLevels && gPatchCacheLevels[level + 1].lruHead) {
        ++gPatchCacheFallbacks;
        // The coarser level is searched for the patch before it recycles anything, and it may pass
        // the request on again. The returned entry's own level can therefore differ from the one
        // asked for.
        return GetCachedPatch(cellX, cellZ, level + 1);
    }
    return RecyclePatchEntry(bucket, key, cellX, cellZ, level);
}

// Gives the level's least recently used entry to a new patch. It does not look for the key, so the
// caller must have searched the chain first or the patch would be held twice; level is used as an
// index without clamping.
PatchCacheEntry* RecyclePatchEntry(int32_t bucket, uint32_t key, int32_t cellX, int32_t cellZ, int32_t level)
{
    PatchCacheLevel& l = gPatchCacheLevels[level];
    PatchCacheEntry* e = l.lruHead;
    if (!e || !l.buckets)
        return nullptr;
    if (e->frame == gPatchCacheFrame)
        ++gPatchCacheFrameRecycles;
    e->dirty = kPatchAllDirty;
    // The mask is that of the patch's own first corner, whichever of its cells was named.
    e->meshMask = ComputePatchMeshMask(cellX & ~3, cellZ & ~3, l.tolerance);
    MoveToLruTail(l, e);
    e->key = key;
    e->frame = gPatchCacheFrame;
    // Must come before the new links are written, because the old neighbours are reached through
    // them.
    Unchain(e);
    PatchCacheEntry* head = &l.buckets[bucket & (kPatchCacheBuckets - 1)];
    e->chainNext = head->chainNext;
    e->chainPrev = head;
    if (head->chainNext)
        head->chainNext->chainPrev = e;
    head->chainNext = e;
    return e;
}

// Builds the bit mask of the vertices that the patch's mesh needs, from the heights of its 5 x 5
// corners. It works from the finest vertices to the centre, and 0 means that none stands out by
// more than the tolerance.
uint32_t ComputePatchMeshMask(int32_t cellX, int32_t cellZ, int32_t tolerance)
{
    if (!gTerrainCells)
        return 0;
    Corner v[25];
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const TerrainCell& cell = TerrainCellAt(cellX + c, cellZ + r);
            v[5 * r + c] = {cell.height, (cell.flags & kTerrainMarkable) != 0};
        }
    // Whether vertex i stands off the mean of a and b by more than the tolerance (half of
    // it where any of the three cells is flagged).
    auto off = [&](int i, int a, int b) {
        // The shift rounds down, so corners at 3 and 4 have mean 3. At tolerance 0 a vertex at
        // height 4 between them then counts as off, while one at 3 does not.
        int32_t mean = (v[a].height + v[b].height) >> 1;
        int32_t t = (v[i].flagged || v[a].flagged || v[b].flagged) ? tolerance >> 1 : tolerance;
        return std::abs(v[i].height - mean) > t;
    };
    uint32_t m = 0;
    // The twelve edge midpoints.
    static constexpr struct {
        uint32_t bit;
        int8_t v, a, b;
    } kMidpoints[] = {{0x10, 1, 0, 2},        {0x20, 3, 2, 4},        {0x1000, 13, 12, 14}, {0x1000000, 11, 10, 12},
                      {0x20000, 21, 20, 22},  {0x10000, 23, 22, 24},  {0x400, 9, 4, 14},    {0x800, 19, 14, 24},
                      {0x40, 7, 2, 12},       {0x40000, 17, 12, 22},  {0x400000, 15, 10, 20}, {0x800000, 5, 0, 10}};
    for (const auto& p : kMidpoints)
        if (off(p.v, p.a, p.b))
            m |= p.bit;
    // The four quads, then the vertices between them, then the centre: each row also
    // follows from the bits before it.
    static constexpr struct {
        uint32_t bits, needs;
        int8_t v, a, b;
    } kDerived[] = {{0x4 | 0x200000, 0x10 | 0x40 | 0x800000 | 0x1000000, 6, 0, 12},
                    {0x8 | 0x100, 0x20 | 0x40 | 0x400 | 0x1000, 8, 4, 12},
                    {0x200 | 0x4000, 0x800 | 0x1000 | 0x10000 | 0x40000, 18, 24, 12},
                    {0x8000 | 0x100000, 0x20000 | 0x40000 | 0x400000 | 0x1000000, 16, 20, 12},
                    {0x2, 0x4 | 0x8, 2, 0, 4},
                    {0x80, 0x100 | 0x200, 14, 4, 24},
                    {0x2000, 0x4000 | 0x8000, 22, 24, 20},
                    {0x80000, 0x100000 | 0x200000, 10, 20, 0}};
    // The row order matters, as later rows test bits set by earlier ones. If only vertex 1 is off,
    // 0x10 brings in 0x4 and 0x200000, these bring in 0x2 and 0x80000, and the centre bit makes
    // the mask 0x280017.
    for (const auto& d : kDerived)
        if ((m & d.needs) || off(d.v, d.a, d.b))
            m |= d.bits;
    // The two diagonals through the centre decide only when no other bit is set.
    if (m || off(12, 0, 24) || off(12, 20, 4))
        m |= 0x1;
    return m;
}

// Keys, chains and mesh masks stay, so patches are still found and keep their mesh; a changed
// height does not reach the mask this way.
void MarkPatchTexturesDirty()
{
    for (PatchCacheLevel& level : gPatchCacheLevels)
        for (int32_t i = 0; level.entries && i < level.count; ++i)
            level.entries[i].dirty = kPatchAllDirty;
}

// Makes the cache forget its patches, so the next lookup of each one misses. Bucket heads and
// entry links must be cleared together, or Unchain would later write through stale neighbours. The
// recently used order and the frame stamps are kept.
void ResetPatchCacheLinks()
{
    for (PatchCacheLevel& level : gPatchCacheLevels) {
        if (level.buckets)
            for (int b = 0; b < kPatchCacheBuckets; ++b)
                level.buckets[b].chainNext = nullptr;
        for (int32_t i = 0; level.entries && i < level.count; ++i) {
            PatchCacheEntry& e = level.entries[i];
            e.chainPrev = e.chainNext = nullptr;
            e.key = kPatchKeyUnused;
            e.dirty = kPatchAllDirty;
        }
    }
    ResetDecalLists();
}
