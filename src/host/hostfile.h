// Files and folders. Game paths keep their backslashes and mixed case; each path is
// mapped to '/' and every component is matched on disk without regard to case.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The native path for a game path: '\' becomes '/', and each existing component is
// replaced by the entry of its folder that matches it without regard to case.
std::string HostResolvePath(const char* gamePath);

FILE* HostFopen(const char* gamePath, const char* mode);
bool HostFileExists(const char* gamePath);
bool HostRemoveFile(const char* gamePath);
// Moves a file to a new name, replacing a file of that name at once; false on failure.
bool HostRenameFile(const char* fromGamePath, const char* toGamePath);

// Creates one folder: HOST_OK, HOST_ERROR_ALREADY_EXISTS, HOST_ERROR_ACCESS_DENIED (a folder
// that may not be written, or a read-only file system) or HOST_ERROR_PATH_NOT_FOUND.
uint32_t HostMkdir(const char* gamePath);

// Find-first/find-next over "folder\pattern" ('*' and '?', without regard to case).
constexpr uint32_t HOST_ATTR_HIDDEN = 0x02;
constexpr uint32_t HOST_ATTR_SYSTEM = 0x04;
constexpr uint32_t HOST_ATTR_DIRECTORY = 0x10;
constexpr uint32_t HOST_ATTR_NORMAL = 0x80;

struct HostFindData {
    char name[260];
    uint32_t attributes;
    uint64_t size;
};
struct HostFind;

// Null when nothing matches.
HostFind* HostFindFirst(const char* gamePattern, HostFindData* data);
bool HostFindNext(HostFind* find, HostFindData* data);
void HostFindClose(HostFind* find);

// Glob match of one name against a pattern, without regard to case.
bool HostMatchPattern(const char* pattern, const char* name);
