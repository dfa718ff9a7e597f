// Tick messages for players, citadels, scripts and scores: what the host's mission scripts
// change that the other machines must see (texts, sounds, gates, teleporters, paths, the
// navigation markers, script variables, debriefing texts), a player's end of mission,
// citadel claims and upgrades (decided by the host), checkpoints, nukes, scores and score
// rows. The sends are NetGame's; the handlers are reached from ProcessTickMessage.
#pragma once
#include <cstdint>

constexpr uint32_t kScoreUpdateMs = 2000;

// Called at the end of every network service pass: the statistics of the local player,
// and on the host of the computer sides, to every peer when they changed, at most every
// kScoreUpdateMs.
void SendScoreUpdates();
// The time of the last score update (0: none yet this session).
extern uint32_t gLastScoreUpdate;
