// What every fuzz target shares. A target is one file <reader>_fuzz.cpp defining
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   void WriteFuzzSeeds(FuzzSeeds& seeds);
//
// The first feeds one input to the reader through the game's own entry points and returns
// 0; a fault in the reader shows as a sanitizer report, a leak, or FuzzCheck failing. The
// second fills the seed corpus at build time: demo files and records the game's own Save
// functions write. tests/README.md says how to add one.
#pragma once
#include "platform/savestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using FuzzBytes = std::vector<uint8_t>;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The seed corpus of one target, made at build time.
class FuzzSeeds {
public:
    explicit FuzzSeeds(const std::string& folder) : m_folder(folder) {}
    // A seed under a name of its own.
    void Add(const std::string& name, const FuzzBytes& bytes);
    // A file of the demo content (path relative to its folder, with '/'), unless it is
    // larger than maxSize (big seeds slow the fuzzer down more than they teach it).
    void AddDemoFile(const std::string& path, size_t maxSize = kMaxSeedSize);
    // Every entry of the demo's archives whose path ends in the suffix (".bmp"), named
    // after its path, but for those larger than maxSize; each after the prefix given. It
    // opens and closes the archives, so a target that uses the fuzz world calls it before
    // EnterFuzzWorld.
    void AddDemoArchiveEntries(const std::string& suffix, size_t maxSize = kMaxSeedSize, const FuzzBytes& prefix = {});
    static constexpr size_t kMaxSeedSize = 256 * 1024;
    // What write puts through a save stream.
    void AddRecord(const std::string& name, const std::function<void(SaveStream&)>& write);
    int Count() const { return m_count; }

private:
    std::string m_folder;
    int m_count = 0;
};
void WriteFuzzSeeds(FuzzSeeds& seeds);

// The targets the replay program holds (a table the build generates): each target's two
// entry points under names of its own.
struct FuzzTarget {
    const char* reader;
    int (*input)(const uint8_t* data, size_t size);
    void (*seeds)(FuzzSeeds& seeds);
};
extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

// The demo content folder the build made.
std::string FuzzDemoPath(const std::string& path = "");

// The null audio device, opened once for the process, for the targets whose input plays.
struct HostAudio;
HostAudio* FuzzNullAudio();

// Makes the process's own scratch folder (removed at exit) the working folder, once; the
// readers that open files by name find the inputs there.
void EnterFuzzFolder();
// Writes the input as a file of the scratch folder ('/' separated, folders made).
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);
void WriteFuzzFile(const std::string& path, const FuzzBytes& bytes);

// The input as a read-only stream while it lives, for the readers that take a FILE* (an
// empty input is a stream already at its end).
class FuzzFile {
public:
    FuzzFile(const uint8_t* data, size_t size);
    ~FuzzFile();
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;
    operator FILE*() const { return m_file; }

private:
    FILE* m_file;
};

// A save stream reading the input, for the record loads.
class FuzzStream {
public:
    FuzzStream(const uint8_t* data, size_t size) : m_file(data, size), m_stream(m_file) {}
    SaveStream& Stream() { return m_stream; }

private:
    FuzzFile m_file;
    SaveStream m_stream;
};

// Bytes a save stream wrote.
FuzzBytes SavedRecord(const std::function<void(SaveStream&)>& write);
// The head's bytes followed by the tail's (a frame's header and its body, say).
FuzzBytes FuzzJoined(const FuzzBytes& head, const FuzzBytes& tail);
// A whole file's bytes; ok tells whether it could be opened.
FuzzBytes ReadFuzzFile(const std::string& path, bool* ok);

// Input bytes taken one field at a time; past the end every field reads 0.
class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t U32();
    void Bytes(uint8_t* out, size_t n);

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A broken invariant of the target's own bookkeeping (an object not back on its free
// list, a node lost): reported and the process aborts, which the fuzzer keeps as a crash.
#define FuzzCheck(condition) ((condition) ? (void)0 : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);
