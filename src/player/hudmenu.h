// The HUD's popup menu. STAND-IN: the menu is never open, until the popup menu code is built.
#pragma once

void CloseHudMenu();
int IsCommandMenuOpen();
void DrawCommandMenu();
// Mission set-up: the in-game command menu closed and at its first page.
void ResetCommandMenu();
// The mouse kept inside the open menu's rectangle.
void ClampMouseToMenuRect();
