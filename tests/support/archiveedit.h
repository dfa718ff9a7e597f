// The demo content as the end-to-end tests change it: the demo folder copied into a test's
// own, an entry appended to a resource archive (a later entry of a path hides the earlier
// one), and a stored entry read back.
#pragma once
#include "content/kitfile.h"
#include "support/process.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace archiveedit {

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0;
}

inline void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The directory of an archive: count, then per entry its name, unpacked size, packed size
// and the offset of the 12-byte header before its data.
struct DirEntry {
    std::string name;
    uint32_t size, packed, offset;
    size_t offsetAt;   // where the offset is written
};
inline std::vector<DirEntry> Directory(const std::vector<uint8_t>& archive, size_t* end)
{
    std::vector<DirEntry> entries;
    const uint32_t count = U32(archive, 0);
    size_t at = 4;
    for (uint32_t i = 0; i < count && at + 4 <= archive.size(); ++i) {
        const uint32_t length = U32(archive, at);
        DirEntry e;
        e.name.assign(archive.begin() + long(at + 4), archive.begin() + long(at + 4 + length));
        at += 4 + length;
        e.size = U32(archive, at);
        e.packed = U32(archive, at + 4);
        e.offset = U32(archive, at + 8);
        e.offsetAt = at + 8;
        at += 12;
        entries.push_back(e);
    }
    *end = at;
    return entries;
}

// The archive with one more stored entry: the directory grows by it, every data offset moves
// on by as much, and its data goes last.
inline bool AppendArchiveEntry(const std::string& file, const std::string& path, const std::string& data)
{
    std::vector<uint8_t> archive = ReadAll(file);
    size_t end = 0;
    const std::vector<DirEntry> entries = Directory(archive, &end);
    const uint32_t grown = uint32_t(4 + path.size() + 12);
    for (const DirEntry& e : entries)
        PutU32(&archive, e.offsetAt, e.offset + grown);
    kit::Bytes entry;
    entry.U32(uint32_t(path.size()));
    entry.Text(path);
    entry.U32(uint32_t(data.size()));
    entry.U32(0);
    entry.U32(uint32_t(archive.size() + grown));
    PutU32(&archive, 0, uint32_t(entries.size() + 1));
    archive.insert(archive.begin() + long(end), entry.Data().begin(), entry.Data().end());
    archive.insert(archive.end(), 12, 0);
    archive.insert(archive.end(), data.begin(), data.end());
    return kit::WriteFile(file, archive);
}

// The first stored entry of a path, or "" when the archive holds none.
inline std::string ArchiveEntryText(const std::string& file, const std::string& path)
{
    const std::vector<uint8_t> archive = ReadAll(file);
    size_t end = 0;
    for (const DirEntry& e : Directory(archive, &end))
        if (e.name == path && e.packed == 0 && size_t(e.offset) + 12 + e.size <= archive.size())
            return std::string(archive.begin() + long(e.offset + 12), archive.begin() + long(e.offset + 12 + e.size));
    return "";
}

}  // namespace archiveedit
