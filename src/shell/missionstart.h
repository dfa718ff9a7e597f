// The hand-over between the front end and a mission. The start screens (58 for a local
// game, 55 for a network game) install a timer that, on the next pass of the shell loop,
// deletes the menus, runs the whole mission (again while a saved game is to be loaded),
// makes the menus again and requests the screen that follows: the debriefing, the closing
// slides, the quit screen, or nothing after a quit.
#pragma once
#include <cstdint>

// 2 minus the profile's input layout choice (0 joystick, 1 gamepad, 2 the player's own
// map), set before each mission for the in-mission input handler.
extern int32_t gControlLayout;

// The mission function the start timers run: PlayLevel. A test puts its own in its place.
extern void (*gRunMission)();

// The start timers: (0, 1010, data); 1. Each removes itself first, so it runs once.
int32_t StartGameFromShell(int32_t zero, int32_t code, uint32_t data);
int32_t StartNetGameFromShell(int32_t zero, int32_t code, uint32_t data);
