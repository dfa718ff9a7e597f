// Directory listings: search, keyword filter and the sort of the menus' file lists.
#include "platform/filelist.h"

#include "host/hostfile.h"
#include "host/hostsys.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Both separators count, so "a\b/c.txt" gives "c.txt"; a path ending in a separator gives the
// empty string at its end.
const char* LastComponent(const char* path)
{
    const char* last = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            last = p + 1;
    return last;
}

// The folder prefix of a pattern: everything before its "*.", or up to its last separator.
size_t PatternPrefix(const char* pattern)
{
    // For "saves\*.sav" the star is at index 6, so the prefix is "saves\" with its separator and a
    // found name can be appended directly.
    if (const char* star = strstr(pattern, "*."))
        return size_t(star - pattern);
    return size_t(LastComponent(pattern) - pattern);
}

}  // namespace

int FileMatchesKeywords(const char* path, const char* extension, const char* const* keywords, int keywordCount)
{
    // The search starts after the folders, so a dot in a folder name is ignored. The extension
    // includes its dot and must equal everything from the first one: "a.old.sav" does not match
    // ".sav".
    const char* dot = strchr(LastComponent(path), '.');
    if (!dot || strcasecmp(dot, extension) != 0)
        return 0;
    if (!keywords)
        return 1;
    FILE* f = HostFopen(path, "rb");
    if (!f)
        return 0;
    // Stays -1 when the seek fails, so that failure and an empty file take the same exit below.
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        size = ftell(f);
    rewind(f);
    if (size <= 0) {
        fclose(f);
        return 0;
    }
    auto* text = static_cast<char*>(PoolAlloc(size_t(size) + 10));
    if (!text) {
        fclose(f);
        return 0;
    }
    size_t got = fread(text, 1, size_t(size), f);
    fclose(f);
    // The terminator goes after the bytes actually read, which keeps strstr inside the buffer even
    // after a short read. A zero byte in the file ends the search there.
    text[got] = '\0';
    int found = 0;
    for (int i = 0; i < keywordCount && !found; ++i)
        if (keywords[i] && strstr(text, keywords[i]))
            found = 1;
    PoolFree(text);
    return found;
}

int FindMatchingFiles(const char* pattern, char* nameBuffer, const char* extension, const char* const* keywords,
                      int keywordCount)
{
    HostFindData data;
    HostFind* find = HostFindFirst(pattern, &data);
    if (!find)
        return 0;
    size_t prefix = PatternPrefix(pattern);
    int count = 0;
    do {
        if (data.attributes & (HOST_ATTR_HIDDEN | HOST_ATTR_SYSTEM | HOST_ATTR_DIRECTORY))
            continue;
        size_t length = strlen(data.name);
        if (length >= kFileListSlot)
            continue;
        // The name goes in before the file is tested; a rejected file leaves count alone, so the
        // next candidate overwrites the slot.
        char* slot = nameBuffer + size_t(count) * kFileListSlot;
        memcpy(slot, data.name, length + 1);
        char path[512];
        if (prefix + length >= sizeof path)
            continue;
        memcpy(path, pattern, prefix);
        memcpy(path + prefix, data.name, length + 1);
        if (!FileMatchesKeywords(path, extension, keywords, keywordCount))
            continue;
        if (char* dot = strchr(slot, '.'))
            if (strcasecmp(dot, extension) == 0)
                *dot = '\0';
        // Stopping at 100 keeps the next slot from being formed past the end of the 12800-byte
        // buffer.
        if (++count == kFileListMax) {
            DebugLog("Maximum level files reached\n");
            break;
        }
    } while (HostFindNext(find, &data));
    HostFindClose(find);
    return count;
}

int ListFilesSorted(const char* pattern, const char* extension, char** names, char* nameBuffer,
                    const char* const* keywords, int keywordCount)
{
    memset(nameBuffer, 0, kFileListBufferSize);
    int count = FindMatchingFiles(pattern, nameBuffer, extension, keywords, keywordCount);
    for (int i = 0; i < count; ++i) {
        // The names are pointers into nameBuffer, so the buffer must outlive them, and the sort
        // below swaps pointers and leaves the slots in place. Lowering the case first makes the
        // strcmp order ignore it.
        names[i] = nameBuffer + size_t(i) * kFileListSlot;
        for (char* p = names[i]; *p; ++p)
            *p = char(tolower((unsigned char)*p));
    }
    // Exchange sort: each position in turn takes the smallest of the names after it.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (strcmp(names[j], names[i]) < 0) {
                char* t = names[i];
                names[i] = names[j];
                names[j] = t;
            }
    return count;
}

char* FindCdRoot()
{
    std::vector<std::string> roots = HostListDriveRoots();
    for (const std::string& root : roots) {
        if (HostGetDriveType(root) != HOST_DRIVE_CDROM)
            continue;
        char label[256];
        if (!HostGetVolumeLabel(root, label, sizeof label) || strcasecmp(label, "Tessarok 2") != 0)
            continue;
        // The first matching drive ends the search even if this allocation fails, so null can mean
        // no disc or no memory.
        char* copy = static_cast<char*>(PoolAlloc(root.size() + 1));
        if (copy)
            memcpy(copy, root.c_str(), root.size() + 1);
        return copy;
    }
    return nullptr;
}
