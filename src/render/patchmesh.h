// Terrain patch meshes: the refreshes of cached patches after the terrain changed under
// them (crater digging and pockmarks).
#pragma once

// Every cached entry of the patches of the world rectangle gets its mesh detail mask
// again, with its level's tolerance.
void RefreshPatchMeshMasks(float x0, float z0, float x1, float z1);
// For every patch of the world rectangle, its newest pockmark decal is drawn whole into
// each of its cached textures; nothing for a patch without decals.
void RedrawDecalsInRegion(float x0, float z0, float x1, float z1);
