// The network game object, present only in multiplayer.
// STAND-IN: the globals, the operation the pause clock calls and the flag placement reads,
// until the multiplayer parts are built.
#pragma once

class NetGame {
public:
    virtual ~NetGame() = default;
    virtual int ResetTiming() { return 0; }
};

extern NetGame* gNetGame;
extern int gIsMultiplayer;
extern int gIsHost;

// Set while a message received from a peer creates objects or applies orders.
extern int gReceivingNetMessage;
