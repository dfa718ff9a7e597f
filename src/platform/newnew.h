// The memory pool: every game allocation goes through PoolAlloc/PoolFree. One resident
// block is taken at start-up and served first fit, with a header in front of each block;
// when the pool is full or was never made, the C heap serves the request.
//
// Widths differ from the 32-bit original: the header holds 64-bit pointers and is 32
// bytes, and sizes are rounded to 16 so that every block is aligned for any object.
#pragma once
#include <cstddef>
#include <cstdint>

struct alignas(16) PoolBlock {
    uint32_t size;      // data bytes, the request rounded up to kPoolGrain
    PoolBlock* next;    // free blocks: next by address; heap blocks: next heap block
    PoolBlock* prev;
};

constexpr size_t kPoolHeader = sizeof(PoolBlock);
constexpr size_t kPoolGrain = 16;
constexpr uint8_t kPoolFillByte = 0xCD;
constexpr uintptr_t kPoolOff = ~uintptr_t(0);

// Pool state. gOrigAllocLoc is kPoolOff while the pool is off.
extern uintptr_t gOrigAllocLoc;
extern size_t gLockSize;
extern uint8_t* gPoolBase;
extern uint8_t* gPoolTop;
extern PoolBlock* gFirstFree;
extern PoolBlock* gLastFree;
extern PoolBlock* gHeapList;
extern size_t gPoolBytesInUse;
extern size_t gHeapBytesInUse;
extern int gPoolOverflowReported;
extern int gPoolReportOnRelease;
// Tests of the callers' failure paths: while 0 or more, that many further allocations
// succeed and every one after them fails. -1 (the start) switches this off.
extern int32_t gPoolFailAfter;

void* PoolAlloc(size_t size);
void PoolFree(void* p);
// A copy of the text with its NUL (PoolFree frees it), or null when memory runs out.
char* PoolCopyString(const char* text);
// Returns the locked address, or kPoolOff when the pool stays off.
uintptr_t PoolInit(size_t size);
void PoolRelease();
bool PoolIsOn();
int PoolDumpToFile();
void PoolReportUnfreed();

// The resident-memory device behind the pool (no driver here: the host's resident memory).
int KestromRAMOpen(const char* deviceName);
void* KestromRAMAlloc(size_t size, size_t* granted, int* error, uint32_t flags);
int KestromRAMFree(void* address);
size_t KestromRAMProbe(size_t wanted, int* error);
int KestromRAMLockRegion(const void* address);
int KestromRAMLockData();
void* FallbackAlloc(size_t size);
int FallbackFree(void* address);

// Base of every class whose objects the pool should hold. The allocation is declared not
// to throw, so a new-expression gives null (and constructs nothing) when memory runs out.
struct PoolObject {
    static void* operator new(size_t size) noexcept { return PoolAlloc(size); }
    static void operator delete(void* p) { PoolFree(p); }
    static void* operator new[](size_t size) noexcept { return PoolAlloc(size); }
    static void operator delete[](void* p) { PoolFree(p); }
};
