// STAND-IN until the mine code and the landing of the object of type 67 (DropUpgradeAt)
// are built: the message is noted in the debug log and nothing is made.
#include "net/remoteobjects.h"

#include "platform/debuglog.h"

void LayRemoteMine(Player*, uint32_t guid, uint8_t type, const Vec3&, uint16_t, uint16_t, uint16_t, uint8_t)
{
    DebugLog("Remote mine %x of type %d not laid\n", unsigned(guid), int(type));
}

void LandRemoteStrike(Player*, uint32_t guid, const Vec3&)
{
    DebugLog("Remote strike %x not landed\n", unsigned(guid));
}
