// The player base's saved-game record: what is written, a round trip of a player with
// objects, and forged or truncated records refused without a crash. A human player writes
// its own record around the base's; these tests call the base's record directly.
#include "player_fixture.h"
#include "world/bankslot.h"

#include "platform/savestream.h"

#include <cstdio>
#include "support/savedgame.h"

namespace {

// A temporary saved game: written, then read from the start, or cut short.
// One object as the world object writes itself.
void WriteObject(SaveStream& s, uint32_t guid, float x, float z, int32_t reduction = 0, int32_t armourClass = 0)
{
    s.WriteUnsigned(guid);
    s.WriteInt(-1);
    s.WriteInt(0);
    const float position[3] = {x, 0, z};
    s.WriteFloats(position, 3);
    s.WriteShort(0);
    s.WriteShort(0);
    s.WriteShort(0);
    s.WriteInt(100);
    s.WriteInt(reduction);
    s.WriteInt(armourClass);
}

// The start of a side's record: shared counter 5 and a unit list of one object of the type.
void WriteOneUnit(SaveStream& s, uint8_t type, int32_t reduction = 0, int32_t armourClass = 0)
{
    s.WriteInt(5);
    s.WriteInt(1);
    s.WriteByte(type);
    WriteObject(s, 0x42, 5000, 5000, reduction, armourClass);
}

class PlayerSaveTest : public PlayerWorld {
protected:
    // Free clones of every type the records below name.
    void Stock(int n)
    {
        AddFreeClones(kTypeSoldier, kUnitFlags, n);
        AddFreeClones(kTypeJammer, kObjectMobile, n);
        AddFreeClones(kTypeSoldierUpgradeBuilding, kPadBuildingFlags, n);
        AddFreeClones(kTypeMine, 0, n);
        AddFreeClones(kTypeKsatStrike, kObjectMobile, n);
        AddFreeClones(kTypeHealthBuilding, kObjectBuilding, n);
    }
};

TEST_F(PlayerSaveTest, SavingSkipsObjectsBeingTeleportedOut)
{
    Player* p = gPlayers[2];
    Placed(p, 22, kUnitFlags, Vec3{5000, 0, 5000});
    WorldObject* leaving = Placed(p, 22, kUnitFlags, Vec3{5000, 0, 6000});
    Placed(p, 22, kUnitFlags, Vec3{5000, 0, 7000});
    leaving->m_flags |= kObjectTeleportingOut;
    SavedGame game;
    SaveStream out = game.Writer();
    p->Player::Save(out);
    ASSERT_FALSE(out.Failed());
    SaveStream in = game.Reader();
    int32_t counter = 0, units = 0;
    in.ReadInt(&counter).ReadInt(&units);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(units, 2);
}

TEST_F(PlayerSaveTest, APlayerWithObjectsComesBackInSavedOrder)
{
    HumanPlayer* p = Human(2);
    std::vector<WorldObject*> units = {
        Placed(p, 22, kUnitFlags, Vec3{5000, 0, 5000}),
        Placed(p, 22, kUnitFlags, Vec3{6000, 0, 5000}),
    };
    WorldObject* jammer = Placed(p, 49, kObjectMobile, Vec3{7000, 0, 5000});
    WorldObject* padBuilding = Placed(p, 36, kPadBuildingFlags, Vec3{8000, 0, 5000});
    Placed(p, 35, kObjectBuilding, Vec3{8000, 0, 6000});   // not on a pad: not saved
    WorldObject* mine = Placed(p, 16, 0, Vec3{9000, 0, 5000});
    WorldObject* strike = Placed(p, 67, kObjectMobile, Vec3{10000, 0, 5000});
    Placed(p, 0, kObjectMobile, Vec3{11000, 0, 5000});      // a shot: not saved
    p->m_counters.m_missionOutcome = 1;
    p->m_counters.m_moneyReceived = 900;
    p->m_counters.m_moneySpent = 300;
    p->m_counters.m_moneyEarnedAlive = 50;
    p->m_counters.m_killCounts[3] = 4;
    p->m_counters.m_killCounts[13] = 2;
    p->m_counters.m_killsByType[23] = 6;
    p->m_counters.m_alliedSums[1] = 7;
    p->m_counters.m_sumTicks[1] = 99;
    p->m_counters.m_lastCheckpoint = 5;   // not saved
    gAlliances[2 * 10 + 5] = 1;

    SavedGame game;
    SaveStream out = game.Writer();
    p->Player::Save(out);
    ASSERT_FALSE(out.Failed());

    gAlliances[2 * 10 + 5] = 0;
    gAlliances[2 * 10 + 2] = 0;
    Stock(2);
    HumanPlayer loaded(2);
    SaveStream in = game.Reader();
    ASSERT_EQ(loaded.Player::Load(in), 1);
    EXPECT_FALSE(in.Failed());

    EXPECT_EQ(loaded.m_sharedGuidCounter, p->m_sharedGuidCounter);
    auto guids = [](const WorldObject& head) {
        std::vector<uint32_t> out;
        for (const WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
            out.push_back(o->m_guid);
        return out;
    };
    EXPECT_EQ(guids(loaded.m_listB), guids(p->m_listB));
    EXPECT_EQ(guids(loaded.m_listD), (std::vector<uint32_t>{jammer->m_guid}));
    EXPECT_EQ(guids(loaded.m_listC), (std::vector<uint32_t>{mine->m_guid, padBuilding->m_guid}));
    EXPECT_EQ(guids(loaded.m_listA), (std::vector<uint32_t>{strike->m_guid}));
    WorldObject* first = loaded.m_listB.m_pOwnerNext;
    EXPECT_EQ(first->m_position.x, p->m_listB.m_pOwnerNext->m_position.x);
    EXPECT_EQ(first->m_hitPoints, p->m_listB.m_pOwnerNext->m_hitPoints);
    EXPECT_EQ(units.size(), 2u);

    const PlayerCounters& c = loaded.m_counters;
    EXPECT_EQ(c.m_missionOutcome, 1);
    EXPECT_EQ(c.m_moneyReceived, 900);
    EXPECT_EQ(c.m_moneySpent, 300);
    EXPECT_EQ(c.m_moneyEarnedAlive, 50);
    EXPECT_EQ(c.m_killCounts[3], 4);
    EXPECT_EQ(c.m_killCounts[13], 2);
    EXPECT_EQ(c.m_killsByType[23], 6);
    EXPECT_EQ(c.m_alliedSums[1], 7);
    EXPECT_EQ(c.m_sumTicks[1], 99);
    EXPECT_EQ(c.m_lastCheckpoint, -1);
    EXPECT_EQ(gAlliances[2 * 10 + 5], 1);
    EXPECT_EQ(gAlliances[2 * 10 + 2], 1);

    loaded.RelinkObjects();
    EXPECT_EQ(static_cast<CountingUnit*>(loaded.m_listB.m_pOwnerNext)->relinks, 1);
    EXPECT_EQ(static_cast<CountingObject*>(loaded.m_listC.m_pOwnerNext)->relinks, 1);
    EXPECT_EQ(static_cast<CountingObject*>(loaded.m_listA.m_pOwnerNext)->relinks, 1);
    loaded.ClearObjects();
}

TEST_F(PlayerSaveTest, EveryCutOfASavedPlayerIsRefused)
{
    Player* p = gPlayers[2];
    Placed(p, 22, kUnitFlags, Vec3{5000, 0, 5000});
    Placed(p, 49, kObjectMobile, Vec3{7000, 0, 5000});
    Placed(p, 36, kPadBuildingFlags, Vec3{8000, 0, 5000});
    Placed(p, 67, kObjectMobile, Vec3{10000, 0, 5000});
    SavedGame game;
    SaveStream out = game.Writer();
    p->Player::Save(out);
    std::vector<uint8_t> bytes = game.Bytes();
    ASSERT_GT(bytes.size(), 100u);
    for (size_t n = 0; n < bytes.size(); ++n) {
        Stock(1);
        HumanPlayer loaded(2);
        FILE* f = SavedGame::Prefix(bytes, n);
        SaveStream in(f);
        EXPECT_EQ(loaded.Player::Load(in), 0) << "cut at " << n;
        fclose(f);
        loaded.ClearObjects();
    }
    Stock(1);
    HumanPlayer whole(2);
    FILE* f = SavedGame::Prefix(bytes, bytes.size());
    SaveStream in(f);
    EXPECT_EQ(whole.Player::Load(in), 1);
    fclose(f);
    whole.ClearObjects();
}

TEST_F(PlayerSaveTest, ForgedCountsTypesVariantsAndGuidsAreRefused)
{
    struct Case {
        const char* what;
        int32_t counter;
        int32_t unitCount;
        uint8_t unitType;
        uint32_t guid;
        int32_t buildings;       // list C entries of type 77 with the variant below
        int32_t variant;
    };
    const Case cases[] = {
        {"a shared counter of 0", 0, 0, 22, 0x42, 0, 0},
        {"a shared counter past the local ones", 0x2000001, 0, 22, 0x42, 0, 0},
        {"a negative count", 5, -1, 22, 0x42, 0, 0},
        {"a count beyond any list", 5, 40000, 22, 0x42, 0, 0},
        {"a type without a row", 5, 1, 200, 0x42, 0, 0},
        {"a building among the units", 5, 1, 36, 0x42, 0, 0},
        {"a type whose prototype the mission never made", 5, 1, 24, 0x42, 0, 0},
        {"another slot's GUID", 5, 1, 22, 0x40 | 40, 0, 0},
        {"GUID 0", 5, 1, 22, 0, 0, 0},
        {"a variant beyond the family", 5, 1, 22, 0x42, 1, 3},
        {"a negative variant", 5, 1, 22, 0x42, 1, -1},
    };
    for (const Case& c : cases) {
        Stock(1);
        SavedGame game;
        SaveStream s = game.Writer();
        s.WriteInt(c.counter);
        s.WriteInt(c.unitCount);
        if (c.unitCount == 1) {
            s.WriteByte(c.unitType);
            WriteObject(s, c.guid, 5000, 5000);
        }
        s.WriteInt(0);                 // jammers
        s.WriteInt(c.buildings);
        if (c.buildings) {
            s.WriteByte(kTypeHealthBuilding);
            s.WriteInt(c.variant);
            WriteObject(s, 0x82, 6000, 6000);
        }
        s.WriteInt(0);                 // list A
        WriteCountersAndAlliances(s);
        HumanPlayer loaded(2);
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Player::Load(in), 0) << c.what;
        loaded.ClearObjects();
    }
    // The same record with a good unit and a family member of variant 0 loads.
    Stock(1);
    SavedGame game;
    SaveStream s = game.Writer();
    WriteOneUnit(s, kTypeSoldier);
    s.WriteInt(0);
    s.WriteInt(1);
    s.WriteByte(kTypeHealthBuilding);
    s.WriteInt(0);
    WriteObject(s, 0x82, 6000, 6000);
    s.WriteInt(0);
    WriteCountersAndAlliances(s);
    HumanPlayer loaded(2);
    SaveStream in = game.Reader();
    EXPECT_EQ(loaded.Player::Load(in), 1);
    EXPECT_EQ(loaded.m_listB.m_pOwnerNext->m_guid, 0x42u);
    ASSERT_NE(loaded.m_listC.m_pOwnerNext, nullptr);
    EXPECT_EQ(loaded.m_listC.m_pOwnerNext->m_guid, 0x82u);
    loaded.ClearObjects();
}

TEST_F(PlayerSaveTest, ARefusedTypeGoesBackToItsFreeList)
{
    AddFreeClones(kTypeSoldierUpgradeBuilding, kPadBuildingFlags, 1);
    ObjectRoot* clone = BankSlot(kTypeSoldierUpgradeBuilding)->m_next;
    SavedGame game;
    SaveStream s = game.Writer();
    WriteOneUnit(s, kTypeSoldierUpgradeBuilding);
    HumanPlayer loaded(2);
    SaveStream in = game.Reader();
    EXPECT_EQ(loaded.Player::Load(in), 0);
    EXPECT_EQ(BankSlot(kTypeSoldierUpgradeBuilding)->m_next, clone);
    EXPECT_EQ(loaded.m_listB.m_pOwnerNext, nullptr);
}

// A unit entry naming an effect's type, a type the mission made no prototype of, or the
// Wraith (saved with its player, never in a list) is refused before anything is taken from
// the bank: the effect's and the Wraith's free clones stay where they were, and no
// prototype is made from model files (whose absence would end the program).
TEST_F(PlayerSaveTest, EffectTypesTypesNeverMadeAndTheWraithAreRefusedWithoutTouchingTheBank)
{
    ASSERT_NE(MakePrototype(kTypeParticleBurst, 0), nullptr);   // the particle burst needs no files
    AddPoolInstances(kTypeParticleBurst, 0, 1);
    ObjectRoot* effectClone = BankSlot(kTypeParticleBurst)->m_next;
    ASSERT_NE(effectClone, nullptr);
    AddFreeClones(kTypeWraith, kUnitFlags, 1);
    ObjectRoot* wraithClone = BankSlot(kTypeWraith)->m_next;
    for (uint8_t type : {kTypeParticleBurst, kTypeAav, kTypeTeleporter, kTypeWraith}) {
        SavedGame game;
        SaveStream s = game.Writer();
        WriteOneUnit(s, type);
        HumanPlayer loaded(2);
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Player::Load(in), 0) << int(type);
        EXPECT_EQ(loaded.m_listB.m_pOwnerNext, nullptr) << int(type);
    }
    EXPECT_EQ(BankSlot(kTypeParticleBurst)->m_next, effectClone);
    EXPECT_EQ(effectClone->m_next, nullptr);
    EXPECT_EQ(BankSlot(kTypeWraith)->m_next, wraithClone);
    EXPECT_EQ(BankSlot(kTypeAav), nullptr);
    EXPECT_EQ(BankSlot(kTypeTeleporter), nullptr);
}

// The statistics a saved object brings feed the damage arithmetic: a negative damage
// reduction or an armour class outside the damage table refuses the record, and the unit
// taken for it goes back to its free list.
TEST_F(PlayerSaveTest, SavedStatisticsOutsideTheirRangesAreRefused)
{
    struct Case {
        const char* what;
        int32_t reduction;
        int32_t armourClass;
        int loads;
    };
    const Case cases[] = {
        {"the lowest integer as the reduction", INT32_MIN, 0, 0}, {"a reduction of -1", -1, 0, 0},
        {"an armour class below the table", 0, -1, 0},           {"an armour class past the table", 0, 17, 0},
        {"the largest reduction and the last class", INT32_MAX, 16, 1},
    };
    for (const Case& c : cases) {
        AddFreeClones(kTypeSoldier, kUnitFlags, 1);
        ObjectRoot* clone = BankSlot(kTypeSoldier)->m_next;
        SavedGame game;
        SaveStream s = game.Writer();
        WriteOneUnit(s, kTypeSoldier, c.reduction, c.armourClass);
        for (int list = 0; list < 3; ++list)
            s.WriteInt(0);
        WriteCountersAndAlliances(s);
        HumanPlayer loaded(2);
        SaveStream in = game.Reader();
        EXPECT_EQ(loaded.Player::Load(in), c.loads) << c.what;
        EXPECT_EQ(loaded.m_listB.m_pOwnerNext == clone, c.loads == 1) << c.what;
        EXPECT_EQ(BankSlot(kTypeSoldier)->m_next == clone, c.loads == 0) << c.what;
        loaded.ClearObjects();
    }
}

}  // namespace
