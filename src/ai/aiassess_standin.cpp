// STAND-IN until the Imperium's upkeep and development choices are built: laying the mines
// round its sites and measuring the effect of an attack on a site do nothing, and no base
// upgrade is missing.
#include "ai/imperiumai.h"

void ImperiumAi::LaySiteMines() {}

void ImperiumAi::TrackAttackEffect(int, int) {}

int ImperiumAi::FirstMissingUpgrade() { return 0; }
