// The network game object, present only in multiplayer.
// STAND-IN: the globals and the operation the pause clock calls, until the multiplayer
// parts are built.
#pragma once

class NetGame {
public:
    virtual ~NetGame() = default;
    virtual int ResetTiming() { return 0; }
};

extern NetGame* gNetGame;
extern int gIsMultiplayer;
extern int gIsHost;
