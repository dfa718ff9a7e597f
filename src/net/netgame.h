// The network game object, present only in multiplayer.
// STAND-IN: the globals, the operation the pause clock calls, the flag placement reads, the
// sends the world code makes, the mission loop's per-frame service and time-outs and the
// start-of-game clock synchronisation, until the multiplayer parts are built. The sends are
// recorded, not sent, so that what would go to the other machines can be checked; the unit
// messages do nothing here, and a test records them by deriving from the class.
#pragma once
#include <cstdint>
#include <vector>

#include "world/util3d.h"

class TickMessage;
class WorldObject;

// A copy of one command as the network game would pack it.
struct SentCommand {
    int32_t tick;
    uint8_t kind;
    uint8_t sizeClass;
    uint32_t owner;
    uint32_t firstGuid;
    uint8_t data[17];
};

class NetGame {
public:
    virtual ~NetGame() = default;
    virtual int ResetTiming() { return 0; }
    // The pause keys ask the host to end the network game's pause after a common delay.
    virtual int RequestResume(uint32_t delayMs) { return 0; }
    // Packs the command for the other machines; neither keeps nor frees the node.
    virtual void SendCommand(const TickMessage* message);
    // Tells the peers that an object was placed.
    virtual void SendObjectCreated(uint8_t type, uint32_t guid, const Vec3& position, uint16_t heading,
                                   uint16_t pitch, uint16_t roll, uint32_t towerGuid) {}
    // A kill for every peer (killer 0: none).
    virtual void SendKill(uint32_t victimGuid, uint32_t killerGuid) {}
    // Hit points to every peer, to one player, and raised hit points to every peer.
    virtual void SendHitPoints(uint32_t guid, int32_t hitPoints) {}
    virtual void SendHitPointsTo(int slot, uint32_t guid, int32_t hitPoints) {}
    virtual void SendHitPointsUp(uint32_t guid, int32_t hitPoints) {}
    // A computer player's unit got a new guard order.
    virtual void SendGuardPoint(uint32_t guid, int32_t priority, const Vec3& point) {}
    virtual void SendGuardObject(uint32_t guid, int32_t priority, uint32_t objectGuid) {}
    // The human player whose machine now runs a computer player's unit.
    virtual void SendUnitController(uint32_t guid, int slot) {}
    // A unit's top order changed, so that the peers start the same order.
    virtual void SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject* target,
                               const Vec3& position, int waypoint, int32_t argument, int loop, uint8_t unitType,
                               const Vec3& unitPosition) {}
    // One unit's state to one player.
    virtual void SendUnitPosition(int slot, uint32_t guid, const Vec3& position, const Vec3& movePoint,
                                  int32_t orderState, uint16_t heading, uint16_t pitch, uint16_t roll,
                                  uint16_t randomIndex) {}
    // A unit run by another machine: ask its controlling player to engage the object, and
    // tell it that the local player's object attacked the unit.
    virtual void SendEngageRequest(uint32_t unitGuid, int32_t priority, uint32_t targetGuid, int controllingSlot) {}
    virtual void SendAttackNotice(uint32_t unitGuid, uint32_t attackerGuid, int32_t damage, int controllingSlot) {}

    // The per-frame network step and the hand-over of the players' queued messages; the
    // stand-in counts them.
    virtual void Service() { ++m_services; }
    virtual void DrainPlayerQueues() { ++m_drains; }

    std::vector<SentCommand> m_sentCommands;
    int32_t m_services = 0;
    int32_t m_drains = 0;
};

extern NetGame* gNetGame;
extern int gIsMultiplayer;
extern int gIsHost;

// Set while a message received from a peer creates objects or applies orders.
extern int gReceivingNetMessage;
// Set when the local host announces that it leaves the game.
extern int gHostLeaving;

// Whether the player has no network record or 10 or more messages waiting to go out.
int IsLinkBusy(int slot);

// Per frame: drops silent players; the stand-in counts the calls.
void CheckPlayerTimeouts();
extern int32_t gTimeoutChecks;
// Human players in play, taken, and neither dropped nor gone.
int CountPlayersInGame();
int IsNotHost();
// Tells the peers that this host is quitting.
void SayNotHost();
// Closes the session when a network game falls back to single player (gDirectPlay's Close).
void CloseDirectPlay();

// The start-of-game clock synchronisation: each sets the mission clock's base and leaves
// the agreed start, in mission-clock milliseconds, in gStartDelay; 1, or 0 when it failed.
// The stand-in starts the clock now with the start 100 ms ahead and answers
// gClockSynchResult.
int HostClockSynch();
int ClientClockSynch();
extern uint32_t gStartDelay;
extern int gClockSynchResult;
