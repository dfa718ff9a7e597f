// A jammer at work for the tests of what it hides: one of the bank's, standing and jamming.
#pragma once
#include "units/jammer.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"

#include <gtest/gtest.h>

// A standing jammer of the player covering radius units round the point, 100 hit points,
// in the player's lists.
inline Jammer* PlaceStandingJammer(int slot, Vec3 at, float radius)
{
    auto* j = static_cast<Jammer*>(static_cast<WorldObject*>(TakeObject(kTypeJammer, 0)));
    EXPECT_NE(j, nullptr);
    EXPECT_EQ(j->Place(gPlayers[slot]->NewGlobalGuid(), at, 0, 0, 0), 1);
    j->m_radius = radius;
    j->m_standing = 1;
    j->m_jamming = 1;
    j->m_hitPoints = 100;
    gPlayers[slot]->AddObject(j);
    return j;
}
