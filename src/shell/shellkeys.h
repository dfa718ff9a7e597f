// The front end's key handling and its hidden commands: the default key handler (Escape is
// the back action) keeps the last sixteen keys typed, and the codes typed among them (or
// into the customize screen's hidden entry) run developer commands: every level listed,
// the local player's carried weapons, the tank's model, palette fades, the level folder,
// shell screenshots.
#pragma once
#include <cstdint>

class TextEntry;

constexpr int kShellKeyRingSize = 16;
// The last sixteen keys (low bytes), written in turn from gShellKeyRingPos.
extern uint8_t gShellKeyRing[kShellKeyRingSize];
extern int32_t gShellKeyRingPos;
// When the ring was last cleared (on gShellTime); 0 clears it at the next key. A code must
// be typed within 3000 ms of the key that cleared the ring.
extern uint32_t gShellKeyRingTime;
// The next shell screenshot's number; -1 until the first, which starts after the highest
// number already in "scrshts".
extern int32_t gShellShotCount;
// The level lists show every level file (until the level choice is left).
extern int32_t gAllLevels;
// The Wraith can select every weapon slot (until the next game-wide initialisation or
// campaign screen); its weapon cycle is then 21 slots long.
extern int32_t gAllWeapons;

// The UI dispatcher's default key handler: (key, flags, data); 1.
int32_t ShellKeyHandler(int32_t code, int32_t flags, uint32_t data);
// Runs the first command whose code word the text holds.
void CheckShellCodes(const char* text);
// A screen key handler (also what text entries pass Escape to): Escape (27) is the back
// action while the menus exist; every other key is ignored. 1.
int32_t ShellEscapeKey(int32_t code, int32_t flags, uint32_t data);
// The customize screen's hidden entry closed: its text up to the first '_' is checked; 1.
int CheckEnteredCode(const TextEntry* entry);
