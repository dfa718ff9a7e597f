// The resource archives: "tessarok.cln" (archive 0, game data) and "shell.cln" (archive
// 1, front end) beside the program. Both are opened once at start-up, their directories
// are read into an in-memory folder tree, and both files stay open. A file is found by its
// backslash path without regard to case and read whole (stored or packed as (count, value)
// byte pairs), or streamed directly from the open archive file.
//
// Directories are checked as they are read: a name longer than kArchiveMaxName, an entry
// whose data run past the end of the file or whose packed data cannot fill its size, and
// entries with a size or offset of 0 are dropped. An entry without a folder in its path is
// filed in a top-level folder with the empty name. What is found wrong with an archive (it
// cannot be opened, its directory or entries run past its end, an entry cannot be what it
// says) is said once on standard error and kept for the diagnostics of the files it loses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kArchiveHeaderSize = 12;     // in front of every entry's data, skipped
constexpr uint32_t kArchiveMaxName = 1024;

struct ArchiveEntry {
    char* name;             // last path component, lower case
    uint32_t unpackedSize;
    uint32_t packedSize;    // 0: stored
    uint32_t offset;        // of the entry's 12-byte header in the archive file
    int32_t archive;        // 0 or 1
    ArchiveEntry* next;     // next entry of the same folder
};

struct ArchiveFolder {
    ArchiveEntry* entries;  // newest first: a later entry of a path hides an earlier one
    char* name;             // one path component with its trailing backslash, lower case
    ArchiveFolder* next;    // next sibling
    ArchiveFolder* child;   // first child
};

extern ArchiveFolder* gArchiveRoot;     // first top-level folder; the others are its siblings
extern FILE* gGameArchiveFile;          // archive 0; the streamed sounds read it directly
extern FILE* gShellArchiveFile;         // archive 1
extern int gArchiveStreamIdle;          // 1 while no stream read is open, 0 during one

// Opens both archives and builds the tree; a missing game archive leaves both unused.
void LoadArchiveDirectories();
ArchiveEntry* FindArchiveEntry(const char* path);
int ArchiveFileExists(const char* path);
// The whole file, into buffer or (buffer null) a new PoolAlloc block the caller frees;
// size (when given) gets its unpacked size. Null when the path is in no archive (size is
// then not set) or the data cannot be read.
void* LoadArchiveFile(const char* path, uint32_t* size, void* buffer);
void* ReadArchiveEntry(const ArchiveEntry* entry, void* buffer);
// The archive file positioned at a stored entry's data, for readers that parse it piece
// by piece; end with EndArchiveStream. Whole-file reads meanwhile keep its position.
// Null when the path is not found or its entry is packed.
FILE* OpenArchiveStream(const char* path, uint32_t* size);
void EndArchiveStream();
// archive must be 0 or 1; the archive that holds the path is used.
FILE* OpenArchiveFile(const char* path, int archive);
void CloseArchiveFile(FILE* file);
void FreeArchiveDirectories();
void FreeArchiveFolder(ArchiveFolder* folder);
// Closes both archive files (a reload does this first; the game keeps them open to the end).
void CloseArchiveFiles();

// Diagnostics. Where the data of a game file come from: "tessarok.cln, entry data\bg.bmp"
// when an archive holds the path, else the path as given (a file on disk).
void DescribeGameFile(const char* path, char* out, size_t size);
// What the archives know against a path they cannot give (or could not read): the damage
// that dropped its entry, or the damage of an archive that may have lost it without its
// name, naming the archive and what is wrong; empty when nothing is known.
void ExplainArchiveLoss(const char* path, char* out, size_t size);
