// Game-wide initialisation and teardown: the tables, the sound manager, the renderer's
// buffers, the text renderer, the world grid's view sectors, the ten players and the
// string table, which live from the first front-end screen to the end of the front end.
// Each step's name is traced (TESSAROK_TRACE) as "GameInit: <step>" and
// "GameShutdown: <step>".
#pragma once

// Once, by the first front-end screen. A renderer set-up that fails ends the process with
// its step's code (-50 the rasteriser tables, -55 the polygon buffers, 0 the others) after
// a message naming the step.
void GameInit();
// Once, when the front end ends; afterwards the player slots, gHudMessages and
// gStringTable are null.
void GameShutdown();

// Points every hook the engine folders declare (platform/hooks.h, render/hooks.h,
// sound/hooks.h, ui/hooks.h) at the game: the first thing the program does, and the first
// thing any other program that links the game (a test, a benchmark) does. Running it again
// changes nothing.
void InstallGameHooks();

// Ends the process with exitCode, after a message naming the step, when result is 0.
void RequireGameInitStep(int result, const char* step, int exitCode);
