// Binary object models (".bdm"): the readers that turn a model file of the game archive
// into a tree of model nodes plus what the prototype constructors need (collision spheres,
// half sizes and radius, pivots, gun points, structure parts and point lists, wreck
// pieces). The bitmaps a model names come from the named bitmaps, loaded from "bitmaps"
// when new.
//
// File layout, little-endian ("point" = three f32):
//   header (optional): 4 bytes skipped, a 16-byte marker whose first 8 bytes are '*', u32
//     version; without it the version is 0 and the body starts at byte 0.
//   bitmap table (version >= 100): u16 n, n names each ending in a line feed.
//   model tree: one node record; its children follow it from version 200 on.
//   the loader's tail.
// Node record: [version < 100: u16 bitmap count] u32 vertex count V, u32 face count F,
//   [version < 100: the node's own bitmap names], V points, F x 3 u16 corners, F x 3 (u, v)
//   f32 pairs, F u16 face bitmaps, f32 radius, point centre, f32 fire height,
//   [version >= 300: u32 A, A translation points, u32 B, B rotation quaternions (4 f32)],
//   [version >= 200: u32 child count, per child: (version >= 300: an offset point) and its
//   node record].
// Collision block: f32 radius, 3 f32 half sizes, u32 S, S x (12 unused bytes, centre point,
//   f32 radius). Point block: u32 P, P points. Wreck-piece block: u32 W, W positions, W
//   node records. The parts block: u32 N, per part u32 m, a point, m points, m points.
//
// Every count and index is checked against the file and the tables: a model that passes a
// table (1500 faces, 20 wreck pieces, 1500 bitmaps), names a corner or bitmap that is not
// there, or ends early is refused (the loader returns 0, BdmFailure says why).
#pragma once
#include <cstdint>

#include "world/objects/objtype.h"
#include "world/maths/util3d.h"

class ModelNode;
struct CollisionSphere;
struct DebrisPart;

constexpr int kBdmMaxFaces = 1500;
constexpr int kBdmMaxBitmaps = 1500;
constexpr int kBdmMaxWreckPieces = 20;
constexpr int kBdmMaxDepth = 64;         // nesting of node records
constexpr int kBdmMaxLine = 255;         // characters of a bitmap name line with its line feed

// Face flags as loaded.
constexpr uint32_t kBdmFaceTextured = 0x1;
constexpr uint32_t kBdmFaceTransparent = 0x101;   // the bitmap's name contains "trans"

// One face of a structure's collision hull. The reader fills the corner count, the normal
// and the two model-space arrays; the structure fills the rest.
struct StructurePart {
    int16_t cornerCount;
    Vec3 normal;                // the part's vector
    Vec3* corners;              // cornerCount points
    Vec3* worldCorners;
    Vec3* edgeNormals;          // cornerCount vectors
    Vec3 worldNormal;
    Vec3* worldEdgeNormals;
    float planeConstant;
    float* edgeConstants;
};

// "models\%s.bdm" of the name at the variant: the tree, the collision block, the gun
// points and the wreck pieces. Every out count or list may be null: that block is then
// read past. 1, or 0 when the file cannot be opened or is refused (nothing is filled).
int LoadBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                 CollisionSphere** spheres, int32_t* sphereCount, ModelNode** model, int32_t* gunPointCount,
                 Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks);
// The same with an unused argument (the weapon power-up models).
int LoadBdmModelCompat(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                       CollisionSphere** spheres, int32_t* sphereCount, ModelNode** model, void* unused,
                       int32_t* gunPointCount, Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks);
// "models\%st.bdm": hull, turret and gun trees (the turret the hull's first child, the gun
// the turret's), the spheres in three groups, the pivots (turret, gun, third).
int LoadTurretedBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                         CollisionSphere** spheres, int32_t* hullSpheres, int32_t* turretSpheres,
                         int32_t* gunSpheres, Vec3 pivots[3], ModelNode** model, int32_t* gunPointCount,
                         Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks);
// "models\%s.bdm" of a structure: the spheres are read past; the parts and the two point
// lists (the second the damage points).
int LoadStructureBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                          int32_t* partCount, StructurePart** parts, ModelNode** model, int32_t* countA,
                          Vec3** pointsA, int32_t* countB, Vec3** pointsB, int32_t* wreckCount,
                          DebrisPart** wrecks);
// The model viewer's loader: a path containing "t.bdm" holds hull, turret and gun, each
// moved by its pivot; any other path one tree.
int LoadViewerBdmModel(ModelNode** model, const char* path);

// Why the last load returned 0: the file and the reason.
const char* BdmFailure();

// Frees the arrays of count part records and the records.
void FreeStructureParts(StructurePart* parts, int32_t count);
