// The Wraith's per-tick update, its commands, its move states and its matrices: the owner
// leaving, cannon regeneration, the shield, burning ground, the empty-weapon fallback,
// tapped triggers, the speed burst's shots, every command code, weapon selection, the turret
// lock, the remote glide, the move-state packing and its reading, the rotation convention,
// the lean, the gun's tilt and the collision rules.
#include "wraithworld.h"

#include "hudlines.h"
#include "player/hudmenu.h"
#include "weapons/energyshield.h"
#include "weapons/explosion.h"
#include "weapons/wreckage.h"
#include "world/bankslot.h"
#include "world/objects/typecodes.h"

#include <bit>
#include <functional>
#include <memory>

namespace {

// Commands reach the Wraith in two ways here. Execute and ApplyMove hand one record straight to
// ExecuteCommand at the current game tick; tests about timing stamp a record with a later tick,
// queue it with QueueCommand and let RunTick carry it out.
class WraithTest : public WraithWorld {
protected:
    // A command for the Wraith at a game tick, queued as received commands are.
    TickMessage* Command(uint8_t kind, int32_t tick, int bytes = -1)
    {
        // The size follows from the numeric order of the command codes: up to TANK_TELEPORT a
        // large record, above it a medium one. A medium record has room for a mask and three
        // values only, too little for a full move state.
        uint8_t size = kind <= TANK_TELEPORT ? kTickLarge : kTickMedium;
        TickMessage* m = TakeTickMessage(size);
        m->m_kind = kind;
        m->m_tick = tick;
        m->m_owner = m_wraith->m_guid;
        // Zero is a real payload (weapon type 0, an empty mask), so a negative number stands for
        // no payload and leaves the record's first byte as it was taken from the pool.
        if (bytes >= 0)
            m->SetByte(0, uint8_t(bytes));
        return m;
    }
    void Execute(uint8_t kind, int bytes = -1)
    {
        // The record skips the queue, so it stays the caller's and is freed here after the call.
        // gTickingPlayer names the Wraith's player only while the command runs, as it would be set
        // within a tick.
        TickMessage* m = Command(kind, gGameTick, bytes);
        gTickingPlayer = m_human;
        m_wraith->ExecuteCommand(m);
        gTickingPlayer = nullptr;
        FreeTickMessage(m);
    }
    // A move state of the values given for the mask's bits, in bit order.
    void ApplyMove(uint8_t kind, uint8_t mask, std::vector<int16_t> values)
    {
        TickMessage* m = Command(kind, gGameTick);
        m->SetByte(0, mask);
        // Byte 0 is the mask, so value i sits at byte offset 1 + 2i: the first at 1, the second at
        // 3. The values must be as many as the mask has bits, lowest bit first.
        for (size_t i = 0; i < values.size(); ++i)
            m->SetShort(1 + 2 * i, values[i]);
        gTickingPlayer = m_human;
        m_wraith->ExecuteCommand(m);
        gTickingPlayer = nullptr;
        FreeTickMessage(m);
    }
    CountingWeapon* Arm(int type, int32_t ammunition)
    {
        // The old weapon of this type is deleted, but a group that had it selected still points at
        // it. Call Select after Arm, or Disarm before it, so that no selection is left pointing at
        // a deleted weapon.
        delete m_wraith->m_pWeapons[type];
        // The weapon reads its type's record from the player, so a test that changes
        // m_pWraithRecords[type] changes what this weapon sees. The Wraith's table owns it from
        // the next line on.
        auto* w = new CountingWeapon(m_wraith, m_human->m_pWraithRecords[type], ammunition);
        m_wraith->m_pWeapons[type] = w;
        return w;
    }
    void Select(int group, int type)
    {
        // The type number and the weapon pointer are two fields that must agree, so both are set
        // together. Select writes them directly and queues no command; a type that isn't armed
        // gives a null selection.
        m_wraith->m_selectedTypes[group] = type;
        m_wraith->m_pSelectedWeapons[group] = m_wraith->m_pWeapons[type];
    }
    void Disarm()
    {
        // Each slot is nulled as its weapon goes and the two selected pointers are cleared after,
        // so the Wraith keeps no pointer to a deleted weapon. The selected type numbers stay as
        // they were until Select or a command sets them.
        for (Weapon*& w : m_wraith->m_pWeapons) {
            delete w;
            w = nullptr;
        }
        m_wraith->m_pSelectedWeapons[0] = m_wraith->m_pSelectedWeapons[1] = nullptr;
    }
    static std::vector<std::string> Line1() { return QueuedHudTexts(1); }
};

TEST_F(WraithTest, WhenTheOwnerIsOutItExplodesAfter93TicksAndIsDestroyedAfter111)
{
    // The slot is filled only when empty, so an Explosion that is already the bank's head stays in
    // use along with its free list.
    if (!BankSlot(kTypeExplosion))
        BankSlot(kTypeExplosion) = new Explosion;
    Disarm();
    CountingWeapon* cannon = Arm(0, -1);
    Select(0, 0);
    // The trigger is held with an unlimited cannon, so any tick that still ran the living Wraith's
    // update would fire. The zero shots checked at the end show that the countdown replaces that
    // update.
    m_wraith->m_heldBits |= kWraithFire1;
    m_wraith->m_deathTick = gGameTick;
    const int32_t out = gGameTick;
    // Blasts taken from the bank: in the owner's list while they last, on the free list after.
    auto blasts = [&] {
        int n = 0;
        // Counting both lists gives the blasts made so far, not just those still burning, so a
        // blast that ends between two checks isn't lost from the sum. Both walks start behind the
        // list's head, which is therefore not counted.
        for (WorldObject* o = m_human->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
            n += o->m_type == kTypeExplosion;
        for (ObjectRoot* c = BankSlot(kTypeExplosion)->m_next; c; c = c->m_next)
            ++n;
        return n;
    };
    // The loop stops at out + 92 with no blast yet, and the single RunTick after it is the 93rd.
    // The same pattern below, 110 and then one more, pins the destruction to tick 111 exactly.
    while (gGameTick < out + 92)
        RunTick();
    EXPECT_EQ(blasts(), 0);
    RunTick();
    EXPECT_EQ(blasts(), 1);
    EXPECT_EQ(m_sounds.Count(17), 1u);
    while (gGameTick < out + 110)
        RunTick();
    EXPECT_GT(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(cannon->fires, 0);   // no living step ran in between
    RunTick();
    EXPECT_EQ(m_wraith->m_hitPoints, 0);
    EXPECT_EQ(m_wraith->m_pWeapons[0], nullptr);   // the destruction let the weapons go
}

TEST_F(WraithTest, TheCannonRegainsOneRoundEveryEighthTickUpToItsFullLoad)
{
    Disarm();
    CountingWeapon* cannon = Arm(0, 15);   // the record holds 20
    // The rounds come on game ticks divisible by eight, not eight ticks after the last one.
    // Starting at 103, the very next tick already gives a round, 111 gives none and 112 the
    // second.
    SetTick(103);
    struct Step {
        int32_t tick;
        int32_t ammunition;
    };
    // From 15 the cannon reaches its full load of 20 at tick 136, the fifth multiple of eight.
    // Ticks 144 and 160 are multiples too and show that it stops there.
    const Step steps[] = {{104, 16}, {111, 16}, {112, 17}, {120, 18}, {128, 19}, {136, 20}, {144, 20}, {160, 20}};
    for (const Step& s : steps) {
        while (gGameTick < s.tick)
            RunTick();
        EXPECT_EQ(cannon->m_ammunition, s.ammunition) << s.tick;
    }
    // An unlimited cannon stays unlimited.
    cannon->m_ammunition = -1;
    // Ticks 168 to 200 hold five regeneration ticks. Adding a round to -1 on any of them would
    // turn an unlimited cannon into an empty one.
    while (gGameTick < 200)
        RunTick();
    EXPECT_EQ(cannon->m_ammunition, -1);
}

TEST_F(WraithTest, TheAmmunitionCheatTopsWeaponsUpToTheirFullLoadAndTakesNothingAway)
{
    Disarm();
    struct Case {
        const char* what;
        int32_t cheat, fullLoad, before, after;
    };
    // With the cheat on, the result is the larger of the rounds held and the full load, except
    // that -1 on either side wins. A plain maximum would get two rows wrong: it would cut an
    // unlimited weapon to 20, and leave 7 rounds where the record says unlimited.
    const Case cases[] = {
        {"cheat off: nothing changes", 0, 20, 5, 5},
        {"a spent weapon is filled", 1, 20, 5, 20},
        {"rounds beyond the full load stay", 1, 20, 35, 35},
        {"a weapon without a full load keeps what a power-up gave", 1, 0, 12, 12},
        {"an empty weapon without a full load stays empty", 1, 0, 0, 0},
        {"an unlimited weapon stays unlimited", 1, 20, -1, -1},
        {"a weapon whose record is unlimited becomes so", 1, -1, 7, -1},
    };
    for (const Case& c : cases) {
        // The full load is written into the player's record and the rounds held into the weapon,
        // because the cheat compares the two.
        m_human->m_pWraithRecords[1]->m_ammunition = c.fullLoad;
        CountingWeapon* missiles = Arm(1, c.before);
        gUnlimitedAmmo = c.cheat;
        RunTick();
        EXPECT_EQ(missiles->m_ammunition, c.after) << c.what;
    }
}

TEST_F(WraithTest, TheShieldDrainsWhileUpAndGivesBackWhenDownButNeverTheLastHitPoint)
{
    const float half[3] = {10, 10, 10};
    EnergyShield shield(half, nullptr);
    // This record's blast damage sets the shield's rate: up to 50 hit points a tick become energy
    // while it is up, and up to 25 energy a tick come back as hit points while it is down.
    m_human->m_pWraithRecords[5]->m_blastDamage = 50;
    struct Case {
        bool up;
        int32_t hitPoints, energy;
        int32_t afterHitPoints, afterEnergy, afterDrained;
    };
    // The drain is the smaller of 50 and the hit points less one, so 30 gives 29 and leaves 1. On
    // the way back, 300 with 100 stored gains 25, while 990 with 10 stored gains only the 10 there
    // are and lands on the limit of 1000.
    const Case cases[] = {
        {true, 300, 0, 250, 50, 50},
        {true, 30, 0, 1, 29, 29},
        {true, 1, 0, 1, 0, 0},        // nothing left to drain
        {false, 300, 100, 325, 75, 0},   // (50 x (-1 + 2)) / 2 back
        {false, 990, 10, 1000, 0, 0},    // never above the statistic
    };
    for (const Case& c : cases) {
        m_wraith->m_pEnergyShield = c.up ? &shield : nullptr;
        m_wraith->m_hitPoints = c.hitPoints;
        m_wraith->m_shieldEnergy = c.energy;
        // Cleared before the tick, so the drained amount checked below can only be this tick's
        // own.
        m_wraith->m_energyDrained = 0;
        RunTick();
        EXPECT_EQ(m_wraith->m_hitPoints, c.afterHitPoints) << c.hitPoints;
        EXPECT_EQ(m_wraith->m_shieldEnergy, c.afterEnergy) << c.hitPoints;
        EXPECT_EQ(m_wraith->m_energyDrained, c.afterDrained) << c.hitPoints;
    }
    // The shield is a local of this test, so the Wraith must let go of it before it goes out of
    // scope.
    m_wraith->m_pEnergyShield = nullptr;
}

TEST_F(WraithTest, BurningGroundCostsAtLeastOneHitPointEvery16TicksHoweverThickTheArmour)
{
    SetCellFlags(Cell(kCentre), Cell(kCentre), 0x40);
    // With armour this thick the burn would come to nothing, so what is lost is the floor of one
    // hit point per burn.
    m_wraith->m_stat1 = 100000;
    SetTick(100);
    int32_t before = m_wraith->m_hitPoints;
    Vec3 safe = m_wraith->m_lastSafePosition;
    while (gGameTick < 132)
        RunTick();
    EXPECT_EQ(m_wraith->m_hitPoints, before - 2);   // ticks 112 and 128
    // A burning cell isn't noted as a safe place: the last safe position is still the one from
    // before the fire.
    EXPECT_EQ(m_wraith->m_lastSafePosition.x, safe.x);
    // High above it nothing burns.
    m_wraith->m_position.y = kHover + 100.0f;
    // Ticks 144 and 160 are burn ticks as well, so the unchanged hit points come from the height
    // and not from the timing.
    while (gGameTick < 160)
        RunTick();
    EXPECT_EQ(m_wraith->m_hitPoints, before - 2);
    // A Wraith with no points to smoke from still burns.
    WraithUnit bare;
    bare.m_guid = m_human->NewGlobalGuid();
    bare.m_hitPoints = 5;
    bare.m_position = {kCentre, 0.0f, kCentre};
    // 176 is 11 x 16, a burn tick. This Wraith is not the player's, so its update is called by
    // hand with gTickingPlayer set around it, and one call costs it one hit point.
    SetTick(176);
    gTickingPlayer = m_human;
    bare.HandleUniverseTick();
    gTickingPlayer = nullptr;
    EXPECT_EQ(bare.m_hitPoints, 4);
}

TEST_F(WraithTest, AnEmptySelectedWeaponFallsBackAndTheLocalWraithSaysWhichSoEveryMachineAgrees)
{
    struct Case {
        int32_t missiles;   // ammunition of the type-1 weapon
        int groupOneType;
        std::vector<uint8_t> commands;
        std::vector<int> bytes;
    };
    // Group 0 falls back to the cannon in both rows. Group 1 takes the type-1 weapon while that
    // has rounds and the cannon otherwise. The byte of each queued command is the type chosen,
    // group 0's first.
    const Case cases[] = {
        {0, 0, {TANK_L_NTH_SPECIAL_WEAPON, TANK_R_NTH_SPECIAL_WEAPON}, {0, 0}},
        {5, 1, {TANK_L_NTH_SPECIAL_WEAPON, TANK_R_NTH_SPECIAL_WEAPON}, {0, 1}},
    };
    for (const Case& c : cases) {
        Disarm();
        // The selection commands of the row before may still be queued; without this, Queued()
        // would list them along with this row's.
        m_wraith->ClearCommands();
        CountingWeapon* cannon = Arm(0, -1);
        Arm(1, c.missiles);
        CountingWeapon* mortar = Arm(2, 0);
        Select(0, 2);
        Select(1, 2);
        m_wraith->m_heldBits |= kWraithFire1 | kWraithFire2;
        RunTick();
        EXPECT_EQ(m_wraith->m_selectedTypes[0], 0);
        EXPECT_EQ(m_wraith->m_selectedTypes[1], c.groupOneType);
        EXPECT_EQ(m_wraith->m_pSelectedWeapons[1], m_wraith->m_pWeapons[c.groupOneType]);
        // Both triggers are released with the empty weapon. Left held, they would start firing the
        // replacement at once without a new press.
        EXPECT_EQ(m_wraith->m_heldBits & (kWraithFire1 | kWraithFire2), 0u);
        EXPECT_EQ(Queued(), c.commands);
        std::vector<int> bytes;
        for (const TickMessage* m = m_wraith->m_commandHead; m; m = m->Next())
            bytes.push_back(m->GetByte(0));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(cannon->fires, 0);   // the trigger was let go with the empty weapon
        EXPECT_EQ(mortar->fires, 0);
    }
    // A Wraith of another machine changes its own selection and says nothing.
    Disarm();
    m_wraith->ClearCommands();
    Arm(0, -1);
    Arm(2, 0);
    Select(0, 2);
    m_wraith->m_heldBits |= kWraithFire1;
    // With another slot as the local player, this Wraith counts as a remote one: the fallback
    // still changes its selection, but no command is queued, since only the Wraith's own machine
    // announces the choice.
    gLocalPlayer = gPlayers[1];
    RunTick();
    gLocalPlayer = gPlayers[0];
    EXPECT_EQ(m_wraith->m_selectedTypes[0], 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(WraithTest, ATriggerPressedAndLetGoWithinOneTickStillFiresOnce)
{
    Disarm();
    CountingWeapon* cannon = Arm(0, -1);
    CountingWeapon* missiles = Arm(1, 10);
    Select(0, 0);
    Select(1, 1);
    const int32_t next = gGameTick + 1;
    // All four commands carry the same tick, so each release runs before the weapons get their
    // turn and the held bit is already gone. The press survives in m_tappedTriggers, which gives
    // one shot and is then cleared; the second RunTick shows that it doesn't repeat.
    for (uint8_t kind : {TANK_FIRE_WEAPON1, TANK_END_FIRE1, TANK_FIRE_WEAPON2, TANK_END_FIRE2})
        m_wraith->QueueCommand(Command(kind, next));
    RunTick();
    EXPECT_EQ(cannon->fires, 1);
    EXPECT_EQ(missiles->fires, 1);
    EXPECT_EQ(m_wraith->m_tappedTriggers, 0u);
    RunTick();
    EXPECT_EQ(cannon->fires, 1);
    EXPECT_EQ(missiles->fires, 1);
    // Held across ticks, it fires every tick; the missiles (a kicking type) mark the kick.
    m_wraith->QueueCommand(Command(TANK_FIRE_WEAPON2, gGameTick + 1));
    RunTick();
    RunTick();
    // One shot from the tap and one for each of the two ticks held make three.
    EXPECT_EQ(missiles->fires, 3);
    EXPECT_EQ(m_wraith->m_kickTick, gLastRunTick);
}

TEST_F(WraithTest, ShotsFiredDuringTheSpeedBurstFlyFasterAndTheRecordKeepsItsSpeedExactly)
{
    Disarm();
    CountingWeapon* cannon = Arm(0, -1);
    WeaponRecord* record = m_human->m_pWraithRecords[0];
    record->m_speed = 37.3f;
    const float kept = record->m_speed;
    // The burst's top speed is 60 x 1.8 + 60 = 168, which becomes the upper part of the scale used
    // below.
    Execute(TANK_POWER_SHIFT_ON);
    EXPECT_FLOAT_EQ(m_wraith->m_speed, 168.0f);
    m_wraith->m_velocity = {100.0f, 0.0f, 0.0f};
    Matrix34 frame{};
    gTickingPlayer = m_human;
    // Many shots in a row would reveal a record that is scaled for the shot and divided back
    // afterwards, since rounding would creep in. The bit comparison below accepts no drift at all.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(m_wraith->FireWeapon(cannon, frame), kWeaponFired);
    // The shot is scaled by burst speed over normal top speed, 168 / 70 or about 2.4, so 37.3
    // becomes about 89.5. This needs the Wraith to be moving faster than the normal top speed, as
    // at 100; at 60 below it is not scaled.
    EXPECT_FLOAT_EQ(cannon->speedAtFire, kept * (168.0f / 69.99999f));
    EXPECT_EQ(std::bit_cast<uint32_t>(record->m_speed), std::bit_cast<uint32_t>(kept));
    // Not faster than the normal top speed: the shot goes as it is.
    m_wraith->m_velocity = {60.0f, 0.0f, 0.0f};
    m_wraith->FireWeapon(cannon, frame);
    EXPECT_EQ(cannon->speedAtFire, kept);
    // Without a normal top speed nothing is scaled.
    m_wraithStats[0].m_attributes[kUnitStatSpeed] = 0;
    m_wraith->m_velocity = {100.0f, 0.0f, 0.0f};
    m_wraith->FireWeapon(cannon, frame);
    EXPECT_EQ(cannon->speedAtFire, kept);
    gTickingPlayer = nullptr;
}

TEST_F(WraithTest, EachCommandCodeDoesWhatItSays)
{
    // The carried types are 0, 1, 12 and 20, with gaps between them. Group 0 steps through them by
    // number and wraps round: 1 goes on to 12, 20 to 0, and back from 0 to 20.
    Disarm();
    Arm(0, -1);
    Arm(1, 10);
    Arm(12, 3);
    Arm(20, 4);
    Select(0, 0);
    Select(1, 1);
    // The rows share one Wraith and run in order, so a row may rest on an earlier one: "burst off"
    // ends the burst that the row before it began. Keep that in mind when moving or adding rows.
    struct Case {
        const char* name;
        std::function<void()> before;
        uint8_t kind;
        int byte;
        std::function<void()> check;
    };
    WraithUnit* w = m_wraith;
    const Case cases[] = {
        {"fire 1", [] {}, TANK_FIRE_WEAPON1, -1,
         [&] {
             EXPECT_TRUE(w->m_heldBits & kWraithFire1);
             EXPECT_EQ(w->m_fire1StartTick, gGameTick);
         }},
        {"end fire 1 a tick later", [&] { w->m_heldBits |= kWraithFire1; w->m_fire1StartTick = gGameTick - 1; },
         TANK_END_FIRE1, -1,
         [&] {
             // The press was a tick earlier, so it has had its shots and the release must not
             // count as a tap. Only a release in the tick of the press does.
             EXPECT_FALSE(w->m_heldBits & kWraithFire1);
             EXPECT_EQ(w->m_tappedTriggers, 0u);
         }},
        {"end both", [&] { w->m_heldBits |= kWraithFire1 | kWraithFire2; }, TANK_END_BOTH_FIRE, -1,
         [&] { EXPECT_EQ(w->m_heldBits & (kWraithFire1 | kWraithFire2), 0u); }},
        {"fire 2", [] {}, TANK_FIRE_WEAPON2, -1, [&] { EXPECT_TRUE(w->m_heldBits & kWraithFire2); }},
        {"fire 2 in a burst", [&] { w->m_powerShift = 1; w->m_heldBits = 0; }, TANK_FIRE_WEAPON2, -1,
         [&] {
             EXPECT_FALSE(w->m_heldBits & kWraithFire2);
             w->m_powerShift = 0;
         }},
        {"burst on lifts fire 2", [&] { w->m_heldBits |= kWraithFire2; }, TANK_POWER_SHIFT_ON, -1,
         [&] {
             EXPECT_FALSE(w->m_heldBits & kWraithFire2);
             // The burst and the second trigger exclude each other: starting a burst lets fire 2
             // go, and the row before shows fire 2 refused while one runs.
             EXPECT_EQ(w->m_powerShift, 1);
             EXPECT_FLOAT_EQ(w->m_speed, 60.0f * 1.8f + 60.0f);
         }},
        {"burst off", [] {}, TANK_POWER_SHIFT_OFF, -1,
         [&] {
             EXPECT_EQ(w->m_powerShift, 0);
             EXPECT_EQ(w->m_powerShiftReleased, 1);
             EXPECT_EQ(w->m_speed, 60.0f * 0.5f * w->m_speedFactor + 60.0f);
         }},
        {"group 1 the nth", [] {}, TANK_R_NTH_SPECIAL_WEAPON, 12,
         [&] {
             EXPECT_EQ(w->m_selectedTypes[1], 12);
             EXPECT_EQ(w->m_pSelectedWeapons[1], w->m_pWeapons[12]);
         }},
        {"group 1 a type not carried", [] {}, TANK_R_NTH_SPECIAL_WEAPON, 9,
         [&] { EXPECT_EQ(w->m_selectedTypes[1], 0); }},
        {"group 1 a byte past the table", [] {}, TANK_R_NTH_SPECIAL_WEAPON, 200,
         [&] {
             // The byte comes from a record and may be any value up to 255. One beyond the weapon
             // table must end up as type 0, just like a type not carried, and not index past the
             // table.
             EXPECT_EQ(w->m_selectedTypes[1], 0);
             EXPECT_EQ(w->m_pSelectedWeapons[1], w->m_pWeapons[0]);
         }},
        {"group 0 the nth", [] {}, TANK_L_NTH_SPECIAL_WEAPON, 20, [&] { EXPECT_EQ(w->m_selectedTypes[0], 20); }},
        {"group 0 next from the highest", [&] { w->m_selectedTypes[0] = 20; }, TANK_L_NEXT_SPECIAL_WEAPON, -1,
         [&] { EXPECT_EQ(w->m_selectedTypes[0], 0); }},
        {"group 0 next", [&] { w->m_selectedTypes[0] = 1; }, TANK_L_NEXT_SPECIAL_WEAPON, -1,
         [&] { EXPECT_EQ(w->m_selectedTypes[0], 12); }},
        {"group 0 previous from 0", [&] { w->m_selectedTypes[0] = 0; }, TANK_L_PREV_SPECIAL_WEAPON, -1,
         [&] { EXPECT_EQ(w->m_selectedTypes[0], 20); }},
        {"group 0 previous", [&] { w->m_selectedTypes[0] = 12; }, TANK_L_PREV_SPECIAL_WEAPON, -1,
         [&] { EXPECT_EQ(w->m_selectedTypes[0], 1); }},
        {"group 1 next in the cycle", [&] { w->m_selectedTypes[1] = 1; }, TANK_R_NEXT_SPECIAL_WEAPON, -1,
         [&] {
             EXPECT_EQ(w->m_selectedTypes[1], 12);   // rows laser, robo, recon (missing), health
             // Stepping group 1 also stamps the HUD menu's closing tick. The loop zeroes it before
             // each row, so an earlier step can't satisfy this check.
             EXPECT_EQ(gHudMenuCloseTick, gGameTick);
         }},
        {"group 1 previous in the cycle", [&] { w->m_selectedTypes[1] = 0; }, TANK_R_PREV_SPECIAL_WEAPON, -1,
         [&] { EXPECT_EQ(w->m_selectedTypes[1], 12); }},
        {"clear", [&] { w->StartMoveForward(1.0f); w->m_axis1 = 3; w->m_axis2 = 4; w->m_axis3 = 5; }, TANK_CLEAR, -1,
         [&] {
             EXPECT_EQ(w->m_heldBits, 0u);
             EXPECT_EQ(w->m_effectiveBits, 0u);
             // The clear drops the held keys and the second and third axes but leaves the first
             // axis at its value.
             EXPECT_EQ(w->m_axis1, 3);
             EXPECT_EQ(w->m_axis2, 0);
             EXPECT_EQ(w->m_axis3, 0);
         }},
        {"camera", [] {}, TANK_SET_CAMERA, 1, [&] { EXPECT_EQ(w->m_cameraMode, 1); }},
        {"no move without a mask", [&] { w->m_position.x = 5000.0f; }, TANK_MOVE, 0,
         [&] { EXPECT_EQ(w->m_position.x, 5000.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gHudMenuCloseTick = 0;
        c.before();
        Execute(c.kind, c.byte);
        c.check();
    }
    // Gun angles: both set, world and drawn alike, the gun matrix rebuilt.
    TickMessage* m = Command(TANK_SET_GUN_ANGLES, gGameTick);
    // Unlike a move state, this record has no mask in front: the pitch is at byte 0 and the
    // turret's yaw at byte 2.
    m->SetShort(0, -50);
    m->SetShort(2, 300);
    Matrix34 before = w->m_gunMatrix;
    w->ExecuteCommand(m);
    FreeTickMessage(m);
    EXPECT_EQ(w->m_gunPitch, -50);
    EXPECT_EQ(w->m_drawnGunPitch, -50);
    EXPECT_EQ(w->m_turretYaw, 300);
    EXPECT_EQ(w->m_drawnTurretYaw, 300);
    EXPECT_NE(w->m_gunMatrix.m[1][1], before.m[1][1]);
    // Codes without an effect and a dead Wraith change nothing.
    w->m_position.x = 7000.0f;
    for (uint8_t kind : {uint8_t(TANK_TOGGLE_SUPER_ARMOR), uint8_t(TANK_JUMP_TO_OVERHEAD), uint8_t(24), uint8_t(200)})
        Execute(kind, 1);
    // The camera mode is 1 from the table's camera row and the payload is 0, so a camera command
    // that got through to the dead Wraith would show as a change.
    w->m_hitPoints = 0;
    for (uint8_t kind : {uint8_t(TANK_FIRE_WEAPON1), uint8_t(TANK_SET_CAMERA), uint8_t(TANK_POWER_SHIFT_ON)})
        Execute(kind, 0);
    EXPECT_EQ(w->m_heldBits, 0u);
    EXPECT_EQ(w->m_cameraMode, 1);
    EXPECT_EQ(w->m_powerShift, 0);
    EXPECT_EQ(w->m_position.x, 7000.0f);
}

TEST_F(WraithTest, LockingTheTurretTwicePostsOnceAndFreeingAFreeTurretPostsNothing)
{
    ASSERT_TRUE(m_wraith->m_stateFlags & kWraithTurretLocked);   // placed locked
    m_wraith->m_turretYaw = m_wraith->m_drawnTurretYaw = 300;
    // Of the five commands only the second and the fourth change the state: the first finds the
    // turret locked, the third finds it free and the fifth finds it locked again. Hence two lines,
    // and a yaw brought from 300 back to 0.
    for (uint8_t kind : {TANK_SET_TURRET_LOCK_ON, TANK_SET_TURRET_LOCK_OFF, TANK_SET_TURRET_LOCK_OFF,
                         TANK_SET_TURRET_LOCK_ON, TANK_SET_TURRET_LOCK_ON})
        Execute(kind);
    EXPECT_EQ(Line1(), (std::vector<std::string>{"turret free to rotate", "turret locked forward"}));
    EXPECT_TRUE(m_wraith->m_stateFlags & kWraithTurretLocked);
    EXPECT_EQ(m_wraith->m_turretYaw, 0);
    EXPECT_EQ(m_wraith->m_drawnTurretYaw, 0);
    // Another machine's Wraith locks without a word here.
    gHudMessages->Reset();
    Execute(TANK_SET_TURRET_LOCK_OFF);
    // The local player is switched only for the lock command, so the single line expected is the
    // one from the unlock before it.
    gLocalPlayer = gPlayers[1];
    Execute(TANK_SET_TURRET_LOCK_ON);
    gLocalPlayer = gPlayers[0];
    EXPECT_EQ(Line1(), (std::vector<std::string>{"turret free to rotate"}));
}

TEST_F(WraithTest, ARemoteWraithGlidesToItsMoveStateOver15TicksAndAGlideRestartsFromWhereItIsShown)
{
    gIsMultiplayer = 1;
    gLocalPlayer = gPlayers[1];
    m_human->m_inGame = 1;
    const float x0 = m_wraith->m_position.x;
    // World x travels in units of 2 in 16 bits: 40000 goes as 20000. Halves above 32767 turn
    // negative in the signed field, so the reader must take them as unsigned before doubling.
    const int16_t target = int16_t(int(x0 + 300.0f) >> 1);
    ApplyMove(TANK_MOVE, 0x01, {target});
    const float x1 = m_wraith->m_position.x;
    EXPECT_EQ(x1, float(uint16_t(target)) * 2.0f);   // the world state moves at once
    // The move uses up the first of the 15 steps itself, leaving 14. The drawn position is the
    // world position plus the old offset times the steps left over 15, so of a move of 300 units
    // the first 20 show at once.
    EXPECT_EQ(m_wraith->m_smoothingTicksLeft, 14);
    m_wraith->UpdateRenderState();
    EXPECT_FLOAT_EQ(m_wraith->m_renderPosition.x, x1 + 14.0f * (x0 - x1) / 15.0f);
    for (int i = 0; i < 7; ++i)
        RunTick();
    m_wraith->UpdateRenderState();
    float shown = m_wraith->m_renderPosition.x;
    EXPECT_FLOAT_EQ(shown, x1 + 7.0f * (x0 - x1) / 15.0f);
    // A second move state glides on from the shown point.
    const int16_t second = int16_t(int(x1 + 600.0f) >> 1);
    ApplyMove(TANK_MOVE, 0x01, {second});
    const float x2 = m_wraith->m_position.x;
    m_wraith->UpdateRenderState();
    // The new offset is measured from the point shown halfway through the first glide, not from
    // x1, so the drawn Wraith doesn't jump when a move state arrives early.
    EXPECT_FLOAT_EQ(m_wraith->m_renderPosition.x, x2 + 14.0f * (shown - x2) / 15.0f);
    for (int i = 0; i < 14; ++i)
        RunTick();
    m_wraith->UpdateRenderState();
    EXPECT_FLOAT_EQ(m_wraith->m_renderPosition.x, x2);
    gLocalPlayer = gPlayers[0];
}

TEST_F(WraithTest, AMoveStateReadsOnlyTheValuesItsRecordCarriesAndIsClampedIntoTheWorld)
{
    m_wraith->m_heading = 100;
    // A medium record holds the mask and three values: x, y, z of the full mask.
    TickMessage* m = Command(TANK_MOVE, gGameTick);
    TickMessage* small = TakeTickMessage(kTickMedium);
    small->m_kind = TANK_MOVE;
    small->m_tick = gGameTick;
    // The mask announces all eight values but the record has room for three, so the reader must
    // stop at the record's end. The heading keeps its 100 because its value isn't there.
    small->SetByte(0, 0xFF);
    small->SetShort(1, 20000);
    small->SetShort(3, -100);
    small->SetShort(5, 30000);
    m_wraith->ExecuteCommand(small);
    FreeTickMessage(small);
    // x and z are doubled on reading, 20000 to 40000 and 30000 to 60000, while the height is
    // signed and taken as it is.
    EXPECT_EQ(m_wraith->m_position.x, 40000.0f);
    EXPECT_EQ(m_wraith->m_position.y, -100.0f);
    EXPECT_EQ(m_wraith->m_position.z, 60000.0f);
    EXPECT_EQ(m_wraith->m_heading, 100);
    EXPECT_EQ(m_wraith->m_moveStateTick, gGameTick);
    // Values from a peer outside the world are clamped into it.
    m->SetByte(0, 0x07);
    m->SetShort(1, 0);
    m->SetShort(3, 32000);
    m->SetShort(5, int16_t(0xFFFF));
    m_wraith->ExecuteCommand(m);
    FreeTickMessage(m);
    float margin = 2.0f * m_wraith->m_radius;
    EXPECT_EQ(m_wraith->m_position.x, margin);
    EXPECT_EQ(m_wraith->m_position.y, 30000.0f);
    EXPECT_EQ(m_wraith->m_position.z, kWorldSize - margin);
    EXPECT_EQ(m_wraith->m_lastMovement.y, 30000.0f - kHover);   // from where the tick began
}

TEST_F(WraithTest, TheDrawnStateIsSentAsTheValuesThatDifferFromTheWorldState)
{
    // Clears the queue first, so its head can only be the record just made. When nothing is sent,
    // the mask and values keep what they held from the call before; check the result before
    // reading them.
    auto sent = [&](uint8_t* mask, std::vector<int16_t>* values) {
        m_wraith->ClearCommands();
        int r = m_wraith->SendMoveState(gGameTick);
        const TickMessage* m = m_wraith->m_commandHead;
        if (!m)
            return r;
        *mask = m->GetByte(0);
        values->clear();
        // Value i ends at byte 3 + 2i, so the loop reads no further than the record's own size,
        // which may be less than eight values.
        for (int i = 0; i < 8 && 3 + 2 * i <= int(m->DataSize()); ++i)
            values->push_back(m->GetShort(1 + 2 * size_t(i)));
        return r;
    };
    uint8_t mask = 0;
    std::vector<int16_t> values;
    m_wraith->m_position.x = 1000.2f;
    m_wraith->m_renderPosition = m_wraith->m_position;
    m_wraith->m_renderPosition.x = 1001.9f;
    // The comparison is made on the packed values, so a difference too small to survive the
    // packing sends nothing.
    EXPECT_EQ(sent(&mask, &values), 0);   // both 500 in units of 2
    m_wraith->m_renderHeading = 10;
    m_wraith->m_renderPosition.y += 3.0f;
    ASSERT_EQ(sent(&mask, &values), 1);
    // Bits 1 and 3 are the height and the heading. Values of clear bits are left out rather than
    // sent as zero, so the heading comes second here but fourth under the full mask below.
    EXPECT_EQ(mask, 0x0A);
    EXPECT_EQ(values[0], int16_t(m_wraith->m_renderPosition.y));
    EXPECT_EQ(values[1], 10);
    EXPECT_EQ(m_wraith->m_commandHead->m_kind, TANK_MOVE);
    // In a network game every value goes, with the mask 0xFF.
    gIsMultiplayer = 1;
    ASSERT_EQ(sent(&mask, &values), 1);
    EXPECT_EQ(mask, 0xFF);
    EXPECT_EQ(values[0], 500);
    EXPECT_EQ(values[3], 10);
    gIsMultiplayer = 0;
    // A drawn height beyond the 16-bit field goes as the world's limit.
    m_wraith->m_renderPosition.y = 40000.0f;
    sent(&mask, &values);
    EXPECT_EQ(values[0], 30000);
    // After a teleport explosion moved it, it sends TANK_TELEPORT until one is applied.
    m_wraith->MoveDrawnStateTo(Vec3{20000.0f, 500.0f, 30000.0f});
    // Sending doesn't end the teleport state: the second record is a TANK_TELEPORT too. The flags
    // fall only when RunQueuedCommands applies one, after which a changed heading goes as a plain
    // TANK_MOVE.
    for (int i = 0; i < 2; ++i) {
        sent(&mask, &values);
        EXPECT_EQ(m_wraith->m_commandHead->m_kind, TANK_TELEPORT);
    }
    RunQueuedCommands();
    EXPECT_EQ(m_wraith->m_position.x, 20000.0f);
    EXPECT_EQ(m_wraith->m_renderPosition.x, 20000.0f);
    EXPECT_EQ(m_wraith->m_stateFlags & (kWraithSendTeleport | kWraithTeleporting), 0u);
    m_wraith->m_renderHeading = 20;
    sent(&mask, &values);
    EXPECT_EQ(m_wraith->m_commandHead->m_kind, TANK_MOVE);
    // Another machine's Wraith is not moved by a teleport flash here; a dead one sends nothing.
    gLocalPlayer = gPlayers[1];
    m_wraith->MoveDrawnStateTo(Vec3{1000.0f, 0.0f, 1000.0f});
    EXPECT_EQ(m_wraith->m_renderPosition.x, 20000.0f);
    gLocalPlayer = gPlayers[0];
    m_wraith->m_hitPoints = 0;
    EXPECT_EQ(sent(&mask, &values), 0);
}

TEST_F(WraithTest, TheRotationConventionBuildsTheTableAndReadsBackItsAngles)
{
    // Angles count 2048 to a full turn. The pitches stay within a quarter turn, 512 either way,
    // because beyond that another set of angles gives the same matrix and they couldn't be read
    // back.
    const int angles[][3] = {{0, 0, 0}, {300, 0, 0}, {0, 200, 0}, {0, 0, 150}, {1500, -300, 100}, {700, 350, -400}};
    for (const auto& a : angles) {
        Matrix34 m;
        BuildOrientationMatrix(&m, a[0], a[1], a[2], Vec3{1, 2, 3});
        float sh = SineOf(a[0]), ch = CosineOf(a[0]), sp = SineOf(a[1]), cp = CosineOf(a[1]);
        float sr = SineOf(a[2]), cr = CosineOf(a[2]);
        // The rows are world x, y and z, and the third column is the forward axis: with all angles
        // 0 it points along +z, and a positive pitch turns it down, as its height is minus the
        // sine.
        const float table[3][3] = {{sh * sp * sr + ch * cr, sh * sp * cr - ch * sr, sh * cp},
                                   {cp * sr, cp * cr, -sp},
                                   {ch * sp * sr - sh * cr, ch * sp * cr + sh * sr, ch * cp}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(m.m[r][c], table[r][c], 1e-6f) << a[0] << " " << a[1] << " " << a[2];
        uint16_t h, p, r;
        MatrixToAngles(m, &h, &p, &r);
        // The heading is read back as 0 to 2047, while pitch and roll are taken as signed. The
        // tolerance of 2 units leaves room for rounding in the trigonometry.
        EXPECT_NEAR(int(h), a[0] & 2047, 2) << a[0];
        EXPECT_NEAR(int16_t(p), a[1], 2) << a[1];
        EXPECT_NEAR(int16_t(r), a[2], 2) << a[2];
    }
}

TEST_F(WraithTest, TheLeanFadesOutAsTheGunPointsBetween20And50DegreesDown)
{
    m_wraith->m_sideLean = 28;
    // The fade runs evenly from the full lean at -113 to none at -284. At -200 there are 84 of
    // those 171 units left, and 28 x 84 / 171 = 13.7 is cut to 13.
    const int16_t cases[][2] = {{-100, 28}, {-113, 28}, {-200, 13}, {-284, 0}, {-300, 0}, {100, 28}};
    for (const auto& c : cases) {
        m_wraith->m_drawnGunPitch = c[0];
        EXPECT_EQ(m_wraith->GetLeanRoll(), c[1]) << c[0];
    }
}

TEST_F(WraithTest, OnASlopeTheGunKeepsItsWorldElevationExceptForTheChaseCamera)
{
    // The gun's forward axis in the world: its pitch is minus its height.
    auto elevation = [&](const Matrix34& world) {
        Matrix34 m;
        MultiplyMatrix34(&m, world, m_wraith->m_turretMatrix);
        // The product is written over one of its own factors, which relies on MultiplyMatrix34
        // allowing its output to be an input as well.
        MultiplyMatrix34(&m, m, m_wraith->m_gunMatrix);
        return m.m[1][2];
    };
    m_wraith->m_gunPitch = -60;
    m_wraith->m_pitch = 0;
    m_wraith->UpdateMatrix();
    float flat = elevation(m_wraith->m_matrix);
    m_wraith->m_pitch = 150;   // nose down the slope
    m_wraith->m_cameraMode = 0;
    m_wraith->UpdateMatrix();
    // The hull's 150 is taken out of the gun's angle, so the elevation stays that of a gun pitched
    // -60 on level ground, a height of about 0.18.
    EXPECT_NEAR(elevation(m_wraith->m_matrix), flat, 0.01f);
    m_wraith->m_cameraMode = 1;
    m_wraith->UpdateMatrix();
    EXPECT_NEAR(elevation(m_wraith->m_matrix), -SineOf(150 - 60), 0.01f);   // hull pitch plus gun pitch
    // The drawn gun follows the same rule; chase only counts while a camera is current.
    ChaseCamera chase(m_wraith);
    m_wraith->m_renderPitch = 150;
    m_wraith->m_drawnGunPitch = -60;
    // The drawn gun goes by the camera that is current, not by m_cameraMode, which is still 1
    // here: without a current camera it is levelled like the world gun in mode 0.
    for (bool current : {false, true}) {
        gCurrentCamera = current ? &chase : nullptr;
        m_wraith->UpdateRenderMatrix();
        Matrix34 body, turret, gun, all;
        m_wraith->DrawnFrames(&body, &turret, &gun);
        MultiplyMatrix34(&all, body, turret);
        MultiplyMatrix34(&all, all, gun);
        EXPECT_NEAR(all.m[1][2], current ? -SineOf(90) : flat, 0.01f) << current;
    }
    // The camera is a local of this test, so the global pointer is cleared before it goes.
    gCurrentCamera = nullptr;
}

// An object that notes what told it of a touch.
class Toucher : public MobileObject {
public:
    Toucher(uint8_t type, uint32_t guid, const Vec3& at)
    {
        m_type = type;
        m_guid = guid;
        m_radius = 60.0f;
        m_position = m_renderPosition = at;
    }
    // A touch arrives as a TakeDamage call. It is only noted with its attacker and takes no hit
    // points, so a test can count the calls; the pointers are for comparing and are not owned.
    void TakeDamage(WorldObject* attacker, float, float, float, const Vec3*) override { told.push_back(attacker); }
    std::vector<WorldObject*> told;
};

TEST_F(WraithTest, TheWraithPassesOverWhatItsRulesIgnoreAndTellsACheckpointItDrivesThrough)
{
    WraithUnit* w = m_wraith;
    uint32_t own = m_human->NewGlobalGuid(), ally = 0x41, enemy = 0x43;
    // The table has ten entries per player, so this is slot 0's entry for slot 1. It makes the
    // GUID 0x41 an ally's, while 0x43 stays an enemy's.
    gAlliances[0 * 10 + 1] = 1;
    struct Case {
        uint8_t type;
        uint32_t guid;
        uint32_t flags;
        bool onGround;
        int passable;
        int ignored;
    };
    // An allied soldier is solid only while the Wraith is on the ground, an enemy one never. A
    // player's own mine layer is passed over, an enemy's is not. The flag 0x400 makes a heavy tank
    // ignored but not a checkpoint, which has to be found in order to be told.
    const Case cases[] = {
        {kTypeSoldier, ally, 0, true, 0, 0},     {kTypeSoldier, ally, 0, false, 0, 1},
        {kTypeSoldier, enemy, 0, true, 0, 1},    {kTypeMineLayer, own, 0, true, 0, 1},
        {kTypeMineLayer, enemy, 0, true, 0, 0},  {kTypeWreckage, enemy, 0, true, 1, 1},
        {kTypeWreckage, enemy, 0, true, 0, 0},   {kTypePowerup, enemy, 0, true, 0, 1},
        {kTypeScenery, enemy, 0, true, 0, 1},    {kTypeArtifact, enemy, 0, true, 0, 1},
        {kTypeHeavyTank, enemy, 0, true, 0, 0},  {kTypeHeavyTank, enemy, 0x400, true, 0, 1},
        {kTypeCheckpoint, enemy, 0x400, true, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<WorldObject> other;
        // The passable mark is a field of Wreckage itself, so this row needs a real one; a Toucher
        // with the same type code wouldn't have it. Its type and GUID are set after the branch.
        if (c.type == kTypeWreckage) {
            auto* wreck = new Wreckage;
            wreck->m_passable = c.passable;
            other.reset(wreck);
        } else {
            other.reset(new Toucher(c.type, c.guid, {}));
        }
        other->m_type = c.type;
        other->m_guid = c.guid;
        other->m_flags |= c.flags;
        // The whole flag word is replaced, so nothing of the row before, nor the turret lock from
        // the placing, carries over.
        w->m_stateFlags = c.onGround ? kWraithOnGround : 0;
        EXPECT_EQ(w->IgnoresCollision(other.get()), c.ignored) << int(c.type) << " " << c.guid;
    }
    // Driving into a checkpoint tells it and goes on; the filtered query answers it.
    w->m_stateFlags = kWraithOnGround;
    Vec3 at = w->m_renderPosition;
    // It stands 100 units ahead of the drawn position on the line from 400 units behind, close
    // enough for the two bodies to touch.
    Toucher checkpoint(kTypeCheckpoint, enemy, {at.x, at.y, at.z + 100.0f});
    checkpoint.m_flags |= kObjectIgnoredByQueries;
    gWorldGrid.Register(&checkpoint);
    Vec3 contact;
    const Vec3 from{at.x, at.y, at.z - 400.0f};
    // No collider is returned, so the checkpoint doesn't stop the Wraith, yet the same call has
    // told it exactly once.
    EXPECT_EQ(w->FindCollider(from, &contact), nullptr);
    ASSERT_EQ(checkpoint.told.size(), 1u);
    EXPECT_EQ(checkpoint.told[0], w);
    Toucher far(23, enemy, {1000.0f, 0.0f, 1000.0f});
    EXPECT_EQ(w->FindColliderFiltered(from, &contact, &far), &checkpoint);
    // The grid holds a pointer to a local object, so it must be taken out before the test returns.
    gWorldGrid.Unregister(&checkpoint);
}

}  // namespace
