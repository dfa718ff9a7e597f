// A small battle run tick by tick: a gun fires laser bolts down range at an enemy; the bolts
// fly, hit, explode, and the blasts add their damage and go away when their art has played.
#include "weaponworld.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"

namespace {

class BattleTest : public WeaponWorld {};

TEST_F(BattleTest, ShotsFlyHitAndExplode)
{
    TanksNear(true);
    Dummy* gunner = Target(0, kTypeHeavyTank, {60000, 500, 60000});
    Dummy* enemy = Target(8, kTypeHeavyTank, {60000, 500, 62000});
    enemy->m_keepHitPoints = false;
    WeaponRecord record;
    SetRecord(record, kTypeLaserShot, 100.0f, 40, 200, 100, 3, 4);
    record.m_reload = 10;
    record.m_damageKind = 3;
    Gun gun(gunner, &record, 19, {0, 0, 150}, {0, 0, 0}, 0, 0, 1, 0, nullptr);
    Matrix34 aim;
    BuildOrientationMatrix(&aim, 0, 0, 0, gunner->m_position);

    const int32_t start = gGameTick;
    int fired = 0;
    size_t mostBlasts = 0;
    std::vector<float> firstShotZ;
    for (int i = 0; i < 100; ++i) {
        gTickingPlayer = gPlayers[0];
        if (i < 60 && gun.FireAngles(0, 0, 0, aim) == kWeaponFired)
            ++fired;
        RunTick();
        std::vector<WorldObject*> shots = OfType(0, kTypeLaserShot);
        if (fired == 1 && !shots.empty())
            firstShotZ.push_back(shots.back()->m_position.z);
        for (WorldObject* s : shots)
            EXPECT_LE(gGameTick - static_cast<Projectile*>(s)->m_launchTick, record.m_life);
        mostBlasts = std::max(mostBlasts, OfType(0, kTypeExplosion).size());
    }
    EXPECT_EQ(fired, 6);
    // The first bolt flew at its speed until it reached the enemy.
    ASSERT_GE(firstShotZ.size(), 2u);
    EXPECT_EQ(firstShotZ[1] - firstShotZ[0], 100.0f);

    // Every bolt hit, and every hit's blast touched the enemy on the tick after it.
    int bolts = 0, blasts = 0;
    for (const Dummy::Touch& t : enemy->m_touches) {
        bolts += t.attackerType == kTypeLaserShot;
        blasts += t.attackerType == kTypeExplosion;
    }
    EXPECT_EQ(bolts, 6);
    EXPECT_EQ(blasts, 6);
    ASSERT_GE(enemy->m_touches.size(), 2u);
    EXPECT_EQ(enemy->m_touches[0].attackerType, 0);
    EXPECT_EQ(enemy->m_touches[1].tick, enemy->m_touches[0].tick + 1);
    EXPECT_GT(enemy->m_touches[0].tick, start + 15);   // 2000 units at 100 a tick
    // The damage table's kinds against the enemy's armour: 200 a bolt, 100 a blast.
    EXPECT_EQ(enemy->m_hitPoints, 100000 - 6 * (200 + 100));
    EXPECT_EQ(m_sounds.Count(4), 6u);   // each blast's impact sound
    EXPECT_EQ(m_sounds.Count(19), 6u);  // each firing

    // The blasts overlapped a little, and are all gone after their 25-tick art.
    EXPECT_GE(mostBlasts, 2u);
    EXPECT_TRUE(OfType(0, kTypeExplosion).empty());
    EXPECT_TRUE(OfType(0, kTypeLaserShot).empty());
    EXPECT_TRUE(gunner->m_touches.empty());
}

}  // namespace
