// Case-insensitive path resolution, folder creation and the find-first/find-next iterator.
#include "host/hostfile.h"
#include "host/hostsys.h"

#include <cerrno>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case, or name itself.
std::string MatchComponent(const std::string& folder, const std::string& name)
{
    std::string candidate = folder.empty() ? name : (folder == "/" ? "/" + name : folder + "/" + name);
    // An exact match wins without a folder scan, so where both "Map" and "map" exist, the caller's
    // spelling decides.
    if (name == "." || name == ".." || Exists(candidate))
        return name;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened leaves the name as given, so a path to something not yet
    // created keeps the caller's spelling.
    if (!dir)
        return name;
    std::string found = name;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

// Matches one part at a time inside the folder resolved so far, so "Data\MAPS" finds "data/maps".
// It cannot fail: parts without a match are kept as given. Repeated and trailing slashes vanish,
// and an empty or null path gives ".".
std::string HostResolvePath(const char* gamePath)
{
    std::string path = gamePath ? gamePath : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string result;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // pos may equal the size, where substr yields an empty part that is skipped; the next step
    // then passes the end and stops the loop.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(pos, next - pos);
        if (!part.empty()) {
            std::string matched = MatchComponent(result, part);
            if (!result.empty() && result != "/")
                result += "/";
            result += matched;
        }
        pos = next + 1;
    }
    return result.empty() ? std::string(".") : result;
}

// Opening for writing reuses an existing file whose name differs only in case. mode must not be
// null.
FILE* HostFopen(const char* gamePath, const char* mode)
{
    std::string native = HostResolvePath(gamePath);
    // Text and binary modes are the same here; the readers strip carriage returns themselves.
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't')
            m += *p;
    return fopen(native.c_str(), m.c_str());
}

// Links are followed, and a folder gives false.
bool HostFileExists(const char* gamePath)
{
    struct stat st;
    return stat(HostResolvePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostRemoveFile(const char* gamePath)
{
    return remove(HostResolvePath(gamePath).c_str()) == 0;
}

// The target is resolved too, so an existing file that differs only in case is the one replaced.
bool HostRenameFile(const char* fromGamePath, const char* toGamePath)
{
    return rename(HostResolvePath(fromGamePath).c_str(), HostResolvePath(toGamePath).c_str()) == 0;
}

// Creates only the last folder; a missing parent gives HOST_ERROR_PATH_NOT_FOUND, as does any
// error not listed here.
uint32_t HostMkdir(const char* gamePath)
{
    std::string native = HostResolvePath(gamePath);
    if (mkdir(native.c_str(), 0755) == 0)
        return HOST_OK;
    if (errno == EEXIST)
        return HOST_ERROR_ALREADY_EXISTS;
    if (errno == EACCES || errno == EPERM || errno == EROFS)
        return HOST_ERROR_ACCESS_DENIED;
    return HOST_ERROR_PATH_NOT_FOUND;
}

bool HostMatchPattern(const char* pattern, const char* name)
{
    // Iterative glob with backtracking on the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || tolower((unsigned char)*pattern) == tolower((unsigned char)*name)) {
            ++pattern;
            ++name;
        } else if (star) {
            // Lets the last star take one more character and tries again. With "*ab" against
            // "aab", the first "a" matches, "b" fails, and the retry from the second "a" succeeds.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    // "*.*" also matches names without a dot, as the platform's search does.
    if (pattern[0] == '.' && pattern[1] == '*' && pattern[2] == '\0')
        return true;
    return *pattern == '\0';
}

// An open search. An empty folder means the current one; HostFindClose closes dir and frees the
// record.
struct HostFind {
    std::string folder;
    std::string pattern;
    DIR* dir = nullptr;
};

// Moves on to the next entry that matches, fits and can be read, in the order readdir gives. data
// is written only when one is found.
static bool FillNext(HostFind* find, HostFindData* data)
{
    while (dirent* e = readdir(find->dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (!HostMatchPattern(find->pattern.c_str(), e->d_name))
            continue;
        if (strlen(e->d_name) >= sizeof data->name)
            continue;   // does not fit the record
        std::string full = find->folder.empty() ? e->d_name : find->folder + "/" + e->d_name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0)
            continue;
        strcpy(data->name, e->d_name);
        data->size = uint64_t(st.st_size);
        data->attributes = 0;
        if (S_ISDIR(st.st_mode))
            data->attributes |= HOST_ATTR_DIRECTORY;
        else if (!S_ISREG(st.st_mode))
            data->attributes |= HOST_ATTR_SYSTEM;
        if (e->d_name[0] == '.')
            data->attributes |= HOST_ATTR_HIDDEN;
        // HOST_ATTR_NORMAL stands alone: it is set only when no other attribute applies.
        if (data->attributes == 0)
            data->attributes = HOST_ATTR_NORMAL;
        return true;
    }
    return false;
}

// Only the folder part is resolved; the last part is a pattern, and HostMatchPattern ignores case
// itself.
HostFind* HostFindFirst(const char* gamePattern, HostFindData* data)
{
    std::string path = gamePattern ? gamePattern : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    size_t slash = path.rfind('/');
    auto* find = new HostFind;
    if (slash == std::string::npos) {
        find->pattern = path;
    } else {
        find->folder = HostResolvePath(path.substr(0, slash).c_str());
        find->pattern = path.substr(slash + 1);
        // For a pattern such as "\*.txt" the folder part is empty and would resolve to ".", so the
        // root is set here.
        if (slash == 0)
            find->folder = "/";
    }
    find->dir = opendir(find->folder.empty() ? "." : find->folder.c_str());
    // When nothing matches, the search is closed here and null returned, leaving the caller
    // nothing to close.
    if (!find->dir || !FillNext(find, data)) {
        HostFindClose(find);
        return nullptr;
    }
    return find;
}

// False means no more entries, but the search stays open until the caller passes it to
// HostFindClose.
bool HostFindNext(HostFind* find, HostFindData* data)
{
    return find && find->dir && FillNext(find, data);
}

void HostFindClose(HostFind* find)
{
    if (!find)
        return;
    if (find->dir)
        closedir(find->dir);
    delete find;
}
