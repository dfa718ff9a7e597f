// The objects another machine makes that this machine makes again from a tick message:
// a mine or tactical nuke laid (type 19) and the object of type 67 landed at a map spot
// (type 20). Called guarded, after the message was checked and an object of the GUID with
// another type was recycled.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class Player;

// A mine (type 16) or tactical nuke (8) of the owner at the position, under the GUID.
void LayRemoteMine(Player* owner, uint32_t guid, uint8_t type, const Vec3& position, uint16_t heading,
                   uint16_t pitch, uint16_t roll, uint8_t value);
// The owner's object of type 67 landed at the position under the GUID (the jammer test
// repeated here).
void LandRemoteStrike(Player* owner, uint32_t guid, const Vec3& position);
