/*
 * Gathers entries in memory and lays them out as one archive. The public add methods all end in
 * the private Add, which checks the entry and keeps its bytes just as they will be written.
 * Offsets are worked out in Build, once the whole list is known, and both the table and the data
 * follow the order of adding.
 */
#include "content/archivewriter.h"

#include <cctype>

namespace kit {

std::vector<uint8_t> PackRuns(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> pairs;
    for (size_t i = 0; i < data.size();) {
        size_t run = 1;
        // The count has to fit one byte, so 300 equal bytes become (255, v) and (45, v).
        while (i + run < data.size() && run < 255 && data[i + run] == data[i])
            ++run;
        pairs.push_back(uint8_t(run));
        pairs.push_back(data[i]);
        i += run;
    }
    return pairs;
}

bool ArchiveWriter::Add(const std::string& path, std::vector<uint8_t> data, uint32_t unpackedSize, bool packed)
{
    if (unpackedSize == 0 || path.find('\\') == std::string::npos)
        return false;
    std::string lower = path;
    for (char& c : lower)
        c = char(tolower((unsigned char)c));
    m_entries.push_back({lower, std::move(data), unpackedSize, packed});
    return true;
}

bool ArchiveWriter::Has(const std::string& path) const
{
    std::string lower = path;
    for (char& c : lower)
        c = char(tolower((unsigned char)c));
    for (const Entry& e : m_entries)
        if (e.path == lower)
            return true;
    return false;
}

bool ArchiveWriter::AddStored(const std::string& path, const std::vector<uint8_t>& data)
{
    return Add(path, data, uint32_t(data.size()), false);
}

bool ArchiveWriter::AddStored(const std::string& path, const std::string& text)
{
    return AddStored(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ArchiveWriter::AddPacked(const std::string& path, const std::vector<uint8_t>& data)
{
    // The unpacked size comes from the original data; the packed size is later taken from the
    // pairs.
    return Add(path, PackRuns(data), uint32_t(data.size()), true);
}

bool ArchiveWriter::AddPackedPairs(const std::string& path, const std::vector<uint8_t>& pairs, uint32_t unpackedSize)
{
    if (pairs.empty())
        return false;
    return Add(path, pairs, unpackedSize, true);
}

Bytes ArchiveWriter::Build() const
{
    // Data begins after the count and the whole table. With one entry and a 7-character path that
    // is 4 + 4 + 7 + 12 = 27.
    size_t offset = 4;
    for (const Entry& e : m_entries)
        offset += 4 + e.path.size() + 12;
    Bytes out;
    out.U32(uint32_t(m_entries.size()));
    for (const Entry& e : m_entries) {
        out.U32(uint32_t(e.path.size()));
        out.Text(e.path);
        out.U32(e.unpackedSize);
        out.U32(e.packed ? uint32_t(e.data.size()) : 0);
        // The offset points at the 12-byte header, not at the data behind it, so each step adds 12
        // as well.
        out.U32(uint32_t(offset));
        offset += 12 + e.data.size();
    }
    for (const Entry& e : m_entries) {
        out.Zeros(12);
        out.Raw(e.data.data(), e.data.size());
    }
    return out;
}

bool ArchiveWriter::Write(const std::string& file) const { return WriteFile(file, Build().Data()); }

}  // namespace kit
