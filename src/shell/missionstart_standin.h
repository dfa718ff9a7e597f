// STAND-IN of the front end's start of a mission, until the shell's mission start is built:
// a level named on the command line plays at once. The game-wide state the front end's
// first screen builds is built here for the one mission and released after it.
#pragma once

// Plays the level the start text names (".lfl" appended when it has none) once, with player
// slot 0 the local player named "Hacker", then sets the quit flag.
void PlayCommandLineLevel(const char* startText);
