// Tick messages for players, citadels, scripts and scores. STAND-IN until they are built:
// the sends record what they would send, and the periodic score update does nothing.
#pragma once

// Called at the end of every network service pass.
void SendScoreUpdates();
