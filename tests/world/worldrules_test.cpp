// Targeting rules, the nearest target of a unit, aiming and spoken grid references.
#include "world/objects/worldrules.h"

#include "player/wraith.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/unit.h"
#include "world/objects/worldobject.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each test gets a fresh alliance table in which every slot is allied with itself and slots 8 and
// 9 with each other. The table is flat with ten entries a row, so slot a's view of slot b is at a
// * 10 + b. The fixture owns the placed targets, which therefore outlive the test body and
// TearDown.
class WorldRulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        std::memset(gAlliances, 0, sizeof gAlliances);
        for (int s = 0; s < kPlayerSlots; ++s)
            gAlliances[s * 10 + s] = 1;
        // An alliance takes two entries, one for each direction: 89 for slot 8 towards 9 and 98
        // for slot 9 towards 8.
        gAlliances[8 * 10 + 9] = gAlliances[9 * 10 + 8] = 1;
    }
    void TearDown() override
    {
        // The local player may be an object on a test's stack, so the global must not keep
        // pointing at it.
        gLocalPlayer = nullptr;
        std::memset(gAlliances, 0, sizeof gAlliances);
    }

    // A placed target: owner slot, flags, type.
    WorldObject* Target(int slot, uint32_t flags, uint8_t type, Vec3 at)
    {
        auto o = std::make_unique<WorldObject>();
        o->m_type = type;
        o->m_flags = flags;
        o->m_radius = 10;
        // The owner slot is carried in the low part of the guid: slot 1 gives 0x41, slot 9 gives
        // 0x49.
        EXPECT_EQ(o->Place(uint32_t(0x40 + slot), at, 0, 0, 0), 1);
        m_objects.push_back(std::move(o));
        // The move has emptied o, so the pointer is taken from the vector. It stays valid as the
        // vector grows, because only the unique_ptrs move and not the objects.
        return m_objects.back().get();
    }
    std::vector<std::unique_ptr<WorldObject>> m_objects;
};

TEST_F(WorldRulesTest, WhoMayAttackWhom)
{
    WorldObject attacker;
    attacker.m_guid = 0x48;   // the Imperium
    attacker.m_flags = kObjectUnit | kObjectHitsGround;
    WorldObject airAttacker;
    airAttacker.m_guid = 0x48;
    airAttacker.m_flags = kObjectHitsAir;

    struct Case {
        const char* what;
        uint32_t guid, flags;
        uint8_t type;
        const WorldObject* attacker;
        int expected;
    };
    // Guid 0x41 belongs to slot 1, an enemy of the attackers' slot 8, and 0x49 to its ally, slot
    // 9. With an attacker, the target must count as a unit, must not be allied, and must be on the
    // ground or in the air to match the attacker's reach. Without one, just the first condition is
    // left, so even 0x49 passes. Types 21 and 11 count as units whatever their flags.
    const Case cases[] = {
        {"an enemy ground unit", 0x41, kObjectUnit, 22, &attacker, 1},
        {"an ally's unit", 0x49, kObjectUnit, 22, &attacker, 0},
        {"its own side", 0x48, kObjectUnit, 22, &attacker, 0},
        {"a building that counts as a unit", 0x41, kObjectTargetUnit | kObjectBuilding, 40, &attacker, 1},
        {"plain scenery", 0x41, 0, 108, &attacker, 0},
        {"a Wraith without unit flags", 0x41, 0, 21, &attacker, 1},
        {"type 11 without unit flags", 0x41, 0, 11, &attacker, 1},
        {"an airborne unit by a ground gun", 0x41, kObjectUnit | kObjectAirborne, 25, &attacker, 0},
        {"an airborne unit by an air gun", 0x41, kObjectUnit | kObjectAirborne, 25, &airAttacker, 1},
        {"a ground unit by an air gun", 0x41, kObjectUnit, 22, &airAttacker, 0},
        {"anyone's unit with no attacker", 0x49, kObjectUnit, 22, nullptr, 1},
        {"scenery with no attacker", 0x49, 0, 108, nullptr, 0},
    };
    for (const Case& c : cases) {
        WorldObject target;
        target.m_guid = c.guid;
        target.m_flags = c.flags;
        target.m_type = c.type;
        EXPECT_EQ(CanTarget(target, c.attacker), c.expected) << c.what;
    }
    EXPECT_EQ(IsAllied(8, 9), 1);
    EXPECT_EQ(IsAllied(0, 12), 0);   // a slot beyond the table is nobody's friend
}

TEST_F(WorldRulesTest, NearestTargetWithinSightRange)
{
    Unit unit;
    unit.m_type = kTypeSoldier;
    unit.m_guid = 0x48;
    unit.m_flags |= kObjectHitsGround;
    unit.m_position = {20000, 0, 20000};
    unit.m_scanRange = 5000;

    EXPECT_EQ(FindNearestTarget(unit), nullptr);
    // Apart from the wanted one, each target here fails for one reason of its own, and three of
    // them are nearer than it, so dropping a rule would change the result. The last is farther by
    // less than a thousandth of a unit: the distance for (3000, 1) is about 3000.00017 against
    // 3000.
    Target(0, kObjectUnit, 22, Vec3{20000, 0, 20000 + 5001});                    // out of range
    WorldObject* wanted = Target(1, kObjectUnit, 22, Vec3{20000 + 3000, 0, 20000});
    Target(2, kObjectUnit | kObjectNeverTarget, 22, Vec3{20000, 0, 20000 + 2000});   // never a target
    Target(9, kObjectUnit, 22, Vec3{20000 - 1000, 0, 20000});                    // an ally
    Target(3, kObjectUnit | kObjectAirborne, 25, Vec3{20000, 0, 20000 - 500});   // out of its reach
    Target(4, kObjectUnit, 22, Vec3{20000 + 3000, 0, 20000 + 1});                // farther than wanted
    EXPECT_EQ(FindNearestTarget(unit), wanted);

    // Of two at the same distance the first found stays.
    WorldObject* equal = Target(5, kObjectUnit, 22, Vec3{20000 - 3000, 0, 20000});
    EXPECT_EQ(FindNearestTarget(unit), equal);   // its cell comes first, x before z
    // A shorter sight sees none of them.
    unit.m_scanRange = 2999;
    EXPECT_EQ(FindNearestTarget(unit), nullptr);
}

TEST_F(WorldRulesTest, TheLocalWraithIsNotCountedAsAUnit)
{
    HumanPlayer local(0);
    gLocalPlayer = &local;
    WraithUnit wraith;
    wraith.m_guid = 0x40;
    wraith.m_flags = kObjectUnit;
    EXPECT_EQ(IsUnitButNotLocalWraith(wraith), 1);
    // Nothing but this link changes between the two checks, so a matching owner slot and the unit
    // flag alone do not exclude a Wraith.
    local.m_pWraith = &wraith;
    EXPECT_EQ(IsUnitButNotLocalWraith(wraith), 0);
    WorldObject other;
    other.m_guid = 0x81;
    other.m_flags = kObjectTargetUnit;
    EXPECT_EQ(IsUnitButNotLocalWraith(other), 1);
    other.m_flags = kObjectBuilding;
    EXPECT_EQ(IsUnitButNotLocalWraith(other), 0);
}

TEST_F(WorldRulesTest, AimingHeadingAndPitch)
{
    WorldObject gun;
    gun.m_position = {1000, 100, 1000};
    struct Case {
        Vec3 point;
        uint16_t heading, pitch;
    };
    // Angles are 2048 to a turn, so 512 is a quarter turn. The outputs are unsigned, so a negative
    // pitch wraps: -257 is held as 65279. The 45 degree rows expect 257, one step beyond the even
    // 256.
    const Case cases[] = {
        {{2000, 100, 1000}, 512, 0},                  // level, toward +x
        {{1000, 100, 2000}, 0, 0},                    // toward +z
        {{2000, 1100, 1000}, 512, uint16_t(-257)},    // 45 degrees up: nose up is negative
        {{2000, -900, 1000}, 512, 257},               // 45 degrees down
        {{1000, 500, 1000}, 0, uint16_t(-512)},       // straight overhead: dz counts as 0.01
    };
    for (const Case& c : cases) {
        uint16_t h, p;
        AimAngles(&h, &p, c.point, gun);
        EXPECT_EQ(h, c.heading) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(p, c.pitch) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}

TEST_F(WorldRulesTest, GridReferenceSoundIds)
{
    struct Case {
        float x, z;
        uint16_t letter, digit;
    };
    // A grid cell is 131072 / 10 = 13107.2 units wide. The letter id is 72 minus the x cell and
    // the digit id is 53 plus the z cell. For (65536, 70000) both cells are 5, giving 67 and 58;
    // 13107.1 and 13107.3 lie on either side of the first cell border.
    const Case cases[] = {
        {0, 0, 72, 53},          {131071, 131071, 63, 62}, {13107.1f, 13107.1f, 72, 53},
        {13107.3f, 13107.3f, 71, 54}, {65536, 70000, 67, 58},
    };
    for (const Case& c : cases) {
        uint16_t letter, digit;
        GetPointGridReferenceSounds(Vec3{c.x, 0, c.z}, &letter, &digit);
        EXPECT_EQ(letter, c.letter) << c.x;
        EXPECT_EQ(digit, c.digit) << c.z;
    }
    // The object form must give the same ids as the point form does for the object's position.
    WorldObject o;
    o.m_position = {65536, 0, 70000};
    uint16_t letter, digit;
    GetGridReferenceSounds(o, &letter, &digit);
    EXPECT_EQ(letter, 67);
    EXPECT_EQ(digit, 58);
}

}  // namespace
