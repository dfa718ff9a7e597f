// The network game object, present only in a multiplayer mission (gNetGame, null
// otherwise). Its virtual operations are the game's whole sending vocabulary: one per kind
// of message the rest of the game sends, so callers never build packets themselves. It owns
// the pool of message buffers, the command bundle being filled, the bundles received from
// each player and not yet executed, and the inbox of other received messages. Once a frame
// the mission loop calls Service (send pass, receive, inbox, scores), then ExecuteBundles.
//
// Received messages are told by their first byte: 'H' tick message, 'A' command bundle,
// 'G' chat, 'E' and 'F' pause and resume requests to the host; anything else (the session's
// system messages too) lands in the inbox and is discarded there.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "net/bundle.h"
#include "net/packetbuffer.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/nodepool.h"
#include "world/maths/util3d.h"

class Player;
class TickMessage;
class WorldObject;

constexpr uint32_t kNetBufferSize = 128;
constexpr uint32_t kMaxChatText = 127;

class NetGameBase {
public:
    NetGameBase(int32_t linkSpeed, int32_t linkLatency);
    // For every slot 0..7 whose player exists: its network id to -1 and its record freed;
    // the pool freed; the session object marked for release.
    virtual ~NetGameBase();

    virtual void SendCommand(const TickMessage* message) = 0;
    virtual void Service() = 0;
    virtual void ExecuteBundles() = 0;
    virtual void FlushBundle() = 0;
    virtual int32_t PassValue(int32_t value) = 0;
    virtual void RequestPause() = 0;
    virtual void RequestResume(int32_t abortAfter) = 0;
    virtual int32_t CanEndMission() = 0;
    virtual void OnResume() = 0;

    // Sends; "to P" means to the machine of player P (every peer for a computer side).
    virtual void SendCreate(uint8_t type, uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                            uint16_t roll, uint32_t towerGuid) = 0;
    virtual void SendPowerUp(uint32_t guid, const Vec3& position, int32_t a, int32_t b, uint8_t flags) = 0;
    virtual void SendKill(uint32_t victimGuid, uint32_t killerGuid) = 0;
    virtual void SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject* target,
                               const Vec3& position, int waypoint, int32_t argument, int loop, uint8_t unitType,
                               const Vec3& unitPosition) = 0;
    virtual void SendAttacked(int slot, uint32_t victimGuid, uint32_t attackerGuid, int32_t argument) = 0;
    virtual void SendOrderByPlayer(int slot, uint32_t guid, int32_t order, int32_t argument) = 0;
    virtual void SendController(uint32_t guid, int slot) = 0;
    // The last value is the unit's speed (signed 16-bit).
    virtual void SendPosition(int slot, uint32_t guid, const Vec3& position, const Vec3& destination,
                              int32_t state, uint16_t heading, uint16_t pitch, uint16_t roll, uint16_t last) = 0;
    virtual void SendHudMessage(int slot, const char* text) = 0;
    virtual void SendBanner(int slot, int32_t seconds, const char* text) = 0;
    virtual void SendSound(int slot, int32_t soundId) = 0;
    virtual void SendHitPointsDownTo(int slot, uint32_t guid, int32_t hitPoints) = 0;
    virtual void SendHitPointsUpTo(int slot, uint32_t guid, int32_t hitPoints) = 0;
    virtual void SendHitPointsDown(uint32_t guid, int32_t hitPoints) = 0;
    virtual void SendHitPointsUp(uint32_t guid, int32_t hitPoints) = 0;
    virtual void SendEndMission(int slot, int32_t success, int32_t delay, int32_t reason, const char* text) = 0;
    virtual void SendMovementPath(const char* unitName, const char* pathName) = 0;
    virtual void SendGate(int32_t state, const char* gateName) = 0;
    virtual void SendCitadelClaim(int32_t citadel, int slot, int32_t claimValue, uint32_t firstGuid) = 0;
    virtual void SendTeleporter(const char* name, int32_t on) = 0;
    virtual void SendRefillWeapons(int slot) = 0;
    virtual void SendTeleporterOwner(int slot, const char* name) = 0;
    virtual void SendNavPoint(int32_t on, const Vec3& location) = 0;
    virtual void SendNavMarker(int32_t markerId, const char* objectName) = 0;
    virtual void SendUpgradeCall(int32_t citadel, int16_t kind, int32_t value, uint32_t firstGuid) = 0;
    virtual void SendAavState(uint32_t guid, const Vec3* point, int32_t mode, uint32_t targetGuid) = 0;
    virtual void SendRemove(uint32_t guid) = 0;
    virtual void SendStrike(uint32_t guid, const Vec3& position) = 0;
    virtual void SendMine(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                          uint8_t value, uint8_t type) = 0;
    virtual void SendScores(int slot, int32_t score, const int32_t* counters) = 0;
    virtual void SendUpgradeRemoved(int32_t citadel, int32_t pad) = 0;
    virtual void SendMoveOrder(uint32_t guid, int32_t order, const Vec3& position) = 0;
    virtual void SendTargetOrder(uint32_t guid, int32_t order, uint32_t targetGuid) = 0;
    virtual void SendScriptInt(int32_t id, int32_t value) = 0;
    virtual void SendScriptLocation(int32_t id, const Vec3& value) = 0;
    virtual void SendDefaultVictory(int32_t value) = 0;
    // The power-up taken; byte 12 carries the weapon type the owner's machine chose for a
    // kind-4 power-up (the receiver applies the same one).
    virtual void SendPowerUpTaken(int16_t slot, int32_t kind, int32_t amount, uint8_t weaponType) = 0;
    virtual void SendIAmHost(int slot) = 0;
    virtual void SendDropRequest(int slot) = 0;
    virtual void SendCheckpoint(int32_t number, int32_t tick, int slot) = 0;
    virtual void SendNuke(int slot, const Vec3& position) = 0;
    virtual void SendScoreRow(int slot, int row, const char* text) = 0;
    virtual void SendDebriefText(int32_t index, int32_t value, const char* text) = 0;
    virtual void SendRearm(uint32_t guid, int32_t amount) = 0;

    MessagePool m_packetPool;
    int32_t m_linkLatency;   // kept, not read
};

class NetGame : public NetGameBase {
public:
    // Link speed and latency of the session (only the latency is kept); clears the packet
    // layer's shared state.
    explicit NetGame(int32_t linkSpeed = 0, int32_t linkLatency = 0);
    // Gives back the current bundle, the inbox and every received bundle.
    ~NetGame() override;

    void SendCommand(const TickMessage* message) override;
    void Service() override;
    void ExecuteBundles() override;
    void FlushBundle() override;
    int32_t PassValue(int32_t value) override { return value; }
    // The host pauses at once; anyone else asks the host ('E').
    void RequestPause() override;
    // The host resumes at once; anyone else asks the host ('F'). With abortAfter the local
    // player leaves the mission when the resume comes.
    void RequestResume(int32_t abortAfter) override;
    int32_t CanEndMission() override { return 1; }
    // The game clock's resume calls it; nothing more happens. (Also called
    // ResetTiming.)
    void OnResume() override {}

    void SendCreate(uint8_t type, uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                    uint16_t roll, uint32_t towerGuid) override;
    void SendPowerUp(uint32_t guid, const Vec3& position, int32_t a, int32_t b, uint8_t flags) override;
    void SendKill(uint32_t victimGuid, uint32_t killerGuid) override;
    void SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject* target, const Vec3& position,
                       int waypoint, int32_t argument, int loop, uint8_t unitType,
                       const Vec3& unitPosition) override;
    void SendAttacked(int slot, uint32_t victimGuid, uint32_t attackerGuid, int32_t argument) override;
    void SendOrderByPlayer(int slot, uint32_t guid, int32_t order, int32_t argument) override;
    void SendController(uint32_t guid, int slot) override;
    void SendPosition(int slot, uint32_t guid, const Vec3& position, const Vec3& destination, int32_t state,
                      uint16_t heading, uint16_t pitch, uint16_t roll, uint16_t last) override;
    void SendHudMessage(int slot, const char* text) override;
    void SendBanner(int slot, int32_t seconds, const char* text) override;
    void SendSound(int slot, int32_t soundId) override;
    void SendHitPointsDownTo(int slot, uint32_t guid, int32_t hitPoints) override;
    void SendHitPointsUpTo(int slot, uint32_t guid, int32_t hitPoints) override;
    void SendHitPointsDown(uint32_t guid, int32_t hitPoints) override;
    void SendHitPointsUp(uint32_t guid, int32_t hitPoints) override;
    void SendEndMission(int slot, int32_t success, int32_t delay, int32_t reason, const char* text) override;
    void SendMovementPath(const char* unitName, const char* pathName) override;
    void SendGate(int32_t state, const char* gateName) override;
    void SendCitadelClaim(int32_t citadel, int slot, int32_t claimValue, uint32_t firstGuid) override;
    void SendTeleporter(const char* name, int32_t on) override;
    void SendRefillWeapons(int slot) override;
    void SendTeleporterOwner(int slot, const char* name) override;
    void SendNavPoint(int32_t on, const Vec3& location) override;
    void SendNavMarker(int32_t markerId, const char* objectName) override;
    void SendUpgradeCall(int32_t citadel, int16_t kind, int32_t value, uint32_t firstGuid) override;
    void SendAavState(uint32_t guid, const Vec3* point, int32_t mode, uint32_t targetGuid) override;
    void SendRemove(uint32_t guid) override;
    void SendStrike(uint32_t guid, const Vec3& position) override;
    void SendMine(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll, uint8_t value,
                  uint8_t type) override;
    void SendScores(int slot, int32_t score, const int32_t* counters) override;
    void SendUpgradeRemoved(int32_t citadel, int32_t pad) override;
    void SendMoveOrder(uint32_t guid, int32_t order, const Vec3& position) override;
    void SendTargetOrder(uint32_t guid, int32_t order, uint32_t targetGuid) override;
    void SendScriptInt(int32_t id, int32_t value) override;
    void SendScriptLocation(int32_t id, const Vec3& value) override;
    void SendDefaultVictory(int32_t value) override;
    void SendPowerUpTaken(int16_t slot, int32_t kind, int32_t amount, uint8_t weaponType) override;
    void SendIAmHost(int slot) override;
    void SendDropRequest(int slot) override;
    void SendCheckpoint(int32_t number, int32_t tick, int slot) override;
    void SendNuke(int slot, const Vec3& position) override;
    void SendScoreRow(int slot, int row, const char* text) override;
    void SendDebriefText(int32_t index, int32_t value, const char* text) override;
    void SendRearm(uint32_t guid, int32_t amount) override;

    // A tick message from the machine of a slot, as it arrives: checked and applied
    // (ProcessTickMessage).
    virtual void ReceiveTickMessage(const uint8_t* message, uint32_t length, int senderSlot)
    {
        ProcessTickMessage(message, length, senderSlot);
    }
    // Handles the inbox: on the host 'E' pauses and 'F' resumes; then the inbox is emptied.
    virtual void ProcessInbox();
    // Executes one received bundle.
    virtual void ExecuteBundle(PacketBuffer* bundle);
    // Host: pauses the game and tells everyone through the bundle.
    virtual void PauseNow();
    // Host: resumes once the pause has lasted 400 ms, and tells everyone how long it was.
    virtual void ResumeNow();

    // Appends a prepared record to the current bundle, starting a new one when it is full.
    void AppendToBundle(const uint8_t* record, uint32_t length);
    void AppendToInbox(PacketBuffer* buffer);
    void AppendToBundles(int slot, PacketBuffer* buffer);
    PacketBuffer* TakeBuffer();
    void ReturnBuffer(PacketBuffer* buffer);

    PacketBuffer* m_pCurrentBundle = nullptr;
    PacketBuffer* m_pInboxHead = nullptr;
    PacketBuffer* m_pInboxTail = nullptr;
    PacketBuffer* m_pBundleHeads[8] = {};
    PacketBuffer* m_pBundleTails[8] = {};
    int32_t m_stopped = 0;
    int32_t m_abortAfterResume = 0;
    // What the resume records of this frame's bundles may still hold the machine beyond its
    // own pauses (ExecuteBundles starts it afresh).
    uint32_t m_catchUpLeft = kMaxResumeCatchUpMs;

    // The offset of the last record appended (-1 none), and of the bundle's TANK_MOVE
    // record with its length (0 none).
    int32_t m_lastRecordAt = -1;
    int32_t m_moveRecordAt = 0;
    int32_t m_moveRecordLength = 0;
};

extern NetGame* gNetGame;

// Every message the packet layer delivers: data, its length and the sender's network id
// (0 for a session system message).
void HandleNetMessage(NetGame* net, const uint8_t* data, uint32_t length, int32_t senderDpid);
// A chat line ('G' and the text, no terminator) to the player with that id, or to everyone
// for 0; nothing when empty, 128 characters or longer, or addressed to this machine.
void SendChatText(const char* text, int32_t targetDpid);
// Forgets the network id of a player who left.
void ClearPlayerDpid(Player* player);
