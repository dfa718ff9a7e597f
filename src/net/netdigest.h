// The network game's debug digest: at the game ticks listed in TESSAROK_NET_DIGEST
// ("<tick>[,<tick>...]") every machine writes one line to the debug log over what the
// machines of a game must agree on once messages have settled: the shared objects (GUID,
// type, owner, alive), the citadels' owners, and each slot's score and twenty counters.
// Positions and hit points stay out: they travel unreliably and converge only roughly; so
// do what one machine keeps to itself (transport ships, the computer sides' mines) and the
// Imperium's score, which each machine adds up from its own energy buildings' income.
//   Net digest <tick>: <hash> objects <n> units <side>:<count>... citadels <owner>...
#pragma once
#include <cstdint>
#include <string>

// The digest line of the world as it stands (tick as given), without the newline.
std::string NetDigestLine(int32_t tick);
// Once per game tick in a network mission: writes the line when the tick is listed.
void NoteNetDigestTick(int32_t tick);
