// The name server's replies as the test server writes them, from the reply's layout: the
// 1012-byte record (tag, the id answered, a value and a text of the server's, the number of
// games, then 30 entries of a 28-byte name and an IPv4 address, network order) sent plain
// under "game" or with the bytes after the tag zero-run coded under "Game" (a control byte
// c below 0x80: c + 1 literal bytes follow; 0x80 or more: 257 - c zero bytes).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nsreply {

constexpr size_t kRecordSize = 1012;
constexpr size_t kNameSize = 28;
constexpr int kEntries = 30;

struct Listing {
    std::string name;   // cut to 28 bytes; 28 bytes leave no terminator
    uint32_t address;   // network order
};

inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The plain record; count is what the record says at 44 (the listings' number by default).
inline std::vector<uint8_t> Record(uint32_t id, const std::vector<Listing>& games, int64_t count = -1,
                                   uint32_t serverValue = 0)
{
    std::vector<uint8_t> r(kRecordSize, 0);
    memcpy(r.data(), "game", 4);
    PutU32(r, 4, id);
    PutU32(r, 8, serverValue);
    const char* text = "test name server";
    memcpy(r.data() + 16, text, strlen(text));
    PutU32(r, 44, uint32_t(count < 0 ? int64_t(games.size()) : count));
    for (size_t i = 0; i < games.size() && i < size_t(kEntries); ++i) {
        const std::string& n = games[i].name;
        memcpy(r.data() + 52 + 32 * i, n.data(), n.size() < kNameSize ? n.size() : kNameSize);
        memcpy(r.data() + 80 + 32 * i, &games[i].address, 4);
    }
    return r;
}

// The zero-run code of the bytes: runs of two or more zeros (at most 129) as one control
// byte, everything else in literal runs of at most 128.
inline std::vector<uint8_t> EncodeZeroRuns(const uint8_t* in, size_t size)
{
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at < size) {
        size_t zeros = 0;
        while (at + zeros < size && in[at + zeros] == 0 && zeros < 129)
            ++zeros;
        if (zeros >= 2) {
            out.push_back(uint8_t(257 - zeros));
            at += zeros;
            continue;
        }
        size_t start = at, n = 0;
        while (at < size && n < 128 && !(at + 1 < size && in[at] == 0 && in[at + 1] == 0)) {
            ++at;
            ++n;
        }
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), in + start, in + start + n);
    }
    return out;
}

// The record under "Game", the bytes after the tag coded.
inline std::vector<uint8_t> Encoded(const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> out = {'G', 'a', 'm', 'e'};
    std::vector<uint8_t> body = EncodeZeroRuns(record.data() + 4, record.size() - 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace nsreply
