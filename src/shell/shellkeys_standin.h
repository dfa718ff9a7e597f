// The front end's key handler and hidden commands. STAND-IN: the default key handler the
// shell loop installs and the every-weapon flag the game-wide initialisation clears,
// until the shell's key handling is built.
#pragma once
#include <cstdint>

// When set, the Wraith can select every weapon slot (the front end's hidden-command mode).
extern int32_t gAllWeapons;

// The UI dispatcher's default key handler: 1 while the focus ring exists.
int32_t ShellKeyHandler(int32_t code, int32_t flags, uint32_t data);
