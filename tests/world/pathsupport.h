// Helpers shared by the route, pathfinder and mine-mask tests: cells of a route, saved
// records as bytes, and streams over bytes.
#pragma once
#include "platform/savestream.h"
#include "world/paths/route.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Cells as (x, z).
using Cells = std::vector<std::pair<int, int>>;

// The cells of the route in walking order, from its start.
inline Cells Walk(Route& route)
{
    Cells cells;
    for (RouteChunk* c = route.StartWalk(); c; c = c->NextCell())
        cells.push_back({c->m_x[c->m_readIndex], c->m_z[c->m_readIndex]});
    return cells;
}

using SaveBytes = std::vector<uint8_t>;

// What write puts through a save stream.
inline SaveBytes SavedBytes(const std::function<void(SaveStream&)>& write)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    SaveStream stream(f);
    write(stream);
    EXPECT_FALSE(stream.Failed());
    long size = ftell(f);
    SaveBytes out(size_t(size > 0 ? size : 0));
    rewind(f);
    if (!out.empty()) {
        EXPECT_EQ(fread(out.data(), 1, out.size(), f), out.size());
    }
    fclose(f);
    return out;
}

// Runs read on a save stream over the bytes and gives its result.
inline int LoadFrom(const SaveBytes& bytes, const std::function<int(SaveStream&)>& read)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    SaveStream stream(f);
    int result = read(stream);
    fclose(f);
    return result;
}

// The offset of the value of the n-th (0-based) tagged item of the given tag.
inline size_t ValueOffset(const SaveBytes& bytes, uint32_t tag, int n)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        uint32_t t = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                     uint32_t(bytes[i + 3]) << 24;
        if (t == tag && n-- == 0)
            return i + 4;
    }
    ADD_FAILURE() << "tag not found";
    return 0;
}

inline void PutInt(SaveBytes& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}
