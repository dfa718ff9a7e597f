// Terrain patch meshes: the region refreshes.
#include "render/patchmesh.h"

#include "render/crater.h"
#include "render/patchcache.h"

void RefreshPatchMeshMasks(float x0, float z0, float x1, float z1)
{
    ForEachPatch(PatchRangeOf(x0, z0, x1, z1), [](int32_t px, int32_t pz) {
        ForEachCachedEntry(px, pz, [&](PatchCacheEntry* e) {
            e->meshMask = ComputePatchMeshMask(px * 4, pz * 4, gPatchCacheLevels[e->level].tolerance);
        });
    });
}

void RedrawDecalsInRegion(float x0, float z0, float x1, float z1)
{
    if (!gDecalLists)
        return;
    ForEachPatch(PatchRangeOf(x0, z0, x1, z1), [](int32_t px, int32_t pz) {
        const uint32_t key = PatchKey(px, pz);
        PockmarkDecal& head = gDecalLists[(px & 3) + (pz & 3) * 4];
        const PockmarkDecal* newest = nullptr;
        for (const PockmarkDecal* d = head.listPrev; d != &head; d = d->listPrev)
            if (d->key == key) {
                newest = d;
                break;
            }
        if (!newest)
            return;
        ForEachCachedEntry(px, pz, [&](PatchCacheEntry* e) {
            DrawDecalIntoPatch(e->texture.pixels, float(e->texture.width), float(e->texture.height), newest,
                               kPatchAllCells);
        });
    });
}
