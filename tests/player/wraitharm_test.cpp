// The Wraith's placement and arming and its saved state: the setting factors on speed,
// armour and cannon, the weapon set by tech level with its held slots, every row's muzzles,
// the twin cannon, the selection kept over placements; the saved record with its mask of
// carried types, a load into another weapon set, damaged records refused, and the human
// player's record saved, loaded and saved again.
#include "wraithworld.h"

#include "player/keycommands.h"
#include "support/savedgame.h"
#include "world/objects/obbank.h"

#include <cstring>

namespace {

class WraithArmTest : public WraithWorld {
protected:
    void SetUp() override
    {
        WraithWorld::SetUp();
        for (int t = 0; t < kWeaponCount; ++t)
            if (!m_human->m_pWraithRecords[t]) {
                WeaponRecord* r = TakeWeaponRecord();
                r->m_projectileType = uint8_t(t);
                r->m_ammunition = 10 + t;
                r->m_speed = 50.0f;
                r->m_life = 40;
                m_human->m_pWraithRecords[t] = r;
            }
        m_savedCannon = gWeaponTable[0].statistics;
        m_savedCannonLevels = gWeaponTable[0].levelCount;
    }
    void TearDown() override
    {
        gWeaponTable[0].statistics = m_savedCannon;
        gWeaponTable[0].levelCount = m_savedCannonLevels;
        WraithWorld::TearDown();
    }
    void Levels(int level)
    {
        for (int t = 0; t < kWeaponCount; ++t)
            m_human->m_techLevels[t] = level;
    }
    // Placed again, as a rebirth does, from out of the world grid.
    void Replace()
    {
        gWorldGrid.Unregister(m_wraith);
        ASSERT_EQ(m_wraith->Place(m_wraith->m_guid, m_wraith->m_position, 0, 0, 0), 1);
    }
    Gun* GunOf(int type) { return static_cast<Gun*>(m_wraith->m_pWeapons[type]); }
    uint32_t CarriedMask() const
    {
        uint32_t mask = 0;
        for (int t = 0; t < kWeaponCount; ++t)
            if (m_wraith->m_pWeapons[t])
                mask |= 1u << t;
        return mask;
    }

    WeaponStats m_cannonStats[3];
    WeaponStats* m_savedCannon = nullptr;
    int32_t m_savedCannonLevels = 0;
};

void ExpectPoint(const Vec3& a, const Vec3& b, const char* what, int type)
{
    EXPECT_FLOAT_EQ(a.x, b.x) << what << " of " << type;
    EXPECT_FLOAT_EQ(a.y, b.y) << what << " of " << type;
    EXPECT_FLOAT_EQ(a.z, b.z) << what << " of " << type;
}

TEST_F(WraithArmTest, TheSettingFactorsMakeTheSpeedJustUnder70TheCannonQuickerAndHarderAndTheArmourThicker)
{
    for (WeaponStats& s : m_cannonStats) {
        s = WeaponStats::Zero();
        s.m_attributes[kWeaponStatShotDamage] = 10;
        s.m_attributes[kWeaponStatReloadTicks] = 10;
    }
    gWeaponTable[0].statistics = m_cannonStats;
    gWeaponTable[0].levelCount = 3;
    for (UnitStats& s : m_wraithStats)
        s.m_attributes[kUnitStatDamageReduction] = 30;
    for (int cannonLevel : {0, -1}) {   // a cannon not owned reads the first row
        m_human->m_techLevels[0] = cannonLevel;
        Replace();
        EXPECT_LT(m_wraith->m_speed, 70.0f);
        EXPECT_FLOAT_EQ(m_wraith->m_speed, 69.99999f);
        EXPECT_EQ(m_human->m_pWraithRecords[0]->m_reload, 8) << cannonLevel;
        EXPECT_EQ(m_human->m_pWraithRecords[0]->m_damage, 12) << cannonLevel;
        EXPECT_EQ(m_wraith->m_stat1, 37);   // 30 + int(30 x 0.8 x 0.333333)
    }
    EXPECT_EQ(m_wraith->m_stateFlags, kWraithTurretLocked);
    EXPECT_EQ(m_wraith->m_unitFlags & kUnitHitsAlliedSoldiers, kUnitHitsAlliedSoldiers);
    EXPECT_EQ(m_wraith->m_deathTick, -1);
    EXPECT_EQ(m_wraith->m_enginePitch, 1.0f);
    EXPECT_EQ(m_wraith->m_groundNormal.y, 1.0f);
    // The local Wraith's placement puts the turret-lock key back in step.
    gTurretLockKey = 0;
    Replace();
    EXPECT_EQ(gTurretLockKey, 1);
}

TEST_F(WraithArmTest, TheTechLevelsDecideTheWeaponsAndTheHeldSlots)
{
    struct Case {
        int level;
        uint32_t carried;       // the weapon slots filled
        int heldShieldType;     // whose record the held slots hold, -1 empty
        int heldStageType;
    };
    const uint32_t all = (1u << kWeaponCount) - 1;
    const Case cases[] = {
        // Below 0 only the always-fitted and held-aside rows are built, and each waits in its
        // held slot, where a later row replaces the one before: the last of slot 0 is 20.
        {-1, 0, 20, 10},
        {0, all, -1, -1},
    };
    for (const Case& c : cases) {
        Levels(c.level);
        Replace();
        EXPECT_EQ(CarriedMask(), c.carried) << c.level;
        auto typeOf = [](Weapon* w) { return w ? int(w->m_pRecord->m_projectileType) : -1; };
        EXPECT_EQ(typeOf(m_wraith->m_pHeldShieldWeapon), c.heldShieldType) << c.level;
        EXPECT_EQ(typeOf(m_wraith->m_pHeldStageWeapon), c.heldStageType) << c.level;
    }
    // The flachette's bursts: 2 at level 0, 3 above, 5 ticks apart.
    const int bursts[][2] = {{0, 2}, {1, 3}, {2, 3}};
    for (const auto& b : bursts) {
        m_human->m_techLevels[3] = b[0];
        Replace();
        ASSERT_NE(GunOf(3), nullptr);
        EXPECT_EQ(GunOf(3)->m_burstSize, b[1]) << b[0];
        EXPECT_EQ(GunOf(3)->m_burstGap, 5);
    }
    // The disruptor: held aside while not owned, in its slot once owned.
    m_human->m_techLevels[10] = -1;
    Replace();
    EXPECT_EQ(m_wraith->m_pWeapons[10], nullptr);
    ASSERT_NE(m_wraith->m_pHeldStageWeapon, nullptr);
    m_human->m_techLevels[10] = 0;
    Replace();
    EXPECT_NE(m_wraith->m_pWeapons[10], nullptr);
    EXPECT_EQ(m_wraith->m_pHeldStageWeapon, nullptr);
    // Of the four, one owned takes its own slot; the others still wait in held slot 0.
    Levels(-1);
    m_human->m_techLevels[12] = 0;
    Replace();
    EXPECT_EQ(CarriedMask(), 1u << 12);
}

TEST_F(WraithArmTest, EveryRowsMuzzlesComeFromTheModelsPointsOrItsOwnOffsets)
{
    Levels(0);
    Replace();
    const Vec3 p[4] = {{-20, 95, 200}, {20, 95, 200}, {-40, 80, 120}, {40, 80, 120}};
    const Vec3 o{0, 0, 0};
    struct Case {
        int type;
        Vec3 first, second;
    };
    const Case guns[] = {
        {0, p[0], p[1]},
        {1, p[2], p[3]},
        {2, {0, 400, 400}, o},
        {3, {0, -200, 0}, o},
        {4, p[2], p[3]},
        {6, {0, -400, 400}, o},
        {9, p[2], p[3]},
        {11, o, o},
        {13, p[2], p[3]},
        {14, {74, 0, 500}, o},
        {15, p[2], p[3]},
        {17, {74, 0, 500}, o},
        {18, {p[0].x, p[0].y, p[0].z - 200}, {p[1].x, p[1].y, p[1].z - 200}},
        {19, o, o},
        {20, o, o},
    };
    for (const Case& c : guns) {
        ASSERT_NE(GunOf(c.type), nullptr) << c.type;
        ExpectPoint(GunOf(c.type)->m_muzzle1, c.first, "muzzle 1", c.type);
        ExpectPoint(GunOf(c.type)->m_muzzle2, c.second, "muzzle 2", c.type);
    }
    const Case drops[] = {{7, {0, 400, 400}, o}, {8, {0, 400, 400}, o}, {16, {0, 0, -400}, o}};
    for (const Case& c : drops)
        ExpectPoint(static_cast<DropLauncher*>(m_wraith->m_pWeapons[c.type])->m_dropPoint, c.first, "drop", c.type);
}

TEST_F(WraithArmTest, TheTwinCannonSitsBesideOrAboveTheMuzzlesAndTheSelectionOutlivesPlacement)
{
    Vec3* points = gObjectTypes[kTypeWraith].pointLists[0];
    struct Case {
        float p0x;
        Vec3 first, second;   // the twin cannon's muzzles 1 and 2
    };
    const Case cases[] = {
        {-20.0f, {20 + 50, 95 + 150, 200 - 100}, {-20 - 50, 95 + 150, 200 - 100}},
        {30.0f, {20 + 30, 95, 200}, {30 - 30, 95, 200}},
    };
    for (const Case& c : cases) {
        points[0].x = c.p0x;
        Replace();
        auto* twin = static_cast<Gun*>(m_wraith->m_pTwinCannon);
        ASSERT_NE(twin, nullptr);
        ExpectPoint(twin->m_muzzle1, c.first, "twin muzzle 1", 0);
        ExpectPoint(twin->m_muzzle2, c.second, "twin muzzle 2", 0);
        EXPECT_EQ(twin->m_twoMuzzles, 1);
        EXPECT_EQ(twin->m_alternate, 1);
        EXPECT_EQ(twin->m_pRecord, m_human->m_pWraithRecords[0]);
    }
    points[0].x = -20.0f;
    Levels(0);
    m_wraith->m_selectedTypes[0] = 3;
    m_wraith->m_selectedTypes[1] = 12;
    Replace();
    Replace();
    EXPECT_EQ(m_wraith->m_selectedTypes[0], 3);
    EXPECT_EQ(m_wraith->m_selectedTypes[1], 12);
    EXPECT_EQ(m_wraith->m_pSelectedWeapons[0], m_wraith->m_pWeapons[3]);
    EXPECT_EQ(m_wraith->m_pSelectedWeapons[1], m_wraith->m_pWeapons[12]);
}

TEST_F(WraithArmTest, TheSavedRecordNamesItsWeaponsAndLoadsBackIntoAnotherSetInStep)
{
    Levels(-1);
    m_human->m_techLevels[0] = m_human->m_techLevels[1] = m_human->m_techLevels[12] = 0;
    Replace();
    ASSERT_EQ(CarriedMask(), (1u << 0) | (1u << 1) | (1u << 12));
    m_wraith->m_pWeapons[1]->m_ammunition = 7;
    m_wraith->m_pWeapons[12]->m_ammunition = 2;
    m_wraith->m_pWeapons[12]->m_lastFire = 90;
    m_wraith->m_selectedTypes[0] = 12;
    m_wraith->m_selectedTypes[1] = 1;
    SavedGame saved;
    {
        SaveStream out = saved.Writer();
        m_wraith->Save(out);
        out.WriteInt(4242);   // what follows the record
    }
    // Spelled out: the unit's state, the mask, three records of two integers, the types.
    SavedGame expected;
    {
        SaveStream out = expected.Writer();
        m_wraith->Unit::Save(out);
        out.WriteInt(0x1003);
        for (int t : {0, 1, 12})
            out.WriteInt(m_wraith->m_pWeapons[t]->m_ammunition).WriteInt(m_wraith->m_pWeapons[t]->m_lastFire);
        const int32_t types[2] = {12, 1};
        out.WriteInts(types, 2);
        out.WriteInt(4242);
    }
    std::vector<uint8_t> bytes = saved.Bytes();
    EXPECT_EQ(bytes, expected.Bytes());

    // Into a Wraith that carries 0, 1 and 5: the record of 12 is passed over, 5 keeps its own.
    m_human->m_techLevels[12] = -1;
    m_human->m_techLevels[5] = 0;
    Replace();
    m_wraith->m_pWeapons[5]->m_ammunition = 33;
    {
        SaveStream in = saved.Reader();
        ASSERT_EQ(m_wraith->Load(in), 1);
        int32_t after = 0;
        in.ReadInt(&after);
        EXPECT_EQ(after, 4242);
    }
    EXPECT_EQ(m_wraith->m_pWeapons[1]->m_ammunition, 7);
    EXPECT_EQ(m_wraith->m_pWeapons[5]->m_ammunition, 33);
    EXPECT_EQ(m_wraith->m_selectedTypes[0], 12);
    EXPECT_EQ(m_wraith->m_pSelectedWeapons[0], nullptr);   // not carried now
    EXPECT_EQ(m_wraith->m_pSelectedWeapons[1], m_wraith->m_pWeapons[1]);

    // Saved, loaded and saved again: the same bytes.
    m_human->m_techLevels[12] = 0;
    m_human->m_techLevels[5] = -1;
    Replace();
    {
        SaveStream in = saved.Reader();
        ASSERT_EQ(m_wraith->Load(in), 1);
    }
    SavedGame again;
    {
        SaveStream out = again.Writer();
        m_wraith->Save(out);
        out.WriteInt(4242);
    }
    EXPECT_EQ(again.Bytes(), bytes);
}

TEST_F(WraithArmTest, ATruncatedOrCorruptedRecordIsRefusedAndTheWraithStaysThePlayers)
{
    Levels(-1);
    m_human->m_techLevels[0] = m_human->m_techLevels[1] = 0;
    Replace();
    SavedGame saved;
    {
        SaveStream out = saved.Writer();
        m_wraith->Save(out);
    }
    const std::vector<uint8_t> bytes = saved.Bytes();
    auto loads = [&](const std::vector<uint8_t>& record) {
        saved.Replace(record);
        SaveStream in = saved.Reader();
        return m_wraith->Load(in);
    };
    ASSERT_EQ(loads(bytes), 1);
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(loads(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n))), 0) << n << " bytes";
    // The mask, and the selected types, at the end: past 20 or outside the table.
    auto patched = [&](size_t fromEnd, int32_t value) {
        std::vector<uint8_t> b = bytes;
        memcpy(&b[b.size() - fromEnd], &value, 4);
        return b;
    };
    const size_t maskAt = 12 + 2 * 16 + 4;   // from the end: the types, two records, the mask
    EXPECT_EQ(loads(patched(maskAt, 1 << 21)), 0);
    EXPECT_EQ(loads(patched(maskAt, -1)), 0);
    EXPECT_EQ(loads(patched(8, 21)), 0);
    EXPECT_EQ(loads(patched(4, -1)), 0);
    // A refused record leaves the Wraith with its player, never back in the bank.
    EXPECT_EQ(m_human->m_pWraith, m_wraith);
    for (ObjectRoot* c = static_cast<ObjectRoot*>(m_wraith->m_pPrototype)->m_next; c; c = c->m_next)
        EXPECT_NE(c, static_cast<ObjectRoot*>(static_cast<WorldObject*>(m_wraith)));
    EXPECT_NE(m_wraith->m_guid, 0u);
}

TEST_F(WraithArmTest, TheHumanPlayersRecordSavesLoadsAndSavesAgainByteForByte)
{
    Levels(0);
    Replace();
    m_wraith->m_pWeapons[16]->m_ammunition = 3;
    m_human->m_lives = 2;
    SavedGame first;
    {
        SaveStream out = first.Writer();
        m_human->Save(out);
    }
    {
        SaveStream in = first.Reader();
        ASSERT_EQ(m_human->Load(in), 1);
    }
    SavedGame second;
    {
        SaveStream out = second.Writer();
        m_human->Save(out);
    }
    EXPECT_EQ(second.Bytes(), first.Bytes());
    EXPECT_EQ(m_wraith->m_pWeapons[16]->m_ammunition, 3);
}

}  // namespace
