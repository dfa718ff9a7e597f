// Effect art. STAND-IN: the mole-mine hump the object bank prepares before it makes the
// mole mine's prototype, and its release, until the mole mine is built (the fire art is
// fireeffect's, the debris art debrissprite's, the flash and settings pools flash's). The
// preparation does its work once and keeps it until its release.
#pragma once

class ModelNode;

// Loads the hump model "wmm1" once; a missing model ends the program (exit code 0).
void LoadMoleMineHump();

void FreeMoleMineHump();

// The hump model, or null before it is loaded.
extern ModelNode* gMoleMineHump;
