// What the packet layer holds queued for a player, decoded, for the tests that look at it.
#pragma once
#include "net/packet.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The decoded messages queued for a slot, oldest first.
inline std::vector<std::vector<uint8_t>> Queued(int slot)
{
    std::vector<std::vector<uint8_t>> out;
    PlayerNetRecord* r = gPlayerNetRecords[slot];
    for (int i = 0; r && i < r->queueCount; ++i) {
        const NetRecordEntry& e = r->queue[i];
        std::vector<uint8_t> m(kMaxNetMessage);
        uint32_t n = e.length - kRecordHeaderSize;
        if (e.flags & RECORD_COMPRESSED)
            n = uint32_t(ExpandZeroRuns(e.data, n, m.data(), uint32_t(m.size())));
        else
            memcpy(m.data(), e.data, n);
        m.resize(n);
        out.push_back(m);
    }
    return out;
}
