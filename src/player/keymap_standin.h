// The key map. STAND-IN: the load of the player's bindings and the default bindings as the
// game-wide initialisation calls them, until the key map is built. No binding is kept.
#pragma once

// 1 when "fonts\keymap.cfg" holds a whole key map (1148 bytes), else 0.
int LoadKeyMap();
void SetDefaultKeyMap();
void RebuildActionKeys();
void RefreshCallInKeyNames(int first, int count);
