// World object damage: the damage a hit computes by the attacker's kind, alliances and the
// difficulty; taking damage, destruction and its explosions; hit-point announcements; kill
// credit; the under-attack warning and its throttle; the Imperium's attack notices.
#include "human_fixture.h"

#include "player/camera.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "weapons/wreckage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldrules.h"

#include <cmath>
#include <memory>

namespace {

// Drives hits into world objects and checks what comes out: the computed points, the hit points
// left, blasts, sounds, network messages, kill counters and warnings. ComputeDamage turns
// attacker, alliances, difficulty and armour into a number; TakeDamage applies it and, depending
// on the result, announces hit points, explodes the victim or raises the under-attack notice. Much
// of the input is global state (gDifficulty, gIsMultiplayer, gAlliances, gRandomTable, gGameTick),
// so a test sets what it relies on before the call. The low six bits of a GUID carry the owner's
// slot: 0x148 belongs to slot 8.
class DamageTest : public HumanWorld {
protected:
    void SetUp() override
    {
        HumanWorld::SetUp();
        gIsHost = 1;
    }
    // The random index goes back to the start because the lethal-hit test fills the first entries
    // of the table and draws from them.
    void TearDown() override
    {
        gRandomIndex = 0;
        HumanWorld::TearDown();
    }

    // Free explosions of type 54 for dying objects to take.
    static void StockExplosions(int n)
    {
        // One prototype serves the whole batch. Recycle puts a new blast on the free list, where
        // Explode finds it, so nothing is deleted here.
        WorldObject* prototype = PrototypeOf(54, kObjectMobile);
        for (int i = 0; i < n; ++i)
            (new Explosion(prototype))->Recycle();
    }
    // The table has ten entries per row and is read by direction, so an alliance needs both:
    // Ally(0, 1) sets entries 1 and 10.
    static void Ally(int a, int b)
    {
        gAlliances[a * 10 + b] = 1;
        gAlliances[b * 10 + a] = 1;
    }
};

// Picks which of the reused attacker objects a table row fills. kLaser and kMissile go through the
// same code below and differ in the object and its type.
enum AttackerKind { kLaser, kMissile, kBlast, kStrike, kWreck, kPadBuilding };

// Calls ComputeDamage once per row on a fresh victim, so the number is tested apart from what
// TakeDamage does with it. The rows vary few inputs at a time; a new rule is best added as a row
// next to its nearest neighbour.
TEST_F(DamageTest, TheDamageOfAHitByAttackerAllianceDifficultyAndArmour)
{
    // The columns attackerSlot and victimSlot end up in the GUIDs, which is how the code under
    // test learns the two sides. stat1 is the victim's armour.
    struct Case {
        const char* what;
        int difficulty;
        int multiplayer;
        AttackerKind attacker;
        int attackerSlot;
        uint8_t shooterType;   // 0: no shooter; for a blast, its source type
        int32_t amount;        // shot, blast or strike damage; wreckage speed
        int victimSlot;
        uint8_t victimType;
        bool victimBuilding;
        bool allied;
        int32_t stat1;
        int32_t expected;
    };
    // Integer division drops the remainder: on easy the player's 7 becomes 28 and the enemy's 7 /
    // 4 = 1; on hard they become 3 and 14. Armour is subtracted, 20 - 6 = 14, and a shot or strike
    // that would fall below one point costs one. A blast has no such floor and no difficulty
    // factor: on easy, 30 - 5 = 25. At an allied building the Wraith's laser does 9 / 2 = 4, while
    // an ally's other shots cost one point.
    const Case cases[] = {
        {"an enemy's missile at normal difficulty", 1, 0, kMissile, 8, 23, 7, 0, 23, false, false, 0, 7},
        {"the player's missile on easy does four times", 0, 0, kMissile, 0, 21, 7, 8, 23, false, false, 0, 28},
        {"an enemy's missile on easy does a quarter", 0, 0, kMissile, 8, 23, 7, 0, 23, false, false, 0, 1},
        {"a quarter not above the armour still costs one", 0, 0, kMissile, 8, 23, 7, 0, 23, false, false, 1, 1},
        {"the player's missile on hard does half", 2, 0, kMissile, 0, 21, 7, 8, 23, false, false, 0, 3},
        {"an enemy's missile on hard does twice", 2, 0, kMissile, 8, 23, 7, 0, 23, false, false, 0, 14},
        {"no difficulty in a network game", 0, 1, kMissile, 0, 21, 7, 8, 23, false, false, 0, 7},
        {"armour takes its points off", 1, 0, kMissile, 8, 23, 20, 0, 23, false, false, 6, 14},
        {"armour above the damage leaves one point", 1, 0, kMissile, 8, 23, 5, 0, 23, false, false, 10, 1},
        {"a shot without damage still costs one", 1, 0, kMissile, 8, 23, 0, 0, 23, false, false, 0, 1},
        {"the Wraith's laser at an allied building does half", 1, 0, kLaser, 0, 21, 9, 1, 36, true, true, 0, 4},
        {"an ally's laser at an allied building costs one", 1, 0, kLaser, 0, 22, 9, 1, 36, true, true, 0, 1},
        {"a shot without shooter at an allied building costs one", 1, 0, kMissile, 0, 0, 9, 1, 36, true, true, 0, 1},
        {"an ally's laser at an allied unit does half", 1, 0, kLaser, 0, 22, 9, 1, 23, false, true, 0, 4},
        {"an ally's missile at an allied unit, not scaled", 0, 0, kMissile, 0, 22, 9, 1, 23, false, true, 0, 9},
        {"scenery is scaled even by its own side", 0, 0, kMissile, 8, 23, 40, 8, 110, false, true, 0, 10},
        {"a blast at an allied building", 1, 0, kBlast, 0, 22, 30, 1, 36, true, true, 0, 0},
        {"a blast the Wraith caused at an allied building", 1, 0, kBlast, 0, 21, 30, 1, 36, true, true, 0, 30},
        {"a blast at an allied unit", 1, 0, kBlast, 0, 22, 30, 1, 23, false, true, 0, 30},
        {"a blast against armour", 0, 0, kBlast, 0, 22, 30, 8, 23, false, false, 5, 25},
        {"a blast without damage", 1, 0, kBlast, 8, 23, 0, 0, 23, false, false, 0, 0},
        {"a satellite strike: the launcher's damage", 1, 0, kStrike, 8, 0, 0, 0, 23, false, false, 0, 100},
        {"a satellite strike through heavy armour", 1, 0, kStrike, 8, 0, 0, 0, 23, false, false, 500, 1},
        {"wreckage at 12 units per tick", 1, 0, kWreck, 9, 0, 12, 0, 23, false, false, 0, 0},
        {"wreckage at 16 units per tick", 1, 0, kWreck, 9, 0, 16, 0, 23, false, false, 0, 16},
        {"wreckage at 80 counts as 50", 1, 0, kWreck, 9, 0, 80, 0, 23, false, false, 0, 50},
        {"a building that is not falling", 1, 0, kPadBuilding, 8, 0, 0, 0, 23, false, false, 0, 0},
    };
    Projectile laser, missile;
    laser.m_type = kTypeLaserShot;
    missile.m_type = kTypeHeatSeekingMissile;
    Explosion blast;
    Wreckage wreck;
    // Equal to the victim's radius below, so the ratio of the radii is 1 and the damage equals the
    // speed: 16 gives 16, and 80 is capped to 50.
    wreck.m_radius = 10.0f;
    WorldObject strike, shooter;
    strike.m_type = kTypeKsatStrike;
    PadBuilding padBuilding(37);
    // Standing on a pad is not enough to crush: without an owning upgrade in its delivering state,
    // the row for this building expects 0.
    padBuilding.m_flags |= kObjectBuilding | kObjectOnPad;
    WeaponRecord record;
    for (const Case& c : cases) {
        gDifficulty = c.difficulty;
        gIsMultiplayer = c.multiplayer;
        // Alliances from the row before would otherwise leak into this one. The diagonal is then
        // set again so that a slot counts as its own ally.
        memset(gAlliances, 0, sizeof gAlliances);
        for (int s = 0; s < kPlayerSlots; ++s)
            gAlliances[s * 10 + s] = 1;
        if (c.allied)
            Ally(c.attackerSlot, c.victimSlot);
        record.m_damage = c.amount;
        record.m_damageKind = 1;
        shooter.m_type = c.shooterType;
        WorldObject* attacker = nullptr;
        switch (c.attacker) {
        case kLaser:
        case kMissile: {
            Projectile* shot = c.attacker == kLaser ? &laser : &missile;
            shot->m_pRecord = &record;
            // Type 0 means a null shooter, not a shooter of type 0. That covers the shot at an
            // allied building whose origin is unknown, which costs one point.
            shot->m_pShooter = c.shooterType ? &shooter : nullptr;
            attacker = shot;
            break;
        }
        // A blast has no shooter pointer here; the source type stands in for it. With 21, the
        // Wraith, an allied building takes the full 30, with 22 it takes nothing.
        case kBlast:
            blast.m_damage = c.amount;
            blast.m_damageKind = 3;
            blast.m_sourceType = c.shooterType;
            attacker = &blast;
            break;
        // The row's amount is not used: the 100 points come from the launcher's weapon record,
        // less the armour.
        case kStrike:
            attacker = &strike;
            break;
        case kWreck:
            // With a single component set, the speed is exactly the row's amount.
            wreck.m_velocity = Vec3{0.0f, 0.0f, float(c.amount)};
            attacker = &wreck;
            break;
        case kPadBuilding:
            attacker = &padBuilding;
            break;
        }
        // The slot is OR-ed into the low bits, so it must stay below 64: slot 8 gives 0x1C8.
        attacker->m_guid = 0x1C0u | uint32_t(c.attackerSlot);
        WorldObject victim;
        victim.m_type = c.victimType;
        victim.m_guid = 0x200u | uint32_t(c.victimSlot);
        victim.m_flags = c.victimBuilding ? kObjectBuilding : 0;
        victim.m_radius = 10.0f;
        // For the building that is not falling these points matter: a crush would return 2 * 1000,
        // so the expected 0 shows that no crush took place.
        victim.m_hitPoints = 1000;
        victim.m_stat1 = c.stat1;
        victim.m_armorClass = 0;
        EXPECT_EQ(victim.ComputeDamage(attacker), c.expected) << c.what;
    }

    // Falling onto its pad the same building crushes at twice the victim's hit points;
    // teleporting out it does nothing.
    PadUpgrade delivery(&padBuilding, kKindTankUpgrade);
    // The crush needs this state together with the link from the building to its upgrade. The
    // result then follows the victim, not a weapon record: 2 * 700 = 1400.
    delivery.m_state = kUpgradeDelivering;
    padBuilding.m_pOwningUpgrade = &delivery;
    WorldObject crushed;
    crushed.m_type = kTypeHeavyTank;
    crushed.m_guid = 0x201;
    crushed.m_hitPoints = 700;
    EXPECT_EQ(crushed.ComputeDamage(&padBuilding), 1400);
    // The upgrade is still delivering at this point, so the 0 below shows that the flag overrides
    // the delivery.
    padBuilding.m_flags |= kObjectTeleportingOut;
    EXPECT_EQ(crushed.ComputeDamage(&padBuilding), 0);
    // Locals are destroyed in reverse order, so delivery goes before padBuilding; without this
    // line the building would outlive its upgrade with a dangling pointer.
    padBuilding.m_pOwningUpgrade = nullptr;
}

// The expected values fit speed * wreckage radius / victim radius: 30 * 20 / 10 = 60. The speed is
// the length of the velocity, so its sign and axis do not matter.
TEST_F(DamageTest, ImpactDamageScalesWithTheRadiiAndSparesHarmlessPiecesAndVictimsWithoutSize)
{
    Wreckage wreck;
    wreck.m_type = kTypeWreckage;
    wreck.m_radius = 20.0f;
    wreck.m_velocity = Vec3{30.0f, 0.0f, 0.0f};
    WorldObject victim;
    victim.m_radius = 10.0f;
    EXPECT_EQ(victim.ComputeImpactDamage(&wreck), 60);
    wreck.m_velocity = Vec3{0.0f, -200.0f, 0.0f};   // capped at 50
    // The cap applies to the speed before the radii: 50 * 20 / 10 = 100, not 50.
    EXPECT_EQ(victim.ComputeImpactDamage(&wreck), 100);
    // Below the speed that hurts. The table test above has 16 units per tick as a speed that does.
    wreck.m_velocity = Vec3{15.0f, 0.0f, 0.0f};
    EXPECT_EQ(victim.ComputeImpactDamage(&wreck), 0);
    wreck.m_velocity = Vec3{30.0f, 0.0f, 0.0f};
    wreck.m_harmless = 1;
    EXPECT_EQ(victim.ComputeImpactDamage(&wreck), 0);
    wreck.m_harmless = 0;
    // A victim without size would make the ratio divide by zero, so the answer has to be 0 before
    // the division.
    victim.m_radius = 0.0f;
    EXPECT_EQ(victim.ComputeImpactDamage(&wreck), 0);
    victim.m_hitPoints = 10;
    victim.m_guid = 0x48;
    victim.TakeDamage(&wreck, 0, 0, 0, nullptr);
    EXPECT_EQ(victim.m_hitPoints, 10);   // no flag 0x4: nothing raised to one point
}

// Follows one victim through a run of hits, 50 to 30 to 0, so the order of the calls matters. The
// ramming unit and the null attacker come first, while there are hit points left to lose.
TEST_F(DamageTest, OnlyDamagingObjectsBlastsWreckageAndStrikesHitAndTheDeadAreNotHitAgain)
{
    WorldObject victim;
    victim.m_guid = 0x48;
    victim.m_hitPoints = 50;
    WorldObject rammer;   // a unit driving into it
    rammer.m_type = kTypeHeavyTank;
    rammer.m_guid = 0x40;
    victim.TakeDamage(&rammer, 1, 0, 0, nullptr);
    EXPECT_EQ(victim.m_hitPoints, 50);
    victim.TakeDamage(nullptr, 1, 0, 0, nullptr);
    EXPECT_EQ(victim.m_hitPoints, 50);

    Projectile shot;
    WeaponRecord record;
    record.m_damage = 20;
    shot.m_pRecord = &record;
    shot.m_guid = 0x80000000u;
    victim.TakeDamage(&shot, 1, 0, 0, nullptr);
    EXPECT_EQ(victim.m_hitPoints, 30);
    WorldObject strike;
    strike.m_type = kTypeKsatStrike;
    strike.m_guid = 0x40;
    victim.TakeDamage(&strike, 0, 0, 0, nullptr);   // the default record's 100 points: lethal
    EXPECT_EQ(victim.m_hitPoints, 0);
    // Another 20 points on a victim at 0 must not take it below zero or start a second death.
    victim.TakeDamage(&shot, 1, 0, 0, nullptr);
    EXPECT_EQ(victim.m_hitPoints, 0);
}

// Feeds a fixed run of random draws to a lethal hit and compares the blasts with it. The first
// draw sets the number of extra blasts: 0.7 gives two, 0.3 gives one. Then come two draws for the
// main blast, three for the axes of the first extra blast, two for its start and three for the
// axes of the next. Adding or moving a draw in the explosion code shifts the later values and
// breaks this test.
TEST_F(DamageTest, ALethalHitExplodesTheObjectOnceAndRecyclesIt)
{
    struct Case {
        float firstDraw;
        int extra;
    };
    for (Case c : {Case{0.7f, 2}, Case{0.3f, 1}}) {
        // Enough for the larger case, one main blast and two extra ones.
        StockExplosions(3);
        Player* owner = gPlayers[kImperiumSlot];
        WorldObject* victim = Placed(owner, 23, kUnitFlags, Vec3{8000, 100, 9000});
        // The sizes checked below derive from this radius: the main blast is 2 * 40 = 80, an extra
        // one 1.5 * 40 = 60, and the offset is 40 / 2 = 20.
        victim->m_radius = 40.0f;
        victim->m_hitPoints = 30;
        gRandomIndex = 0;
        // Each blast draws twice as it starts (its art, its mirroring): the 0.0 entries.
        const float draws[] = {c.firstDraw, 0.0f, 0.0f, 0.6f, 0.2f, 0.9f, 0.0f, 0.0f, 0.1f, 0.5f, 0.49f};
        for (int i = 0; i < 11; ++i)
            gRandomTable[i] = draws[i];
        Projectile shot;
        WeaponRecord record;
        record.m_damage = 45;
        shot.m_pRecord = &record;
        shot.m_guid = 0x80000040u;
        victim->TakeDamage(&shot, 1, 0, 0, nullptr);

        // The pointer may still be read because a dying object is recycled, not deleted; a cleared
        // GUID marks it as out of the world.
        EXPECT_EQ(victim->m_guid, 0u);
        EXPECT_EQ(victim->m_hitPoints, 0);
        EXPECT_EQ(BankSlot(kTypeHeavyTank)->m_next, victim);   // back on its free list
        // New objects are linked at the front of the owner's list, so the main blast, made first,
        // is at the back. Extra blast i is then at size - 2 - i: with three blasts, indices 1 and
        // 0.
        std::vector<WorldObject*> blasts = Members(owner->m_listA);
        ASSERT_EQ(int(blasts.size()), 1 + c.extra);
        auto* main = static_cast<Explosion*>(blasts.back());
        EXPECT_EQ(main->m_position.x, 8000.0f);
        EXPECT_EQ(main->m_position.z, 9000.0f);
        EXPECT_EQ(main->m_sizes[0], 80.0f);
        EXPECT_EQ(main->m_sourceType, 23);
        EXPECT_EQ(main->m_art, 0);
        EXPECT_EQ(main->m_options, 4);
        // Without damage of its own, the blast of a dying unit does not hurt its neighbours.
        EXPECT_EQ(main->m_damage, 0);
        EXPECT_EQ(main->m_craterRadius, -1);
        // The mask keeps the top bit, which marks a local GUID, and the six slot bits; the running
        // number between them is ignored.
        EXPECT_EQ(main->m_guid & 0x8000003Fu, 0x80000008u);   // a local GUID of the owner
        // Each further blast moves half the radius along each axis: minus for a draw of 0.5 up.
        const Vec3 offsets[] = {{-20, 20, -20}, {20, -20, 20}};
        for (int i = 0; i < c.extra; ++i) {
            auto* extra = static_cast<Explosion*>(blasts[blasts.size() - 2 - size_t(i)]);
            EXPECT_EQ(extra->m_position.x, 8000.0f + offsets[i].x) << i;
            EXPECT_EQ(extra->m_position.y, 100.0f + offsets[i].y) << i;
            EXPECT_EQ(extra->m_position.z, 9000.0f + offsets[i].z) << i;
            EXPECT_EQ(extra->m_sizes[0], 60.0f) << i;
        }
        EXPECT_TRUE(sound.Played().empty());   // a dying object's explosion is silent
        // Empties the owner's list and refills the free list, so the next round counts its own
        // blasts.
        for (WorldObject* b : blasts)
            b->Recycle();
    }
}

// The listener and the object are 3000 and 4000 units apart on the two ground axes, which makes
// the distance exactly 5000.
TEST_F(DamageTest, AnExplosionWithASoundPlaysItAtTheBlastsDistanceFromTheListener)
{
    StockExplosions(1);
    FixedCamera listener;
    listener.x = 1000.0f;
    listener.z = 2000.0f;
    gCurrentCamera = &listener;
    WorldObject* o = Placed(gPlayers[2], 23, kUnitFlags, Vec3{4000, 0, 6000});
    o->Explode(5, 0, 73);
    // At 5000 units sound 73's range of 10000 leaves (10000² - 5000²) / 10000² of full volume.
    std::vector<PlayedVoice> played = sound.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, 73);
    EXPECT_EQ(played[0].volume, VolumeToAttenuation(0.75f));
    ASSERT_NE(gPlayers[2]->m_listA.m_pOwnerNext, nullptr);
    EXPECT_EQ(static_cast<Explosion*>(gPlayers[2]->m_listA.m_pOwnerNext)->m_art, 5);
    // 0xFFFF asks for no sound, so the count of played voices stays at 1. The main blast and two
    // extra ones join the first, which makes 4.
    o->Explode(0, 2, 0xFFFF);   // no free explosion left: the bank makes more
    EXPECT_EQ(Members(gPlayers[2]->m_listA).size(), 4u);
    EXPECT_EQ(sound.Played().size(), 1u);
    // The camera is a local of this test, so the global pointer must not outlast it.
    gCurrentCamera = nullptr;
    // Recycling unlinks a blast from the list, so the head moves on until it is null.
    while (WorldObject* blast = gPlayers[2]->m_listA.m_pOwnerNext)
        blast->Recycle();
    o->Recycle();
}

// Slot 0 is the local player, 3 another human, 8 the Imperium. Several machines see the same hit,
// and these rules pick who reports it. This machine is the host, yet it stays silent when another
// human hits the Imperium.
TEST_F(DamageTest, HitPointsAreAnnouncedByTheLocalHumanAttackerOrTheVictimsMachine)
{
    DamageNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    struct Case {
        const char* what;
        int attackerSlot;
        int victimSlot;
        int32_t damage;
        bool announced;
    };
    const Case cases[] = {
        {"the local player hits the Imperium", 0, 8, 10, true},
        {"the Imperium hits the local player", 8, 0, 10, true},
        {"another human hits the Imperium", 3, 8, 10, false},
        {"the Imperium hits another human", 8, 3, 10, false},
        {"the local player hits another human", 0, 3, 10, true},
        {"a lethal hit is not announced", 0, 8, 500, false},
    };
    WeaponRecord record;
    for (const Case& c : cases) {
        net.sentHitPoints.clear();
        Projectile shot;
        record.m_damage = c.damage;
        shot.m_pRecord = &record;
        shot.m_guid = 0x80000000u | uint32_t(c.attackerSlot);
        WorldObject victim;
        victim.m_guid = 0x100u | uint32_t(c.victimSlot);
        victim.m_hitPoints = 100;
        // The hit points are sent after the hit, 100 - 10 = 90. At 500 points the victim dies and
        // no value is sent.
        victim.TakeDamage(&shot, 0, 0, 0, nullptr);
        ASSERT_EQ(net.sentHitPoints.size(), c.announced ? 1u : 0u) << c.what;
        if (c.announced) {
            EXPECT_EQ(net.sentHitPoints[0].first, victim.m_guid) << c.what;
            EXPECT_EQ(net.sentHitPoints[0].second, 90) << c.what;
        }
    }
}

// Credits several kills in a row to the same side, so the counters and the money build up: three
// kills at a bounty of 10 give 30.
TEST_F(DamageTest, AKillIsCreditedToTheKillersSideAndCountedAsTheVictimsLoss)
{
    HumanPlayer* h = Human(0);
    // A human earns the bounty while a living Wraith stands; without one the money would stay at
    // 0.
    GiveWraith(h, 100);
    Player* imperium = gPlayers[kImperiumSlot];
    WorldObject shooter;
    shooter.m_type = kTypeWraith;
    Projectile shot;
    shot.m_type = kTypeHeatSeekingMissile;
    shot.m_guid = 0x80000000u;
    shot.m_pShooter = &shooter;
    WorldObject victim;
    victim.m_type = kTypeHeavyTank;   // kill category 6, bounty 10
    victim.m_guid = 0x148;
    ASSERT_EQ(KillCategoryOf(23), 6);
    ASSERT_EQ(gObjectTypes[23].bounty, 10);

    victim.CreditKill(&shot);
    EXPECT_EQ(h->m_counters.m_killsByType[21], 1);   // the shooter's type
    EXPECT_EQ(h->m_counters.m_killCounts[6], 1);
    EXPECT_EQ(h->m_money, 10);
    // Kills are counted by category from entry 0 and losses from entry 10, so a lost unit of
    // category 6 is entry 16.
    EXPECT_EQ(imperium->m_counters.m_killCounts[10 + 6], 1);

    WorldObject soldier;   // a unit as the killer
    soldier.m_type = kTypeSoldier;
    soldier.m_guid = 0x80;
    victim.CreditKill(&soldier);
    EXPECT_EQ(h->m_counters.m_killsByType[22], 1);
    Explosion blast;   // a blast: no kill by type, but the bounty
    blast.m_guid = 0x80000000u;
    // Summing over the types shows that no entry moved, whichever one a blast might have been
    // counted under.
    int32_t byType = 0;
    for (int32_t n : h->m_counters.m_killsByType)
        byType += n;
    victim.CreditKill(&blast);
    int32_t byTypeAfter = 0;
    for (int32_t n : h->m_counters.m_killsByType)
        byTypeAfter += n;
    EXPECT_EQ(byTypeAfter, byType);
    EXPECT_EQ(h->m_counters.m_killCounts[6], 3);
    EXPECT_EQ(h->m_money, 30);

    // A loss to one's own side earns nothing.
    WorldObject ownUnit;
    ownUnit.m_type = kTypeHeavyTank;
    // 0xC0 and the soldier's 0x80 both carry slot 0, so the killer and the victim are on the same
    // side: a loss, but no kill and no bounty.
    ownUnit.m_guid = 0xC0;
    ownUnit.CreditKill(&soldier);
    EXPECT_EQ(h->m_money, 30);
    EXPECT_EQ(h->m_counters.m_killCounts[10 + 6], 1);
    EXPECT_EQ(h->m_counters.m_killCounts[6], 3);

    // The Imperium's kills earn it money (it needs no Wraith).
    WorldObject tank;
    tank.m_type = kTypeSwarmLightTank;
    tank.m_guid = 0x108;
    ownUnit.CreditKill(&tank);
    EXPECT_EQ(static_cast<ImperiumPlayer*>(imperium)->m_money, 10);
}

TEST_F(DamageTest, InANetworkGameKillsAreSentAndCountedOnlyWhereTheSideIsRun)
{
    DamageNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    gIsHost = 0;
    HumanPlayer* remote = Human(3);
    // With a Wraith in place, the zero bounty below comes from the player being run elsewhere and
    // not from a missing Wraith.
    GiveWraith(remote, 100);
    WorldObject killer;
    killer.m_type = kTypeSoldier;
    killer.m_guid = 0x43;
    WorldObject victim;
    victim.m_type = kTypeHeavyTank;
    victim.m_guid = 0x148;
    victim.CreditKill(&killer);
    ASSERT_EQ(net.kills.size(), 1u);
    EXPECT_EQ(net.kills[0], (std::pair<uint32_t, uint32_t>{0x148, 0x43}));
    EXPECT_EQ(remote->m_counters.m_killsByType[22], 1);     // counted on every machine
    EXPECT_EQ(remote->m_money, 0);                          // its machine pays the bounty
    EXPECT_EQ(remote->m_counters.m_killCounts[6], 0);
    EXPECT_EQ(gPlayers[8]->m_counters.m_killCounts[16], 0);   // the host counts the loss

    // A death without a killer is still sent, with 0 in place of the killer's GUID.
    victim.CreditKill(nullptr);
    ASSERT_EQ(net.kills.size(), 2u);
    EXPECT_EQ(net.kills[1], (std::pair<uint32_t, uint32_t>{0x148, 0}));
    EXPECT_EQ(gPlayers[8]->m_counters.m_killCounts[16], 0);   // no killer: nothing counted
}

// Gives the local player two citadels with one warning building each, so a test can tell the last
// warned site from a different one. The set-up runs the base first, since claiming needs the
// players and the map.
class WarningTest : public DamageTest {
protected:
    void SetUp() override
    {
        DamageTest::SetUp();
        local = Human(0);
        first = Claim(local, 0, true);
        second = Claim(local, 1, true);
        firstBuilding = PutOnPad(first, 1, 36, kKindInfantryUpgrade)->m_pStructure;
        secondBuilding = PutOnPad(second, 1, 37, kKindTankUpgrade)->m_pStructure;
    }
    // The warning state as the last warning left it.
    void LastWarned(int32_t tick, int site)
    {
        // Site -1 stands for no earlier warning. The queue and the log are emptied too, so the
        // sounds found later belong to the call under test.
        local->m_lastWarningTick = tick;
        local->m_lastWarningSite = site;
        local->m_lastVoiceTick = tick;
        local->m_pendingVoice = 0;
        sound.ClearQueue();
        sound.ClearLog();
    }
    HumanPlayer* local = nullptr;
    CitadelSite* first = nullptr;
    CitadelSite* second = nullptr;
    WorldObject* firstBuilding = nullptr;
    WorldObject* secondBuilding = nullptr;
};

// Both limits are exclusive: 160 and 320 ticks stay silent, 161 and 321 speak. At 200 ticks the
// site alone decides.
TEST_F(WarningTest, ADifferentSiteIsWarnedOfAfter160TicksTheSameSiteAfter320)
{
    struct Case {
        int32_t since;
        bool sameSite;
        bool speaks;
    };
    const Case cases[] = {
        {160, true, false}, {200, true, false}, {320, true, false}, {321, true, true},
        {160, false, false}, {161, false, true}, {200, false, true}, {5000, true, true},
    };
    for (const Case& c : cases) {
        // The attacked building is on site 0, so 0 here means the same site and 1 the other.
        LastWarned(1000, c.sameSite ? 0 : 1);
        gGameTick = 1000 + c.since;
        firstBuilding->WarnUnderAttack();
        if (!c.speaks) {
            EXPECT_TRUE(sound.QueuedIds().empty()) << c.since << (c.sameSite ? " same" : " other");
            EXPECT_TRUE(sound.Played().empty()) << c.since << (c.sameSite ? " same" : " other");
            // A suppressed warning must not move the stamp; under steady fire the interval would
            // otherwise start over with the hits and the player would hear nothing more.
            EXPECT_EQ(local->m_lastWarningTick, 1000);
            continue;
        }
        uint16_t letter, digit;
        GetPointGridReferenceSounds(first->GetCentre(), &letter, &digit);
        const std::vector<int> line = {39, 40, letter, digit, 42};
        EXPECT_EQ(sound.QueuedIds(), line) << c.since << (c.sameSite ? " same" : " other");
        EXPECT_EQ(sound.PlayedIds(), std::vector<int>{39});   // the head speaks at once
        EXPECT_EQ(local->m_lastWarningTick, gGameTick);
        EXPECT_EQ(local->m_lastVoiceTick, gGameTick);
        EXPECT_EQ(local->m_lastWarningSite, 0);
        EXPECT_EQ(local->m_pendingVoice, 39);
        // The head, 39, has left the queue for the speaker, so four ids remain in their order.
        EXPECT_EQ(sound.DrainQueue(), std::vector<int>(line.begin() + 1, line.end()));
    }
}

TEST_F(WarningTest, NoWarningNearTheDrivenVehicleForOthersCitadelsOrWhenTheQueueIsFull)
{
    WorldObject vehicle;
    local->m_pControlledVehicle = &vehicle;
    vehicle.m_position = firstBuilding->m_position;
    vehicle.m_position.x += 10000.0f;
    LastWarned(0, -1);
    // 2000 ticks after the last warning both intervals are over, so the silences below have other
    // causes.
    gGameTick = 2000;
    firstBuilding->WarnUnderAttack();
    EXPECT_TRUE(sound.QueuedIds().empty());   // exactly 10000 units away
    vehicle.m_position.x += 1.0f;
    firstBuilding->WarnUnderAttack();
    EXPECT_EQ(sound.QueuedIds().size(), 5u);
    local->m_pControlledVehicle = nullptr;

    LastWarned(0, -1);
    sound.FillQueue();   // 31 ids: the queue takes no more
    // The line's five ids do not fit, and the stamp and site stay as they were, so a later hit can
    // still raise the warning.
    firstBuilding->WarnUnderAttack();
    EXPECT_EQ(local->m_lastWarningTick, 0);
    EXPECT_EQ(local->m_lastWarningSite, -1);
    EXPECT_EQ(sound.QueuedIds().size(), 31u);
    sound.ClearQueue();

    // Another player's citadel, a building on no citadel, a building of another type.
    CitadelSite* theirs = Claim(Human(1), 2, true);
    WorldObject* theirBuilding = PutOnPad(theirs, 1, 36, kKindInfantryUpgrade)->m_pStructure;
    theirBuilding->WarnUnderAttack();
    WorldObject loose;
    loose.m_type = kTypeSoldierUpgradeBuilding;
    loose.m_guid = 0x40;
    loose.WarnUnderAttack();
    WorldObject* barracks = PutOnPad(first, 2, 33, 0)->m_pStructure;
    barracks->WarnUnderAttack();
    EXPECT_TRUE(sound.QueuedIds().empty());
    // The tower itself speaks.
    first->m_pPadUpgrades[0]->m_pStructure->WarnUnderAttack();
    EXPECT_EQ(sound.QueuedIds().size(), 5u);
}

// Reaches the warning through TakeDamage, where the building's owner decides who is told: a human
// hears the line, the Imperium's AI notes the site, the tick and the attacker's slot.
TEST_F(WarningTest, AHitOnACitadelBuildingWarnsItsOwnerOrTellsTheImperiumsAi)
{
    gGameTick = 5000;
    Projectile shot;
    WeaponRecord record;
    record.m_damage = 10;
    shot.m_pRecord = &record;
    shot.m_guid = 0x80000008u;
    firstBuilding->TakeDamage(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(firstBuilding->m_hitPoints, 90);
    EXPECT_EQ(sound.QueuedIds().size(), 5u);

    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    imperium->CreateImperiumAi();
    CitadelSite* held = Claim(imperium, 3, true);
    WorldObject* imperial = PutOnPad(held, 1, 39, kKindAavUpgrade)->m_pStructure;
    ImperiumAi* ai = imperium->m_pAi;
    ai->AssessSites(1);
    shot.m_guid = 0x80000001u;   // a shot of player 1's
    imperial->TakeDamage(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(ai->m_pSiteAttackTick[3], 5000);
    EXPECT_EQ(ai->m_nLastAttackTick, 5000);
    EXPECT_EQ(ai->m_nLastAttackerTeam, 1);

    // Moving the tick on makes a wrong notice visible, as it would store 6000 over 5000.
    gGameTick = 6000;
    imperial->m_flags |= kObjectTeleportingOut;   // leaving the world: no notice
    imperial->TakeDamage(&shot, 0, 0, 0, nullptr);
    imperial->m_flags &= ~(kObjectTeleportingOut | kObjectOnPad);   // not on a pad: no notice
    imperial->TakeDamage(&shot, 0, 0, 0, nullptr);
    EXPECT_EQ(ai->m_pSiteAttackTick[3], 5000);
    // The three hits of 10 points all count, 100 - 30 = 70: the flags hold back the notice and not
    // the damage.
    EXPECT_EQ(imperial->m_hitPoints, 70);
    EXPECT_EQ(sound.QueuedIds().size(), 5u);   // the Imperium's buildings never warn the player
}

}  // namespace
