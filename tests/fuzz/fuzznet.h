// A network game in the fuzz world, for the targets of what other machines send. This
// machine holds slot 0; slots 1 and 2 are other machines' (2 holds its slot but takes no
// part in the mission), each under the network id netfixture::DpidOf gives it. The session
// object is the network tests' fake, which keeps nothing it is given to send. The clock is
// the virtual one, set to the same time for every input.
#pragma once
#include "net/netfixture.h"

constexpr int kFuzzPeer = 1;       // a machine in the mission
constexpr int kFuzzIdlePeer = 2;   // a machine out of it

// Makes the network game afresh (host or not) and returns it, as gNetGame.
NetGame* EnterFuzzNetGame(bool host);
// The session object of the game made last.
netfixture::FakeSession* FuzzNetSession();
// Checks that every message buffer is back in the game's pool but the bundle being filled,
// then takes the game down and leaves the world as EnterFuzzWorld made it.
void LeaveFuzzNetGame();
