// Resource archives: reading and checking the directories, the folder tree, lookups,
// whole-file reads with run-length unpacking, and stream reads.
#include "platform/archive.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"

#include <cctype>
#include <cstring>

ArchiveFolder* gArchiveRoot = nullptr;
FILE* gGameArchiveFile = nullptr;
FILE* gShellArchiveFile = nullptr;
int gArchiveStreamIdle = 1;

namespace {

const char* const kArchiveNames[2] = {"tessarok.cln", "shell.cln"};

// Smallest directory entry: name length, an empty name and the three numbers.
constexpr uint64_t kMinDirEntry = 16;

struct DirEntry {
    char* path;
    uint32_t unpackedSize, packedSize, offset;
};

bool ReadU32(FILE* f, uint32_t* v)
{
    uint8_t b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

void LowerCase(char* s)
{
    for (; *s; ++s)
        *s = char(tolower((unsigned char)*s));
}

char* CopyText(const char* s, size_t n)
{
    auto* copy = static_cast<char*>(PoolAlloc(n + 1));
    if (copy) {
        memcpy(copy, s, n);
        copy[n] = '\0';
    }
    return copy;
}

FILE*& ArchiveFileOf(int archive) { return archive == 0 ? gGameArchiveFile : gShellArchiveFile; }

// The open file of an archive index, opened again when it was closed; null for other
// indices. reopened tells whether it had to be opened.
FILE* TakeArchiveFile(int archive, bool* reopened)
{
    *reopened = false;
    if (archive != 0 && archive != 1)
        return nullptr;
    FILE*& file = ArchiveFileOf(archive);
    if (!file) {
        file = HostFopen(kArchiveNames[archive], "rb");
        *reopened = file != nullptr;
    }
    return file;
}

// Reads one directory entry. 1: valid (path allocated, lower case); 0: read but dropped;
// -1: the directory ends here (truncated).
int ReadArchiveDirEntry(FILE* f, uint64_t fileLength, DirEntry* e)
{
    e->path = nullptr;
    uint32_t length;
    if (!ReadU32(f, &length))
        return -1;
    long here = ftell(f);
    if (here < 0 || uint64_t(here) + length + 12 > fileLength)
        return -1;
    bool nameFits = length <= kArchiveMaxName;
    if (nameFits) {
        e->path = static_cast<char*>(PoolAlloc(size_t(length) + 1));
        if (!e->path)
            return -1;
        if (length && fread(e->path, 1, length, f) != length) {
            PoolFree(e->path);
            e->path = nullptr;
            return -1;
        }
        e->path[length] = '\0';
    } else if (fseek(f, long(length), SEEK_CUR) != 0) {
        return -1;
    }
    if (!ReadU32(f, &e->unpackedSize) || !ReadU32(f, &e->packedSize) || !ReadU32(f, &e->offset)) {
        PoolFree(e->path);
        e->path = nullptr;
        return -1;
    }
    // Entries of size or offset 0 were always dropped without a word; the others are
    // dropped when their name or data cannot be what the directory says.
    uint64_t dataSize = e->packedSize ? e->packedSize : e->unpackedSize;
    const char* reason = nullptr;
    if (!nameFits)
        reason = "name too long";
    else if (e->unpackedSize != 0 && e->offset != 0) {
        if (uint64_t(e->offset) + kArchiveHeaderSize + dataSize > fileLength)
            reason = "data past the end of the archive";
        else if (e->packedSize && uint64_t(e->unpackedSize) > uint64_t(e->packedSize / 2) * 255)
            reason = "packed data too short for its size";
    }
    if (reason || e->unpackedSize == 0 || e->offset == 0) {
        if (reason)
            DebugLog("Archive entry %s dropped: %s\n", e->path ? e->path : "(long name)", reason);
        PoolFree(e->path);
        e->path = nullptr;
        return 0;
    }
    LowerCase(e->path);
    return 1;
}

ArchiveFolder* MakeFolder(const char* name, size_t n)
{
    auto* f = static_cast<ArchiveFolder*>(PoolAlloc(sizeof(ArchiveFolder)));
    if (!f)
        return nullptr;
    f->name = CopyText(name, n);
    if (!f->name) {
        PoolFree(f);
        return nullptr;
    }
    f->entries = nullptr;
    f->next = nullptr;
    f->child = nullptr;
    return f;
}

// Walks the folders of path one component (with its backslash) at a time, from the
// top-level chain. A path without a backslash walks to the folder with the empty name.
// With make, missing folders are made; otherwise a missing one gives null. fileName gets
// the last component.
ArchiveFolder* WalkFolders(const char* path, bool make, const char** fileName)
{
    ArchiveFolder** chain = &gArchiveRoot;
    const char* p = path;
    for (;;) {
        const char* slash = strchr(p, '\\');
        size_t n = slash ? size_t(slash - p) + 1 : 0;
        ArchiveFolder** where = chain;
        ArchiveFolder* f = *chain;
        while (f && !(strlen(f->name) == n && memcmp(f->name, p, n) == 0)) {
            where = &f->next;
            f = f->next;
        }
        if (!f) {
            if (!make)
                return nullptr;
            f = MakeFolder(p, n);
            if (!f)
                return nullptr;
            *where = f;
        }
        p += n;
        if (!strchr(p, '\\')) {
            *fileName = p;
            return f;
        }
        chain = &f->child;
    }
}

int AddArchiveDirEntry(const DirEntry& e, int archive)
{
    const char* fileName = nullptr;
    ArchiveFolder* folder = WalkFolders(e.path, true, &fileName);
    if (!folder)
        return 0;
    auto* entry = static_cast<ArchiveEntry*>(PoolAlloc(sizeof(ArchiveEntry)));
    if (!entry)
        return 0;
    entry->name = CopyText(fileName, strlen(fileName));
    if (!entry->name) {
        PoolFree(entry);
        return 0;
    }
    entry->unpackedSize = e.unpackedSize;
    entry->packedSize = e.packedSize;
    entry->offset = e.offset;
    entry->archive = archive;
    entry->next = folder->entries;
    folder->entries = entry;
    return 1;
}

// Opens one archive and files its valid entries; false when it cannot be opened.
bool LoadArchive(int archive)
{
    FILE*& file = ArchiveFileOf(archive);
    file = HostFopen(kArchiveNames[archive], "rb");
    if (!file)
        return false;
    uint64_t length = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        long end = ftell(file);
        length = end > 0 ? uint64_t(end) : 0;
    }
    rewind(file);
    uint32_t count = 0;
    if (!ReadU32(file, &count)) {
        DebugLog("Archive %s: no directory\n", kArchiveNames[archive]);
        return true;
    }
    uint64_t fits = length >= 4 ? (length - 4) / kMinDirEntry : 0;
    if (count > fits) {
        DebugLog("Archive %s: %u entries cannot fit in %llu bytes\n", kArchiveNames[archive], unsigned(count),
                 (unsigned long long)length);
        count = uint32_t(fits);
    }
    uint32_t filed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        DirEntry e;
        int result = ReadArchiveDirEntry(file, length, &e);
        if (result < 0) {
            DebugLog("Archive %s: directory cut short at entry %u\n", kArchiveNames[archive], unsigned(i));
            break;
        }
        if (result == 1)
            filed += uint32_t(AddArchiveDirEntry(e, archive));
        PoolFree(e.path);
    }
    DebugLog("Archive %s: %u entries filed\n", kArchiveNames[archive], unsigned(filed));
    return true;
}

void FreeEntries(ArchiveEntry* e)
{
    while (e) {
        ArchiveEntry* next = e->next;
        PoolFree(e->name);
        PoolFree(e);
        e = next;
    }
}

}  // namespace

void LoadArchiveDirectories()
{
    FreeArchiveDirectories();
    CloseArchiveFiles();
    gArchiveStreamIdle = 1;
    if (!LoadArchive(0))
        return;
    LoadArchive(1);
}

void CloseArchiveFiles()
{
    for (int archive = 0; archive < 2; ++archive) {
        FILE*& file = ArchiveFileOf(archive);
        if (file)
            fclose(file);
        file = nullptr;
    }
}

ArchiveEntry* FindArchiveEntry(const char* path)
{
    if (!path)
        return nullptr;
    char lower[kArchiveMaxName + 1];
    size_t n = strlen(path);
    if (n > kArchiveMaxName)
        return nullptr;
    memcpy(lower, path, n + 1);
    LowerCase(lower);
    const char* fileName = nullptr;
    ArchiveFolder* folder = WalkFolders(lower, false, &fileName);
    if (!folder)
        return nullptr;
    for (ArchiveEntry* e = folder->entries; e; e = e->next)
        if (strcmp(e->name, fileName) == 0)
            return e;
    return nullptr;
}

int ArchiveFileExists(const char* path) { return FindArchiveEntry(path) ? 1 : 0; }

void* LoadArchiveFile(const char* path, uint32_t* size, void* buffer)
{
    ArchiveEntry* entry = FindArchiveEntry(path);
    if (!entry)
        return nullptr;
    if (size)
        *size = entry->unpackedSize;
    return ReadArchiveEntry(entry, buffer);
}

void* ReadArchiveEntry(const ArchiveEntry* entry, void* buffer)
{
    if (!entry)
        return nullptr;
    bool reopened;
    FILE* file = TakeArchiveFile(entry->archive, &reopened);
    if (!file)
        return nullptr;
    auto* dest = static_cast<uint8_t*>(buffer ? buffer : PoolAlloc(entry->unpackedSize));
    if (!dest)
        return nullptr;
    bool streaming = gArchiveStreamIdle == 0;
    long position = streaming ? ftell(file) : 0;

    bool ok = false;
    uint8_t header[kArchiveHeaderSize];
    if (fseek(file, long(entry->offset), SEEK_SET) == 0 && fread(header, 1, sizeof header, file) == sizeof header) {
        if (entry->packedSize == 0) {
            ok = fread(dest, 1, entry->unpackedSize, file) == entry->unpackedSize;
        } else if (auto* packed = static_cast<uint8_t*>(PoolAlloc(entry->packedSize))) {
            if (fread(packed, 1, entry->packedSize, file) == entry->packedSize) {
                size_t out = 0;
                for (size_t i = 0; i + 1 < entry->packedSize && out < entry->unpackedSize; i += 2) {
                    size_t run = packed[i];
                    if (run > entry->unpackedSize - out)
                        run = entry->unpackedSize - out;
                    memset(dest + out, packed[i + 1], run);
                    out += run;
                }
                // Pairs that fall short of the size leave zeros, not stale memory.
                if (out < entry->unpackedSize)
                    memset(dest + out, 0, entry->unpackedSize - out);
                ok = true;
            }
            PoolFree(packed);
        }
    }
    if (streaming && position >= 0)
        fseek(file, position, SEEK_SET);
    if (!ok) {
        DebugLog("Archive entry %s could not be read\n", entry->name);
        if (!buffer)
            PoolFree(dest);
        return nullptr;
    }
    return dest;
}

FILE* OpenArchiveStream(const char* path, uint32_t* size)
{
    gArchiveStreamIdle = 0;
    ArchiveEntry* entry = FindArchiveEntry(path);
    if (!entry || entry->packedSize != 0) {
        if (entry)
            DebugLog("Archive entry %s is packed and cannot be streamed\n", entry->name);
        gArchiveStreamIdle = 1;
        return nullptr;
    }
    if (size)
        *size = entry->unpackedSize;
    bool reopened;
    FILE* file = TakeArchiveFile(entry->archive, &reopened);
    if (reopened)
        gArchiveStreamIdle = 1;
    uint8_t header[kArchiveHeaderSize];
    if (!file || fseek(file, long(entry->offset), SEEK_SET) != 0 || fread(header, 1, sizeof header, file) != sizeof header) {
        gArchiveStreamIdle = 1;
        return nullptr;
    }
    return file;
}

void EndArchiveStream() { gArchiveStreamIdle = 1; }

FILE* OpenArchiveFile(const char* path, int archive)
{
    if (archive != 0 && archive != 1)
        return nullptr;
    return OpenArchiveStream(path, nullptr);
}

void CloseArchiveFile(FILE* file)
{
    if (file)
        EndArchiveStream();
}

void FreeArchiveFolder(ArchiveFolder* folder)
{
    if (!folder)
        return;
    PoolFree(folder->name);
    FreeEntries(folder->entries);
    ArchiveFolder* child = folder->child;
    while (child) {
        ArchiveFolder* next = child->next;
        FreeArchiveFolder(child);
        child = next;
    }
    PoolFree(folder);
}

void FreeArchiveDirectories()
{
    ArchiveFolder* f = gArchiveRoot;
    while (f) {
        ArchiveFolder* next = f->next;
        FreeArchiveFolder(f);
        f = next;
    }
    gArchiveRoot = nullptr;
}
