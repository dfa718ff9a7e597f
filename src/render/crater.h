// Marks of hits on the terrain. A small hit lays the pockmark bitmap as decals into the
// cached patch textures it covers and keeps them in a ring of 40 records, listed by patch
// in 16 lists, so that a rebuilt texture gets them drawn again; a large hit darkens the
// crater's cells to the darkest shade and rebuilds the cached textures around it at once.
#pragma once
#include <cstdint>

#include "render/polygon.h"

struct PatchCacheEntry;

constexpr int kPockmarkDecals = 40;
constexpr int kDecalLists = 16;
constexpr const char* kPockmarkBitmapPath = "data\\pockmark.bmp";
constexpr int kExitPockmarkBitmap = 13579;
constexpr int kExitPockmarkRecord = -57;   // mission set-up's exit when LoadPockmarkBitmap fails

// One pockmark's part inside one patch: where it lies in the patch (fractions 0..1 of the
// patch along x and z) and which part of the bitmap shows there (texels).
struct PockmarkDecal {
    uint32_t key;
    float vFar, uFar, vNear, uNear;
    float zFar, xFar, zNear, xNear;
    TextureRef* bitmap;
    PockmarkDecal* listPrev;   // in its decal list, or null while in none
    PockmarkDecal* listNext;
    PockmarkDecal* ringNext;
};

// The pockmark as loaded for the mission (null outside one); its width is its row length.
extern TextureRef* gPockmarkBitmap;
// The ring's next record to hand out, and the 16 list heads (only their links are used);
// patch (px, pz) lists its decals in list (px & 3) + (pz & 3) x 4, oldest first.
extern PockmarkDecal* gDecalRing;
extern PockmarkDecal* gDecalLists;

// Mission set-up: the record (made once), then the bitmap "data\pockmark.bmp". 0 when the
// record cannot be allocated; a bitmap that cannot be read ends the program (13579).
int LoadPockmarkBitmap();
void FreePockmarkBitmap();

// The ring and the list heads, made and freed with the patch cache.
int AllocPockmarkDecals();
void FreePockmarkDecals();
// Every list empty (the records stay in the ring).
void ResetDecalLists();

// A hit at world (x, z) of size world units: nothing for size 0 or less or where a covered
// cell refuses marks; a pockmark below 512, a darkened crater from 512 on.
void StampCraterMark(float x, float z, int32_t size);
// Records the bitmap over sizeX x sizeZ world units centred on (x, z), one record per patch.
void AddPockmarkDecal(float x, float z, float sizeX, float sizeZ, TextureRef* bitmap);
// The cells of the ellipse get the darkest shade (the loaded shade stays).
void DarkenCraterCells(float x, float z, float sizeX, float sizeZ);
// Every cached texture of the patches of the world rectangle, rebuilt in full.
void RebuildPatchTexturesInRegion(float xa, float za, float xb, float zb);
// The decals of the entry's patch drawn into the cells of built (oldest first).
void ApplyPatchDecals(PatchCacheEntry* entry, uint32_t built);
// One decal drawn into a patch texture of width x height texels: in one piece for mask
// 0xFFFF, else clipped to each cell of the mask.
void DrawDecalIntoPatch(uint8_t* texels, float width, float height, const PockmarkDecal* decal, uint32_t mask);
