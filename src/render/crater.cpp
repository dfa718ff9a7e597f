// Craters and pockmarks: the decal ring and lists, the stamp, the darkened cells, the
// region rebuild and the decals drawn into patch textures.
#include "render/crater.h"

#include "platform/newnew.h"
#include "render/bitmapexit.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/patchtexture.h"
#include "render/raster.h"
#include "render/terrain.h"
#include "ui/image.h"

#include <algorithm>
#include <cmath>

// Marks the terrain where something hits it, by one of two paths chosen in StampCraterMark. A
// small mark is cut along patch borders into decal records, taken in turn from a fixed ring and
// linked into a list picked by patch; ApplyPatchDecals walks the same lists to draw the decals
// into cells just built. A large mark writes its shade into the terrain cells and has the cached
// textures rebuilt. The ring, the list heads and the bitmap record must exist before a small mark
// can be recorded; without them AddPockmarkDecal returns early.
TextureRef* gPockmarkBitmap = nullptr;
PockmarkDecal* gDecalRing = nullptr;
PockmarkDecal* gDecalLists = nullptr;

namespace {

// Kept apart from gDecalRing, which moves on with each record handed out and so cannot serve to
// free the block.
PockmarkDecal* sDecalRecords = nullptr;   // the ring's block

// A record in no list has null links, so a ring record used for the first time passes through
// unchanged.
void Unlist(PockmarkDecal* d)
{
    if (d->listPrev)
        d->listPrev->listNext = d->listNext;
    if (d->listNext)
        d->listNext->listPrev = d->listPrev;
    d->listPrev = d->listNext = nullptr;
}

// Patch (5, 6) goes to list 1 + 2 * 4 = 9, and so does patch (1, 2). Patches four apart share a
// list, which is why a reader must compare keys.
PockmarkDecal& ListOf(int32_t px, int32_t pz) { return gDecalLists[(px & 3) + (pz & 3) * 4]; }

// The head is a sentinel in a circular list, so joining just before it puts the record last, even
// in an empty list, where head.listPrev is the head itself.
void Append(PockmarkDecal& head, PockmarkDecal* d)
{
    d->listPrev = head.listPrev;
    d->listNext = &head;
    head.listPrev->listNext = d;
    head.listPrev = d;
}

// One quad of the decal's bitmap over the texel rectangle (x0, y0)-(x1, y1), texture
// coordinates (u0, v0)-(u1, v1), drawn with the colour key and no depth.
void DrawDecalQuad(uint8_t* texels, int32_t width, int32_t height, TextureRef* bitmap, float x0, float y0, float x1,
                   float y1, float u0, float v0, float u1, float v1)
{
    PolyVertex corners[4] = {{x1, y1, 1, 1}, {x0, y1, 1, 1}, {x0, y0, 1, 1}, {x1, y0, 1, 1}};
    PolyVertex* list[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    // The pairs follow the order of the corners above; changing one order without the other would
    // turn or mirror the bitmap.
    float uv[8] = {u1, v1, u0, v1, u0, v0, u1, v0};
    Polygon quad{};
    quad.count = 4;
    quad.vertices = list;
    quad.flags = kPolyTextured | kPolyColourKey;
    quad.attrib = uv;
    quad.texture = bitmap;
    RasterizePolygons(texels, width, nullptr, 0, &quad, width, height);
}

// The value along an edge from (a, va) to (b, vb) at t.
float Along(float a, float va, float b, float vb, float t) { return b > a ? va + (t - a) * (vb - va) / (b - a) : va; }

}  // namespace

int LoadPockmarkBitmap()
{
    // The record is made once and refilled on later calls, so the pointers to it that decals hold
    // stay good until FreePockmarkBitmap.
    if (!gPockmarkBitmap) {
        gPockmarkBitmap = static_cast<TextureRef*>(PoolAlloc(sizeof(TextureRef)));
        if (!gPockmarkBitmap)
            return 0;
        *gPockmarkBitmap = TextureRef{};
    }
    BitmapImage image;
    if (!LoadLevelBitmapImage(&image, kPockmarkBitmapPath))
        ExitForMissingBitmap(kPockmarkBitmapPath, kExitPockmarkBitmap);
    // The width is the row length: the demo's pockmark is a multiple of 4 wide, so its rows
    // have no padding; any other width still reads only inside the block.
    gPockmarkBitmap->width = uint16_t(image.width);
    gPockmarkBitmap->height = uint16_t(image.height);
    gPockmarkBitmap->pixels = image.pixels;
    return 1;
}

void FreePockmarkBitmap()
{
    if (gPockmarkBitmap)
        PoolFree(gPockmarkBitmap);
    // The null makes the next load allocate a record again, and makes AddPockmarkDecal refuse this
    // bitmap until then.
    gPockmarkBitmap = nullptr;
}

int AllocPockmarkDecals()
{
    sDecalRecords = static_cast<PockmarkDecal*>(PoolAlloc(sizeof(PockmarkDecal) * kPockmarkDecals));
    if (!sDecalRecords)
        return 0;
    for (int i = 0; i < kPockmarkDecals; ++i) {
        sDecalRecords[i] = PockmarkDecal{};
        // The modulo closes the ring: record 39 leads back to record 0.
        sDecalRecords[i].ringNext = &sDecalRecords[(i + 1) % kPockmarkDecals];
    }
    gDecalRing = sDecalRecords;
    // If this allocation fails the records stay held; FreePockmarkDecals tests each block on its
    // own and can release them.
    gDecalLists = static_cast<PockmarkDecal*>(PoolAlloc(sizeof(PockmarkDecal) * kDecalLists));
    if (!gDecalLists)
        return 0;
    ResetDecalLists();
    return 1;
}

void FreePockmarkDecals()
{
    if (sDecalRecords)
        PoolFree(sDecalRecords);
    sDecalRecords = nullptr;
    gDecalRing = nullptr;
    if (gDecalLists)
        PoolFree(gDecalLists);
    gDecalLists = nullptr;
}

// Heads and records must be cleared together: a record that kept its old links would make the next
// Unlist write into its former neighbours and disturb the new lists. The ring position can stay,
// since any record may be handed out next.
void ResetDecalLists()
{
    for (int i = 0; gDecalLists && i < kDecalLists; ++i) {
        gDecalLists[i] = PockmarkDecal{};
        gDecalLists[i].listPrev = gDecalLists[i].listNext = &gDecalLists[i];
    }
    for (int i = 0; sDecalRecords && i < kPockmarkDecals; ++i)
        sDecalRecords[i].listPrev = sDecalRecords[i].listNext = nullptr;
}

void StampCraterMark(float x, float z, int32_t size)
{
    // A size of 0 or below marks nothing (a negative one would lay a decal of negative extent).
    if (size <= 0 || !gTerrainCells)
        return;
    const float h = float(size >> 1);
    // A cell is 512 units wide. Size 1024 at x = 1000 has its near edge at 488, in cell 0, and n =
    // 2, so cells 0 to 2 are tested; the far edge at 1512 lies in cell 2.
    const int32_t c0 = TruncateToInt(x - h) >> 9, r0 = TruncateToInt(z - h) >> 9;
    const int32_t n = std::min(size >> 9, kTerrainSize - 1);   // the grid wraps: 256 cells cover it
    for (int32_t r = r0; r <= r0 + n; ++r)
        for (int32_t c = c0; c <= c0 + n; ++c) {
            uint8_t f = TerrainCellAt(c, r).flags;
            // One refusing cell cancels the whole mark, and as nothing has been written yet, no
            // partial mark is left. The markable flag overrides the refusal.
            if ((f & kTerrainNoCraters) && !(f & kTerrainMarkable))
                return;
        }
    if (size < 512) {
        AddPockmarkDecal(x, z, float(size), float(size), gPockmarkBitmap);
        RedrawDecalsInRegion(x - h, z - h, x + h, z + h);
    } else {
        // The shade is written before the rebuild, so that the new textures are made from the
        // darkened cells. The rebuilt region is one cell of 512 wider on each side.
        DarkenCraterCells(x, z, float(size), float(size));
        RebuildPatchTexturesInRegion(x - h - 512, z - h - 512, x + h + 512, z + h + 512);
    }
}

// One record covers one patch of 2048 units, so a mark lying over the corner where four patches
// meet uses up four records of the ring.
void AddPockmarkDecal(float x, float z, float sizeX, float sizeZ, TextureRef* bitmap)
{
    // The sizes are divisors below; the negated comparison refuses NaN as well as zero and
    // negative values.
    if (!bitmap || !gDecalRing || !gDecalLists || !(sizeX > 0) || !(sizeZ > 0))
        return;
    const float X0 = x - sizeX / 2, X1 = x + sizeX / 2, Z0 = z - sizeZ / 2, Z1 = z + sizeZ / 2;
    const float fx0 = X0 / 2048, fx1 = X1 / 2048, fz0 = Z0 / 2048, fz1 = Z1 / 2048;
    const PatchRange range = PatchRangeOf(X0, Z0, X1, Z1);
    if (range.firstX == range.endX)
        return;
    // gx and gz count on without wrapping while px and pz wrap at 64, so a mark across the world's
    // seam still has its fractions measured from the right patch border.
    float gx = std::floor(fx0), u = 0;
    for (int32_t px = range.firstX; px != range.endX; px = (px + 1) & 63) {
        float gz = std::floor(fz0), v = 0;
        PockmarkDecal* last = nullptr;
        for (int32_t pz = range.firstZ; pz != range.endZ; pz = (pz + 1) & 63) {
            // This is the record handed out longest ago, so once all are in use the oldest piece
            // gives way. It must leave its old list before joining the new one, or its old
            // neighbours would still point at it.
            PockmarkDecal* d = gDecalRing;
            gDecalRing = d->ringNext;
            Unlist(d);
            Append(ListOf(px, pz), d);
            d->key = PatchKey(px, pz);
            d->xNear = std::max(0.0f, fx0 - gx);
            d->zNear = std::max(0.0f, fz0 - gz);
            d->xFar = fx1 >= gx + 1 ? 1.0f : fx1 - gx;
            d->zFar = fz1 >= gz + 1 ? 1.0f : fz1 - gz;
            d->uNear = u;
            // A mark 256 wide at x = 2048, with a bitmap 64 texels wide, runs from 1920 to 2176.
            // The first patch gets 0.9375 to 1 and texels 0 to 32, the second 0 to 0.0625 and
            // texels 32 to 64.
            d->uFar = u + (d->xFar - d->xNear) * 2048 * float(bitmap->width) / sizeX;
            d->vNear = v;
            d->vFar = v + (d->zFar - d->zNear) * 2048 * float(bitmap->height) / sizeZ;
            d->bitmap = bitmap;
            v = d->vFar;
            gz += 1;
            last = d;
        }
        // The records of one column share the same uFar, so the last one tells where the next
        // column starts in the bitmap; v starts again at 0 there.
        if (last)
            u = last->uFar;
        gx += 1;
    }
}

void DarkenCraterCells(float x, float z, float sizeX, float sizeZ)
{
    if (!gTerrainCells)
        return;
    // The limit is 0.8 of the squared distance to the box's corner. Size 1024 at x = z = 1000
    // covers 3 x 3 cells with offsets -512, 0 and 512; a corner gives 524288 against a limit of
    // about 419430 and stays as it was, so five cells in a cross are darkened.
    const float rx = sizeX / 2, rz = sizeZ / 2, limit = 0.8f * (rx * rx + rz * rz);
    const int32_t firstCol = (TruncateToInt(x - rx) >> 9) & 255, endCol = ((TruncateToInt(x + rx) >> 9) + 1) & 255;
    const int32_t firstRow = (TruncateToInt(z - rz) >> 9) & 255, endRow = ((TruncateToInt(z + rz) >> 9) + 1) & 255;
    float dz = -rz;
    // The wrap at 256 with a test for inequality lets the range cross the grid's edge, from 255 on
    // to 0.
    for (int32_t r = firstRow; r != endRow; r = (r + 1) & 255, dz += 512) {
        float dx = -rx;
        for (int32_t c = firstCol; c != endCol; c = (c + 1) & 255, dx += 512)
            if (dx * dx + dz * dz < limit)
                TerrainCellAt(c, r).shade = 255;
    }
}

void RebuildPatchTexturesInRegion(float xa, float za, float xb, float zb)
{
    const PatchTextureBuilder build = SelectedPatchBuilder();
    ForEachPatch(PatchRangeOf(xa, za, xb, zb), [&](int32_t px, int32_t pz) {
        ForEachCachedEntry(px, pz, [&](PatchCacheEntry* e) {
            e->dirty = kPatchAllDirty;
            build(e, kPatchAllCells);
        });
    });
}

void ApplyPatchDecals(PatchCacheEntry* entry, uint32_t built)
{
    if (!built || !entry || !gDecalLists)
        return;
    PockmarkDecal& head = ListOf(PatchKeyX(entry->key), PatchKeyZ(entry->key));
    // Starting at listNext gives the oldest first, so newer marks lie over older ones. The key
    // test passes over decals of other patches in the same list.
    for (PockmarkDecal* d = head.listNext; d != &head; d = d->listNext)
        if (d->key == entry->key)
            DrawDecalIntoPatch(entry->texture.pixels, float(entry->texture.width), float(entry->texture.height), d,
                               built);
}

void DrawDecalIntoPatch(uint8_t* texels, float width, float height, const PockmarkDecal* decal, uint32_t mask)
{
    if (!texels || !decal || !decal->bitmap || !decal->bitmap->pixels)
        return;
    // A record of a patch the mark only touches (its far edge on the border) covers nothing:
    // drawn, its rectangle would still take a column of texels from beyond the bitmap.
    if (!(decal->xFar > decal->xNear) || !(decal->zFar > decal->zNear))
        return;
    const int32_t w = TruncateToInt(width), h = TruncateToInt(height);
    // For a texture 128 wide W is 127.5, so a near fraction of 0.9375 starts at about 119.4 and a
    // far fraction of 1 ends at 127.5. The bitmap coordinates are drawn in by 0.2 texel at each
    // end, which keeps them inside the piece's own part.
    const float W = width - 0.5f, H = height - 0.5f;
    const float X0 = decal->xNear * W - 0.1f, X1 = decal->xFar * W;
    const float Y0 = decal->zNear * H - 0.1f, Y1 = decal->zFar * H;
    const float U0 = decal->uNear + 0.2f, U1 = decal->uFar - 0.2f;
    const float V0 = decal->vNear + 0.2f, V1 = decal->vFar - 0.2f;
    if (mask == kPatchAllCells) {
        DrawDecalQuad(texels, w, h, decal->bitmap, X0, Y0, X1, Y1, U0, V0, U1, V1);
        return;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Bit 4 * r + c stands for the cell in row r and column c: bit 6 is row 1, column 2,
            // which in a texture 128 wide spans 63.65 to 95.625.
            if (!(mask & (1u << (4 * r + c))))
                continue;
            const float left = float(c) * W / 4 - 0.1f, right = float(c + 1) * W / 4;
            const float top = float(r) * H / 4 - 0.1f, bottom = float(r + 1) * H / 4;
            if (left > X1 || right < X0 || top > Y1 || bottom < Y0)
                continue;
            const float x0 = std::max(X0, left), x1 = std::min(X1, right);
            const float y0 = std::max(Y0, top), y1 = std::min(Y1, bottom);
            // The bitmap coordinates are interpolated at the clipped edges from the whole
            // rectangle, so the pieces line up as one picture; passing U0 to U1 unchanged would
            // squeeze the full part into each cell.
            DrawDecalQuad(texels, w, h, decal->bitmap, x0, y0, x1, y1, Along(X0, U0, X1, U1, x0), Along(Y0, V0, Y1, V1, y0),
                          Along(X0, U0, X1, U1, x1), Along(Y0, V0, Y1, V1, y1));
        }
}
