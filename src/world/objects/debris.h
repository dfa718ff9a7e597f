// Breaking an object into wreckage pieces: shared by the debris of mobile objects and the
// shattering of static ones, which differ only in where the object's matrix comes from, in
// the extra start flags and in how a piece's spin is chosen.
#pragma once
#include <cstdint>

#include "world/objects/worldobject.h"

enum DebrisSpin {
    kSpinFromTick = 0,     // (i + game tick) & 1, no draw
    kSpinDrawn = 1,        // trunc(3 x DrawRandom()), drawn after the lifetime
};

// One wreckage piece (type 66) per part record, placed by the part's local position and
// angles under the matrix, flung away from the source's position when the record says so,
// started with a new local GUID of the source's owner and handed to that owner.
void BreakIntoWreckage(WorldObject& source, const Matrix34& matrix, int count, const DebrisPart* parts,
                       float speedOffsetA, float speedOffsetB, uint32_t extraFlags, DebrisSpin spin);
