// STAND-IN until the target choice code is built.
#include "player/reticule.h"

float gReticuleBestScore = 0.1763f;
WorldObject* gReticuleCandidate = nullptr;
int gReticuleOffers = 0;

void ResetReticuleTarget()
{
    gReticuleBestScore = 0.1763f;
    gReticuleCandidate = nullptr;
    gReticuleOffers = 0;
}

void OfferReticuleCandidate(WorldObject*) { ++gReticuleOffers; }
void UpdateReticuleTarget() {}
