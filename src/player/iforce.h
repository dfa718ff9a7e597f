// The force-feedback stick. STAND-IN: its library is not on this platform, so loading it
// reports it missing; until the force-feedback stick code is built.
#pragma once
#include <cstdint>

void* LoadIForce();
void FreeIForce();
int FindIForceStick();
int IForceGetStickPosition(int32_t position[2]);
void IForceCloseStick();
