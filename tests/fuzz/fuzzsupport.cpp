// The fuzz targets' shared pieces: seeds, the scratch folder, streams over the input.
#include "fuzz/fuzz.h"

#include "content/kitfile.h"
#include "host/hostaudio.h"
#include "platform/archive.h"
#include "platform/gameinit.h"
#include "platform/newnew.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Every fuzz target, the replay driver's and libFuzzer's alike, starts with the game's hooks
// installed, as the program does.
[[maybe_unused]] const bool sGameHooksInstalled = [] {
    // Runs while this file's statics are initialised, so the hooks are in place before main; the
    // returned value only gives the constant something to hold.
    InstallGameHooks();
    return true;
}();

// Seeds lie flat in one folder, so both kinds of separator become '_': "maps/a.bmp" is written as
// "maps_a.bmp".
std::string SeedName(const std::string& path)
{
    std::string name;
    for (char c : path)
        name += (c == '/' || c == '\\') ? '_' : c;
    return name;
}

// Runs fn in the demo folder with its archives open.
void WithDemoArchives(const std::function<void()>& fn)
{
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(FuzzDemoPath().c_str()) != 0) {
        fprintf(stderr, "fuzz seeds: no demo folder at %s\n", FuzzDemoPath().c_str());
        exit(1);
    }
    // The directories stay loaded just for fn, so entry pointers it collects must not be kept
    // after it returns.
    LoadArchiveDirectories();
    fn();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    if (chdir(here) != 0)
        exit(1);
}

// The loop takes the sibling folders and the recursion their children, a null folder ending both.
// Names are joined exactly as stored, with no separator added.
void CollectEntries(ArchiveFolder* folder, const std::string& prefix, const std::string& suffix,
                    std::vector<std::pair<std::string, const ArchiveEntry*>>* out)
{
    for (; folder; folder = folder->next) {
        std::string path = prefix + folder->name;
        for (const ArchiveEntry* e = folder->entries; e; e = e->next) {
            std::string file = path + e->name;
            // The length is compared first because the subtraction is unsigned: a 3-character path
            // less a 4-character suffix would wrap to a huge offset. The match is case-sensitive.
            if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
                out->push_back({file, e});
        }
        CollectEntries(folder->child, path, suffix, out);
    }
}

std::string sScratch;

void RemoveScratch()
{
    if (sScratch.empty())
        return;
    // With an error code, a folder that can't be removed doesn't throw during exit.
    std::error_code ec;
    std::filesystem::remove_all(sScratch, ec);
}

}  // namespace

void FuzzSeeds::Add(const std::string& name, const FuzzBytes& bytes)
{
    // A failed write ends the program with status 1, so the build step can't pass with an
    // incomplete corpus.
    if (!kit::WriteFile(m_folder + "/" + SeedName(name), bytes)) {
        fprintf(stderr, "fuzz seeds: cannot write %s in %s\n", name.c_str(), m_folder.c_str());
        exit(1);
    }
    ++m_count;
}

void FuzzSeeds::AddDemoFile(const std::string& path, size_t maxSize)
{
    bool ok = false;
    FuzzBytes bytes = ReadFuzzFile(FuzzDemoPath(path), &ok);
    if (!ok) {
        fprintf(stderr, "fuzz seeds: the demo has no %s\n", path.c_str());
        exit(1);
    }
    // A file over the limit is passed over silently and not counted, whereas a missing one is
    // fatal.
    if (bytes.size() <= maxSize)
        Add("demo_" + path, bytes);
}

void FuzzSeeds::AddDemoArchiveEntries(const std::string& suffix, size_t maxSize, const FuzzBytes& prefix)
{
    // Add runs inside this callback, while the demo folder is the working folder, so a relative
    // m_folder would be resolved there.
    WithDemoArchives([&] {
        std::vector<std::pair<std::string, const ArchiveEntry*>> entries;
        CollectEntries(gArchiveRoot, "", suffix, &entries);
        for (auto& [path, entry] : entries) {
            // The size comes from the directory, so large entries are skipped before anything is
            // unpacked. The prefix doesn't count towards the limit.
            if (entry->unpackedSize > maxSize)
                continue;
            auto* data = static_cast<uint8_t*>(ReadArchiveEntry(entry, nullptr));
            if (!data)
                continue;
            FuzzBytes bytes = prefix;
            bytes.insert(bytes.end(), data, data + entry->unpackedSize);
            Add("demo_" + path, bytes);
            PoolFree(data);
        }
    });
}

void FuzzSeeds::AddRecord(const std::string& name, const std::function<void(SaveStream&)>& write)
{
    Add(name, SavedRecord(write));
}

std::string FuzzDemoPath(const std::string& path)
{
    std::string root = TESSAROK_DEMO_DIR;
    return path.empty() ? root : root + "/" + path;
}

void EnterFuzzFolder()
{
    // A filled sScratch marks the folder as already made, which lets WriteFuzzFile call this for
    // every file.
    if (!sScratch.empty())
        return;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessarok-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place and returns a pointer into pattern, so the name has to be
    // copied into sScratch before pattern goes out of scope.
    const char* made = mkdtemp(pattern.data());
    if (!made || chdir(made) != 0) {
        fprintf(stderr, "fuzz: no scratch folder\n");
        abort();
    }
    sScratch = made;
    // Registered after sScratch was constructed, so at exit the handler runs before that string is
    // destroyed.
    atexit(RemoveScratch);
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    if (!kit::WriteFile(path, FuzzBytes(data, data + size))) {
        fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        abort();
    }
}

void WriteFuzzFile(const std::string& path, const FuzzBytes& bytes) { WriteFuzzFile(path, bytes.data(), bytes.size()); }

// The stream reads the caller's bytes in place, so they must outlive this object. Opening for
// reading means nothing is written through the pointer whose const is cast away. Size 0 takes
// /dev/null because fmemopen may refuse an empty buffer.
FuzzFile::FuzzFile(const uint8_t* data, size_t size)
    : m_file(size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : fopen("/dev/null", "rb"))
{
    if (!m_file) {
        fprintf(stderr, "fuzz: no stream over the input\n");
        abort();
    }
}

FuzzFile::~FuzzFile() { fclose(m_file); }

FuzzBytes SavedRecord(const std::function<void(SaveStream&)>& write)
{
    FILE* f = tmpfile();
    if (!f)
        abort();
    SaveStream stream(f);
    write(stream);
    // The position stands for the record's length, so write must leave the stream at its end. An
    // ftell failure gives -1, which becomes an empty record.
    long size = ftell(f);
    FuzzBytes out(size_t(size > 0 ? size : 0));
    rewind(f);
    // A short read yields no bytes at all rather than a truncated record.
    if (!out.empty() && fread(out.data(), 1, out.size(), f) != out.size())
        out.clear();
    fclose(f);
    return out;
}

FuzzBytes FuzzJoined(const FuzzBytes& head, const FuzzBytes& tail)
{
    // Sized once: GCC 12 takes a growing insert behind a short vector for an overrun.
    FuzzBytes out(head.size() + tail.size());
    std::copy(head.begin(), head.end(), out.begin());
    std::copy(tail.begin(), tail.end(), out.begin() + ptrdiff_t(head.size()));
    return out;
}

FuzzBytes ReadFuzzFile(const std::string& path, bool* ok)
{
    FuzzBytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    *ok = f != nullptr;
    if (!f)
        return bytes;
    uint8_t chunk[65536];
    size_t n;
    // fread returns 0 at the end and on a read error alike, so an error midway returns the bytes
    // so far with ok still true.
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

uint32_t FuzzReader::U32()
{
    // Lowest byte first: 0x34, 0x12 and then the end of the input give 0x1234, the missing high
    // bytes reading as 0.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(Byte()) << (8 * i);
    return v;
}

void FuzzReader::Bytes(uint8_t* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = Byte();
}

void FuzzCheckFailed(const char* condition, const char* file, int line)
{
    fprintf(stderr, "fuzz target check failed: %s (%s:%d)\n", condition, file, line);
    fflush(stderr);
    abort();
}

HostAudio* FuzzNullAudio()
{
    // The static's initialiser runs on the first call only; the device is never closed and is
    // shared by every later input.
    static HostAudio* audio = [] {
        HostAudio* a = nullptr;
        FuzzCheck(HostCreateAudio(HostAudioDriver::Null, &a) == HOST_S_OK && a != nullptr);
        return a;
    }();
    return audio;
}
