// The memory pool: first fit with splitting, a bump top filled with 0xCD, a free list
// kept in address order that never holds two touching blocks, and the C-heap fallback.
#include "platform/newnew.h"

#include "host/hostfile.h"
#include "host/hostsys.h"
#include "platform/debuglog.h"
#include "platform/hooks.h"
#include "platform/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Hands out and takes back memory through PoolAlloc and PoolFree, whichever source a block comes
// from. PoolInit measures the resident memory with KestromRAMProbe and takes one block of it;
// before that, and again after PoolRelease, requests get plain malloc blocks without a header.
// With the pool on, AllocLocked tries the free list, then the space above gPoolTop, then the C
// heap, whose blocks go on gHeapList. PoolFree tells these sources apart by address alone, so a
// pointer may outlive the phase it was made in. Blocks between gPoolBase and gPoolTop lie end to
// end, which lets the reports step from one to the next by size.
uintptr_t gOrigAllocLoc = kPoolOff;
size_t gLockSize = 0;
uint8_t* gPoolBase = nullptr;
uint8_t* gPoolTop = nullptr;
PoolBlock* gFirstFree = nullptr;
PoolBlock* gLastFree = nullptr;
PoolBlock* gHeapList = nullptr;
size_t gPoolBytesInUse = 0;
size_t gHeapBytesInUse = 0;
int gPoolOverflowReported = 0;
int gPoolReportOnRelease = 0;
int32_t gPoolFailAfter = -1;

namespace {

// The span of the last pool released: a free of a block from it comes too late (its memory
// went back with the pool) and must not reach the C library.
uint8_t* sReleasedBase = nullptr;
uint8_t* sReleasedEnd = nullptr;

// The CD wait thread allocates too, so every pool operation holds this lock.
std::mutex& PoolLock()
{
    static std::mutex* lock = new std::mutex;   // never destroyed: frees may come after exit
    return *lock;
}

[[noreturn]] void PoolAssertFailed(const char* expression, int line)
{
    fprintf(stderr, "Assertion failed: %s, file newnew, line %d\n", expression, line);
    abort();
}
// The expression is evaluated in every build, unlike the standard assert, so PoolRelease can put
// its KestromRAMFree call inside it.
#define POOL_ASSERT(expr, line) ((expr) ? (void)0 : PoolAssertFailed(#expr, line))

inline uint8_t* BlockStart(PoolBlock* b) { return reinterpret_cast<uint8_t*>(b); }
inline uint8_t* BlockEnd(PoolBlock* b) { return BlockStart(b) + kPoolHeader + b->size; }
inline void* BlockData(PoolBlock* b) { return BlockStart(b) + kPoolHeader; }
inline PoolBlock* HeaderOf(void* p) { return reinterpret_cast<PoolBlock*>(static_cast<uint8_t*>(p) - kPoolHeader); }

// Takes b off the free list only; b's own links stay as they were. A missing neighbour means b was
// an end of the list, so gFirstFree or gLastFree moves instead.
void Unlink(PoolBlock* b)
{
    if (b->prev)
        b->prev->next = b->next;
    else
        gFirstFree = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else
        gLastFree = b->prev;
}

// Puts b in the list where old was (same neighbours).
void Replace(PoolBlock* old, PoolBlock* b)
{
    b->prev = old->prev;
    b->next = old->next;
    if (b->prev)
        b->prev->next = b;
    else
        gFirstFree = b;
    if (b->next)
        b->next->prev = b;
    else
        gLastFree = b;
}

// b must copy at->next before at->next is overwritten, or the rest of the list would be lost. The
// caller picks the place that keeps address order.
void InsertAfter(PoolBlock* at, PoolBlock* b)
{
    b->prev = at;
    b->next = at->next;
    if (at->next)
        at->next->prev = b;
    else
        gLastFree = b;
    at->next = b;
}

void InsertBefore(PoolBlock* at, PoolBlock* b)
{
    b->next = at;
    b->prev = at->prev;
    if (at->prev)
        at->prev->next = b;
    else
        gFirstFree = b;
    at->prev = b;
}

// The caller must hold PoolLock, which is not recursive. The result is 16-byte aligned, because
// the base, the header and the rounded sizes are all multiples of 16.
void* AllocLocked(size_t n)
{
    // Rounds up to the grain: 40 bytes become 48, and 48 stay 48. The limit below keeps the result
    // within the header's 32-bit size field.
    size_t m = (n + kPoolGrain - 1) & ~(kPoolGrain - 1);
    if (m > 0xFFFFFFF0u)
        return nullptr;

    for (PoolBlock* b = gFirstFree; b; b = b->next) {
        if (b->size < m)
            continue;
        // A block with at most 64 bytes to spare goes out whole, so no tiny remainder is left on
        // the list. Otherwise it is split: for a request of 48, a block of 160 leaves 160 - 48 -
        // 32 = 80 data bytes behind a new header.
        if (b->size <= 16 || b->size - m <= 64) {
            Unlink(b);
        } else {
            auto* rest = reinterpret_cast<PoolBlock*>(BlockStart(b) + kPoolHeader + m);
            rest->size = uint32_t(b->size - m - kPoolHeader);
            // The remainder takes the block's own place in the list, which keeps address order
            // without a search. b->size is cut down only afterwards, since the remainder's size is
            // worked out from the old value.
            Replace(b, rest);
            b->size = uint32_t(m);
        }
        // Counts the block's real size, which may exceed m when it went out whole; FreePoolBlock
        // subtracts the same field, so the total balances.
        gPoolBytesInUse += b->size;
        return BlockData(b);
    }

    // The header has to fit below the end of the pool as well as the data. Only memory taken here
    // gets the fill byte; a block reused from the free list keeps its old contents.
    if (gPoolBase && gPoolTop + kPoolHeader + m <= gPoolBase + gLockSize) {
        auto* b = reinterpret_cast<PoolBlock*>(gPoolTop);
        b->size = uint32_t(m);
        gPoolTop += kPoolHeader + m;
        gPoolBytesInUse += m;
        memset(BlockData(b), kPoolFillByte, m);
        return BlockData(b);
    }

    // These blocks carry the same header as pool blocks, but here next and prev link gHeapList,
    // where PoolFree looks them up.
    auto* b = static_cast<PoolBlock*>(malloc(kPoolHeader + m));
    if (!b) {
        DebugLog("No more heap memory for alloc %d bytes\n", int(n));
        DebugLog("Heap memory alloced: %d\n", int(gHeapBytesInUse));
        return nullptr;
    }
    b->size = uint32_t(m);
    b->next = gHeapList;
    b->prev = nullptr;
    if (gHeapList)
        gHeapList->prev = b;
    gHeapList = b;
    gHeapBytesInUse += m;
    // Only the first overflow is logged. PoolRelease leaves the flag set, so a later pool
    // overflows silently unless the flag is cleared.
    if (!gPoolOverflowReported) {
        DebugLog("BLOWOUT: Memory being alloced off the heap at 0x%08x, %d bytes\n",
                 unsigned(uintptr_t(BlockData(b))), int(n));
        DebugLog("BLOWOUT: Total Alloced locked memory: %d\n", int(gPoolBytesInUse));
        gPoolOverflowReported = 1;
    }
    return BlockData(b);
}

// The caller must hold PoolLock, and b must be a block in use between gPoolBase and gPoolTop.
// Merging with free neighbours at once is what keeps two free blocks from ever touching.
void FreePoolBlock(PoolBlock* b)
{
    gPoolBytesInUse -= b->size;
    // The topmost block is not listed but given back to the untouched space by lowering gPoolTop.
    // A free block that now ends at the top follows it, so no free block ever borders the top.
    if (BlockEnd(b) == gPoolTop) {
        gPoolTop = BlockStart(b);
        while (gLastFree && BlockEnd(gLastFree) == gPoolTop) {
            gPoolTop = BlockStart(gLastFree);
            Unlink(gLastFree);
        }
    } else {
        PoolBlock* f = gFirstFree;
        // Stops at the first free block that ends at or after b's start. Those passed over end
        // before b with a gap, so only f and its successor can touch b.
        while (f && BlockEnd(f) < BlockStart(b))
            f = f->next;
        if (!gFirstFree) {
            b->next = b->prev = nullptr;
            gFirstFree = gLastFree = b;
        } else if (!f) {
            InsertAfter(gLastFree, b);
        } else if (BlockStart(f) == BlockEnd(b)) {
            // b absorbs the free block behind it, header included: 48 and 80 data bytes make 48 +
            // 80 + 32 = 160. b then takes over f's place in the list.
            b->size = uint32_t(b->size + f->size + kPoolHeader);
            Replace(f, b);
        } else if (BlockEnd(f) == BlockStart(b)) {
            f->size = uint32_t(f->size + b->size + kPoolHeader);
            PoolBlock* after = f->next;
            // b may have filled the whole gap between two free blocks; then all three become one
            // and the second leaves the list.
            if (after && BlockEnd(f) == BlockStart(after)) {
                f->size = uint32_t(f->size + after->size + kPoolHeader);
                Unlink(after);
            }
        } else if (BlockStart(f) < BlockStart(b)) {
            InsertAfter(f, b);
        } else {
            InsertBefore(f, b);
        }
    }
    if (gFirstFree && BlockStart(gFirstFree) == gPoolBase && gPoolTop == gPoolBase) {
        POOL_ASSERT(gFirstFree == gLastFree, 441);
        gPoolTop = gPoolBase;
        gFirstFree = gLastFree = nullptr;
    }
}

}  // namespace

bool PoolIsOn() { return gOrigAllocLoc != kPoolOff; }

void* PoolAlloc(size_t size)
{
    // Returns before the failure countdown, so a request for nothing uses up none of it.
    if (size == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(PoolLock());
    // With a value of 2, two requests pass and the third finds 0; the counter stays at 0, so later
    // ones fail too.
    if (gPoolFailAfter >= 0) {
        if (gPoolFailAfter == 0)
            return nullptr;
        --gPoolFailAfter;
    }
    if (!PoolIsOn()) {
        auto* block = static_cast<uint8_t*>(malloc(size));
        // The C heap may hand out the released pool's addresses again: from then on a free
        // there is the heap's own, not a late one of the pool's.
        if (block && block < sReleasedEnd && sReleasedBase < block + size)
            sReleasedBase = sReleasedEnd = nullptr;
        return block;
    }
    return AllocLocked(size);
}

void PoolFree(void* p)
{
    if (!p)
        return;
    std::lock_guard<std::mutex> guard(PoolLock());
    auto* bytes = static_cast<uint8_t*>(p);
    // The test reaches only to gPoolTop, since blocks in use lie below it. Data is at least 16
    // bytes long, so even the last block's data pointer is under the top.
    if (PoolIsOn() && bytes >= gPoolBase && bytes < gPoolTop) {
        FreePoolBlock(HeaderOf(p));
        return;
    }
    if (bytes >= sReleasedBase && bytes < sReleasedEnd) {
        DebugLog("PoolFree: 0x%08x lies in the released pool; nothing freed\n", unsigned(uintptr_t(p)));
        return;
    }
    // Blocks the full pool put on the heap stay there (and on their list) after a release.
    for (PoolBlock* b = gHeapList; b; b = b->next) {
        // The list is searched from its newest block, so a free costs more the more blocks have
        // overflowed to the heap. Memory goes back by its header address, the one malloc returned.
        if (BlockData(b) != p)
            continue;
        if (b->prev)
            b->prev->next = b->next;
        else
            gHeapList = b->next;
        if (b->next)
            b->next->prev = b->prev;
        gHeapBytesInUse -= b->size;
        free(b);
        return;
    }
    free(p);   // made on the C heap before the pool existed
}

// The text must not be null. Counting the NUL makes even an empty text a request for one byte, so
// null here means failure and not an empty string.
char* PoolCopyString(const char* text)
{
    size_t n = strlen(text);
    auto* copy = static_cast<char*>(PoolAlloc(n + 1));
    if (copy)
        memcpy(copy, text, n + 1);
    return copy;
}

// Must not run again before PoolRelease, which the assertion checks through gLockSize. On either
// failure the pool stays off and PoolAlloc goes on using the C heap.
uintptr_t PoolInit(size_t size)
{
    POOL_ASSERT(gLockSize == 0, 520);
    size_t probe = KestromRAMProbe(size, nullptr);
    DebugLog("Minimized size : %d\n", int(probe));
    // The pool is made only if the probe obtained at least 2 MiB more than the request: 8 MiB
    // needs a probe of 10 MiB.
    if (probe < size + 0x200000) {
        DebugLog("Locked bytes   : %d\n", 0);
        gOrigAllocLoc = kPoolOff;
        return gOrigAllocLoc;
    }
    DebugLog("Locked bytes   : %d\n", int(size));
    size_t granted = 0;
    int error = 0;
    // Flag 1 rules out the C-heap fallback, so the pool is resident memory or is not made at all.
    void* address = KestromRAMAlloc(size, &granted, &error, 1);
    std::lock_guard<std::mutex> guard(PoolLock());
    if (!address) {
        gOrigAllocLoc = kPoolOff;
        return gOrigAllocLoc;
    }
    // Rounding the base up costs up to 15 bytes, which gLockSize gives up so that the pool's end
    // stays inside the grant. gOrigAllocLoc keeps the unrounded address, because that is the one
    // to free.
    uintptr_t base = (uintptr_t(address) + kPoolGrain - 1) & ~uintptr_t(kPoolGrain - 1);
    gPoolBase = gPoolTop = reinterpret_cast<uint8_t*>(base);
    gLockSize = granted - (base - uintptr_t(address));
    if (sReleasedBase < gPoolBase + gLockSize && gPoolBase < sReleasedEnd)
        sReleasedBase = sReleasedEnd = nullptr;   // the new pool holds that span now
    gFirstFree = gLastFree = nullptr;
    gOrigAllocLoc = uintptr_t(address);
    return gOrigAllocLoc;
}

// Steps through the pool by block size and looks each block up in the free list; one not found
// there is still in use. Everything on gHeapList is unfreed by definition, since PoolFree unlinks
// what it frees.
void PoolReportUnfreed()
{
    for (uint8_t* p = gPoolBase; p && p < gPoolTop;) {
        auto* b = reinterpret_cast<PoolBlock*>(p);
        bool isFree = false;
        for (PoolBlock* f = gFirstFree; f; f = f->next)
            if (f == b)
                isFree = true;
        if (!isFree)
            DebugLog("Unfreed memory at 0x%08x, %d bytes\n", unsigned(uintptr_t(BlockData(b))), int(b->size));
        p = BlockEnd(b);
    }
    for (PoolBlock* b = gHeapList; b; b = b->next)
        DebugLog("Unfreed memory at 0x%08x, %d bytes\n", unsigned(uintptr_t(BlockData(b))), int(b->size));
}

// Blocks still in use lose their memory here; the span is remembered so that PoolFree can ignore
// them later. gHeapList and its byte count are kept, as those blocks remain valid.
void PoolRelease()
{
    if (!PoolIsOn())
        return;
    if (gPoolReportOnRelease)
        PoolReportUnfreed();
    std::lock_guard<std::mutex> guard(PoolLock());
    POOL_ASSERT(KestromRAMFree(reinterpret_cast<void*>(gOrigAllocLoc)), 586);
    sReleasedBase = gPoolBase;
    sReleasedEnd = gPoolBase + gLockSize;
    gOrigAllocLoc = kPoolOff;
    gLockSize = 0;
    gPoolBase = gPoolTop = nullptr;
    gFirstFree = gLastFree = nullptr;
    gPoolBytesInUse = 0;
}

// Returns -1 when the folder or the file can't be made, otherwise the result of fclose, 0 on
// success.
int PoolDumpToFile()
{
    if (HostMkdir("dumps") == HOST_ERROR_PATH_NOT_FOUND) {
        DebugLog("Couldn't create dumps\n");
        return -1;
    }
    char path[160];
    if (gPoolHooks.levelName[0]) {
        char safe[96];
        MakeSafeFileName(gPoolHooks.levelName, safe, sizeof safe);
        snprintf(path, sizeof path, "dumps\\dump_%s.txt", safe);
    } else {
        snprintf(path, sizeof path, "dumps\\memdump.txt");
    }
    FILE* f = HostFopen(path, "w+");
    if (!f)
        return -1;
    std::lock_guard<std::mutex> guard(PoolLock());
    if (gPoolTop > gPoolBase) {
        // The free list is in address order, so one cursor moving along with the walk finds the
        // free blocks without searching.
        PoolBlock* nextFree = gFirstFree;
        for (uint8_t* p = gPoolBase; p < gPoolTop;) {
            auto* b = reinterpret_cast<PoolBlock*>(p);
            if (b == nextFree)
                nextFree = nextFree->next;
            else
                fprintf(f, "M %s %d %d\n", "Hmm", 69, int(b->size));
            p = BlockEnd(b);
        }
    }
    for (PoolBlock* b = gHeapList; b; b = b->next)
        fprintf(f, "H %s %d %d\n", "poo", 69, int(b->size));
    return fclose(f);
}

// ---- resident-memory device

namespace {
bool sDeviceOpen = false;
// Remembers a block that came from malloc, so that KestromRAMFree can tell it from the host's
// memory.
struct FallbackRecord {
    FallbackRecord* next;
    void* block;
};
FallbackRecord* sFallbackList = nullptr;
constexpr uint32_t kReservedPages = 1221;
}  // namespace

// Returns 0 when the device is open and 1 when there is none. Repeated calls are harmless, so the
// functions that need the device call this themselves.
int KestromRAMOpen(const char* deviceName)
{
    if (sDeviceOpen)
        return 0;
    (void)deviceName;   // the host has one device, whatever name the caller gives
    if (!HostLockDevicePresent())
        return 1;
    sDeviceOpen = true;
    return 0;
}

// The error is 1 without a device, 2 when the host gives no memory and 3 when it locks none. Bit 0
// of flags forbids the C-heap fallback. A fallback block comes back with the device's error still
// set, so success shows in the address, not in the error.
void* KestromRAMAlloc(size_t size, size_t* granted, int* error, uint32_t flags)
{
    if (granted)
        *granted = 0;
    if (size == 0)
        return nullptr;
    int err = KestromRAMOpen(nullptr);
    void* address = nullptr;
    if (err == 0) {
        size_t locked = 0;
        address = HostLockAlloc(size, &locked);
        if (!address)
            err = 2;
        else if (locked == 0)
            err = 3;
        else if (granted)
            *granted = locked;
    }
    if (err != 0 && !(flags & 1)) {
        address = FallbackAlloc(size);
        if (address && granted)
            *granted = size;
    }
    if (error)
        *error = address && err == 0 ? 0 : err;
    return address;
}

int KestromRAMFree(void* address)
{
    if (!address)
        return 0;
    // The fallback list is asked first, because its blocks belong to free() and must not reach the
    // host.
    if (FallbackFree(address))
        return 1;
    return sDeviceOpen && HostLockFree(address) ? 1 : 0;
}

// Measures by really allocating, then gives everything back, so the result reserves nothing. It
// may exceed what was wanted: for 8 MiB, chunks of 1, 2, 4 and 8 MiB granted in full add up to 15.
size_t KestromRAMProbe(size_t wanted, int* error)
{
    int err = KestromRAMOpen(nullptr);
    if (error)
        *error = err;
    if (err != 0)
        return 0;
    uint32_t freePages = 0, lockable = 0;
    if (!HostLockStatus(&freePages, &lockable) || freePages <= kReservedPages)
        return 0;
    // Leaves 1221 pages of 4096 bytes, about 4.8 MiB, out of the count. The target is then capped
    // at the wanted size in whole pages: 10000 bytes make 3.
    uint64_t allowedPages = freePages - kReservedPages;
    if (wanted >= 1 && allowedPages * 4096 > wanted)
        allowedPages = (wanted + 4095) / 4096;

    void* blocks[10];
    int count = 0;
    size_t total = 0;
    size_t chunk = 0x100000;
    for (int attempt = 0; attempt < 10; ++attempt) {
        size_t got = 0;
        void* b = KestromRAMAlloc(chunk, &got, nullptr, 1);
        if (b) {
            blocks[count++] = b;
            total += got;
            if (total >= allowedPages * 4096)
                break;
            // Chunks double after a success and halve after a failure, but not below 512 KiB,
            // where the remaining attempts repeat the same size.
            chunk *= 2;
        } else if (chunk > 0x80000) {
            chunk /= 2;
        }
    }
    while (count > 0)
        KestromRAMFree(blocks[--count]);
    return total;
}

int KestromRAMLockRegion(const void* address)
{
    int err = KestromRAMOpen(nullptr);
    if (err != 0)
        return err;
    uint32_t freePages = 0, lockable = 0;
    if (!address || !HostLockStatus(&freePages, &lockable))
        return 2;
    return 0;   // the host keeps the program's own memory resident
}

int KestromRAMLockData() { return KestromRAMLockRegion(&sDeviceOpen); }

// The record is allocated first, so a failure of either malloc leaves nothing behind and the list
// unchanged.
void* FallbackAlloc(size_t size)
{
    auto* record = static_cast<FallbackRecord*>(malloc(sizeof(FallbackRecord)));
    if (!record)
        return nullptr;
    void* block = malloc(size);
    if (!block) {
        free(record);
        return nullptr;
    }
    record->next = sFallbackList;
    record->block = block;
    sFallbackList = record;
    return block;
}

int FallbackFree(void* address)
{
    // Walks the links rather than the records, so removing the first record needs no special case.
    for (FallbackRecord** link = &sFallbackList; *link; link = &(*link)->next) {
        if ((*link)->block == address) {
            FallbackRecord* r = *link;
            *link = r->next;
            free(r->block);
            free(r);
            return 1;
        }
    }
    return 0;
}
