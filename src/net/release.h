// Giving up a session object. Closing and releasing a UDP session is quick, so it happens
// at once on the main thread; the names and the "not ready" check stay, so the callers read
// as they would with a release that takes time.
#pragma once
#include <cstdint>

class HostNetSession;

// Set by the network game object's destructor when a session object is to be given up.
extern int32_t gReleasePending;
// Set while a release is under way (never across a call here).
extern int32_t gReleaseRunning;

// After a network mission: releases the session object when one is pending.
void ReleaseDirectPlay();
// Destroys the local player, closes the session when closeSession is set, logs the
// session's dropped-datagram counts and releases the object.
void StartReleaseThread(int32_t closeSession, HostNetSession* session);
// 1 when no release runs; otherwise "Direct Play Not Ready" in the network box and 0.
int CheckDirectPlayReady();
