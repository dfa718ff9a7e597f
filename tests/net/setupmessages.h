// Session messages of the set-up as the game and the session service lay them out, for the
// network tests and the set-up's fuzz target.
#pragma once
#include "host/hostnet.h"
#include "net/connect.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "world/sides/player.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace setupmsg {

// A player record (SESSION_PLAYER) of the slot for the id; size cuts it (only the type is
// set when it is shorter than the record).
inline std::vector<uint8_t> Record(int slot, HostNetId id, const char* name, uint32_t slotCount = 4,
                                   uint32_t size = kPlayerRecordSize)
{
    std::vector<uint8_t> m(size, 0);
    m[0] = SESSION_PLAYER;
    if (size >= kPlayerRecordSize) {
        strcpy(reinterpret_cast<char*>(&m[kRecordNameAt]), name);
        for (int i = 0; i < 4; ++i) {
            m[kRecordIdAt + i] = uint8_t(id >> (8 * i));
            m[kRecordSlotCountAt + i] = uint8_t(slotCount >> (8 * i));
        }
        m[kRecordSlotAt] = uint8_t(slot);
    }
    return m;
}

// SESSION_JOIN in the id's name, cut to size.
inline std::vector<uint8_t> Join(HostNetId id, uint32_t size = kSessionJoinSize)
{
    std::vector<uint8_t> m(size, 0);
    m[0] = SESSION_JOIN;
    for (uint32_t i = 4; i < size && i < 8; ++i)
        m[i] = uint8_t(id >> (8 * (i - 4)));
    return m;
}

// "Player created" as the session service writes it.
inline std::vector<uint8_t> PlayerCreated(HostNetId id, const std::vector<uint8_t>& data, const char* name)
{
    std::vector<uint8_t> m;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m.push_back(uint8_t(v >> (8 * i)));
    };
    put(HOSTNET_SYS_CREATEPLAYER);
    put(id);
    put(0);
    put(uint32_t(data.size()));
    m.insert(m.end(), data.begin(), data.end());
    put(uint32_t(strlen(name)));
    m.insert(m.end(), name, name + strlen(name));
    return m;
}

// The first size bytes of a message.
inline std::vector<uint8_t> Cut(std::vector<uint8_t> m, size_t size)
{
    m.resize(size);
    return m;
}

// "Player destroyed" as the session service writes it.
inline std::vector<uint8_t> PlayerDestroyed(HostNetId id)
{
    std::vector<uint8_t> m(20, 0);   // no data, no name
    m[0] = HOSTNET_SYS_DESTROYPLAYER;
    for (int i = 0; i < 4; ++i)
        m[4 + i] = uint8_t(id >> (8 * i));
    return m;
}

// The 44-byte player data a joining player brings (a horizon of 200), cut to size.
inline std::vector<uint8_t> PlayerData(const char* password, uint32_t size = kPlayerDataSize)
{
    std::vector<uint8_t> d(size, 0);
    d[0] = 200;
    d[4] = 1;
    if (size >= kPlayerDataSize)
        memcpy(&d[kPlayerDataPasswordAt], password, strlen(password));
    return d;
}

// The session's globals as a program starts, once a test's set-up is over.
inline void ResetSessionGlobals()
{
    gDirectPlay = nullptr;
    gSessionOpen = 0;
    gLocalPlayer = gHostPlayer = nullptr;
    gSessionState = kSessionNone;
    gIsMultiplayer = 0;
    gIsHost = 1;
    gLocalDpid = -1;
    gSlotCount = 8;
    gSessionPassword[0] = '\0';
    gHostTakenSlots = 0;
}

}  // namespace setupmsg
