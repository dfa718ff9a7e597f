// Time-outs and host take-over. STAND-IN until they are built: the host's announcement
// (type 35: 'H', 35, two zero bytes, the announcing slot as a 32-bit value), the quitting
// flags and a watchdog that does nothing.
#pragma once
#include <cstdint>

// Set when this machine, as host, said that it quits. (Also called gHostLeaving.)
extern int32_t gLocalHostQuitting;
// Per slot: that player said that it quits as host.
extern int32_t gPeerQuittingHost[8];

// Queues the host announcement of the slot reliably for every peer.
void SendHostAnnouncement(int slot);
// The watchdog over silent peers and a host that is gone; nothing here.
void CheckPlayerTimeouts();
