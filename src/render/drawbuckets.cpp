// Draw buckets and depth marks: the pools, queueing with the marking walk toward the
// camera, the mark test and the collection with withdrawal.
#include "render/drawbuckets.h"

#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "render/polygon.h"
#include "render/terrain.h"
#include "render/view.h"

#include <algorithm>

// Sorts a frame's objects by the terrain patches they cover and notes the patches that must be
// drawn with depth. After ResetDrawBuckets, AddToDrawBuckets marks patches and queues one entry
// for each patch under an object's box; IsPatchMarked and CollectPatchObjects then answer for one
// patch at a time. Entries and marks are taken from fixed pools by counting up and are given back
// together by the reset. Circular lists hold them, hung on slot heads that several patches share.
DrawBucketEntry* gDrawBucketEntries = nullptr;
DrawBucketEntry* gDrawBuckets = nullptr;
PatchMark* gPatchMarks = nullptr;
PatchMark* gPatchMarkSlots = nullptr;
int32_t gDrawBucketEntryCount = 0;
int32_t gPatchMarkCount = 0;
int32_t gDrawBucketEntryDrops = 0;
int32_t gDrawBucketEntryHighWater = 0;
int32_t gPatchMarkDrops = 0;
int32_t gPatchMarkHighWater = 0;

namespace {

int32_t sPatchMarkWanted = 0;   // marks asked for this frame, refused ones included

// Patch (5, 70) wraps to (5, 6) and has the key 0x00050006; the key tells wrapped patches apart,
// which the slot does not.
inline uint32_t Key(int32_t px, int32_t pz) { return (uint32_t(px & 63) << 16) + uint32_t(pz & 63); }
// Slots repeat after 8 patches: (5, 6) and (13, 6) both give 5 + 6 * 8 = 53.
inline int32_t Slot(int32_t px, int32_t pz) { return (px & 7) + (pz & 7) * 8; }

// The world value truncated toward zero, shifted to its patch.
inline int32_t PatchOf(float v) { return TruncateToInt(v) >> 11; }
// The integer part rounded down, as the truncated value less one for every negative value.
inline int32_t Floorp(float v)
{
    int32_t t = TruncateToInt(v);
    return v < 0 ? t - 1 : t;
}

// An empty list is a head that points at itself, which spares Append and Unlink a test for null.
template <typename T>
void MakeEmpty(T& head)
{
    head.prev = head.next = &head;
}

template <typename T>
void Append(T& head, T* item)
{
    item->prev = head.prev;
    item->next = &head;
    head.prev->next = item;
    head.prev = item;
}

// The item is left pointing at itself, so a second Unlink does no harm and CollectPatchObjects can
// tell from e->next that an entry is already out.
template <typename T>
void Unlink(T* item)
{
    item->prev->next = item->next;
    item->next->prev = item->prev;
    item->prev = item->next = item;
}

// The null test lets FreeDrawBucketPools run over a set that was allocated in part.
void FreeBlock(void* p)
{
    if (p)
        PoolFree(p);
}

bool Marked(uint32_t key, const PatchMark& slot)
{
    for (const PatchMark* m = slot.next; m != &slot; m = m->next)
        if (m->key == key)
            return true;
    return false;
}

// The marking of one object: the patches whose terrain rises above the camera or above
// the bottom of the sphere, each marked once a frame.
struct Marker {
    float cameraY, bottom;

    void Examine(int32_t px, int32_t pz) const
    {
        const int16_t top = PatchMaxHeightAt(px, pz);
        if (!(cameraY < top || bottom < top))
            return;
        const uint32_t key = Key(px, pz);
        PatchMark& slot = gPatchMarkSlots[Slot(px, pz)];
        // Leaving here for a patch already marked keeps overlapping objects from using up the pool
        // on the same patch.
        if (Marked(key, slot))
            return;
        // Counted before the pool is tested, so the high-water figure can rise above the capacity.
        // A refused patch is not listed and counts again when it is next examined.
        ++sPatchMarkWanted;
        gPatchMarkHighWater = std::max(gPatchMarkHighWater, sPatchMarkWanted);
        if (gPatchMarkCount >= kPatchMarks) {
            ++gPatchMarkDrops;   // the patch draws without depth this frame
            return;
        }
        PatchMark* m = &gPatchMarks[gPatchMarkCount++];
        m->key = key;
        Append(slot, m);
    }
};

}  // namespace

int AllocDrawBucketPools()
{
    // Freeing first allows a repeated call. A failure below leaves the earlier pools held and the
    // later ones null, until the next call or FreeDrawBucketPools releases them.
    FreeDrawBucketPools();
    gDrawBucketEntries = static_cast<DrawBucketEntry*>(PoolAlloc(sizeof(DrawBucketEntry) * kDrawBucketEntries));
    if (!gDrawBucketEntries)
        return 0;
    gDrawBuckets = static_cast<DrawBucketEntry*>(PoolAlloc(sizeof(DrawBucketEntry) * kDrawBucketSlots));
    if (!gDrawBuckets)
        return 0;
    gPatchMarks = static_cast<PatchMark*>(PoolAlloc(sizeof(PatchMark) * kPatchMarks));
    if (!gPatchMarks)
        return 0;
    gPatchMarkSlots = static_cast<PatchMark*>(PoolAlloc(sizeof(PatchMark) * kDrawBucketSlots));
    if (!gPatchMarkSlots)
        return 0;
    ResetDrawBuckets();
    return 1;
}

void FreeDrawBucketPools()
{
    FreeBlock(gDrawBucketEntries);
    FreeBlock(gDrawBuckets);
    FreeBlock(gPatchMarks);
    FreeBlock(gPatchMarkSlots);
    gDrawBucketEntries = gDrawBuckets = nullptr;
    gPatchMarks = gPatchMarkSlots = nullptr;
    gDrawBucketEntryCount = gPatchMarkCount = 0;
}

// Counts and heads must be reset together: a head left alone would still link entries that the
// next objects overwrite.
void ResetDrawBuckets()
{
    gDrawBucketEntryCount = 0;
    gPatchMarkCount = 0;
    sPatchMarkWanted = 0;
    for (int32_t s = 0; gDrawBuckets && s < kDrawBucketSlots; ++s)
        MakeEmpty(gDrawBuckets[s]);
    for (int32_t s = 0; gPatchMarkSlots && s < kDrawBucketSlots; ++s)
        MakeEmpty(gPatchMarkSlots[s]);
}

// The polygon chain from head to tail stays the caller's. CollectPatchObjects later writes to
// tail->next, so the chain must live until the frame's patches have been collected.
void AddToDrawBuckets(const float* centre, float r, Polygon* head, Polygon* tail)
{
    if (!gDrawBucketEntries || !gDrawBuckets || !head || !tail)
        return;
    const float x = centre[0], y = centre[1], z = centre[2];
    const float x0 = x - r, x1 = x + r, z0 = z - r, z1 = z + r;
    const float cx = gViewFrustum.position[0], cy = gViewFrustum.position[1], cz = gViewFrustum.position[2];
    const int32_t cpx = PatchOf(cx), cpz = PatchOf(cz);
    const int32_t px0 = PatchOf(x0), px1 = PatchOf(x1), pz0 = PatchOf(z0), pz1 = PatchOf(z1);
    // One past the last patch, wrapped: patches 62 to 1 across the seam end at 2, and the loops
    // run until they meet it.
    const int32_t xEnd = (px1 + 1) & 63, zEnd = (pz1 + 1) & 63;
    // The camera's patch held within the box: for box patches 3 to 5 a camera at 9 gives 5, one at
    // 4 gives 4 and one at 1 gives 3.
    const int32_t kx = px0 >= cpx ? px0 : px1 < cpx ? px1 : cpx;
    const int32_t kz = pz0 >= cpz ? pz0 : pz1 < cpz ? pz1 : cpz;

    if (gPatchMarks && gPatchMarkSlots && gPatchMaxHeights) {
        const Marker marker{cy, y - r};
        // The walk is written once for both view axes. Names with a run along the axis and names
        // with c across it; examine turns the pair back into x and z.
        const bool alongZ = gViewAxis == 1;
        const int32_t a0 = alongZ ? pz0 : px0, a1 = alongZ ? pz1 : px1;
        const int32_t c0 = alongZ ? px0 : pz0, c1 = alongZ ? px1 : pz1;
        const int32_t pa = alongZ ? cpz : cpx, pc = alongZ ? cpx : cpz;
        const int32_t k = alongZ ? kz : kx;
        const float loA = alongZ ? z0 : x0, hiA = alongZ ? z1 : x1;
        const float caW = alongZ ? cz : cx, ccW = alongZ ? cx : cz;
        auto examine = [&](int32_t i, int32_t j) {
            if (alongZ)
                marker.Examine(j, i);
            else
                marker.Examine(i, j);
        };
        // Patches lo .. hi across (a span of more than 64 only repeats patches).
        auto span = [&](int32_t i, int32_t lo, int32_t hi) {
            for (int32_t j = lo, n = 0; j <= hi && n < 64; ++j, ++n)
                examine(i, j);
        };
        if (pc >= c0 && pc <= c1) {
            // The camera is not beside the box: the box's own patches.
            for (int32_t px = px0 & 63; px != xEnd; px = (px + 1) & 63)
                for (int32_t pz = pz0 & 63; pz != zEnd; pz = (pz + 1) & 63)
                    marker.Examine(px, pz);
        } else {
            // Beside it: the box's rows toward the camera, each out to the sight line from
            // the box's near corner to the camera.
            const bool right = pc > c1;
            // e is the world position of the box's side facing the camera, and f the patch on its
            // opposite side. Spans start from f, so they take in the box's own patches as well as
            // those toward the camera.
            const float e = right ? (alongZ ? x1 : z1) : (alongZ ? x0 : z0);
            const int32_t f = right ? c0 : c1;
            auto sightSpan = [&](int32_t i, int32_t m) {
                if (right)
                    span(i, f, m);
                else
                    span(i, m, f);
            };
            if (a0 < pa) {
                // a0 below pa means that the camera lies beyond loA, so the divisor is above 0.
                const float s = (ccW - e) / (caW - loA);
                // u is where the sight line crosses the row's border nearer the camera. With loA
                // 1000, e 3000 and the camera at 9192 along and 7096 across, s is 0.5 and u starts
                // at 3524, patch 1; the next row has 4548, patch 2.
                float u = e + (float((Floorp(loA / 2048) + 1) * 2048) - loA) * s;
                int32_t m = TruncateToInt(u) >> 11;
                for (int32_t i = a0; i < pa && i <= a1; ++i) {
                    if (i == k)
                        span(i, c0, c1);
                    else
                        sightSpan(i, m);
                    u += 2048 * s;
                    m = TruncateToInt(u) >> 11;
                }
            }
            // The rows on the camera's other side are walked from the far end inward, with the
            // line started at the hiA corner.
            if (a1 >= pa) {
                float s2 = 0, u2 = 0;
                int32_t m2 = 0;
                // When a1 equals pa the loop below has the single row k, which takes the full
                // width and needs no m2; dividing here could then be by zero.
                if (a1 > pa) {
                    s2 = (ccW - e) / (caW - hiA);
                    u2 = e + (float(Floorp(hiA / 2048) * 2048) - hiA) * s2;
                    m2 = TruncateToInt(u2) >> 11;
                }
                for (int32_t i = a1; i >= pa && i >= a0; --i) {
                    if (i == k)
                        span(i, c0, c1);
                    else
                        sightSpan(i, m2);
                    u2 -= 2048 * s2;
                    m2 = TruncateToInt(u2) >> 11;
                }
            }
        }
    }

    // Each entry keeps the object's whole wrapped range, so that collecting it from one patch can
    // withdraw it from the others.
    for (int32_t px = px0 & 63; px != xEnd; px = (px + 1) & 63)
        for (int32_t pz = pz0 & 63; pz != zEnd; pz = (pz + 1) & 63) {
            if (gDrawBucketEntryCount >= kDrawBucketEntries) {
                // The rest of this column gets no entry this frame.
                int32_t refused = (zEnd - pz) & 63;
                // With zEnd 2 and pz 62 the mask gives 4, for patches 62, 63, 0 and 1. The break
                // ends this column alone; the next one arrives here again and adds its own.
                gDrawBucketEntryDrops += refused;
                gDrawBucketEntryHighWater = std::max(gDrawBucketEntryHighWater, gDrawBucketEntryCount + gDrawBucketEntryDrops);
                DebugLog("AddToDrawBuckets: the %d bucket entries are in use\n", kDrawBucketEntries);
                break;
            }
            DrawBucketEntry* e = &gDrawBucketEntries[gDrawBucketEntryCount++];
            gDrawBucketEntryHighWater = std::max(gDrawBucketEntryHighWater, gDrawBucketEntryCount);
            *e = DrawBucketEntry{Key(px, pz), px0 & 63, xEnd, pz0 & 63, zEnd, head, tail, nullptr, nullptr};
            Append(gDrawBuckets[Slot(px, pz)], e);
        }
}

int IsPatchMarked(int32_t px, int32_t pz)
{
    // Wrapped like every other patch lookup: patches across the world's seam are marked too.
    if (!gPatchMarkSlots)
        return 0;
    return Marked(Key(px, pz), gPatchMarkSlots[Slot(px, pz)]) ? 1 : 0;
}

// An object is handed out with the first of its patches to be collected and is gone from the rest,
// so the order in which patches are collected decides where it is drawn.
Polygon* CollectPatchObjects(int32_t px, int32_t pz, Polygon** tailOut)
{
    Polygon* list = nullptr;
    Polygon* tail = nullptr;
    if (gDrawBuckets) {
        const uint32_t key = Key(px, pz);
        DrawBucketEntry& slot = gDrawBuckets[Slot(px, pz)];
        for (DrawBucketEntry* e = slot.next; e != &slot;) {
            if (e->key != key) {
                e = e->next;
                continue;
            }
            // Later chains go in front, so the first object's tail remains the end of the list: A
            // queued before B gives B's polygons, then A's.
            if (!tail)
                tail = e->tail;
            e->tail->next = list;
            list = e->head;
            // Withdraw the object from every patch of its range; e goes with them.
            Polygon* object = e->head;
            for (int32_t x = e->xStart; x != e->xEnd; x = (x + 1) & 63)
                for (int32_t z = e->zStart; z != e->zEnd; z = (z + 1) & 63) {
                    DrawBucketEntry& other = gDrawBuckets[Slot(x, z)];
                    for (DrawBucketEntry* o = other.next; o != &other;) {
                        // Read before Unlink, which points the entry at itself and would keep this
                        // walk from ending.
                        DrawBucketEntry* next = o->next;
                        if (o->head == object)
                            Unlink(o);
                        o = next;
                    }
                }
            if (e->next != e)
                Unlink(e);
            // The walk starts again from the head, because an object more than 8 patches wide has
            // several entries in one slot and the old neighbour may have gone too. As e itself is
            // out by now, the loop comes to an end.
            e = slot.next;
        }
    }
    // Null when the patch had no objects.
    if (tailOut)
        *tailOut = tail;
    return list;
}
