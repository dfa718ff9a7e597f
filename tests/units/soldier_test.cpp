// The soldier: moves in eight headings, the run-off after planting, the hold on its
// target's first hit, the Wraith's run-over, the arrival walk, and the saved record with
// its refusals.
#include "fieldworld.h"

#include "units/soldier.h"
#include "world/objects/seqmodel.h"

namespace {

// Drives single soldiers through orders, damage, arrival and saving by calling their methods
// directly and moving the clock with SetTick, so no full game loop runs. The fixture lends the
// mine record of player 0 a flight life for the length of a test, because the run-off distance is
// that life times the soldier's speed. Tests place a soldier, put it into a state through an
// order, a hit or a direct field write, step it, and then read its fields. Changes to shared
// state, such as the mine record and the multiplayer globals, are put back afterwards.
class SoldierTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        // The soldiers' mine records carry no flight life; the run-off reach needs one.
        m_mine = const_cast<WeaponStats*>(Human(0)->GetWeaponStatsRecord(16, 22));
        ASSERT_NE(m_mine, nullptr);
        m_life = m_mine->m_attributes[kWeaponStatShotLife];
        m_mine->m_attributes[kWeaponStatShotLife] = 200;
    }
    void TearDown() override
    {
        // The record was changed in place, so the old life goes back before the base fixture takes
        // the world down.
        m_mine->m_attributes[kWeaponStatShotLife] = m_life;
        FieldWorld::TearDown();
    }
    WeaponStats* m_mine = nullptr;
    int32_t m_life = 0;
    Soldier* PlaceSoldier(int owner, float x, float z)
    {
        auto* s = field::Place<Soldier>(owner, kTypeSoldier, x, z);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // The run-off distance: the mine's life times the soldier's speed.
    static float RunOffReach(Soldier* s)
    {
        // Read through the owner's stats, not m_mine, so it follows the value the owner reports: a
        // life of 200 gives 200 times the speed.
        return float(s->OwnerPlayer()->GetWeaponStat(16, 22, kWeaponStatShotLife)) * s->GetSpeed();
    }
    // Holds through to the run-off.
    static void HoldToTheEnd(Soldier* s)
    {
        s->OrderHold();
        // Jumps straight to the deadline that OrderHold set, so a single step ends the hold and
        // gives the run-off order.
        SetTick(s->m_actionDeadline);
        s->StepHolding();
    }
};

TEST_F(SoldierTest, MovesRunInEightHeadingsAndAGoalWithinOneStepIsReachedAtOnce)
{
    Soldier* s = PlaceSoldier(0, 30000, 30000);
    ASSERT_GT(s->GetSpeed(), 0.0f);
    EXPECT_EQ(s->m_chargesLeft, 1);
    // Half a step on both axes is about 0.71 of a step in a straight line, so the order ends idle
    // without any walking.
    s->OrderMoveTo(30000 + s->GetSpeed() * 0.5f, 30000 - s->GetSpeed() * 0.5f);
    EXPECT_EQ(s->m_orderState, kOrderStateIdle);
    s->OrderMoveTo(36000, 31000);
    EXPECT_EQ(s->m_orderState, kOrderStateMoving);
    // The goal lies about 9.5 degrees off the x axis; the multiple of 256 shows that the heading
    // was snapped and not kept exact.
    EXPECT_EQ(s->m_heading, OctantOf(6000, 1000));
    EXPECT_EQ(s->m_heading % 256, 0);
    auto* model = static_cast<SequenceModel*>(s->m_pModel);
    EXPECT_EQ(model->m_pCurrent, model->m_ppSequences[kSoldierRun]);
    // A goal too near the world's edge is ignored.
    s->OrderMoveTo(100.0f, 31000.0f);
    // The refused order leaves the goal of the earlier one, 36000, in place.
    EXPECT_EQ(s->m_movePoint.x, 36000.0f);
}

TEST_F(SoldierTest, AfterPlantingItRunsOffTowardPlusZAndTakesADiagonalOnlyWhenNoAxisPointServes)
{
    Soldier* s = PlaceSoldier(0, 30000, 30000);
    const float R = RunOffReach(s);
    ASSERT_GT(R, 2000.0f);
    HoldToTheEnd(s);
    EXPECT_EQ(s->m_orderState, kOrderStateMoving);
    EXPECT_EQ(s->m_movePoint.x, 30000.0f);
    EXPECT_EQ(s->m_movePoint.z, 30000.0f + R);

    // Every axis point walled off: the first diagonal of the list, (-1, -1).
    Soldier* t = PlaceSoldier(0, 60000, 60000);
    const int c = 60000 >> 9;
    // Over 2000 units of reach make at least 3 cells of 512, so each wall, from 3 to reach + 2
    // cells out, covers the cell of its axis point.
    const int reach = int(R) / 512;
    // Walls across each axis a few cells out, clear of the diagonals.
    Block(c, c + 3, c, c + reach + 2);       // toward +z
    Block(c, c - reach - 2, c, c - 3);       // toward -z
    Block(c + 3, c, c + reach + 2, c);       // toward +x
    Block(c - reach - 2, c, c - 3, c);       // toward -x
    HoldToTheEnd(t);
    // A diagonal moves the full reach on both axes, so the run is about 1.41 times as long as one
    // along an axis.
    EXPECT_EQ(t->m_movePoint.x, 60000.0f - R);
    EXPECT_EQ(t->m_movePoint.z, 60000.0f - R);
}

TEST_F(SoldierTest, ItsTargetsFirstHitLaysItDownAtNoCostAndPlantsAMine)
{
    Soldier* s = PlaceSoldier(0, 30000, 30000);
    TankUnit* target = PlaceTank(8, kTypeHeavyTank, 31500, 30000);
    target->m_flags |= kObjectTargetUnit;
    s->m_pTarget = target;
    s->m_targetGuid = target->m_guid;
    const int32_t hp = s->m_hitPoints;
    s->TakeDamage(target, 0, 0, 0, &s->m_position);
    EXPECT_EQ(s->m_hitPoints, hp);
    EXPECT_EQ(s->m_orderState, kOrderStateHolding);
    EXPECT_EQ(s->m_chargesLeft, 0);
    EXPECT_EQ(s->m_actionDeadline, gGameTick + kSoldierHoldTicks);
    EXPECT_EQ(s->GetPose(), 2);
    // The mine goes down 24 ticks before the end, the soldier gets up.
    const size_t before = Members(Human(0)->m_listC).size() + Members(Human(0)->m_listA).size();
    SetTick(s->m_actionDeadline - 24);
    s->StepHolding();
    EXPECT_EQ(s->m_pose, 4);
    EXPECT_EQ(Members(Human(0)->m_listC).size() + Members(Human(0)->m_listA).size(), before + 1);
    SoundLog::Voice v;
    EXPECT_TRUE(m_sounds.Last(87, &v));
    // A second hit finds no charge left: no second hold.
    s->m_orderState = kOrderStateIdle;
    s->TakeDamage(target, 0, 0, 0, &s->m_position);
    EXPECT_NE(s->m_orderState, kOrderStateHolding);
}

TEST_F(SoldierTest, AFastOrTurningWraithRunsItOverAndARemoteOneDoesNothing)
{
    WraithUnit* wraith = GiveWraith(0, 40000, 40000);
    ASSERT_NE(wraith, nullptr);
    struct Case {
        const char* name;
        float dx, dz;
        int16_t turn;
        bool remote;
        bool dies;
    };
    // The slow case moves about 4.24 per tick and the fast one exactly 5, so the limit lies
    // between them. Turning by 11 kills with no movement at all.
    const Case cases[] = {
        {"slow", 3.0f, 3.0f, 0, false, false},
        {"fast", 4.0f, 3.0f, 0, false, true},
        {"turning", 0.0f, 0.0f, 11, false, true},
        {"remote and fast", 10.0f, 0.0f, 0, true, false},
    };
    for (const Case& c : cases) {
        Soldier* s = PlaceSoldier(8, 30000, 30000);
        wraith->m_lastMovement = {c.dx, 0.0f, c.dz};
        wraith->m_lastHeadingMovement = c.turn;
        gIsMultiplayer = c.remote ? 1 : 0;
        // The Wraith belongs to player 0, so making player 1 the local one turns it into another
        // machine's unit.
        gLocalPlayer = c.remote ? gPlayers[1] : gPlayers[0];
        const int32_t hp = s->m_hitPoints;
        const uint32_t guid = s->m_guid;
        s->TakeDamage(wraith, 0, 0, 0, &s->m_position);
        gIsMultiplayer = 0;
        gLocalPlayer = gPlayers[0];
        // A guid of zero marks a soldier that has gone back to the bank.
        EXPECT_EQ(s->m_guid == 0, c.dies) << c.name;
        if (!c.dies) {
            EXPECT_EQ(s->m_guid, guid) << c.name;
            if (c.remote) {
                EXPECT_EQ(s->m_hitPoints, hp) << c.name;
            }
            // Survivors are removed by hand, so the next case starts with its own soldier alone on
            // the same spot.
            s->UnlinkFromOwnerList();
            s->Recycle();
        }
    }
}

TEST_F(SoldierTest, TheArrivalWalkOvershootsWhileTeleportingButStaysInsideTheWorld)
{
    Soldier* s = PlaceSoldier(0, 1000, 30000);
    // The goal lies between the start at x = 1000 and the world's edge, so overshooting it heads
    // out of the world.
    const Vec3 goal = {600.0f, kAnyHeight, 30000.0f};
    s->PushOrder(3, kOrderRabbleAdd, nullptr, &goal, 0, 0, 0);
    s->DoRabbleAdd();
    ASSERT_EQ(s->m_orderState, kOrderStateSeven);
    s->m_flags |= kObjectTeleportingIn;
    for (int i = 0; i < 200; ++i)
        s->StepState7();
    EXPECT_GE(s->m_position.x, 2.0f * s->m_radius);
    s->m_flags &= ~kObjectTeleportingIn;
    // With the flag cleared, one step settles the soldier exactly on the goal and ends the order.
    s->StepState7();
    EXPECT_EQ(s->m_position.x, 600.0f);
    EXPECT_EQ(s->m_orderState, kOrderStateIdle);
}

TEST_F(SoldierTest, TheSavedSoldierKeepsItsPoseAndChoiceAndForgedOnesAreRefused)
{
    Soldier* s = PlaceSoldier(0, 30000, 30000);
    s->m_pose = 3;
    s->m_weaponChoice = 1;
    // A newly placed soldier has one charge, so zero can only come from the record.
    s->m_chargesLeft = 0;
    s->m_aimPitch = -40;
    s->m_actionDeadline = gGameTick + 7;
    s->m_pPrimaryGun->m_ammunition = 33;
    SavedGame game;
    int loaded = 0;
    Soldier* back = RoundTrip(s, game, &loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(back->m_pose, 3);
    EXPECT_EQ(back->m_weaponChoice, 1);
    EXPECT_EQ(back->m_chargesLeft, 0);
    EXPECT_EQ(back->m_aimPitch, -40);
    ASSERT_NE(back->m_pPrimaryGun, nullptr);
    EXPECT_EQ(back->m_pPrimaryGun->m_ammunition, 33);

    // The unary plus turns each lambda into a plain function pointer, giving the list the single
    // type it needs.
    for (auto forge : {+[](Soldier& k) { k.m_pose = 7; }, +[](Soldier& k) { k.m_weaponChoice = 2; }}) {
        forge(*back);
        SavedGame bad;
        // Starts at 1, so the expected 0 has to be written by the refused load.
        int ok = 1;
        Soldier* refused = RoundTrip(back, bad, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(refused->m_guid, 0u);   // back with the bank
        // A new soldier keeps the first forged value out of the second case, so each refusal has
        // one cause.
        back = PlaceSoldier(0, 30000, 30000);
    }
}

}  // namespace
