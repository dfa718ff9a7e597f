// The network game object, present only in multiplayer.
// STAND-IN: the globals, the operation the pause clock calls, the flag placement reads and
// the sends the world code makes, until the multiplayer parts are built. The sends are
// recorded, not sent, so that what would go to the other machines can be checked.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

class TickMessage;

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
    // Packs the command for the other machines; neither keeps nor frees the node.
    virtual void SendCommand(const TickMessage* message);
    // A kill for every peer (killer 0: none); nothing for a local-only victim GUID.
    virtual void SendKill(uint32_t victimGuid, uint32_t killerGuid);
    // An object's hit points for every peer.
    virtual void SendHitPoints(uint32_t guid, int32_t hitPoints);

    std::vector<SentCommand> m_sentCommands;
    std::vector<std::pair<uint32_t, uint32_t>> m_sentKills;       // victim, killer
    std::vector<std::pair<uint32_t, int32_t>> m_sentHitPoints;    // GUID, hit points
};

extern NetGame* gNetGame;
extern int gIsMultiplayer;
extern int gIsHost;

// Set while a message received from a peer creates objects or applies orders.
extern int gReceivingNetMessage;
