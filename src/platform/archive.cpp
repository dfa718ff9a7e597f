// Resource archives: reading and checking the directories, the folder tree, lookups,
// whole-file reads with run-length unpacking, and stream reads.
#include "platform/archive.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "platform/textutil.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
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
    char why[160];      // why a dropped entry was dropped
    bool pastEnd;       // its data run past the end of the archive
    uint64_t end;       // the byte its data would end at
};

// What is known against each archive, for the diagnostics that name it: whether it opened,
// its length, and a summary of its damage (empty when none was found).
struct ArchiveHealth {
    bool opened;
    uint64_t length;
    char summary[480];
    bool lostUnnamed;   // entries were lost whose names are not known (a directory cut short)
};
ArchiveHealth sHealth[2] = {};

// The last entry that was filed but could not be read (the file changed under the game).
const ArchiveEntry* sUnreadEntry = nullptr;

void AppendText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
void AppendText(char* out, size_t size, const char* format, ...)
{
    size_t used = strlen(out);
    if (used + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(out + used, size - used, format, args);
    va_end(args);
}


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

// What reading one directory entry gave.
enum class DirRead {
    kFiled,     // valid: path allocated, lower case
    kEmpty,     // size or offset 0, dropped without a word as always
    kDamaged,   // dropped for damage: why says what; path allocated, lower case, when named
    kCut,       // the directory ends inside this entry
};

DirRead ReadArchiveDirEntry(FILE* f, uint64_t fileLength, DirEntry* e)
{
    e->path = nullptr;
    e->why[0] = '\0';
    uint32_t length;
    if (!ReadU32(f, &length))
        return DirRead::kCut;
    long here = ftell(f);
    if (here < 0 || uint64_t(here) + length + 12 > fileLength)
        return DirRead::kCut;
    bool nameFits = length <= kArchiveMaxName;
    if (nameFits) {
        e->path = static_cast<char*>(PoolAlloc(size_t(length) + 1));
        if (!e->path)
            return DirRead::kCut;
        if (length && fread(e->path, 1, length, f) != length) {
            PoolFree(e->path);
            e->path = nullptr;
            return DirRead::kCut;
        }
        e->path[length] = '\0';
    } else if (fseek(f, long(length), SEEK_CUR) != 0) {
        return DirRead::kCut;
    }
    if (!ReadU32(f, &e->unpackedSize) || !ReadU32(f, &e->packedSize) || !ReadU32(f, &e->offset)) {
        PoolFree(e->path);
        e->path = nullptr;
        return DirRead::kCut;
    }
    // Entries of size or offset 0 were always dropped without a word; the others are
    // dropped when their name or data cannot be what the directory says.
    const uint64_t dataSize = e->packedSize ? e->packedSize : e->unpackedSize;
    const uint64_t end = uint64_t(e->offset) + kArchiveHeaderSize + dataSize;
    e->end = end;
    e->pastEnd = false;
    if (!nameFits) {
        snprintf(e->why, sizeof e->why, "has a name of %u characters, longer than %u", unsigned(length),
                 unsigned(kArchiveMaxName));
    } else if (e->unpackedSize != 0 && e->offset != 0 && end > fileLength) {
        snprintf(e->why, sizeof e->why, "runs to byte %llu, past the end at byte %llu", (unsigned long long)end,
                 (unsigned long long)fileLength);
        e->pastEnd = true;
    } else if (e->unpackedSize != 0 && e->offset != 0 && e->packedSize &&
               uint64_t(e->unpackedSize) > uint64_t(e->packedSize / 2) * 255) {
        snprintf(e->why, sizeof e->why, "has %u packed bytes, too few for its size of %u", unsigned(e->packedSize),
                 unsigned(e->unpackedSize));
    }
    if (e->why[0]) {
        DebugLog("Archive entry %s dropped: %s\n", e->path ? e->path : "(long name)", e->why);
        if (e->path)
            LowerCase(e->path);
        return DirRead::kDamaged;
    }
    if (e->unpackedSize == 0 || e->offset == 0) {
        PoolFree(e->path);
        e->path = nullptr;
        return DirRead::kEmpty;
    }
    LowerCase(e->path);
    return DirRead::kFiled;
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

// Opens one archive and files its valid entries; false when it cannot be opened. What is
// found wrong with it is kept for the diagnostics and said once on standard error.
bool LoadArchive(int archive)
{
    const char* name = kArchiveNames[archive];
    ArchiveHealth& health = sHealth[archive];
    health = ArchiveHealth{};
    FILE*& file = ArchiveFileOf(archive);
    file = HostFopen(name, "rb");
    if (!file) {
        snprintf(health.summary, sizeof health.summary, "%s cannot be opened (%s)", name, strerror(errno));
        return false;
    }
    health.opened = true;
    uint64_t length = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        long end = ftell(file);
        length = end > 0 ? uint64_t(end) : 0;
    }
    health.length = length;
    rewind(file);
    uint32_t count = 0;
    if (!ReadU32(file, &count)) {
        DebugLog("Archive %s: no directory\n", name);
        snprintf(health.summary, sizeof health.summary, "%s is cut short at byte %llu: it has no directory", name,
                 (unsigned long long)length);
        health.lostUnnamed = true;
        return true;
    }
    const uint32_t named = count;
    uint64_t fits = length >= 4 ? (length - 4) / kMinDirEntry : 0;
    bool countPastEnd = count > fits;
    if (countPastEnd) {
        DebugLog("Archive %s: %u entries cannot fit in %llu bytes\n", name, unsigned(count),
                 (unsigned long long)length);
        count = uint32_t(fits);
    }
    // Entries whose data run past the end (an archive cut short) and entries damaged
    // otherwise: each kind counted, its first named.
    struct Kind {
        uint32_t count = 0;
        char first[160] = "";
        char why[160] = "";
        uint64_t end = 0;
    } pastEnd, other;
    uint32_t filed = 0, cutAt = 0, beforeData = 0;
    bool cut = false, intoData = false;
    // The directory ends where the first entry's data begin: a count that reads past it
    // is wrong, not the file cut short.
    uint64_t firstData = UINT64_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        DirEntry e;
        const long start = ftell(file);
        DirRead result = ReadArchiveDirEntry(file, length, &e);
        if (result == DirRead::kCut) {
            DebugLog("Archive %s: directory cut short at entry %u\n", name, unsigned(i));
            cut = true;
            cutAt = i;
            intoData = start >= 0 && uint64_t(start) >= firstData;
            break;
        }
        if (start >= 0 && uint64_t(start) < firstData)
            ++beforeData;
        if (e.offset != 0 && e.offset < firstData)
            firstData = e.offset;
        if (result == DirRead::kFiled)
            filed += uint32_t(AddArchiveDirEntry(e, archive));
        if (result == DirRead::kDamaged) {
            Kind& kind = e.pastEnd ? pastEnd : other;
            if (kind.count++ == 0) {
                CopyString(kind.first, e.path ? e.path : "(a long name)", sizeof kind.first);
                CopyString(kind.why, e.why, sizeof kind.why);
                kind.end = e.end;
            }
            if (!e.path)
                health.lostUnnamed = true;
        }
        PoolFree(e.path);
    }
    DebugLog("Archive %s: %u entries filed\n", name, unsigned(filed));

    char* out = health.summary;
    const size_t size = sizeof health.summary;
    if (cut && intoData) {
        snprintf(out, size, "%s: its count of %u entries runs into the entries' data after %u of them", name,
                 unsigned(named), unsigned(beforeData));
    } else if (cut) {
        snprintf(out, size, "%s is cut short at byte %llu: its directory ends in entry %u of %u", name,
                 (unsigned long long)length, unsigned(cutAt + 1), unsigned(named));
        health.lostUnnamed = true;
    } else if (countPastEnd) {
        snprintf(out, size, "%s: its count of %u entries runs past the end at byte %llu", name, unsigned(named),
                 (unsigned long long)length);
        health.lostUnnamed = true;
    }
    if (pastEnd.count) {
        if (out[0])
            AppendText(out, size, "; %u %s past the end", unsigned(pastEnd.count),
                       pastEnd.count == 1 ? "entry runs" : "entries run");
        else
            AppendText(out, size, "%s is cut short at byte %llu: %u of its entries %s past the end", name,
                       (unsigned long long)length, unsigned(pastEnd.count), pastEnd.count == 1 ? "runs" : "run");
        AppendText(out, size, ", the first %s to byte %llu", pastEnd.first, (unsigned long long)pastEnd.end);
    }
    if (other.count) {
        if (out[0])
            AppendText(out, size, "; ");
        else
            AppendText(out, size, "%s: ", name);
        AppendText(out, size, "%u of its entries %s dropped, the first %s, which %s", unsigned(other.count),
                   other.count == 1 ? "is" : "are", other.first, other.why);
    }
    if (out[0])
        NoteContentOnce(name, "%s", out);
    return true;
}

// Reads the directory of an open archive again for an entry of the lower-case path that was
// dropped for damage; why gets what is wrong with it. The file's position is kept. Only
// diagnostics do this, so the directory is not kept twice.
bool FindDroppedEntry(int archive, const char* lower, char* why, size_t size)
{
    const ArchiveHealth& health = sHealth[archive];
    FILE* file = ArchiveFileOf(archive);
    if (!health.opened || !health.summary[0] || !file)
        return false;
    long position = ftell(file);
    uint32_t count = 0;
    bool found = false;
    if (fseek(file, 0, SEEK_SET) == 0 && ReadU32(file, &count)) {
        for (uint32_t i = 0; i < count && !found; ++i) {
            DirEntry e;
            DirRead result = ReadArchiveDirEntry(file, health.length, &e);
            if (result == DirRead::kCut)
                break;
            if (result == DirRead::kDamaged && e.path && strcmp(e.path, lower) == 0) {
                CopyString(why, e.why, size);
                found = true;
            }
            PoolFree(e.path);
        }
    }
    if (position >= 0)
        fseek(file, position, SEEK_SET);
    return found;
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
    sHealth[1] = ArchiveHealth{};
    if (!LoadArchive(0)) {
        // The front end's archive is not used without the game's.
        NoteContentOnce(kArchiveNames[0], "%s; neither archive is used", sHealth[0].summary);
        return;
    }
    if (!LoadArchive(1))
        NoteContentOnce(kArchiveNames[1], "%s; the front end goes on without it", sHealth[1].summary);
}

void DescribeGameFile(const char* path, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    const ArchiveEntry* entry = FindArchiveEntry(path);
    if (entry && (entry->archive == 0 || entry->archive == 1))
        snprintf(out, size, "%s, entry %s", kArchiveNames[entry->archive], path);
    else
        snprintf(out, size, "%s", path ? path : "");
}

void ExplainArchiveLoss(const char* path, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    char lower[kArchiveMaxName + 1];
    CopyString(lower, path ? path : "", sizeof lower);
    LowerCase(lower);
    const ArchiveEntry* entry = FindArchiveEntry(path);
    if (entry && entry == sUnreadEntry) {
        snprintf(out, size, "%s: its entry %s cannot be read at byte %u", kArchiveNames[entry->archive & 1], path,
                 unsigned(entry->offset));
        return;
    }
    for (int archive = 0; archive < 2; ++archive) {
        char why[160];
        if (FindDroppedEntry(archive, lower, why, sizeof why)) {
            const ArchiveHealth& health = sHealth[archive];
            if (strstr(why, "past the end"))
                snprintf(out, size, "%s is cut short at byte %llu: its entry %s %s", kArchiveNames[archive],
                         (unsigned long long)health.length, path, why);
            else
                snprintf(out, size, "%s: its entry %s %s", kArchiveNames[archive], path, why);
            return;
        }
    }
    // The path may be among entries lost without their names.
    if (!sHealth[0].opened) {
        snprintf(out, size, "%s", sHealth[0].summary);
        return;
    }
    for (const ArchiveHealth& health : sHealth)
        if (health.opened && health.lostUnnamed)
            AppendText(out, size, "%s%s", out[0] ? "; " : "", health.summary);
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
        sUnreadEntry = entry;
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
    sUnreadEntry = nullptr;
    ArchiveFolder* f = gArchiveRoot;
    while (f) {
        ArchiveFolder* next = f->next;
        FreeArchiveFolder(f);
        f = next;
    }
    gArchiveRoot = nullptr;
}
