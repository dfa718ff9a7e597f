// The patch texture builders: the stale cells of a patch texture that are about to be
// drawn are filled from their tiles, turned by the tile's rotation and darkened texel by
// texel along a bilinear blend of the cell's four corner shades through the terrain shade
// tables; the border of each cell built is copied onto its stale neighbours. One builder
// per combination of the high-resolution texture option and the level's dithering.
#pragma once
#include <cstdint>

struct PatchCacheEntry;

// Each builds the cells of wanted that are dirty and returns them (0 when none).
uint32_t BuildPatchTextureHiDither(PatchCacheEntry* entry, uint32_t wanted);
uint32_t BuildPatchTextureHi(PatchCacheEntry* entry, uint32_t wanted);
uint32_t BuildPatchTextureLoDither(PatchCacheEntry* entry, uint32_t wanted);
uint32_t BuildPatchTextureLo(PatchCacheEntry* entry, uint32_t wanted);

using PatchTextureBuilder = uint32_t (*)(PatchCacheEntry* entry, uint32_t wanted);
// The builder the texture option and the level's DITHER_ON select.
PatchTextureBuilder SelectedPatchBuilder();
