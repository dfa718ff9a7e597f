// STAND-IN until the player, citadel, script and score messages are built.
#include "net/playermsg.h"

#include "net/netgame.h"

void SendScoreUpdates() {}

void NetGame::SendHudMessage(int slot, const char*) { RecordSend(3, slot, 0, 0); }
void NetGame::SendBanner(int slot, int32_t seconds, const char*) { RecordSend(4, slot, 0, seconds); }
void NetGame::SendSound(int slot, int32_t soundId) { RecordSend(5, slot, 0, soundId); }
void NetGame::SendEndMission(int slot, int32_t success, int32_t, int32_t, const char*)
{
    RecordSend(7, slot, 0, success);
}
void NetGame::SendMovementPath(const char*, const char*) { RecordSend(8, -1, 0, 0); }
void NetGame::SendGate(int32_t state, const char*) { RecordSend(9, -1, 0, state); }
void NetGame::SendCitadelClaim(int32_t citadel, int slot, int32_t, uint32_t firstGuid)
{
    RecordSend(10, slot, firstGuid, citadel);
}
void NetGame::SendTeleporter(const char*, int32_t on) { RecordSend(11, -1, 0, on); }
void NetGame::SendRefillWeapons(int slot) { RecordSend(12, slot, 0, 0); }
void NetGame::SendTeleporterOwner(int slot, const char*) { RecordSend(13, slot, 0, 0); }
void NetGame::SendNavPoint(int32_t on, const Vec3&) { RecordSend(14, -1, 0, on); }
void NetGame::SendNavMarker(int32_t markerId, const char*) { RecordSend(15, -1, 0, markerId); }
void NetGame::SendUpgradeCall(int32_t citadel, int16_t kind, int32_t, uint32_t firstGuid)
{
    RecordSend(16, -1, firstGuid, citadel * 256 + kind);
}
void NetGame::SendScores(int slot, int32_t score, const int32_t*) { RecordSend(21, slot, 0, score); }
void NetGame::SendUpgradeRemoved(int32_t citadel, int32_t pad) { RecordSend(22, -1, 0, citadel * 256 + pad); }
void NetGame::SendScriptInt(int32_t id, int32_t value) { RecordSend(28, -1, uint32_t(id), value); }
void NetGame::SendScriptLocation(int32_t id, const Vec3&) { RecordSend(29, -1, uint32_t(id), 0); }
void NetGame::SendDefaultVictory(int32_t value) { RecordSend(30, -1, 0, value); }
void NetGame::SendCheckpoint(int32_t number, int32_t, int slot) { RecordSend(38, slot, 0, number); }
void NetGame::SendNuke(int slot, const Vec3&) { RecordSend(39, slot, 0, 0); }
void NetGame::SendScoreRow(int slot, int row, const char*) { RecordSend(40, slot, 0, row); }
void NetGame::SendDebriefText(int32_t index, int32_t value, const char*) { RecordSend(43, -1, uint32_t(index), value); }
