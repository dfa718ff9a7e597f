// The sprite sequences shared by effect classes. The start-up's table step of the special
// weapons is the flame gun's InitFlameTables (weapons/flamegun.h).
#pragma once

class Sequence;

// Three sprite sequences shared by effect classes; null until they are made.
extern Sequence* gEffectSprites[3];
