// Effect art. STAND-IN: the fire art and the mole-mine hump the object bank prepares before
// it makes their prototypes, and their releases, until the fire effect and the mole mine are
// built (the debris art is debrissprite's, the flash and settings pools flash's). Each
// preparation does its work once and keeps it until its release.
#pragma once

class ModelNode;

void InitFireArt();
// Loads the hump model "wmm1" once; a missing model ends the program (exit code 0).
void LoadMoleMineHump();

void FreeMoleMineHump();
void FreeFireArt();

// The hump model, or null before it is loaded.
extern ModelNode* gMoleMineHump;
