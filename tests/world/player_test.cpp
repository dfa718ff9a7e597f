// The player base: list selection, lookups, the per-tick walks, statistics lookups, the
// mission's prototypes and weapon records, forces and counts, colour schemes.
#include "player_fixture.h"
#include "platform/archive.h"
#include "support/process.h"
#include "ui/namedbitmap.h"

#include "units/unitstats.h"
#include "world/bankfixture.h"
#include "world/objects/levelblocks.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldrules.h"

#include <unistd.h>

namespace {

class PlayerTest : public PlayerWorld {
protected:
    void TearDown() override
    {
        for (int t : {22, 23, 26, 27}) {
            gObjectTypes[t].humanStats = nullptr;
            gObjectTypes[t].humanLevelCount = 0;
        }
        PlayerWorld::TearDown();
    }
};

TEST_F(PlayerTest, AnObjectJoinsTheListItsFlagsAndTypeSelect)
{
    struct Case {
        const char* what;
        uint8_t type;
        uint32_t flags;
        WorldObject Player::*list;
    };
    const Case cases[] = {
        {"a mobile jammer", 49, kObjectMobile, &Player::m_listD},
        {"a mobile projectile", 0, kObjectMobile, &Player::m_listA},
        {"a unit", 23, kUnitFlags, &Player::m_listB},
        {"a unit of type 49", 49, kUnitFlags, &Player::m_listB},
        {"a static object with the unit flag", 36, kObjectUnit | kObjectBuilding, &Player::m_listC},
        {"a static building", 36, kObjectBuilding, &Player::m_listC},
    };
    Player* p = gPlayers[1];
    for (const Case& c : cases) {
        WorldObject o;
        o.m_type = c.type;
        o.m_flags = c.flags;
        EXPECT_EQ(p->AddObject(&o), 1);
        EXPECT_EQ((p->*c.list).m_pOwnerNext, &o) << c.what;
        o.UnlinkFromOwnerList();
    }
    // New members go to the front.
    WorldObject first, second;
    first.m_flags = second.m_flags = kObjectBuilding;
    p->AddObject(&first);
    p->AddObject(&second);
    EXPECT_EQ(Members(p->m_listC), (std::vector<WorldObject*>{&second, &first}));
    first.UnlinkFromOwnerList();
    second.UnlinkFromOwnerList();
}

TEST_F(PlayerTest, FindObjectSearchesListDBeforeListC)
{
    Player* p = gPlayers[1];
    WorldObject jammer, building;
    jammer.m_type = kTypeJammer;
    jammer.m_flags = kObjectMobile;
    building.m_flags = kObjectBuilding;
    jammer.m_guid = building.m_guid = 0x141;
    p->AddObject(&building);
    p->AddObject(&jammer);
    EXPECT_EQ(p->FindObject(0x141), &jammer);
    EXPECT_EQ(p->FindObject(0x181), nullptr);
    jammer.UnlinkFromOwnerList();
    building.UnlinkFromOwnerList();
}

// The GUID lookup answers as the walk of lists A, B, D, C does, through every way an object
// joins, leaves or changes its GUID: links at the front, unlinks from anywhere, new GUIDs
// given to listed and unlisted objects, and GUIDs held by several members at once.
TEST_F(PlayerTest, FindObjectAnswersAsTheWalkOfTheListsThroughLinksUnlinksAndNewGuids)
{
    Player* p = gPlayers[1];
    auto walk = [p](uint32_t guid) -> WorldObject* {
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listD, &p->m_listC})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                if (o->m_guid == guid)
                    return o;
        return nullptr;
    };
    // The four lists: a projectile, a unit, a jammer, a building.
    const struct {
        uint8_t type;
        uint32_t flags;
    } kinds[4] = {{0, kObjectMobile}, {23, kUnitFlags}, {49, kObjectMobile}, {36, kObjectBuilding}};
    constexpr int kObjects = 24;
    WorldObject objects[kObjects];
    bool listed[kObjects] = {};
    for (int i = 0; i < kObjects; ++i) {
        objects[i].m_type = kinds[i % 4].type;
        objects[i].m_flags = kinds[i % 4].flags;
    }
    // Six GUIDs for 24 objects, so that most GUIDs are held by several members at a time.
    const uint32_t guids[] = {0, 0x41, 0x81, 0xc1, 0x101, 0x80000041u};
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    int differing = 0, severalHeld = 0, oneHeld = 0;
    for (int step = 0; step < 3000; ++step) {
        int i = int(next(kObjects));
        WorldObject& o = objects[i];
        switch (next(3)) {
        case 0:
            if (!listed[i]) {
                p->AddObject(&o);
                listed[i] = true;
            } else {
                o.UnlinkFromOwnerList();
                listed[i] = false;
            }
            break;
        default:
            o.SetGuid(guids[next(6)]);
            break;
        }
        for (uint32_t g : guids) {
            int holders = 0;
            for (int k = 0; k < kObjects; ++k)
                holders += listed[k] && objects[k].m_guid == g;
            severalHeld += holders > 1;
            oneHeld += holders == 1;
            if (p->FindObject(g) != walk(g))
                ++differing;
        }
        if (p->FindObject(0x141) != nullptr)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
    // The sequence reached both the index's own answers and the walk among several holders.
    EXPECT_GT(severalHeld, 1000);
    EXPECT_GT(oneHeld, 1000);
    for (int i = 0; i < kObjects; ++i)
        objects[i].UnlinkFromOwnerList();
    for (uint32_t g : guids)
        EXPECT_EQ(p->FindObject(g), nullptr);
}

TEST_F(PlayerTest, TheTickThinksUnitsThenTicksLivingObjectsOfEveryList)
{
    Player* p = gPlayers[0];
    p->Activate();
    gPlayers[8]->Activate();
    LinkActivePlayers();
    // The chain runs from the highest slot in play down.
    ASSERT_EQ(gActivePlayers, gPlayers[8]);
    EXPECT_EQ(gPlayers[8]->m_pNextActive, p);
    EXPECT_EQ(p->m_pNextActive, nullptr);

    auto* unit = static_cast<CountingUnit*>(Placed(p, 22, kUnitFlags, Vec3{5000, 0, 5000}));
    auto* dead = static_cast<CountingUnit*>(Placed(p, 22, kUnitFlags, Vec3{5000, 0, 6000}));
    dead->m_hitPoints = 0;
    auto* shot = static_cast<CountingObject*>(Placed(p, 0, kObjectMobile, Vec3{5000, 0, 7000}));
    auto* jammer = static_cast<CountingObject*>(Placed(p, 49, kObjectMobile, Vec3{5000, 0, 8000}));
    auto* building = static_cast<CountingObject*>(Placed(p, 36, kObjectBuilding, Vec3{5000, 0, 9000}));
    p->m_convoyCount = 3;

    TickActivePlayers();
    EXPECT_EQ(gTickingPlayer, nullptr);
    EXPECT_EQ(p->m_convoyCount, 0);
    EXPECT_EQ(unit->thinks, 1);
    EXPECT_EQ(dead->thinks, 1);    // every unit thinks
    EXPECT_EQ(unit->ticks, 1);
    EXPECT_EQ(dead->ticks, 0);     // only living objects tick
    EXPECT_EQ(shot->ticks, 1);
    EXPECT_EQ(jammer->ticks, 1);
    EXPECT_EQ(building->ticks, 1);

    UnlinkActivePlayers();
    EXPECT_EQ(gActivePlayers, nullptr);
    EXPECT_EQ(p->m_pNextActive, nullptr);
}

// Objects that note, in one sequence, the walk of the tick: id * 10 + the ticking slot for
// a tick, and 100 + that for a unit's think step.
std::vector<int> gTickOrder;
int TickingSlot() { return gTickingPlayer ? gTickingPlayer->m_slot : 9; }
class OrderObject : public WorldObject {
public:
    explicit OrderObject(int id) : m_id(id) { m_hitPoints = 1; }
    void HandleUniverseTick() override { gTickOrder.push_back(m_id * 10 + TickingSlot()); }
    int m_id;
};
class OrderUnit : public Unit {
public:
    explicit OrderUnit(int id) : m_id(id) { m_hitPoints = 1; }
    void Think() override { gTickOrder.push_back(100 + m_id * 10 + TickingSlot()); }
    void HandleUniverseTick() override { gTickOrder.push_back(m_id * 10 + TickingSlot()); }
    int m_id;
};

TEST_F(PlayerTest, TheGameTickThinksThenWalksListsABDCWithTheTickingPlayerSet)
{
    Player* p = gPlayers[3];
    OrderObject a(1), c(4), d(3);
    OrderUnit b(2);
    a.m_flags = kObjectMobile;
    d.m_flags = kObjectMobile;
    d.m_type = kTypeJammer;
    c.m_flags = kObjectBuilding;
    p->AddObject(&c);
    p->AddObject(&d);
    p->AddObject(&b);
    p->AddObject(&a);
    p->Activate();
    LinkActivePlayers();
    gTickOrder.clear();
    TickActivePlayers();
    EXPECT_EQ(gTickOrder, (std::vector<int>{123, 13, 23, 33, 43}));
    UnlinkActivePlayers();
    for (WorldObject* o : {static_cast<WorldObject*>(&a), static_cast<WorldObject*>(&b),
                           static_cast<WorldObject*>(&c), static_cast<WorldObject*>(&d)})
        o->UnlinkFromOwnerList();
}

TEST_F(PlayerTest, TheLocalPlayerPaysEachUnitsCommandPointsOutOfItsAllowance)
{
    static UnitStats soldierLevels[2] = {DefaultUnitStats, DefaultUnitStats};
    soldierLevels[1].m_attributes[20] = 7;
    gObjectTypes[22].humanStats = soldierLevels;
    gObjectTypes[22].humanLevelCount = 2;
    HumanPlayer* local = Human(0);
    HumanPlayer* other = Human(1);
    local->m_techLevels[22] = other->m_techLevels[22] = 1;
    Placed(local, 22, kUnitFlags, Vec3{5000, 0, 5000});
    Placed(local, 22, kUnitFlags, Vec3{5000, 0, 6000});
    Placed(other, 22, kUnitFlags, Vec3{5000, 0, 7000});
    local->TickObjects();
    other->TickObjects();
    EXPECT_EQ(local->m_unitAllowanceLeft, 18000 - 14);
    EXPECT_EQ(other->m_unitAllowanceLeft, 18000);
}

TEST_F(PlayerTest, StatisticsLookupsAnswerTheDefaultRecordOutsideTheSidesArray)
{
    static UnitStats tankLevels[2] = {DefaultUnitStats, DefaultUnitStats};
    tankLevels[0].m_attributes[8] = 111;
    tankLevels[1].m_attributes[8] = 222;
    tankLevels[1].m_attributes[8 + 22] = 333;
    gObjectTypes[23].humanStats = tankLevels;
    gObjectTypes[23].humanLevelCount = 2;
    HumanPlayer* h = Human(0);
    Player* rebels = gPlayers[9];
    struct Case {
        const char* what;
        Player* player;
        int level;
        int type;
        int index;
        int upgraded;
        int32_t expected;
    };
    const int32_t fallback = DefaultUnitStats.m_attributes[8];
    const Case cases[] = {
        {"level 0", h, 0, 23, 8, 0, 111},
        {"level 1", h, 1, 23, 8, 0, 222},
        {"level 1 upgraded", h, 1, 23, 8, 1, 333},
        {"level -1: not fielded", h, -1, 23, 8, 0, fallback},
        {"level 2: beyond the array", h, 2, 23, 8, 0, fallback},
        {"type 100", h, 0, 100, 8, 0, fallback},
        {"a type without an array", h, 0, 24, 8, 0, fallback},
        {"an attribute outside the half", h, 0, 23, 22, 0, 0},
    };
    for (const Case& c : cases) {
        c.player->m_techLevels[23] = c.level;
        EXPECT_EQ(c.player->GetStat(c.type, c.index, c.upgraded), c.expected) << c.what;
    }
    h->m_techLevels[23] = 7;
    EXPECT_EQ(h->GetStatsRecord(23), &DefaultUnitStats);
    h->m_techLevels[23] = 1;
    EXPECT_EQ(h->GetStatsRecord(23), &tankLevels[1]);
    EXPECT_EQ(rebels->GetStatsRecord(10), &DefaultUnitStats);
    EXPECT_EQ(rebels->GetTechLevel(10), 0);
    EXPECT_EQ(h->GetWeaponStat(16, 22, 5), 0);   // the base side has no weapon tables
}

// A side whose soldier mines have a table of two levels, looked up at the soldier's level.
class MinedHuman : public HumanPlayer {
public:
    explicit MinedHuman(int slot) : HumanPlayer(slot)
    {
        m_mines[0].m_attributes[5] = 1;
        m_mines[1].m_attributes[5] = 2;
    }
    const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) override
    {
        if (weapon != 16 || carrier != 22)
            return nullptr;
        return WeaponStatsAtLevel(m_mines, 2, GetTechLevel(22));
    }
    WeaponStats m_mines[2] = {};
};

TEST_F(PlayerTest, AWeaponStatisticOutsideItsTableIsZero)
{
    MinedHuman h(0);
    struct Case {
        int level;
        int32_t expected;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}};
    for (const Case& c : cases) {
        h.m_techLevels[22] = c.level;
        EXPECT_EQ(h.GetWeaponStat(16, 22, 5), c.expected) << c.level;
    }
    EXPECT_EQ(h.GetWeaponStat(9, 22, 5), 0);
}

TEST_F(PlayerTest, ClearedHumanTechLevelsGiveTheWraithLevelOne)
{
    HumanPlayer* h = Human(2);
    h->ClearTechLevels();
    EXPECT_EQ(h->GetTechLevel(21), 1);
    EXPECT_EQ(h->m_techLevels[4], 0);
    EXPECT_EQ(h->m_techLevels[8], 0);
    EXPECT_EQ(h->m_techLevels[0], 0);    // owned at start
    EXPECT_EQ(h->m_techLevels[2], -1);   // not owned at start
}

// A human side with weapon tables: every weapon row's words are weapon * 100 + carrier + word.
class ArmedHuman : public HumanPlayer {
public:
    explicit ArmedHuman(int slot) : HumanPlayer(slot) {}
    const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) override
    {
        WeaponStats& w = m_rows[weapon % 21];
        for (int i = 0; i < 26; ++i)
            w.m_attributes[i] = weapon * 100 + carrier + i;
        return &w;
    }
    WeaponStats m_rows[21] = {};
};

TEST_F(PlayerTest, MakePrototypesFillsTheRecordSlotsFromTheSidesStatistics)
{
    static UnitStats turret = DefaultUnitStats;
    static UnitStats sam = DefaultUnitStats;
    turret.m_attributes[9] = 3;
    turret.m_attributes[13] = 40;   // speed
    turret.m_attributes[12] = 25;   // life
    sam.m_attributes[9] = 8;
    gObjectTypes[26].humanStats = &turret;
    gObjectTypes[26].humanLevelCount = 1;
    gObjectTypes[27].humanStats = &sam;
    gObjectTypes[27].humanLevelCount = 1;
    // The bank reads its models from an archive that holds one for every recipe.
    TempDir dir;
    char oldDir[4096];
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    kit::ArchiveWriter game;
    ASSERT_TRUE(bankfixture::AddBankModels(game));
    ASSERT_TRUE(game.Write(dir.File("tessarok.cln")));
    LoadArchiveDirectories();
    ResetNamedBitmaps();
    BeginLevelBlocks();

    ArmedHuman p(5);
    p.ClearTechLevels();
    p.m_techLevels[28] = -1;   // no light turrets
    p.m_convoyCount = 4;
    p.Player::MakePrototypes();   // the base's part only
    EXPECT_EQ(p.m_convoyCount, 0);

    WeaponRecord* t = p.m_weaponRecords[kRecordTurret];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_projectileType, 3);
    EXPECT_EQ(t->m_ammunition, -1);
    EXPECT_EQ(t->GetRange(), 1000.0f);
    EXPECT_EQ(p.m_weaponRecords[kRecordLightTurret], nullptr);
    ASSERT_NE(p.m_weaponRecords[kRecordSamSite], nullptr);
    EXPECT_EQ(p.m_weaponRecords[kRecordSamSite]->m_targetMask, 0x14000);
    EXPECT_EQ(p.m_weaponRecords[kRecordSamSite]->m_projectileType, 8);

    // Soldier missiles: weapon 9 carried by 22, base and upgraded halves, ammunition kept.
    WeaponRecord* missile = p.m_weaponRecords[kRecordSoldierMissile];
    WeaponRecord* missileUp = p.m_weaponRecords[kRecordSoldierMissile + 1];
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(missileUp, nullptr);
    EXPECT_EQ(missile->m_projectileType, 9);
    EXPECT_EQ(missile->m_damage, 922);
    EXPECT_EQ(missile->m_ammunition, 922 + 6);
    EXPECT_EQ(missileUp->m_damage, 922 + 13);
    // Soldier mines: unlimited.
    EXPECT_EQ(p.m_weaponRecords[kRecordSoldierMine]->m_ammunition, -1);
    // The human heavy tank fires weapon 4.
    EXPECT_EQ(p.m_weaponRecords[kRecordHeavyTankMissile]->m_projectileType, 4);
    EXPECT_EQ(p.m_weaponRecords[kRecordHeavyTankMissile]->m_damage, 423);
    EXPECT_EQ(p.m_weaponRecords[kRecordBomberLaser]->m_damage, 25);
    EXPECT_EQ(p.m_weaponRecords[kRecordCitadelTurret], nullptr);

    // The bank made the units' prototypes and pooled their guns' projectiles: lasers (0, 0)
    // for the soldier, tank, AAV and heavy turret, the turret's flachettes and the SAM's
    // type 8. Variants past a row's count (the mines' 1627, the missiles' 927, the mole
    // mines' 629) make nothing; no light turret is made.
    for (int type : {22, 23, 24, 25, 31, 26, 29, 27})
        EXPECT_NE(gObjectTypes[type].prototypes[0], nullptr) << "type " << type;
    auto pooled = [](int type, int variant) {
        ObjectRoot* prototype = gObjectTypes[type].prototypes[PrototypeSlot(uint8_t(type), int16_t(variant))];
        int n = 0;
        for (ObjectRoot* c = prototype ? prototype->m_next : nullptr; c; c = c->m_next) ++n;
        return n;
    };
    EXPECT_EQ(pooled(0, 0), 8);
    EXPECT_EQ(pooled(4, 0), 1);
    EXPECT_EQ(pooled(4, 1), 1);
    EXPECT_EQ(pooled(64, 0), 3);
    EXPECT_EQ(pooled(68, 0), 4);
    EXPECT_EQ(pooled(3, 0), 2);
    EXPECT_EQ(pooled(8, 0), 2);
    for (int type : {16, 9, 6}) EXPECT_EQ(gObjectTypes[type].prototypes[0], nullptr) << "type " << type;
    for (int v = 0; v < gObjectTypes[28].variantCount; ++v) EXPECT_EQ(gObjectTypes[28].prototypes[v], nullptr);

    int32_t freeBefore = 0;
    for (PoolNode* n = gWeaponRecordPool.m_head; n; n = n->m_next)
        ++freeBefore;
    p.ClearObjects();
    int32_t freeAfter = 0;
    for (PoolNode* n = gWeaponRecordPool.m_head; n; n = n->m_next)
        ++freeAfter;
    for (int slot = 1; slot < kWeaponRecordSlots; ++slot)
        if (slot != kRecordCitadelTurret && slot != kRecordBallisticMissile) {
            EXPECT_EQ(p.m_weaponRecords[slot], nullptr) << slot;
        }
    EXPECT_GT(freeAfter, freeBefore);
    ClearObjectBank();
    FreeNamedBitmapNames();
    ResetNamedBitmaps();
    FreeLevelBlocks();
    FreeArchiveDirectories();
    CloseArchiveFiles();
    EXPECT_EQ(chdir(oldDir), 0);
}

TEST_F(PlayerTest, ForcesAndCountsOfTypes)
{
    Player* p = gPlayers[9];   // the rebels keep the base's forces test and counts
    EXPECT_FALSE(p->HasForces());
    WorldObject* building = Placed(p, 36, kObjectBuilding, Vec3{5000, 0, 5000});
    EXPECT_FALSE(p->HasForces());
    building->m_flags |= kObjectOnPad;
    EXPECT_TRUE(p->HasForces());
    building->m_flags &= ~kObjectOnPad;
    Placed(p, 23, kUnitFlags, Vec3{5000, 0, 6000});
    Placed(p, 23, kUnitFlags, Vec3{5000, 0, 7000});
    Placed(p, 49, kObjectMobile, Vec3{5000, 0, 8000});
    EXPECT_TRUE(p->HasForces());
    EXPECT_TRUE(p->IsStillFighting());
    EXPECT_EQ(p->CountObjectsOfType(23), 2);
    EXPECT_EQ(p->CountObjectsOfType(22), 0);
    EXPECT_EQ(p->CountObjectsOfType(49), 1);
    EXPECT_EQ(p->CountObjectsOfType(50), 0);

    // Health buildings 77..79 are type 77 told apart by the prototype they came from.
    WorldObject* prototypes[3];
    const float half[3] = {10, 10, 10};
    for (WorldObject*& proto : prototypes) {
        proto = new WorldObject(half, 10.0f, nullptr, 0, nullptr);
        proto->m_type = kTypeHealthBuilding;
    }
    ObjectRoot* slots[3] = {prototypes[0], prototypes[1], prototypes[2]};
    ObjectRoot** saved = gObjectTypes[77].prototypes;
    gObjectTypes[77].prototypes = slots;
    WorldObject* clinic = new WorldObject(prototypes[1]);
    clinic->m_flags = kObjectBuilding;
    p->AddObject(clinic);
    EXPECT_EQ(ObjectVariant(clinic), 1);
    EXPECT_EQ(p->CountObjectsOfType(78), 1);
    EXPECT_EQ(p->CountObjectsOfType(77), 0);
    delete clinic;
    gObjectTypes[77].prototypes = saved;
    for (WorldObject* proto : prototypes)
        delete proto;
}

TEST_F(PlayerTest, AColourSchemeRemapsTheKeyColoursAtEveryLightLevel)
{
    Player* p = gPlayers[9];
    p->SetColourScheme(9);
    EXPECT_EQ(p->m_colourScheme, 9);
    EXPECT_EQ(p->m_colours[2], 175);
    // 251 takes the third colour, 252 the fourth: the later pair wins.
    EXPECT_EQ(p->m_shadeRemap[251], 175);
    EXPECT_EQ(p->m_shadeRemap[252], 164);
    EXPECT_EQ(p->m_shadeRemap[100], 100);
    // Darker levels: index 100 (ramp 96..111) falls by the level and stops at 96; index 150
    // (144..191) never darkens; 251 is above 239, so its colour stays at every level.
    EXPECT_EQ(p->m_shadeRemap[3 * 256 + 100], 97);
    EXPECT_EQ(p->m_shadeRemap[7 * 256 + 100], 96);
    EXPECT_EQ(p->m_shadeRemap[7 * 256 + 150], 150);
    EXPECT_EQ(p->m_shadeRemap[5 * 256 + 251], 175);
    p->SetColourScheme(10);   // no such scheme
    EXPECT_EQ(p->m_colourScheme, 9);
}

}  // namespace
