// The resource archive writer. Layout, little-endian: u32 entry count; per entry u32 name
// length, the name (backslash path, no terminator), u32 unpacked size, u32 packed size
// (0 = stored), u32 offset of the entry's data; at each offset a 12-byte header (written
// as zeros) and then the data, stored as they are or packed as (count, value) byte pairs.
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// (count, value) pairs for data, runs of at most 255.
std::vector<uint8_t> PackRuns(const std::vector<uint8_t>& data);

class ArchiveWriter {
public:
    // Each refuses an empty file and a path without a folder (the archive cannot hold
    // either). Paths are written in lower case.
    bool AddStored(const std::string& path, const std::vector<uint8_t>& data);
    bool AddStored(const std::string& path, const std::string& text);
    bool AddPacked(const std::string& path, const std::vector<uint8_t>& data);
    // A packed entry with the pairs given as they are.
    bool AddPackedPairs(const std::string& path, const std::vector<uint8_t>& pairs, uint32_t unpackedSize);

    // Whether an entry of the path (compared in lower case) was added.
    bool Has(const std::string& path) const;

    Bytes Build() const;
    bool Write(const std::string& file) const;

private:
    struct Entry {
        std::string path;
        std::vector<uint8_t> data;  // as written after the header
        uint32_t unpackedSize;
        bool packed;
    };
    bool Add(const std::string& path, std::vector<uint8_t> data, uint32_t unpackedSize, bool packed);
    std::vector<Entry> m_entries;
};

}  // namespace kit
