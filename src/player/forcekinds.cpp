// STAND-IN: the effect kinds of the force-feedback stick, until the force-feedback code is built.
#include "player/forcekinds.h"

const ForceEffectKind gForceEffectKinds[kForceEffectKindCount] = {
    {0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}};
