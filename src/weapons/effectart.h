// Effect art. STAND-IN: the preparations the object bank runs before it makes the effect
// prototypes (fire art, debris art, flash pools, the mole-mine hump) and their releases,
// until the effect code is built. Each preparation does its work once and keeps it until
// its release.
#pragma once

class ModelNode;

void InitFireArt();
void LoadDebrisArt();
void InitFlashPools();
// Loads the hump model "wmm1" once; a missing model ends the program (exit code 0).
void LoadMoleMineHump();

void FreeMoleMineHump();
void FreeFlashPools();
void FreeEffectSettingsPools();
void FreeFireArt();
void FreeDebrisArt();

// The hump model, or null before it is loaded.
extern ModelNode* gMoleMineHump;
