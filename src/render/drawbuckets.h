// Draw buckets. STAND-IN: keeps the screen polygon lists objects hand in, with their
// bounding spheres, in order, until the per-patch buckets and depth marks are built.
#pragma once
#include <cstdint>

struct Polygon;

struct BucketedList {
    float centre[3];
    float radius;
    Polygon* head;
    Polygon* tail;
};

constexpr int32_t kBucketEntries = 1000;

extern BucketedList gBucketedLists[kBucketEntries];
extern int32_t gBucketedListCount;

// Once per frame, before objects are drawn.
void ResetDrawBuckets();
// Queues a screen-space list (head to tail through next) with its world bounding sphere;
// a full pool refuses it.
void AddToDrawBuckets(const float* centre, float radius, Polygon* head, Polygon* tail);
