// A network game that records what the game sends in place of sending it: each send as
// (message type or bundle record kind, destination slot, a GUID, one value), each command
// as the bundle would pack it, and every tick message received (applied too unless
// m_applyReceived is cleared). With m_forward set, the sends also go out as the real
// network game sends them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/netgame.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldobject.h"

// One recorded send. The four fields are shared by all message kinds, so what guid and value hold
// depends on type, and the overrides below decide it; arguments that do not fit are dropped.
struct SentMessage {
    uint8_t type;
    // -1 where the send takes no destination, or where its slot argument is recorded as the value
    // instead.
    int32_t slot;
    uint32_t guid;
    int32_t value;
};

// A copy of a command's fields, so a test can look at it after the TickMessage itself is gone.
struct SentCommand {
    int32_t tick;
    uint8_t kind;
    uint8_t sizeClass;
    uint32_t owner;
    uint32_t firstGuid;
    // Only the first DataSize() bytes come from the command; the rest stay zero. The size must not
    // exceed 17.
    uint8_t data[17];
};

class RecordingNetGame : public NetGame {
public:
    using NetGame::NetGame;

    // Messages and commands go to separate lists, each in sending order; the order between a
    // message and a command is not kept. Nothing here empties the lists, so a test clears them
    // itself to look at one step alone.
    std::vector<SentMessage> m_sentMessages;
    std::vector<SentCommand> m_sentCommands;
    std::vector<std::vector<uint8_t>> m_receivedTicks;
    bool m_applyReceived = true;
    // Affects sends only; received ticks are governed by m_applyReceived.
    bool m_forward = false;

    void Record(uint8_t type, int32_t slot, uint32_t guid, int32_t value)
    {
        m_sentMessages.push_back({type, slot, guid, value});
    }

    // The bytes are copied before the base class sees them, so the record does not depend on the
    // caller's buffer and a tick is kept even when it is not applied. The sender's slot is not
    // recorded.
    void ReceiveTickMessage(const uint8_t* message, uint32_t length, int senderSlot) override
    {
        m_receivedTicks.emplace_back(message, message + length);
        if (m_applyReceived)
            NetGame::ReceiveTickMessage(message, length, senderSlot);
    }

    void SendCommand(const TickMessage* m) override
    {
        // A null command is neither recorded nor forwarded.
        if (!m)
            return;
        SentCommand c = {};
        c.tick = m->m_tick;
        c.kind = m->m_kind;
        c.sizeClass = m->m_sizeClass;
        c.owner = m->m_owner;
        c.firstGuid = m->m_firstGuid;
        if (m->DataSize())
            memcpy(c.data, m->Data(), m->DataSize());
        m_sentCommands.push_back(c);
        if (m_forward)
            NetGame::SendCommand(m);
    }

// Records first, then forwards if asked. The call is pasted behind NetGame::, which bypasses
// virtual dispatch; a plain call would enter the same override again without end. The remaining
// arguments are Record's type, slot, guid and value: SendKill(7, 9) stores {32, -1, 7, 9} and,
// with m_forward set, also runs NetGame::SendKill(7, 9).
#define TESSAROK_RECORD(call, ...) \
    do {                           \
        Record(__VA_ARGS__);       \
        if (m_forward)             \
            NetGame::call;         \
    } while (0)

    void SendCreate(uint8_t type, uint32_t guid, const Vec3& p, uint16_t h, uint16_t pi, uint16_t r,
                    uint32_t tower) override
    {
        TESSAROK_RECORD(SendCreate(type, guid, p, h, pi, r, tower), 26, -1, guid, int32_t(type));
    }
    void SendPowerUp(uint32_t guid, const Vec3& p, int32_t a, int32_t b, uint8_t flags) override
    {
        // Of the two numbers only a is kept; b, the flags and the position are not.
        TESSAROK_RECORD(SendPowerUp(guid, p, a, b, flags), 31, -1, guid, a);
    }
    void SendKill(uint32_t victim, uint32_t killer) override
    {
        // The killer's GUID is stored as a signed value, so one of 0x80000000 or above shows as
        // negative; compare it after the same cast.
        TESSAROK_RECORD(SendKill(victim, killer), 32, -1, victim, int32_t(killer));
    }
    void SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject* target, const Vec3& p, int w,
                       int32_t arg, int loop, uint8_t type, const Vec3& up) override
    {
        // Priority and kind share the value: priority 2 with kind 5 gives 2 * 256 + 5 = 517. They
        // can be told apart only while kind is within 0..255. The target, the point and the other
        // arguments are not kept.
        TESSAROK_RECORD(SendUnitOrder(guid, priority, kind, target, p, w, arg, loop, type, up), 64, -1, guid,
                        priority * 256 + kind);
    }
    void SendAttacked(int slot, uint32_t victim, uint32_t attacker, int32_t argument) override
    {
        // The attacker is not recorded, only the victim and the argument.
        TESSAROK_RECORD(SendAttacked(slot, victim, attacker, argument), 0, slot, victim, argument);
    }
    void SendOrderByPlayer(int slot, uint32_t guid, int32_t order, int32_t argument) override
    {
        TESSAROK_RECORD(SendOrderByPlayer(slot, guid, order, argument), 1, slot, guid, order);
    }
    void SendController(uint32_t guid, int slot) override
    {
        // The slot is recorded as the value, not as a destination, so look for it there.
        TESSAROK_RECORD(SendController(guid, slot), 27, -1, guid, slot);
    }
    void SendPosition(int slot, uint32_t guid, const Vec3& p, const Vec3& d, int32_t state, uint16_t h, uint16_t pi,
                      uint16_t r, uint16_t speed) override
    {
        TESSAROK_RECORD(SendPosition(slot, guid, p, d, state, h, pi, r, speed), 2, slot, guid, state);
    }
    void SendHudMessage(int slot, const char* text) override
    {
        // The text is not kept, so a test can tell that a message went to a slot but not what it
        // said.
        TESSAROK_RECORD(SendHudMessage(slot, text), 3, slot, 0, 0);
    }
    void SendBanner(int slot, int32_t seconds, const char* text) override
    {
        TESSAROK_RECORD(SendBanner(slot, seconds, text), 4, slot, 0, seconds);
    }
    void SendSound(int slot, int32_t id) override { TESSAROK_RECORD(SendSound(slot, id), 5, slot, 0, id); }
    void SendHitPointsDownTo(int slot, uint32_t guid, int32_t hp) override
    {
        // Shares type 6 with SendHitPointsDown; the slot tells them apart, being -1 there. The two
        // upward forms share 23 in the same way.
        TESSAROK_RECORD(SendHitPointsDownTo(slot, guid, hp), 6, slot, guid, hp);
    }
    void SendHitPointsUpTo(int slot, uint32_t guid, int32_t hp) override
    {
        TESSAROK_RECORD(SendHitPointsUpTo(slot, guid, hp), 23, slot, guid, hp);
    }
    void SendHitPointsDown(uint32_t guid, int32_t hp) override
    {
        TESSAROK_RECORD(SendHitPointsDown(guid, hp), 6, -1, guid, hp);
    }
    void SendHitPointsUp(uint32_t guid, int32_t hp) override
    {
        TESSAROK_RECORD(SendHitPointsUp(guid, hp), 23, -1, guid, hp);
    }
    void SendEndMission(int slot, int32_t success, int32_t delay, int32_t reason, const char* text) override
    {
        TESSAROK_RECORD(SendEndMission(slot, success, delay, reason, text), 7, slot, 0, success);
    }
    void SendMovementPath(const char* unit, const char* path) override
    {
        // Neither name is kept; the record shows only that the send took place.
        TESSAROK_RECORD(SendMovementPath(unit, path), 8, -1, 0, 0);
    }
    void SendGate(int32_t state, const char* name) override { TESSAROK_RECORD(SendGate(state, name), 9, -1, 0, state); }
    void SendCitadelClaim(int32_t citadel, int slot, int32_t value, uint32_t guid) override
    {
        // The value field holds the citadel; the argument called value is dropped.
        TESSAROK_RECORD(SendCitadelClaim(citadel, slot, value, guid), 10, slot, guid, citadel);
    }
    void SendTeleporter(const char* name, int32_t on) override
    {
        TESSAROK_RECORD(SendTeleporter(name, on), 11, -1, 0, on);
    }
    void SendRefillWeapons(int slot) override { TESSAROK_RECORD(SendRefillWeapons(slot), 12, slot, 0, 0); }
    void SendTeleporterOwner(int slot, const char* name) override
    {
        TESSAROK_RECORD(SendTeleporterOwner(slot, name), 13, slot, 0, 0);
    }
    void SendNavPoint(int32_t on, const Vec3& v) override { TESSAROK_RECORD(SendNavPoint(on, v), 14, -1, 0, on); }
    void SendNavMarker(int32_t id, const char* name) override
    {
        TESSAROK_RECORD(SendNavMarker(id, name), 15, -1, 0, id);
    }
    void SendUpgradeCall(int32_t citadel, int16_t kind, int32_t value, uint32_t guid) override
    {
        // Citadel 3 with kind 4 is stored as 3 * 256 + 4 = 772; the argument called value is
        // dropped.
        TESSAROK_RECORD(SendUpgradeCall(citadel, kind, value, guid), 16, -1, guid, citadel * 256 + kind);
    }
    void SendAavState(uint32_t guid, const Vec3* p, int32_t mode, uint32_t target) override
    {
        TESSAROK_RECORD(SendAavState(guid, p, mode, target), 65, -1, guid, mode);
    }
    void SendRemove(uint32_t guid) override { TESSAROK_RECORD(SendRemove(guid), 18, -1, guid, 0); }
    void SendStrike(uint32_t guid, const Vec3& p) override { TESSAROK_RECORD(SendStrike(guid, p), 20, -1, guid, 0); }
    void SendMine(uint32_t guid, const Vec3& p, uint16_t h, uint16_t pi, uint16_t r, uint8_t v, uint8_t type) override
    {
        TESSAROK_RECORD(SendMine(guid, p, h, pi, r, v, type), 19, -1, guid, type);
    }
    void SendScores(int slot, int32_t score, const int32_t* counters) override
    {
        TESSAROK_RECORD(SendScores(slot, score, counters), 21, slot, 0, score);
    }
    void SendUpgradeRemoved(int32_t citadel, int32_t pad) override
    {
        // Packed like the upgrade call: citadel 2, pad 3 gives 515.
        TESSAROK_RECORD(SendUpgradeRemoved(citadel, pad), 22, -1, 0, citadel * 256 + pad);
    }
    void SendMoveOrder(uint32_t guid, int32_t order, const Vec3& p) override
    {
        TESSAROK_RECORD(SendMoveOrder(guid, order, p), 24, -1, guid, order);
    }
    void SendTargetOrder(uint32_t guid, int32_t order, uint32_t target) override
    {
        TESSAROK_RECORD(SendTargetOrder(guid, order, target), 25, -1, guid, order);
    }
    void SendScriptInt(int32_t id, int32_t value) override
    {
        // The GUID field carries the script id, since no object is named; an id of -1 would show
        // as 4294967295.
        TESSAROK_RECORD(SendScriptInt(id, value), 28, -1, uint32_t(id), value);
    }
    void SendScriptLocation(int32_t id, const Vec3& v) override
    {
        // Only the id is kept, again in the GUID field; the location itself is not.
        TESSAROK_RECORD(SendScriptLocation(id, v), 29, -1, uint32_t(id), 0);
    }
    void SendDefaultVictory(int32_t value) override
    {
        TESSAROK_RECORD(SendDefaultVictory(value), 30, -1, 0, value);
    }
    // The GUID field holds byte 12, the chosen weapon type: the report names no object.
    void SendPowerUpTaken(int16_t slot, int32_t kind, int32_t amount, uint8_t weapon) override
    {
        // The amount is dropped and the kind becomes the value.
        TESSAROK_RECORD(SendPowerUpTaken(slot, kind, amount, weapon), 34, slot, weapon, kind);
    }
    // As with the drop request below, the slot is the message's content: it lands in value and the
    // destination stays -1.
    void SendIAmHost(int slot) override { TESSAROK_RECORD(SendIAmHost(slot), 35, -1, 0, slot); }
    void SendDropRequest(int slot) override { TESSAROK_RECORD(SendDropRequest(slot), 36, -1, 0, slot); }
    void SendCheckpoint(int32_t number, int32_t tick, int slot) override
    {
        // Here the slot is the destination and the checkpoint number the value; the tick is not
        // kept.
        TESSAROK_RECORD(SendCheckpoint(number, tick, slot), 38, slot, 0, number);
    }
    void SendNuke(int slot, const Vec3& p) override { TESSAROK_RECORD(SendNuke(slot, p), 39, slot, 0, 0); }
    void SendScoreRow(int slot, int row, const char* text) override
    {
        TESSAROK_RECORD(SendScoreRow(slot, row, text), 40, slot, 0, row);
    }
    void SendDebriefText(int32_t index, int32_t value, const char* text) override
    {
        // The GUID field holds the text's index, and the text is dropped.
        TESSAROK_RECORD(SendDebriefText(index, value, text), 43, -1, uint32_t(index), value);
    }
    void SendRearm(uint32_t guid, int32_t amount) override
    {
        TESSAROK_RECORD(SendRearm(guid, amount), 44, -1, guid, amount);
    }
#undef TESSAROK_RECORD
};
