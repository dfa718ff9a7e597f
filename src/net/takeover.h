// Time-outs and host take-over. Once a frame in a network mission the watchdog drops a peer
// silent for 40 seconds, and when the host is gone (dropped, left, or said that it quits)
// the human player with the lowest slot still in the game becomes host and tells everyone
// (type 35); the others accept it and tell it which citadels they own (type 41). The host
// announces itself every 20 seconds; a host that leaves a game of more than two players says
// that it quits (type 42) and waits for a successor.
#pragma once
#include <cstdint>

constexpr uint32_t kPeerTimeoutMs = 40000;

// Set when this machine, as host, said that it quits. (Also called gHostLeaving.)
extern int32_t gLocalHostQuitting;
// Per slot: that player said that it quits as host.
extern int32_t gPeerQuittingHost[8];

// Queues type 35 with the slot reliably for every peer (the send pass's periodic one).
void SendHostAnnouncement(int slot);
// The watchdog: time-outs, then the take-over.
void CheckPlayerTimeouts();
// The slots 0..7 whose player exists, is active in the mission, holds its slot, has
// time-out state 0 and has not said that it quits as host. (Also called CountPlayersInGame.)
int CountLivePlayers();
// 1 when this machine is not the host.
int IsNotHost();
// Tells every peer that this host quits (type 42); its periodic announcements stop.
void SayNotHost();
