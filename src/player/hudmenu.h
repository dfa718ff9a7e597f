// The HUD's popup menu. STAND-IN: the menu is never open, until the popup menu code is built.
#pragma once

void CloseHudMenu();
