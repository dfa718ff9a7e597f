// The reticule's target choice. STAND-IN: the frame's reset, the candidates the drawn objects
// offer (the best kept by its flags alone) and the lock step, until the target choice code
// is built.
#pragma once

class WorldObject;

extern float gReticuleBestScore;
extern WorldObject* gReticuleCandidate;
extern int gReticuleOffers;   // candidates offered since the reset

// A frame starts with best score 0.1763 and no candidate.
void ResetReticuleTarget();
void OfferReticuleCandidate(WorldObject* object);
void UpdateReticuleTarget();
