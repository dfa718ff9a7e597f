// The force-feedback stick. STAND-IN: its library is not on this platform, so loading it
// reports it missing and it is never in use; until the force-feedback stick code is built.
#pragma once
#include <cstdint>

// Nonzero while the stick is in use (the driving model's gIForceStickPresent); never here.
extern int32_t gIForceInUse;

void* LoadIForce();
void FreeIForce();
int FindIForceStick();
int IForceGetStickPosition(int32_t position[2]);
void IForceCloseStick();
