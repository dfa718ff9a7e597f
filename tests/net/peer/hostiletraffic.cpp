#include "hostiletraffic.h"

#include "net/bundle.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A shared GUID of the owner slot.
uint32_t Guid(uint32_t serial, int owner) { return (serial << 8) | uint32_t(owner); }

std::vector<uint8_t> Tick(uint8_t type, size_t size)
{
    std::vector<uint8_t> m(size, 0);
    m[0] = kTickMark;
    m[1] = type;
    return m;
}

std::vector<uint8_t> Full(uint8_t type) { return Tick(type, kTickTypes[type].size); }

void Put(std::vector<uint8_t>& m, size_t at, int32_t v) { WriteWireInt(m.data() + at, v); }
void PutPoint(std::vector<uint8_t>& m, size_t at, float x, float y, float z) { WriteWireVec(m.data() + at, {x, y, z}); }

// A creation of a GUID of the owner at the point (type 26).
std::vector<uint8_t> Create(uint32_t guid, uint8_t type, float x, float z)
{
    std::vector<uint8_t> m = Full(26);
    Put(m, 4, int32_t(guid));
    m[8] = type;
    PutPoint(m, 12, x, 100.0f, z);
    return m;
}

}  // namespace

std::vector<HostileMessage> HostileTraffic(int self, int victim, bool host)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<HostileMessage> out;
    auto add = [&](std::vector<uint8_t> m, MessageDropReason reason) { out.push_back({std::move(m), reason}); };

    // Bundles: a kind without a layout before a pause record (which must not be reached),
    // and a move record whose mask asks for 16 bytes where 4 are left.
    add({kBundleMark, 200, kBundlePause}, kDropBundleKind);
    add({kBundleMark, 0, 1, 0, 0, 0, 0xFF, 1, 2, 3, 4}, kDropBundleTruncated);

    // Shorter than their types.
    add(Tick(26, 20), kDropShort);
    add(Tick(43, 100), kDropShort);
    add(Tick(2, 43), kDropShort);

    // A type outside the table, and a creation of a type code the bank cannot make.
    add(Tick(37, 8), kDropBadType);
    add(Tick(uint8_t(-3), 16), kDropBadType);
    add(Create(Guid(0x101, self), 250, 5000.0f, 5000.0f), kDropBadType);
    {
        // A mine of a type that is no mine, and one laid by a type code outside the table.
        std::vector<uint8_t> m = Full(19);
        Put(m, 4, int32_t(Guid(0x10C, self)));
        PutPoint(m, 8, 5000.0f, 0.0f, 5000.0f);
        m[27] = 9;
        add(m, kDropBadType);
        m[27] = 16;
        m[26] = 200;
        add(m, kDropBadType);
    }

    // Owners of 10 and more.
    add(Create(Guid(0x102, 12), 40, 5000.0f, 5000.0f), kDropBadOwner);
    {
        std::vector<uint8_t> m = Full(19);
        Put(m, 4, int32_t(Guid(0x103, 63)));
        PutPoint(m, 8, 5000.0f, 0.0f, 5000.0f);
        m[27] = 16;
        add(m, kDropBadOwner);
        // A mine under a local-only GUID, which would collide with the receiver's own.
        Put(m, 4, int32_t(0x80000000u | Guid(0x10D, self)));
        add(m, kDropBadOwner);
    }

    // Slots, citadels and score rows outside their tables.
    {
        std::vector<uint8_t> m = Full(34);
        WriteWireShort(m.data() + 2, 9);
        Put(m, 4, 1);
        add(m, kDropBadIndex);
        m = Full(10);
        Put(m, 4, 99);
        Put(m, 8, self);
        add(m, kDropBadIndex);
        m = Full(35);
        Put(m, 4, 20);
        add(m, kDropBadIndex);
        m = Full(21);
        Put(m, 4, 12);
        add(m, kDropBadIndex);
    }

    // Non-finite floats and points outside [0, 131072).
    {
        std::vector<uint8_t> m = Full(19);
        Put(m, 4, int32_t(Guid(0x105, self)));
        PutPoint(m, 8, nan, 0.0f, 5000.0f);
        m[27] = 16;
        add(m, kDropBadFloat);
        add(Create(Guid(0x106, self), 40, 131072.0f, 5000.0f), kDropBadFloat);
        add(Create(Guid(0x107, self), 40, 5000.0f, -1.0f), kDropBadFloat);
        m = Full(20);
        Put(m, 4, int32_t(Guid(0x108, self)));
        PutPoint(m, 8, 5000.0f, inf, 5000.0f);
        add(m, kDropBadFloat);
        m = Full(31);
        Put(m, 4, int32_t(Guid(0x109, self)));
        PutPoint(m, 8, -inf, 0.0f, 5000.0f);
        add(m, kDropBadFloat);
    }

    // The host's announcement for another slot.
    {
        std::vector<uint8_t> m = Full(35);
        Put(m, 4, victim);
        add(m, kDropHostSlot);
    }

    // Creations, mines and strikes for objects of a player this machine does not run.
    add(Create(Guid(0x10A, victim), 40, 5000.0f, 5000.0f), kDropAuthority);
    {
        std::vector<uint8_t> m = Full(20);
        Put(m, 4, int32_t(Guid(0x10B, victim)));
        PutPoint(m, 8, 5000.0f, 0.0f, 5000.0f);
        add(m, kDropAuthority);
    }

    if (host) {
        // From the host itself, what its types may not carry.
        std::vector<uint8_t> m = Full(5);
        Put(m, 4, 672);
        add(m, kDropBadSound);
        Put(m, 4, -1);
        add(m, kDropBadSound);
        m = Full(28);
        Put(m, 4, 9);   // no script variable 9 here
        Put(m, 8, 1234);
        add(m, kDropBadIndex);
        m = Full(7);
        Put(m, 4, 10);
        add(m, kDropBadIndex);
    } else {
        // The host's own messages from a machine that is not the host's.
        for (uint8_t type : {uint8_t(28), uint8_t(29), uint8_t(7), uint8_t(41), uint8_t(3), uint8_t(30)}) {
            std::vector<uint8_t> m = Full(type);
            Put(m, 4, 1);
            add(m, kDropAuthority);
        }
        std::vector<uint8_t> m = Full(5);
        Put(m, 4, 700);
        add(m, kDropAuthority);   // the sender is checked before the sound
        m = Full(21);
        Put(m, 4, 8);   // the computer side's scores come from the host alone
        Put(m, 8, 999999);
        add(m, kDropAuthority);
    }
    return out;
}
