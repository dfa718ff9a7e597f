// STAND-IN until the popup menu code is built.
#include "player/hudmenu.h"

void CloseHudMenu() {}
int IsCommandMenuOpen() { return 0; }
void DrawCommandMenu() {}
void ResetCommandMenu() {}
void ClampMouseToMenuRect() {}
