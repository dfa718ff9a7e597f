// Unit targeting and combat behaviour: the target scan and its rating rule, the damage
// rating, the target value, engaging, the reaction to a hit, guarding in columns, hiding,
// the hop-out attack and the cover and sight searches.
#include "unitmove_fixture.h"

#include "units/unitstats.h"
#include "world/objects/worldrules.h"

#include <climits>

namespace {

// A network game object that also records the engage requests and attack notices.
class CombatNet : public RecordingNet {
public:
    void SendOrderByPlayer(int slot, uint32_t unit, int32_t priority, int32_t target) override
    {
        m_sends.push_back({"engage", unit, slot, target});
        m_priority = priority;
    }
    void SendAttacked(int slot, uint32_t unit, uint32_t attacker, int32_t damage) override
    {
        m_sends.push_back({"attacked", unit, slot, int32_t(attacker)});
        m_damage = damage;
    }
    int32_t m_priority = -1;
    int32_t m_damage = -1;
};

class UnitTargetTest : public MoveWorld {
protected:
    void SetUp() override
    {
        MoveWorld::SetUp();
        m_savedStats = DefaultUnitStats;
        gTickingPlayer = gPlayers[1];
    }
    void TearDown() override
    {
        DefaultUnitStats = m_savedStats;
        MoveWorld::TearDown();
    }

    // The next shared draws will give these values.
    static void NextDraws(const std::vector<float>& values)
    {
        int i = gRandomIndex == 1024 ? 0 : gRandomIndex;
        for (float v : values)
            gRandomTable[(i++) & 1023] = v;
    }

    UnitStats m_savedStats;
};

// ---- the scan ----

TEST_F(UnitTargetTest, TheScanWeighsRatingAgainstDistance)
{
    // The shooter at (20000, 20000) rates every target 100 less the target's stat 1. Targets
    // are given as (x offset, stat 1, flags): a unit carries 0x40, a preferred one also 0x8000,
    // and 0 marks an object that is no unit at all. Cells are scanned by x first, so the
    // offsets give the order.
    struct Target {
        float dx;
        int32_t stat1;
        uint32_t flags;
    };
    struct Case {
        const char* what;
        std::vector<Target> targets;
        int expected;   // index of the target found, -1 for none
    };
    const uint32_t kBoth = kObjectUnit | kObjectTargetUnit, kUnitOnly = kObjectUnit;
    const Case cases[] = {
        {"a better rating outweighs a longer distance in proportion",
         {{-2000, 50, kBoth}, {3000, 0, kBoth}}, 1},
        {"but not a distance more than its rating ratio longer", {{-2000, 50, kBoth}, {5000, 0, kBoth}}, 0},
        {"better on both counts", {{-2000, 50, kBoth}, {1000, 0, kBoth}}, 1},
        {"worse on both counts", {{-2000, 0, kBoth}, {3000, 50, kBoth}}, 0},
        {"without all preferred flags the last valid one in scan order",
         {{-2000, 0, kUnitOnly}, {5000, 60, kUnitOnly}}, 1},
        {"a preferred target replaces one lacking a flag", {{-2000, 0, kUnitOnly}, {5000, 60, kBoth}}, 1},
        {"once preferred, objects with none of the flags are not considered",
         {{-2000, 50, kBoth}, {1000, 0, 0}}, 0},
        {"but an object with one of them is", {{-2000, 50, kBoth}, {1000, 0, kUnitOnly}}, 1},
        {"nothing rated above 0", {{-2000, 100, kBoth}, {3000, 200, kBoth}}, -1},
        {"beyond the scan range", {{-11100, 0, kBoth}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* shooter = PlaceWalker(1, 20000, 20000);
        std::vector<Walker*> placed;
        for (const Target& t : c.targets) {
            Walker* w = PlaceWalker(2, 20000 + t.dx, 20000, t.flags == 0 ? 11 : 23);
            w->m_stat1 = t.stat1;
            w->m_flags = (w->m_flags & ~(kObjectUnit | kObjectTargetUnit)) | t.flags;
            placed.push_back(w);
        }
        WorldObject* found = shooter->FindTargetInRange(shooter->GetTargetFlags(), 1);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : placed[size_t(c.expected)]);
        for (Walker* w : placed) {
            w->m_flags |= kObjectUnit;
            w->Recycle();
        }
        shooter->Recycle();
    }
}

TEST_F(UnitTargetTest, TheScanSkipsAlliesUnseenAndDeadTargetsAndCapsRatings)
{
    Walker* shooter = PlaceWalker(1, 20000, 20000);
    Walker* ally = PlaceWalker(3, 21000, 20000);
    Walker* dead = PlaceWalker(2, 21500, 20000);
    Walker* hidden = PlaceWalker(2, 22000, 24000);
    gAlliances[1 * 10 + 3] = 1;
    dead->m_hitPoints = 0;
    Raise(42, 44, 44, 45, 2000);   // a hill between the shooter and the hidden one
    EXPECT_EQ(CanTarget(*ally, shooter), 0);
    EXPECT_EQ(shooter->FindTargetInRange(shooter->GetTargetFlags(), 1), nullptr);
    // Without the sight test the hidden one is found.
    EXPECT_EQ(shooter->FindTargetInRange(shooter->GetTargetFlags(), 0), hidden);
    hidden->Recycle();

    // Ratings count up to 1023: two targets rated 1500 and 3000 weigh the same, so the nearer
    // one stays.
    DefaultUnitStats.m_attributes[10] = 3000;
    Walker* near = PlaceWalker(2, 18000, 20000);
    Walker* far = PlaceWalker(2, 23000, 20000);
    near->m_stat1 = 1500;
    far->m_stat1 = 0;
    near->m_flags |= kObjectTargetUnit;
    far->m_flags |= kObjectTargetUnit;
    EXPECT_EQ(shooter->FindTargetInRange(shooter->GetTargetFlags(), 1), near);
}

TEST_F(UnitTargetTest, DamageRatingFromTheWeaponAttributes)
{
    UnitStats record = DefaultUnitStats;
    record.m_attributes[10] = 120;
    record.m_attributes[11] = 3;
    record.m_attributes[32] = 300;
    record.m_attributes[33] = 4;
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* t = PlaceWalker(2, 21000, 20000);
    struct Case {
        bool upgraded;
        int32_t stat1;
        int32_t expected;
    };
    const Case cases[] = {{false, 0, 120}, {false, 20, 100}, {false, 150, -30}, {true, 0, 300}, {true, 50, 250}};
    for (const Case& c : cases) {
        u->m_unitFlags = c.upgraded ? kUnitUpgraded : 0;
        t->m_stat1 = c.stat1;
        EXPECT_EQ(u->GetDamageAgainst(&record, t), c.expected);
    }
    EXPECT_EQ(u->GetDamageAgainst(nullptr, t), 0);
}

TEST_F(UnitTargetTest, TheTargetValueIsHeldToTheIntegerRange)
{
    struct Case {
        const char* what;
        int32_t hitPoints, stat1;
        float distance;
        int32_t expected;
    };
    // Maximum hit points 250: damage taken x stat 1 x 250 x threat x proximity, each factor
    // at least 1.
    const Case cases[] = {
        {"all five factors", 100, 10, 1000, 150 * 10 * 250 * 2 * 10},
        {"unhurt, no stat, far: only the maximum", 250, 0, 20000, 250},
        {"no hit points: threat 1", 0, 5, 100, 250 * 5 * 250 * 1 * 100},
        {"a product beyond 32 bits saturates", 1, 100000, 1, INT_MAX},
    };
    Walker* u = PlaceWalker(1, 20000, 20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* t = PlaceWalker(2, 20000 + c.distance, 20000);
        u->PushSimpleOrder(0, kOrderAttack, t);
        t->m_hitPoints = c.hitPoints;
        t->m_stat1 = c.stat1;
        EXPECT_EQ(u->RateTarget(), c.expected);
        u->FinishOrder();
        t->m_hitPoints = 1;
        t->Recycle();
    }
    // No target: the least value.
    EXPECT_EQ(u->RateTarget(), 1);
}

// ---- engaging ----

TEST_F(UnitTargetTest, EngagingPushesAnAttackAndRemembersWhereAHumanUnitGuarded)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* enemy = PlaceWalker(2, 25000, 20000);
    Walker* ally = PlaceWalker(1, 21000, 20000);
    u->GiveMoveOrder(0, Vec3{0, 0, 0});
    u->OrderEngage(0, ally);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
    u->EngageByGuid(1, enemy->m_guid);
    ASSERT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(u->m_pOrders->m_priority, 1);
    EXPECT_EQ(u->m_pTarget, enemy);
    EXPECT_EQ(u->m_pOrders->Next()->m_position.x, 20000.0f);
    EXPECT_EQ(u->m_pOrders->Next()->m_position.z, 20000.0f);
    // A GUID of a slot outside the players finds nothing.
    u->EngageByGuid(2, (enemy->m_guid & ~63u) | 40u);
    EXPECT_EQ(u->m_pOrders->m_priority, 1);

    // Another machine's unit sends the request to it, for targets of the local player only.
    CombatNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    Walker* remote = PlaceWalker(3, 30000, 30000);
    Walker* mine = PlaceWalker(0, 31000, 30000);
    net.m_sends.clear();
    remote->EngageByGuid(2, mine->m_guid);
    remote->EngageByGuid(2, enemy->m_guid);
    ASSERT_EQ(net.Count("engage"), 1);
    EXPECT_EQ(net.m_sends.back().guid, remote->m_guid);
    EXPECT_EQ(net.m_sends.back().a, 3);
    EXPECT_EQ(uint32_t(net.m_sends.back().b), mine->m_guid);
    EXPECT_EQ(net.m_priority, 2);
    EXPECT_EQ(remote->m_pOrders->m_kind, kOrderGuardActive);
    gIsMultiplayer = 0;
    gNetGame = nullptr;
}

// ---- reactions to hits ----

TEST_F(UnitTargetTest, AnAlliedAttackerOnlyTurnsAnAttackIntoARangedAttack)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* enemy = PlaceWalker(2, 25000, 20000);
    Walker* ally = PlaceWalker(3, 21000, 20000);
    gAlliances[1 * 10 + 3] = 1;
    u->PushSimpleOrder(0, kOrderAttack, enemy);
    u->m_calmTicks = 40;
    const int32_t index = gRandomIndex;
    u->ReactToAttack(ally, 30);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRange);
    EXPECT_EQ(Orders(u->m_pOrders).size(), 2u);
    EXPECT_EQ(u->m_pThreat, nullptr);
    EXPECT_EQ(u->m_calmTicks, 0);
    EXPECT_EQ(gRandomIndex, index);
    // Any other top stays as it is.
    u->ReactToAttack(ally, 30);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRange);
    u->FinishOrder();
    u->ReactToAttack(ally, 30);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
    EXPECT_EQ(Orders(u->m_pOrders).size(), 1u);
}

TEST_F(UnitTargetTest, HitsByTheOwnTargetSevenToSixteenTicksApartNeverSwitchTheAttack)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* target = PlaceWalker(2, 24000, 20000);
    u->PushSimpleOrder(0, kOrderAttack, target);
    for (int32_t calm : {0, 6, 7, 11, 16, 17, 40}) {
        bool window = calm >= 7 && calm <= 16;
        u->m_pOrders->m_kind = kOrderAttack;
        u->m_calmTicks = calm;
        NextDraws({0.1f});   // 0.1 x 200 < aggression 100: a draw would switch
        const int32_t index = gRandomIndex;
        u->ReactToAttack(target, 10);
        EXPECT_EQ(u->m_pOrders->m_kind, window ? kOrderAttack : kOrderAttackRange) << calm;
        EXPECT_EQ(gRandomIndex, window ? index : index + 1) << calm;
        EXPECT_EQ(Orders(u->m_pOrders).size(), 2u);
    }
    // A draw of 0.6 keeps the kind (120 is not below 100), and a switch goes both ways.
    u->m_pOrders->m_kind = kOrderAttack;
    u->m_calmTicks = 0;
    NextDraws({0.6f});
    u->ReactToAttack(target, 10);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    u->m_pOrders->m_kind = kOrderAttackRange;
    NextDraws({0.2f});
    u->ReactToAttack(target, 10);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttack);

    // Through the ticks: hit, ten ticks of thinking, hit again.
    u->m_pOrders->m_kind = kOrderAttackRange;
    u->ReactToAttack(target, 10);
    const int kind = u->m_pOrders->m_kind;
    for (int t = 0; t < 10; ++t)
        u->m_calmTicks += 1;   // what each Think adds
    NextDraws({0.0f});
    u->ReactToAttack(target, 10);
    EXPECT_EQ(u->m_pOrders->m_kind, kind);
}

TEST_F(UnitTargetTest, TheReactionToAHitDependsOnTheTopOrder)
{
    struct Case {
        const char* what;
        int kind;              // top order: MOVE_TO toward the destination, ATTACK on an enemy
        float destinationDx;   // MOVE_TO: the destination's x offset
        float attackerDx;      // the attacker's x offset
        bool attackerHurt;
        int32_t damage;
        std::vector<float> draws;
        int expectedTop;       // -1: nothing pushed
    };
    const Case cases[] = {
        {"a guard fights back", kOrderGuardActive, 0, 4000, false, 10, {}, kOrderAttack},
        {"a waiting unit fights back", kOrderWait, 0, 4000, false, 10, {}, kOrderAttack},
        {"on the move, an attacker nearer than the destination: bold", kOrderMoveTo, 9000, 4000, false, 10,
         {0.1f, 0.9f, 0.2f}, kOrderAttack},
        {"on the move, nearer: not bold", kOrderMoveTo, 9000, 4000, false, 10, {0.1f, 0.9f, 0.7f},
         kOrderAttackRange},
        {"on the move, farther, cautious draw", kOrderMoveTo, 3000, 4000, false, 10, {0.1f, 0.9f}, -1},
        {"on the move, farther, aggressive draw", kOrderMoveTo, 3000, 4000, false, 10, {0.5f, 0.5f, 0.9f},
         kOrderAttackRange},
        {"attacking another, hit by an unhurt equal: ranged", kOrderAttack, 0, 2000, false, 10, {0.5f, 0.5f},
         kOrderAttackRange},
        {"attacking another, hit by a hurt one: close", kOrderAttack, 0, 2000, true, 10, {0.5f, 0.5f},
         kOrderAttack},
        {"attacking another, a harmless hit is ignored", kOrderAttack, 0, 2000, false, 0, {0.5f}, -1},
        {"attacking a nearer target, a timid draw stays on it", kOrderAttack, 0, 9000, false, 10,
         {0.5f, 0.5f, 0.1f, 0.9f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* u = PlaceWalker(1, 20000, 20000);
        Walker* enemy = PlaceWalker(2, 25000, 20000);
        Walker* attacker = PlaceWalker(2, 20000 + c.attackerDx, 20000);
        if (c.attackerHurt)
            attacker->m_hitPoints = 100;
        if (c.kind == kOrderMoveTo) {
            Vec3 goal = {20000 + c.destinationDx, 0, 20000};
            u->CommandMoveTo(goal);
        } else if (c.kind == kOrderAttack) {
            u->PushSimpleOrder(0, kOrderAttack, enemy);
        } else if (c.kind == kOrderWait) {
            u->PushOrder(0, kOrderWait, nullptr, &u->m_position, 0, 50, 0);
        }
        const size_t depth = Orders(u->m_pOrders).size();
        NextDraws(c.draws);
        const int32_t index = gRandomIndex;
        u->ReactToAttack(attacker, c.damage);
        EXPECT_EQ(gRandomIndex, index + int32_t(c.draws.size()));
        if (c.expectedTop < 0) {
            // Remembered as the threat; a pushed order starts without one.
            EXPECT_EQ(u->m_pThreat, attacker);
            EXPECT_EQ(Orders(u->m_pOrders).size(), depth);
        } else {
            ASSERT_EQ(Orders(u->m_pOrders).size(), depth + 1);
            EXPECT_EQ(u->m_pOrders->m_kind, c.expectedTop);
            EXPECT_EQ(u->m_pTarget, attacker);
        }
        for (Walker* w : {u, enemy, attacker})
            w->Recycle();
    }
}

TEST_F(UnitTargetTest, AUnitUnderFireHidesBehindAHill)
{
    // A ridge north-east of the unit hides the points north of it from an attacker in the east.
    Raise(43, 41, 44, 42, 400);
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* attacker = PlaceWalker(2, 26000, 20000);
    u->m_speed = 40.0f;
    Vec3 goal = {20000, 0, 10000};
    u->CommandMoveTo(goal);
    ASSERT_EQ(HasLineOfSight(u->m_position, attacker->m_position), 1);
    u->ReactToAttack(attacker, 10);
    ASSERT_EQ(u->m_pOrders->m_kind, kOrderHide);
    EXPECT_EQ(u->m_pThreat, attacker);
    // The nearest of the eight points 32 ticks away that the attacker cannot see: north.
    EXPECT_EQ(u->m_coverPoint.x, 20000.0f);
    EXPECT_EQ(u->m_coverPoint.z, 20000.0f + 1280.0f);
    EXPECT_EQ(u->m_pOrders->m_position.z, u->m_coverPoint.z);
    EXPECT_EQ(u->IsInCover(), 0);   // 1280 away

    // Once there: in cover, and the search answers the unit's own place.
    u->m_position = {u->m_coverPoint.x, 50, u->m_coverPoint.z};
    EXPECT_EQ(u->IsInCover(), 1);
    ASSERT_EQ(HasLineOfSight(u->m_position, attacker->m_position), 0);
    ASSERT_EQ(u->FindCover(), 1);
    EXPECT_EQ(u->m_coverPoint.x, u->m_position.x + 0.1f);
    EXPECT_EQ(u->m_coverPoint.z, u->m_position.z);

    // On open ground there is no cover.
    Walker* v = PlaceWalker(1, 60000, 60000);
    Walker* w = PlaceWalker(2, 64000, 60000);
    v->PushSimpleOrder(0, kOrderHide, w);
    EXPECT_EQ(v->FindCover(), 0);
    EXPECT_EQ(v->m_coverPoint.x, 0.0f);
}

TEST_F(UnitTargetTest, AHidingUnitLeavesWhenTheThreatIsGoneAndStrikesWhenItHasCalmedDown)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* threat = PlaceWalker(2, 24000, 20000);
    u->PushSimpleOrder(0, kOrderHide, threat);
    ASSERT_EQ(u->m_pThreat, threat);
    // Seen by the threat after a calm spell, a bold draw: attack it from here.
    u->m_calmTicks = 40;
    NextDraws({0.1f});
    u->DoHide();
    EXPECT_EQ(u->m_orderState, kOrderStateAttacking);
    EXPECT_EQ(u->m_pTarget, threat);
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderHide);
    // Just hit, on open ground: no cover, so a ranged attack instead.
    u->m_calmTicks = 3;
    NextDraws({0.9f, 0.9f});
    u->DoHide();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRange);
    EXPECT_EQ(u->m_pTarget, threat);
    // A threat recycled and handed out again ends the hiding.
    u->PushSimpleOrder(0, kOrderHide, threat);
    threat->m_guid += 64;
    u->DoHide();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRange);
    threat->m_guid -= 64;
}

TEST_F(UnitTargetTest, TheHopOutAttackTurnsIntoAnAttackWithoutAPeekPosition)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* target = PlaceWalker(2, 24000, 20000);
    u->PushSimpleOrder(0, kOrderAttackRockHop, target);
    // Not while moving.
    u->m_orderState = kOrderStateMoving;
    u->DoAttackRockHop();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRockHop);
    // In sight on open ground: no hidden peek position, so a plain attack.
    u->m_orderState = kOrderStateIdle;
    u->DoAttackRockHop();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(Orders(u->m_pOrders).size(), 2u);
    // Without its target it ends.
    u->m_pOrders->m_kind = kOrderAttackRockHop;
    u->m_pTarget = nullptr;
    u->DoAttackRockHop();
    EXPECT_EQ(u->m_pOrders->m_kind, kOrderGuardActive);
}

TEST_F(UnitTargetTest, SeekingASightLineWorksOnlyWithinRootThreeScanRanges)
{
    // sqrt(3) x 11000 = 19052.6
    struct Case {
        float dx;
        int answer;
    };
    for (const Case& c : {Case{15000, 1}, Case{19050, 1}, Case{19060, 0}, Case{30000, 0}}) {
        Walker* u = PlaceWalker(1, 30000, 30000);
        Walker* target = PlaceWalker(2, 30000 + c.dx, 30000);
        u->PushSimpleOrder(0, kOrderAttackRockHop, target);
        EXPECT_EQ(u->SeekLineOfSight(), c.answer) << c.dx;
        if (!c.answer) {
            EXPECT_EQ(u->m_orderState, kOrderStateIdle) << c.dx;
            EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttackRockHop) << c.dx;
        }
        for (Walker* w : {u, target})
            w->Recycle();
    }
    // Near enough to see from the next point: the nearest such point, 32 ticks away.
    Walker* u = PlaceWalker(1, 30000, 30000);
    Walker* target = PlaceWalker(2, 40000, 30000);
    u->PushSimpleOrder(0, kOrderAttackRockHop, target);
    ASSERT_EQ(u->SeekLineOfSight(), 1);
    EXPECT_EQ(u->m_orderState, kOrderStateMoving);
    EXPECT_NEAR(ApproxDistance(u->m_position.x, u->m_position.z, u->m_movePoint.x, u->m_movePoint.z),
                32.0f * u->m_speed, 1.0f);
}

// ---- guarding ----

TEST_F(UnitTargetTest, AColumnJoinsItsHidingHeadsFightOnlyWithinAQuarterOfItsScanRange)
{
    Walker* enemy = PlaceWalker(2, 70000, 20000);
    for (float gap : {2000.0f, 3000.0f}) {
        SCOPED_TRACE(gap);
        Walker* head = PlaceWalker(1, 50000, 20000);
        Walker* follower = PlaceWalker(1, 50000 - gap, 20000);
        follower->SetFrontLink(head);
        head->SetRearLink(follower);
        follower->GiveMoveOrder(0, Vec3{0, 0, 0});
        head->PushSimpleOrder(0, kOrderHide, enemy);
        head->OrderAttack(enemy);
        gGameTick = 100;
        follower->m_lastScanTick = 0;
        follower->DoGuardActive();
        if (gap < 11000 / 4) {
            ASSERT_EQ(follower->m_pOrders->m_kind, kOrderAttack);
            EXPECT_EQ(follower->m_pTarget, enemy);
        } else {
            // Too far from the head, and the enemy beyond its scan: it closes up on the head.
            ASSERT_EQ(follower->m_pOrders->m_kind, kOrderMoveAt);
            EXPECT_EQ(follower->m_pTarget, head);
        }
        // A head that neither fights nor hides keeps a near follower with it, doing nothing.
        head->FinishOrder();
        follower->EnsureOrderPriority(0);
        follower->m_position = {50000 - 2000, 50, 20000};
        follower->m_lastScanTick = 0;
        follower->DoGuardActive();
        EXPECT_EQ(follower->m_pOrders->m_kind, kOrderGuardActive);
        EXPECT_EQ(follower->m_lastScanTick, 0);
        for (Walker* w : {head, follower})
            w->Recycle();
    }
}

TEST_F(UnitTargetTest, AGuardScansEverySixteenTicksAndHelpsWhoItGuards)
{
    Walker* u = PlaceWalker(1, 20000, 20000);
    Walker* guarded = PlaceWalker(1, 21000, 20000);
    Walker* enemy = PlaceWalker(2, 40000, 20000);   // beyond the scan
    u->GiveTargetOrder(0, guarded);
    u->BeginOrder();
    gGameTick = 100;
    u->m_lastScanTick = 90;
    u->DoGuardActive();
    EXPECT_EQ(u->m_lastScanTick, 90);
    // The guarded unit fights: so does its guard.
    guarded->PushSimpleOrder(0, kOrderAttack, enemy);
    u->m_lastScanTick = 84;
    u->DoGuardActive();
    ASSERT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(u->m_pTarget, enemy);
    u->FinishOrder();
    guarded->FinishOrder();

    // An enemy within the scan: spoken about and engaged.
    Walker* close = PlaceWalker(2, 25000, 20000);
    u->m_lastScanTick = 84;
    u->DoGuardActive();
    EXPECT_EQ(u->m_lastScanTick, 100);
    ASSERT_EQ(u->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(u->m_pTarget, close);
    EXPECT_EQ(u->m_spoken.back(), 2);

    // A guarded object recycled under the guard ends the guard order.
    u->FinishOrder();
    guarded->m_guid += 64;
    u->DoGuardActive();
    EXPECT_EQ(u->m_pOrders->m_pTarget, nullptr);
    guarded->m_guid -= 64;
}

}  // namespace
