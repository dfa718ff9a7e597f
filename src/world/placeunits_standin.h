// The player's placement of called-in units. STAND-IN: the placement of new units in front
// of a player's Wraith and the bomber call-in that the upgrade buildings' productions make,
// in their least form (no command points, no bomber run), until the player's call-ins are
// built (they are Player::PlaceNewUnits and Player::CallInBomber there).
#pragma once
#include <cstdint>

#include "world/util3d.h"

class Player;

// Places count units of the type for the player on free terrain-cell centres of an arc of
// the width round the Wraith's heading, at the distance (widened by the ring step after
// every ten spots that would not do). 0 when placed (in a dry run: when there is room), 6
// when there is no room, 2 without a Wraith; a placement lowers the player's ready count
// of the type.
int32_t PlaceNewUnits(Player* player, int type, int count, int arcWidth, float distance, float ringStep,
                      int dryRun);
// A bomber of the player from the start point: placed there with its guard order, the
// target point kept for the run that is not built. 0, or 6 when the bank has none.
int32_t CallInBomber(Player* player, const Vec3& start, float targetX, float targetZ, int dryRun);

// The last bomber call's target point.
extern Vec3 gLastBomberTarget;
