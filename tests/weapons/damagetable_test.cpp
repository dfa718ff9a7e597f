// The damage multiplier table: its two special kinds, the immune and the neutral class, the
// neutral kind, and values from inside the table, with the lookups outside it.
#include "weapons/damagetable.h"

#include <gtest/gtest.h>

namespace {

TEST(DamageTableTest, FactorsByKindAndArmourClass)
{
    struct Case {
        int kind, armourClass;
        float factor;
    };
    const Case cases[] = {
        // Class 16 is immune to all but kinds 12 and 18.
        {12, 16, 10.0f}, {18, 16, 100.0f}, {0, 16, 0.0f}, {5, 16, 0.0f}, {17, 16, 0.0f},
        // Class 0 takes every kind at 1, kind 0 hits every other class at 1.
        {0, 0, 1.0f}, {9, 0, 1.0f}, {18, 0, 1.0f}, {0, 7, 1.0f}, {0, 15, 1.0f},
        // Inside the table.
        {1, 7, 0.1f}, {4, 1, 2.5f}, {7, 10, 0.2f}, {10, 8, 3.0f}, {12, 1, 5.0f}, {17, 11, 3.5f},
        {14, 13, 1.0f}, {2, 2, 1.0f},
        // Outside it.
        {19, 0, 0.0f}, {-1, 3, 0.0f}, {3, 17, 0.0f}, {3, -1, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DamageMultiplier(c.kind, c.armourClass), c.factor) << c.kind << " against " << c.armourClass;
}

TEST(DamageTableTest, EveryKindBelowTheSpecialsLeavesTheImmuneClassUnhurt)
{
    for (int kind = 0; kind < kDamageKinds; ++kind) {
        if (kind == 12 || kind == 18)
            continue;
        EXPECT_EQ(DamageMultiplier(kind, 16), 0.0f) << kind;
        EXPECT_EQ(DamageMultiplier(kind, 0), 1.0f) << kind;
    }
}

}  // namespace
