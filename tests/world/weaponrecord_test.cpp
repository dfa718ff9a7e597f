// Weapon records: the statistics mappings, the range, and the pool's reset of the force
// effect a record owns.
#include "world/objects/weaponrecord.h"

#include "player/forceeffect.h"

#include <gtest/gtest.h>

namespace {

// An effect bound to shared slot 4: its destruction shows as the slot going free.
ForceEffect* SlotFourEffect()
{
    // Resetting the slots first makes the expected count of 1 independent of earlier tests. The
    // caller gets a raw pointer and hands it to a record, whose return or deletion then destroys
    // the effect.
    InitForceEffectSlots();
    auto* effect = new ForceEffect;
    effect->PlayTableEffect(4, &gForceEffectKinds[5]);
    EXPECT_EQ(gForceEffectSlots[4].useCount, 1);
    return effect;
}

// Both marks must agree: the slot is flagged free and nothing counts as using it.
bool SlotFourFree() { return gForceEffectSlots[4].free == 1 && gForceEffectSlots[4].useCount == 0; }

TEST(WeaponRecordTest, ANewRecordIsEmptyWithSoundFour)
{
    // These defaults matter beyond construction, since a record that went back to the pool must
    // show them again, apart from its target mask.
    WeaponRecord r;
    EXPECT_EQ(r.m_projectileType, 0);
    EXPECT_EQ(r.m_damage, 0);
    EXPECT_EQ(r.m_speed, 0.0f);
    EXPECT_EQ(r.m_ammunition, 0);
    EXPECT_EQ(r.m_impactSound, 4);
    EXPECT_EQ(r.m_forceEffect, nullptr);
    EXPECT_EQ(r.m_targetMask, 0);
}

TEST(WeaponRecordTest, SpeedFortyAndLifeTwentyFiveReachAThousandUnits)
{
    WeaponRecord r;
    // The fourth argument is the speed and the sixth the life. The range is their product, 40 * 25
    // = 1000.
    r.Set(0, 0, 0, 40, 0, 25, 0, -1, 0, 0, 0, 4, 0, 0);
    EXPECT_EQ(r.m_speed, 40.0f);
    EXPECT_EQ(r.m_life, 25);
    EXPECT_EQ(r.GetRange(), 1000.0f);
}

// Each statistics word lands in its own field: distinct values per word show any swap.
TEST(WeaponRecordTest, WeaponStatsWordsMapToTheirFields)
{
    int32_t w[13];
    for (int i = 0; i < 13; ++i)
        w[i] = 100 + i;
    WeaponRecord r;
    // The projectile type comes from the first argument and not from the words. The third argument
    // says whether word 6 is used as the ammunition count.
    r.SetFromWeaponStats(9, w, 1, 0);
    struct Case {
        const char* field;
        // Double holds the integer and the float fields alike, and the small values used here
        // convert to it exactly.
        double got;
        double expected;
    };
    const Case cases[] = {
        {"projectile type", double(r.m_projectileType), 9},
        {"variant", double(r.m_variant), 105},
        {"damage", double(r.m_damage), 100},
        {"reload", double(r.m_reload), 101},
        {"damage kind", double(r.m_damageKind), 102},
        {"life", double(r.m_life), 103},
        {"speed", double(r.m_speed), 104},
        {"ammunition", double(r.m_ammunition), 106},
        {"explosion art", double(r.m_explosionArt), 107},
        {"impact sound", double(r.m_impactSound), 108},
        {"blast damage", double(r.m_blastDamage), 109},
        {"blast damage kind", double(r.m_blastDamageKind), 110},
        {"explosion size", double(r.m_explosionSize), 111},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.field;
    EXPECT_EQ(r.GetRange(), 103.0f * 104.0f);

    // With the third argument 0 the ammunition word, 106, is ignored and the count becomes -1,
    // which stands for unlimited.
    r.SetFromWeaponStats(16, w, 0, 0);
    EXPECT_EQ(r.m_ammunition, -1);
    EXPECT_EQ(r.m_projectileType, 16);
}

TEST(WeaponRecordTest, UnitStatsBlockMapsToItsFieldsWithUnlimitedAmmunition)
{
    int32_t u[22];
    for (int i = 0; i < 22; ++i)
        u[i] = 200 + i;
    // The unit block has its own layout: the type is in word 9, the reload in word 4, and the
    // damage starts at word 10. Word 6 gets 55 to show that it does not reach the ammunition
    // field.
    u[9] = 3;   // the projectile type
    u[6] = 55;  // whatever the statistics say about ammunition
    WeaponRecord r;
    r.SetFromUnitStats(u, 0x14000);
    struct Case {
        const char* field;
        double got;
        double expected;
    };
    const Case cases[] = {
        {"projectile type", double(r.m_projectileType), 3},
        {"variant", double(r.m_variant), 214},
        {"damage", double(r.m_damage), 210},
        {"damage kind", double(r.m_damageKind), 211},
        {"life", double(r.m_life), 212},
        {"speed", double(r.m_speed), 213},
        {"reload", double(r.m_reload), 204},
        {"ammunition", double(r.m_ammunition), -1},
        {"explosion art", double(r.m_explosionArt), 215},
        {"impact sound", double(r.m_impactSound), 216},
        {"blast damage", double(r.m_blastDamage), 217},
        {"blast damage kind", double(r.m_blastDamageKind), 218},
        {"explosion size", double(r.m_explosionSize), 219},
        {"target mask", double(r.m_targetMask), 0x14000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.field;
}

TEST(WeaponRecordTest, ReturningARecordDestroysItsForceEffectAndKeepsTheTargetMask)
{
    gWeaponRecordPool.Init(1, kNodeWeaponRecord, 1);
    WeaponRecord* r = TakeWeaponRecord();
    ASSERT_NE(r, nullptr);
    // The last argument is the target mask. It is the one value set here that must still be there
    // after the return.
    r->Set(4, 1, 30, 20, 5, 10, 2, 8, 1, 0, 0, 9, 0, 0x14000);
    // The record owns the effect from here on, so the test does not delete it.
    r->m_forceEffect = SlotFourEffect();
    // Cleaning happens on the way in, not at the next take, so the shared slot must be free as
    // soon as this call ends.
    ReturnWeaponRecord(r);
    EXPECT_TRUE(SlotFourFree());

    WeaponRecord* again = TakeWeaponRecord();
    EXPECT_EQ(again, r);   // the pool hands back the node it was given
    EXPECT_EQ(again->m_forceEffect, nullptr);
    EXPECT_EQ(again->m_damage, 0);
    EXPECT_EQ(again->m_impactSound, 4);
    EXPECT_EQ(again->m_targetMask, 0x14000);
    // Refilling a reused record must not bring back a pointer to the effect that was destroyed.
    again->Set(4, 1, 30, 20, 5, 10, 2, 8, 1, 0, 0, 9, 0, 0);
    EXPECT_EQ(again->m_forceEffect, nullptr);
    // The record goes back before the pool frees its nodes, so none is still out at that point.
    ReturnWeaponRecord(again);
    gWeaponRecordPool.FreeAll();
}

TEST(WeaponRecordTest, DeletingARecordDestroysItsForceEffect)
{
    WeaponRecord* r = new WeaponRecord;
    r->m_forceEffect = SlotFourEffect();
    // A record made with plain new does not pass through the pool, so its destructor has to
    // release the effect as well.
    delete r;
    EXPECT_TRUE(SlotFourFree());
}

}  // namespace
