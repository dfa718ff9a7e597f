// Time-outs and host take-over. STAND-IN until they are built: the host's announcement
// (type 35: 'H', 35, two zero bytes, the announcing slot as a 32-bit value), the quitting
// flags, a watchdog that does nothing, the count of the players still in the game and the
// leaving host's word to its peers (its quitting flag).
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
// Human players in play, taken, and neither dropped nor gone.
int CountPlayersInGame();
int IsNotHost();
// Tells the peers that this host is quitting: here its flag only.
void SayNotHost();
