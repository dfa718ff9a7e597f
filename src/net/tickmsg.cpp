// STAND-IN until the tick messages are built.
#include "net/tickmsg.h"

#include "net/netgame.h"
#include "platform/debuglog.h"

const uint16_t kTickMessageSizes[kTickMessageTypes] = {
    16, 16, 44, 258, 264, 8,  12, 532, 66, 40, 20, 40, 8,  40, 20, 40, 20,  28, 8, 28, 28, 92, 12,
    12, 24, 16, 36,  12,  12, 20, 8,   32, 12, 60, 16, 8,  8,  0,  16, 16, 54, 260, 3, 524, 12};

int32_t gApplyingNetMessage = 0;
std::vector<std::vector<uint8_t>> gReceivedTickMessages;

void ProcessTickMessage(const uint8_t* message, uint32_t length)
{
    if (!message || length < 2)
        return;
    int type = int8_t(message[1]);
    if (type < 0 || type >= kTickMessageTypes || kTickMessageSizes[type] == 0) {
        DebugLog("Bad tick type %d\n", type);
        return;
    }
    if (length < kTickMessageSizes[type]) {
        DebugLog("Short tick message: type %d, %u bytes\n", type, length);
        return;
    }
    gReceivedTickMessages.emplace_back(message, message + length);
}

void NetGame::SendCreate(uint8_t type, uint32_t guid, const Vec3&, uint16_t, uint16_t, uint16_t, uint32_t tower)
{
    RecordSend(26, -1, guid, int32_t(type));
}
void NetGame::SendPowerUp(uint32_t guid, const Vec3&, int32_t a, int32_t, uint8_t)
{
    RecordSend(31, -1, guid, a);
}
void NetGame::SendKill(uint32_t victim, uint32_t killer) { RecordSend(32, -1, victim, int32_t(killer)); }
void NetGame::SendAttacked(int slot, uint32_t victim, uint32_t attacker, int32_t argument)
{
    RecordSend(0, slot, victim, argument);
}
void NetGame::SendOrderByPlayer(int slot, uint32_t guid, int32_t order, int32_t)
{
    RecordSend(1, slot, guid, order);
}
void NetGame::SendController(uint32_t guid, int slot) { RecordSend(27, -1, guid, slot); }
void NetGame::SendPosition(int slot, uint32_t guid, const Vec3&, const Vec3&, int32_t state, uint16_t, uint16_t,
                           uint16_t, uint16_t)
{
    RecordSend(2, slot, guid, state);
}
void NetGame::SendHitPointsDownTo(int slot, uint32_t guid, int32_t hp) { RecordSend(6, slot, guid, hp); }
void NetGame::SendHitPointsUpTo(int slot, uint32_t guid, int32_t hp) { RecordSend(23, slot, guid, hp); }
void NetGame::SendHitPointsDown(uint32_t guid, int32_t hp) { RecordSend(6, -1, guid, hp); }
void NetGame::SendHitPointsUp(uint32_t guid, int32_t hp) { RecordSend(23, -1, guid, hp); }
void NetGame::SendRemove(uint32_t guid) { RecordSend(18, -1, guid, 0); }
void NetGame::SendStrike(uint32_t guid, const Vec3&) { RecordSend(20, -1, guid, 0); }
void NetGame::SendMine(uint32_t guid, const Vec3&, uint16_t, uint16_t, uint16_t, uint8_t, uint8_t type)
{
    RecordSend(19, -1, guid, type);
}
void NetGame::SendMoveOrder(uint32_t guid, int32_t order, const Vec3&) { RecordSend(24, -1, guid, order); }
void NetGame::SendTargetOrder(uint32_t guid, int32_t order, uint32_t)
{
    RecordSend(25, -1, guid, order);
}
// The GUID field of the record holds byte 12, the chosen weapon type: the report names no object.
void NetGame::SendPowerUpTaken(int16_t slot, int32_t kind, int32_t, uint8_t weaponType)
{
    RecordSend(34, slot, weaponType, kind);
}
void NetGame::SendRearm(uint32_t guid, int32_t amount) { RecordSend(44, -1, guid, amount); }

void NetGame::SendGuardPoint(uint32_t guid, int32_t priority, const Vec3&)
{
    RecordSend(0xFF, -1, guid, priority);
}
void NetGame::SendGuardObject(uint32_t guid, int32_t priority, uint32_t)
{
    RecordSend(0xFF, -1, guid, priority);
}
void NetGame::SendEngageRequest(uint32_t unitGuid, int32_t priority, uint32_t, int controllingSlot)
{
    RecordSend(0xFF, controllingSlot, unitGuid, priority);
}
