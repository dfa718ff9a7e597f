// Tables of the spline and flachette projectiles and the shared effect sprites. STAND-IN:
// what the game-wide initialisation builds and clears, until those projectiles are built.
#pragma once

class Sequence;

// The spline gun's Bezier basis rows.
void BuildSplineBasisTable();
// The flachette's spread directions and sprite-sheet offsets.
void InitFlachetteTables();
// Three sprite sequences shared by effect classes; null until they are made.
extern Sequence* gEffectSprites[3];
