// Tables of the spline projectile and the shared effect sprites. STAND-IN: what the
// game-wide initialisation builds and clears, until the spline gun is built.
#pragma once

class Sequence;

// The spline gun's Bezier basis rows.
void BuildSplineBasisTable();
// Three sprite sequences shared by effect classes; null until they are made.
extern Sequence* gEffectSprites[3];
