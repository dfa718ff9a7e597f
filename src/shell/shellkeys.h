// The front end's key handler and hidden commands. STAND-IN: the default key handler the
// shell loop installs and the Escape handling text entries pass on (both take Escape as
// the back action), and the every-weapon flag the game-wide initialisation clears, until
// the shell's key handling is built.
#pragma once
#include <cstdint>

// When set, the Wraith can select every weapon slot (the front end's hidden-command mode).
extern int32_t gAllWeapons;

// The UI dispatcher's default key handler: Escape (27) is the menus' back action; 1 while
// the focus ring exists.
int32_t ShellKeyHandler(int32_t code, int32_t flags, uint32_t data);
// Escape in the front end, (27, -1, -1): the back action while the menus exist. Counted.
int32_t ShellEscapeKey(int32_t code, int32_t flags, uint32_t data);
extern int gShellEscapeKeys;
