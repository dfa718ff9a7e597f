// Tables of the flame gun and the shared effect sprites. STAND-IN: what the game-wide
// initialisation builds and clears, until the flame gun is built.
#pragma once

class Sequence;

// The flachette's spread directions and sprite-sheet offsets.
void InitFlachetteTables();
// Three sprite sequences shared by effect classes; null until they are made.
extern Sequence* gEffectSprites[3];
