// Draw buckets and depth marks. Objects hand their screen polygon lists, with the world
// bounding sphere, to AddToDrawBuckets before the terrain walk: one bucket entry is queued
// for every patch the sphere covers, in 64 slots hashed on the patch, and the patches
// whose terrain could lie in front of the object are marked, so that the walk draws
// their terrain with depth writes. The walk then collects each object once, at the first
// of its patches that it reaches going out from the camera, and withdraws it from the rest.
// The four pools are made with the patch cache at mission start (InitTerrainRenderer) and
// emptied every frame.
#pragma once
#include <cstdint>

struct Polygon;

struct DrawBucketEntry {
    uint32_t key;           // (px << 16) + pz of its patch
    int32_t xStart, xEnd;   // the object's patch columns, the end exclusive (modulo 64)
    int32_t zStart, zEnd;   // and rows
    Polygon* head;
    Polygon* tail;
    DrawBucketEntry* prev;
    DrawBucketEntry* next;
};

struct PatchMark {
    uint32_t key;
    PatchMark* prev;
    PatchMark* next;
};

constexpr int32_t kDrawBucketEntries = 1000;
constexpr int32_t kDrawBucketSlots = 64;
constexpr int32_t kPatchMarks = 500;

// The pools and the 64 slot heads of each (circular lists), null outside a mission.
extern DrawBucketEntry* gDrawBucketEntries;
extern DrawBucketEntry* gDrawBuckets;
extern PatchMark* gPatchMarks;
extern PatchMark* gPatchMarkSlots;
// Records taken this frame.
extern int32_t gDrawBucketEntryCount;
extern int32_t gPatchMarkCount;
// Entries and marks refused for a full pool, and the most any frame asked for.
extern int32_t gDrawBucketEntryDrops;
extern int32_t gDrawBucketEntryHighWater;
extern int32_t gPatchMarkDrops;
extern int32_t gPatchMarkHighWater;

// The four pools in order (entries, slots, marks, mark slots); 0 at the first that fails.
int AllocDrawBucketPools();
void FreeDrawBucketPools();

// Every slot and mark list empty and both pools from their first record; at the start of
// every mission frame, before any object is drawn.
void ResetDrawBuckets();
// Marks, then queues the screen-space list head .. tail (linked through next) for every
// patch of the sphere at centre (world x, y, z) with the radius.
void AddToDrawBuckets(const float* centre, float radius, Polygon* head, Polygon* tail);
// 1 when patch (px, pz), wrapped onto the map, is marked this frame.
int IsPatchMarked(int32_t px, int32_t pz);
// The lists of every object queued for patch (px, pz) (wrapped), the last queued first,
// joined; the objects are withdrawn from every other patch. Null when there are none.
Polygon* CollectPatchObjects(int32_t px, int32_t pz, Polygon** tail);
