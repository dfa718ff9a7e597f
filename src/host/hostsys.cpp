// Machine facts, the instance lock, the 15-bit generator and resident memory.
#include "host/hostsys.h"
#include "host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

// Answers the game's questions about the machine from Linux calls, with environment variables able
// to override some of the answers, and keeps two pieces of process-wide state. One is the
// generator's state, which HostSrand sets and HostRand advances. The other is the table of
// resident blocks, which HostLockAlloc fills and HostLockFree needs to unmap them. The instance
// lock keeps no state here: its handle is a file descriptor that the caller holds until release.
uint64_t HostInstalledMemory()
{
    // Base 0 lets the variable be decimal, 0x hexadecimal or octal with a leading 0: "0x10000000"
    // gives 268435456. Text that isn't a number gives 0, the same answer as a failed sysinfo.
    if (const char* v = HostGetEnv("TESSAROK_MEMORY"))
        return strtoull(v, nullptr, 0);
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    // The kernel counts in units of mem_unit bytes; widening before the multiplication keeps a
    // large total from overflowing a 32-bit long.
    return uint64_t(info.totalram) * info.mem_unit;
}

int HostOsPlatformId() { return 1; }

bool HostMousePresent() { return HostGetEnv("TESSAROK_NO_MOUSE") == nullptr; }

// ---- instance lock

static std::string LockFolder()
{
    if (const char* dir = HostGetEnv("TESSAROK_LOCK_DIR"))
        return dir;
    if (const char* dir = HostGetEnv("XDG_RUNTIME_DIR"))
        return dir;
    std::string dir = "/tmp/tessarok2-" + std::to_string(getuid());
    // The result can be ignored: an existing folder is the normal case on later runs, and a folder
    // that couldn't be made shows up when the lock file fails to open.
    mkdir(dir.c_str(), 0700);
    return dir;
}

int HostAcquireInstanceLock(const char* name, uint32_t* error)
{
    std::string path = LockFolder() + "/" + name + ".lock";
    // Close-on-exec matters because the flock belongs to the open file: a program started from
    // here would otherwise inherit it and keep the lock after this process ends.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = HOST_ERROR_PATH_NOT_FOUND;
        return -1;
    }
    // Fails at once instead of waiting for the holder. Each open gets its own lock, so a second
    // call with the same name in this process fails too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        if (error)
            *error = HOST_ERROR_ALREADY_EXISTS;
        return -1;
    }
    if (error)
        *error = HOST_OK;
    return fd;
}

void HostReleaseInstanceLock(int handle)
{
    if (handle < 0)
        return;
    // The file stays on disk. Its existence means nothing; only the flock on it counts.
    flock(handle, LOCK_UN);
    close(handle);
}

// ---- the C runtime's generator

static uint32_t sRandState = 1;

void HostSrand(uint32_t seed) { sRandState = seed; }

int HostRand()
{
    // The unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From the initial
    // state 1 the new state is 2745024, and shifting it right by 16 returns 41.
    sRandState = sRandState * 214013u + 2531011u;
    return int((sRandState >> 16) & 0x7fff);
}

// ---- drives

std::vector<std::string> HostListDriveRoots() { return {"/"}; }

int HostGetDriveType(const std::string& root) { return 3; }   // a fixed disk

bool HostGetVolumeLabel(const std::string& root, char* label, size_t labelSize)
{
    if (labelSize)
        label[0] = '\0';
    return false;
}

// ---- resident memory

bool HostLockDevicePresent()
{
    const char* mode = HostGetEnv("TESSAROK_POOL");
    if (mode && strcmp(mode, "off") == 0)
        return false;
#ifdef TESSAROK_SANITIZED
    return mode && strcmp(mode, "on") == 0;
#else
    return true;
#endif
}

// The size is kept in a small table so that munmap gets it back.
static std::map<void*, size_t>& LockedBlocks()
{
    // Allocated and not destroyed at exit, so blocks released by late static destructors still
    // find the table.
    static std::map<void*, size_t>* blocks = new std::map<void*, size_t>;
    return *blocks;
}

void* HostLockAlloc(size_t size, size_t* granted)
{
    // Cleared first, so that every failing path reports zero bytes.
    if (granted)
        *granted = 0;
    if (!HostLockDevicePresent() || size == 0)
        return nullptr;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    mlock(block, size);   // best effort: an unprivileged process may not lock this much
    // The size goes in as requested; munlock and munmap round it up to whole pages themselves.
    LockedBlocks()[block] = size;
    if (granted)
        *granted = size;
    return block;
}

bool HostLockFree(void* block)
{
    auto& blocks = LockedBlocks();
    auto it = blocks.find(block);
    // Null, a pointer into the middle of a block and a block already freed all end here, with
    // nothing unmapped.
    if (it == blocks.end())
        return false;
    munlock(block, it->second);
    munmap(block, it->second);
    blocks.erase(it);
    return true;
}

bool HostLockStatus(uint32_t* freePages, uint32_t* lockablePages)
{
    if (!HostLockDevicePresent())
        return false;
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return false;
    uint64_t freeBytes = uint64_t(info.freeram + info.bufferram) * info.mem_unit;
    uint64_t pages = freeBytes / 4096;
    // Saturates instead of wrapping for counts beyond 32 bits, which takes about 16 TiB of free
    // memory.
    if (pages > 0xffffffffu)
        pages = 0xffffffffu;
    if (freePages)
        *freePages = uint32_t(pages);
    if (lockablePages)
        *lockablePages = uint32_t(pages);
    return true;
}
