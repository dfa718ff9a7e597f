// STAND-IN until the force-feedback stick code is built: the library is never found.
#include "player/iforce.h"

int32_t gIForceInUse = 0;

void* LoadIForce() { return nullptr; }
void FreeIForce() {}
int FindIForceStick() { return 0; }
int IForceGetStickPosition(int32_t[2]) { return 0; }
void IForceCloseStick() {}
