// STAND-IN until the draw buckets are built: the lists in the order they came.
#include "render/drawbuckets.h"

BucketedList gBucketedLists[kBucketEntries];
int32_t gBucketedListCount = 0;

void ResetDrawBuckets() { gBucketedListCount = 0; }

void AddToDrawBuckets(const float* centre, float radius, Polygon* head, Polygon* tail)
{
    if (gBucketedListCount >= kBucketEntries)
        return;
    gBucketedLists[gBucketedListCount++] = {{centre[0], centre[1], centre[2]}, radius, head, tail};
}
