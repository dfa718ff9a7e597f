// A standing, jamming jammer of a player, taken from the object bank and placed, for the
// tests of what a jammer refuses (satellite strikes, teleports).
#pragma once
#include <gtest/gtest.h>

#include "units/jammer.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

// The player's jammer covering radius units round the point, at full hit points.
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
