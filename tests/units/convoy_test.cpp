// The convoy truck: straight moves and the body's gradual turn, the ground's tilt, the
// damage filter with its WAIT, and the saved record.
#include "fieldworld.h"

#include "units/convoy.h"
#include "weapons/explosion.h"
#include "world/objects/typecodes.h"

namespace {

class ConvoyTest : public FieldWorld {
protected:
    ConvoyTruck* PlaceTruck(float x, float z, uint16_t heading = 0)
    {
        auto* truck = field::Place<ConvoyTruck>(8, kTypeConvoyTruck, x, z, heading);
        EXPECT_NE(truck, nullptr);
        return truck;
    }
};

TEST_F(ConvoyTest, TheTruckDrivesStraightAtItsGoalAndItsBodyTurnsFiveATick)
{
    ConvoyTruck* truck = PlaceTruck(30000, 30000, 0);
    ASSERT_GT(truck->GetSpeed(), 0.0f);
    // Its own point: arrived at once, no step.
    truck->OrderMoveTo(30000, 30000);
    EXPECT_EQ(truck->m_orderState, kOrderStateIdle);

    // Due +x (heading 512 by the table): steps along x only, the body turns 5 a tick.
    truck->OrderMoveTo(50000, 30000);
    EXPECT_EQ(truck->m_orderState, kOrderStateMoving);
    EXPECT_FLOAT_EQ(truck->m_stepX, truck->GetSpeed());
    EXPECT_FLOAT_EQ(truck->m_stepZ, 0.0f);
    const int desired = BearingTo(1.0f, 0.0f);
    EXPECT_EQ(truck->m_desiredHeading, desired);
    truck->StepMoving();
    EXPECT_EQ(truck->m_heading, desired <= 1024 ? 5 : 2043);
    EXPECT_FLOAT_EQ(truck->m_position.x, 30000.0f + truck->GetSpeed());
    EXPECT_EQ(truck->m_position.z, 30000.0f);
    // On flat ground the body stays level.
    EXPECT_EQ(truck->m_pitch, 0);
    EXPECT_EQ(truck->m_roll, 0);

    // Near the goal with the heading within 28 (in the low ten bits): the body keeps it.
    truck->m_heading = uint16_t(desired + 20);
    truck->OrderMoveTo(truck->m_position.x + 10.0f * truck->GetSpeed(), truck->m_position.z);
    EXPECT_EQ(truck->m_desiredHeading, desired + 20);
}

TEST_F(ConvoyTest, OnlyDamagingSourcesHurtButEveryTouchStopsItOnceWithAWait)
{
    ConvoyTruck* truck = PlaceTruck(30000, 30000);
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 31000, 30000);
    truck->OrderMoveTo(50000, 30000);
    const int32_t hp = truck->m_hitPoints;

    // A body that does no damage (a tank's bump): no hit points lost, but a WAIT and a stop.
    truck->TakeDamage(tank, 0, 0, 0, &truck->m_position);
    EXPECT_EQ(truck->m_hitPoints, hp);
    ASSERT_NE(truck->m_pOrders, nullptr);
    EXPECT_EQ(truck->m_pOrders->m_kind, kOrderWait);
    EXPECT_EQ(truck->m_pOrders->m_argument, 0);
    EXPECT_EQ(truck->m_orderState, kOrderStateIdle);
    Order* wait = truck->m_pOrders;
    // Already waiting: no second WAIT.
    truck->TakeDamage(tank, 0, 0, 0, &truck->m_position);
    EXPECT_EQ(truck->m_pOrders, wait);
    EXPECT_NE(wait->Next(), nullptr);
    EXPECT_NE(wait->Next()->m_kind, kOrderWait);

    // A blast does damage.
    auto* blast = static_cast<Explosion*>(TakeObject(kTypeExplosion, 0));
    ASSERT_NE(blast, nullptr);
    blast->m_damage = 500;
    blast->m_guid = Human(0)->NewLocalGuid();
    truck->TakeDamage(blast, 0, 0, 0, &truck->m_position);
    EXPECT_LT(truck->m_hitPoints, hp);
    blast->m_guid = 0;
    blast->Recycle();
}

TEST_F(ConvoyTest, AnAttackOrderEndsAtOnceAndTheSavedTruckKeepsItsDesiredHeading)
{
    ConvoyTruck* truck = PlaceTruck(30000, 30000);
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 34000, 30000);
    truck->PushOrder(2, kOrderAttack, tank, &tank->m_position, 0, 0, 0);
    truck->DoAttack();
    EXPECT_NE(truck->m_pOrders->m_kind, kOrderAttack);

    truck->m_desiredHeading = 777;
    SavedGame game;
    int loaded = 0;
    ConvoyTruck* back = RoundTrip(truck, game, &loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(back->m_desiredHeading, 777);

    // A desired heading no angle can have is refused.
    std::vector<uint8_t> bytes = game.Bytes();
    ASSERT_GE(bytes.size(), 2u);
    bytes[bytes.size() - 1] = 0xFF;
    bytes[bytes.size() - 2] = 0xFF;
    game.Replace(bytes);
    back->UnlinkFromOwnerList();
    back->Recycle();
    auto* again = static_cast<ConvoyTruck*>(static_cast<WorldObject*>(TakeObject(kTypeConvoyTruck, 0)));
    SaveStream in = game.Reader();
    gLoadingPlayer = gPlayers[8];
    EXPECT_EQ(again->Load(in), 0);
    gLoadingPlayer = nullptr;
    EXPECT_EQ(again->m_guid, 0u);   // back with the bank
}

}  // namespace
