// The tank's turret: target keeping under the orders, firing at range when aligned, the
// turning at the statistics' rates with its half first step and final snap, the near and far
// rules, shots settled by chance away from human players, the secondary weapon's odds, the
// idle sweep near human players only, and the lead.
#include "fieldworld.h"

#include "units/turreted.h"
#include "weapons/projectile.h"
#include "world/objects/worldrules.h"

#include <cmath>

namespace {

class TankAimTest : public FieldWorld {
protected:
    // A human heavy tank at (30000, 30000) facing +z, and an Imperium tank straight ahead at
    // the distance, both at the same height; the human tank engages it.
    void Duel(float distance)
    {
        tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
        enemy = PlaceTank(8, kTypeHeavyTank, 30000, 30000 + distance);
        enemy->m_position.y = tank->m_position.y;
        tank->OrderEngage(0, enemy);
        AimAtEnemy();
    }
    // The turret on the exact angles to the enemy.
    void AimAtEnemy()
    {
        uint16_t yaw, pitch;
        AimAngles(&yaw, &pitch, enemy->m_position, *tank);
        tank->m_turretYaw = int16_t(yaw);
        tank->m_turretPitch = int16_t(pitch);
    }
    // Both back to the bank.
    void Clear()
    {
        for (TankUnit* t : {tank, enemy}) {
            t->UnlinkFromOwnerList();
            t->Recycle();
        }
    }
    // The human heavy tank's gun range.
    float Range()
    {
        TankUnit* t = PlaceTank(0, kTypeHeavyTank, 1000, 1000);
        float range = t->m_pPrimaryGun->Range();
        t->UnlinkFromOwnerList();
        t->Recycle();
        return range;
    }
    bool FiredPrimary() const { return tank->m_pPrimaryGun->m_lastBurstFire == gGameTick; }
    // The next shared draw answers the value.
    static void NextDraw(float r)
    {
        int i = gRandomIndex == 1024 ? 0 : gRandomIndex;
        gRandomTable[i] = r;
    }

    TankUnit* tank = nullptr;
    TankUnit* enemy = nullptr;
};

TEST_F(TankAimTest, UnderGuardOrdersATanksTurretTakesNoTarget)
{
    TanksNear(true);
    tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);   // a human unit starts on guard
    enemy = PlaceTank(8, kTypeHeavyTank, 30000, 33000);
    ASSERT_EQ(tank->m_pOrders->m_kind, kOrderGuardActive);
    tank->m_lastScanTick = 0;
    tank->UpdateTurret();
    EXPECT_EQ(tank->m_pTarget, nullptr);
    EXPECT_EQ(tank->m_lastScanTick, 0);
    EXPECT_EQ(tank->m_yawTurn, 0.0f);
    // Once it attacks, the turret takes the target and turns to it.
    tank->OrderEngage(0, enemy);
    tank->m_turretYaw = 1000;
    tank->UpdateTurret();
    EXPECT_EQ(tank->m_pTarget, static_cast<WorldObject*>(enemy));
    EXPECT_NE(tank->m_yawTurn, 0.0f);
}

TEST_F(TankAimTest, TheObjectCameraLooksAlongTheTurretNotTheHull)
{
    tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    ASSERT_NE(tank->m_flags & kObjectAimHeight, 0u);
    tank->m_heading = 100;
    tank->m_turretYaw = 1900;
    EXPECT_EQ(TurretHeadingOf(*tank), 1900);
    tank->m_turretYaw = int16_t(2048 + 5);   // kept within a turn
    EXPECT_EQ(TurretHeadingOf(*tank), 5);
    tank->UnlinkFromOwnerList();
    tank->Recycle();
}

TEST_F(TankAimTest, AnAlignedReadyGunFiresAtExactlyItsRangeAndNotBeyond)
{
    struct Case {
        float beyond;
        bool humansNear;
        bool fires;
    };
    const Case cases[] = {{0.0f, false, true}, {0.0f, true, true}, {1.0f, false, false}, {1.0f, true, false}};
    const float range = Range();
    ASSERT_GT(range, 3000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beyond << " " << c.humansNear);
        Duel(range + c.beyond);
        TanksNear(c.humansNear);
        tank->UpdateTurret();
        EXPECT_EQ(FiredPrimary(), c.fires);
        // Near a human player the shell flies from the muzzle; elsewhere it lands at the
        // target at once when the angular test says so.
        if (c.fires) {
            const WorldObject* shell = tank->m_pPrimaryGun->m_pLastProjectile;
            ASSERT_NE(shell, nullptr);
            float fromTank = std::fabs(shell->m_position.z - tank->m_position.z);
            EXPECT_EQ(fromTank < 1000.0f, c.humansNear) << fromTank;
            EXPECT_EQ(tank->m_lastFireTime == gLastRunTick, c.humansNear);
        }
        Clear();
    }
}

TEST_F(TankAimTest, TheTurretTurnsAtHalfRateFirstThenFullAndSnapsOntoItsAim)
{
    tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    enemy = PlaceTank(8, kTypeHeavyTank, 40000, 30000);
    tank->m_pTarget = enemy;   // with a target the turret turns at its plain rates
    tank->m_targetGuid = enemy->m_guid;
    const int rate = tank->GetTurretYawRate();
    ASSERT_GT(rate, 4);
    std::vector<int> yaws;
    for (int i = 0; i < 40 && (yaws.empty() || yaws.back() != 100); ++i) {
        tank->AimTurretAt(100, 0);
        tank->TurnTurret();
        yaws.push_back(tank->m_turretYaw);
    }
    ASSERT_GE(yaws.size(), 3u);
    EXPECT_EQ(yaws[0], rate / 2);
    EXPECT_EQ(yaws[1], rate / 2 + rate);
    EXPECT_EQ(yaws.back(), 100);
    for (size_t i = 2; i + 1 < yaws.size(); ++i)
        EXPECT_EQ(yaws[i] - yaws[i - 1], rate) << i;
    // Back the other way: half a step first again.
    tank->AimTurretAt(40, 0);
    tank->TurnTurret();
    EXPECT_EQ(tank->m_turretYaw, 100 - rate / 2);
}

TEST_F(TankAimTest, AHalfTurnAwayGoesTheWayItsYawSays)
{
    struct Case {
        int16_t from, to;
        float direction;   // -1 increases the yaw, +1 decreases it
    };
    const Case cases[] = {{1500, 476, -1.0f}, {1000, 2024, 1.0f}, {1024, 0, 1.0f}, {100, 300, -1.0f}, {300, 100, 1.0f}};
    tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    for (const Case& c : cases) {
        tank->m_turretYaw = c.from;
        tank->m_yawTurn = 0.0f;
        tank->AimTurretAt(c.to, tank->m_turretPitch);
        EXPECT_EQ(tank->m_yawTurn, c.direction) << c.from << " to " << c.to;
    }
}

TEST_F(TankAimTest, AtThreeThousandTheFarRulesApply)
{
    struct Case {
        float distance;
        int16_t off;   // turret yaw off its aim
        bool fires;
    };
    // Off by more than a step, so that the aim does not snap the turret on.
    const Case cases[] = {{2999.0f, 15, true}, {3000.0f, 15, false}, {2999.0f, 19, false}};
    TanksNear(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " off " << c.off);
        Duel(c.distance);
        ASSERT_LT(tank->GetTurretYawRate(), c.off);
        tank->m_turretYaw = int16_t((tank->m_turretYaw + c.off) & kAngleMask);
        tank->UpdateTurret();
        EXPECT_EQ(FiredPrimary(), c.fires);
        if (c.fires && c.distance < 3000.0f) {
            EXPECT_GE(tank->m_aimYawOffset, -17);
            EXPECT_LE(tank->m_aimYawOffset, 16);
            EXPECT_GE(tank->m_aimPitchOffset, -3);
            EXPECT_LE(tank->m_aimPitchOffset, 8);
        }
        Clear();
    }
    // At the gun's full range the far spread comes to nothing.
    Duel(Range());
    tank->m_aimYawOffset = 5;
    tank->m_turretYaw = int16_t((tank->m_turretYaw + 5) & kAngleMask);
    tank->UpdateTurret();
    ASSERT_TRUE(FiredPrimary());
    EXPECT_EQ(tank->m_aimYawOffset, 0);
    EXPECT_EQ(tank->m_aimPitchOffset, 0);
}

TEST_F(TankAimTest, AwayFromHumanPlayersTheTargetsAngularSizeSettlesTheShot)
{
    struct Case {
        uint8_t type;   // 27: a SAM site's rule
        int16_t offset;
        bool hit;
    };
    TanksNear(false);
    const float distance = 5000.0f;
    for (const Case& c : {Case{23, 5, true}, Case{27, 5, false}, Case{23, 0, true}, Case{27, 0, true}}) {
        Duel(distance);
        const int size = Atan2Angle(enemy->m_radius, distance);
        ASSERT_GT(size, 2 * 5);
        ASSERT_LE(size, 4 * 5);
        tank->m_type = c.type;
        tank->m_aimYawOffset = c.offset;
        tank->m_turretYaw = int16_t((tank->m_turretYaw + c.offset) & kAngleMask);
        tank->m_pPrimaryGun->m_pLastProjectile = nullptr;
        tank->UpdateTurret();
        tank->m_type = 23;
        EXPECT_TRUE(FiredPrimary()) << int(c.type) << " " << c.offset;
        // A hit puts the shell at the target; a miss makes none.
        EXPECT_EQ(tank->m_pPrimaryGun->m_pLastProjectile != nullptr, c.hit) << int(c.type) << " " << c.offset;
        Clear();
    }
}

TEST_F(TankAimTest, TheSecondaryWeaponFiresByTheOddsOfItsTarget)
{
    struct Case {
        uint8_t type;
        uint8_t targetType;
        uint32_t targetMarks;
        int n;
        bool fires;
    };
    const Case cases[] = {
        {23, 80, 0x80, 15, true},  {23, 80, 0x80, 16, false}, {23, 23, 0x200, 1, true}, {23, 23, 0x200, 2, false},
        {51, 24, 0, 15, true},     {51, 25, 0, 15, true},     {51, 25, 0, 16, false},   {51, 23, 0x200, 0, false},
    };
    TanksNear(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " at " << int(c.targetType) << " n " << c.n);
        tank = PlaceTank(0, c.type, 30000, 30000);
        enemy = PlaceTank(8, kTypeHeavyTank, 30000, 34000);
        enemy->m_flags = (enemy->m_flags & ~uint32_t(0x280)) | c.targetMarks;
        tank->OrderEngage(0, enemy);
        enemy->m_type = c.targetType;
        ASSERT_NE(tank->m_pSecondaryGun, nullptr);
        tank->m_pSecondaryGun->m_ammunition = 5;
        tank->m_pPrimaryGun->m_lastFire = gGameTick;   // the primary is reloading
        NextDraw((float(c.n) + 0.5f) / 257.0f);
        tank->UpdateTurret();
        enemy->m_type = 23;
        EXPECT_FALSE(FiredPrimary());
        EXPECT_EQ(tank->m_pSecondaryGun->m_lastBurstFire == gGameTick, c.fires);
        // Without rounds left it never fires.
        tank->m_pSecondaryGun->m_ammunition = 0;
        tank->m_pSecondaryGun->m_lastBurstFire = 0;
        NextDraw(0.0f);
        tank->UpdateTurret();
        EXPECT_EQ(tank->m_pSecondaryGun->m_lastBurstFire, 0);
        Clear();
    }
}

TEST_F(TankAimTest, WithoutAPrimaryGunNothingFiresAndNothingBreaks)
{
    TanksNear(true);
    Duel(2000.0f);
    delete tank->m_pPrimaryGun;
    tank->m_pPrimaryGun = nullptr;
    delete tank->m_pSecondaryGun;
    tank->m_pSecondaryGun = nullptr;
    for (int i = 0; i < 20; ++i)
        RunTick();
    EXPECT_FALSE(tank->IsGunReady(gGameTick));
    EXPECT_EQ(tank->m_lastFireTime, 0);
}

TEST_F(TankAimTest, TheIdleSweepMovesTheTurretOnlyNearAHumanPlayersTank)
{
    tank = PlaceTank(8, kTypeHeavyTank, 30000, 30000);
    TanksNear(false);
    const int16_t yaw = tank->m_turretYaw, pitch = tank->m_turretPitch;
    for (int i = 0; i < 200; ++i) {
        tank->SweepTurretIdle();
        tank->TurnTurret();
    }
    EXPECT_EQ(tank->m_turretYaw, yaw);
    EXPECT_EQ(tank->m_turretPitch, pitch);
    EXPECT_EQ(tank->m_yawTurn, 0.0f);

    TanksNear(true);
    NextDraw(0.0f);   // a new sweep
    tank->SweepTurretIdle();
    EXPECT_GE(tank->m_aimPitchOffset, -281);
    EXPECT_LE(tank->m_aimPitchOffset, 5);
    EXPECT_EQ(tank->m_sweepStartYaw, yaw);
    bool moved = false;
    for (int i = 0; i < 50 && !moved; ++i) {
        tank->SweepTurretIdle();
        tank->TurnTurret();
        moved = tank->m_turretYaw != yaw || tank->m_turretPitch != pitch;
    }
    EXPECT_TRUE(moved);
}

TEST_F(TankAimTest, TheSweepEasesAtItsEndsAndASweepOfNoSpanStepsAtFullRate)
{
    tank = PlaceTank(8, kTypeHeavyTank, 30000, 30000);
    const int rate = tank->GetTurretYawRate();
    struct Case {
        int16_t span, start, at;
        int step;
    };
    // From 100 over 400: the ends at a fifth of the rate, the middle at the full rate.
    const Case cases[] = {{400, 100, 100, int(std::floor(float(rate) / 5.0f + 0.5f))},
                          {400, 100, 300, rate},
                          {400, 100, 500, int(std::floor(float(rate) / 5.0f + 0.5f))},
                          {0, 100, 100, rate},
                          {1, 100, 100, rate}};
    for (const Case& c : cases) {
        tank->m_pTarget = nullptr;
        tank->m_sweepYawSpan = c.span;
        tank->m_sweepStartYaw = c.start;
        tank->m_turretYaw = c.at;
        tank->m_yawTurn = -1.0f;
        tank->m_pitchTurn = 0.0f;
        tank->m_halfStep = 0;
        tank->TurnTurret();
        EXPECT_EQ(tank->m_turretYaw - c.at, c.step) << c.span << " at " << c.at;
    }
}

TEST_F(TankAimTest, NoLeadWithoutTimeSinceTheLastSightOrWithAStillShell)
{
    TanksNear(false);
    struct Case {
        int32_t ticksAgo;
        float shellSpeed;
        bool leads;
    };
    for (const Case& c : {Case{0, 150.0f, false}, Case{-3, 150.0f, false}, Case{2, 0.0f, false}, Case{2, 150.0f, true}}) {
        Duel(5000.0f);
        const float speed = tank->m_pPrimaryGun->m_pRecord->m_speed;
        tank->m_pLeadTarget = enemy;
        tank->m_leadTargetGuid = enemy->m_guid;
        tank->m_leadTargetTick = gGameTick - c.ticksAgo;
        tank->m_leadTargetPos = {enemy->m_position.x - 400.0f, enemy->m_position.y, enemy->m_position.z};
        tank->m_pPrimaryGun->m_pRecord->m_speed = c.shellSpeed;
        tank->m_pPrimaryGun->m_lastFire = gGameTick;   // no shot to disturb the aim
        tank->UpdateTurret();
        // Already on the target's own angles: without a lead nothing turns.
        EXPECT_EQ(tank->m_yawTurn != 0.0f, c.leads) << c.ticksAgo << " " << c.shellSpeed;
        tank->m_pPrimaryGun->m_pRecord->m_speed = speed;
        Clear();
    }
}

}  // namespace
