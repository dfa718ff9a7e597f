// Facts about the machine and the process: memory, platform, mouse, the single-instance
// lock, the C-runtime-style random generator and the drive list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Result codes the parts test, with the platform's values.
constexpr uint32_t HOST_OK = 0;
constexpr uint32_t HOST_ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t HOST_ERROR_PATH_NOT_FOUND = 3;
constexpr uint32_t HOST_ERROR_ACCESS_DENIED = 5;
constexpr uint32_t HOST_ERROR_ALREADY_EXISTS = 183;

// Installed physical memory in bytes (TESSAROK_MEMORY overrides it, in bytes).
uint64_t HostInstalledMemory();
// The platform family the game was designed for: 1.
int HostOsPlatformId();
// A mouse is always present unless TESSAROK_NO_MOUSE is set.
bool HostMousePresent();

// Single-instance lock: an exclusive flock on "<dir>/<name>.lock", where dir is
// TESSAROK_LOCK_DIR, else $XDG_RUNTIME_DIR, else /tmp/tessarok2-<uid>. Returns a handle
// (>= 0) or -1 with *error set to HOST_ERROR_ALREADY_EXISTS when another process holds it.
int HostAcquireInstanceLock(const char* name, uint32_t* error);
void HostReleaseInstanceLock(int handle);

// The C runtime's 15-bit generator: x = x * 214013 + 2531011, result (x >> 16) & 0x7fff.
constexpr int HOST_RAND_MAX = 0x7fff;
void HostSrand(uint32_t seed);
int HostRand();

// Logical drive roots, in the system's order; there are no CD-ROM drives here.
constexpr int HOST_DRIVE_CDROM = 5;
std::vector<std::string> HostListDriveRoots();
int HostGetDriveType(const std::string& root);
bool HostGetVolumeLabel(const std::string& root, char* label, size_t labelSize);

// Memory that stays resident: the stand-in for the page-locking driver. Present unless
// TESSAROK_POOL=off; in sanitizer builds absent unless TESSAROK_POOL=on, so that the
// sanitizers see every block through the C heap.
bool HostLockDevicePresent();
void* HostLockAlloc(size_t size, size_t* granted);
bool HostLockFree(void* block);
// Free and lockable pages of 4096 bytes.
bool HostLockStatus(uint32_t* freePages, uint32_t* lockablePages);
