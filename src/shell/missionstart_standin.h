// STAND-IN of the front end's start of a mission (the start-game screen), until the shell's
// screens are built: a level named on the command line plays at once.
#pragma once

// Plays the level the start text names (".lfl" appended when it has none) once, in a local
// session with slot 0 the local player named "Hacker"; then the quit flag is set when the
// program leaves after the mission.
void PlayCommandLineLevel(const char* startText);
