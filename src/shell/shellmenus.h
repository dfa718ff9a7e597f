// The front end's menus object. STAND-IN until the shell menus are built: only whether it
// exists, which the widgets read (their styles and colours differ inside a mission, where
// it is absent).
#pragma once

class ShellMenus {};

// Present while the front end runs; null inside a mission.
extern ShellMenus* gShellMenus;
