// Buildings: the aim point a shooter is given and the point of a touch, the fires a
// structure's hit points call for, its armour at half strength, what kills leave (debris or
// a burning wreck of its size), fires after a load; the charge clock, refunds and
// productions of the upgrade buildings, the tower-lost switch and the charging building's
// saved record.
#include "fieldworld.h"
#include "support/wreckprobe.h"

#include "content/bdmwriter.h"
#include "platform/newnew.h"
#include "render/builtmesh.h"
#include "support/padupgrade.h"
#include "support/savedgame.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "units/upgradestructure.h"
#include "weapons/explosion.h"
#include "weapons/fireeffect.h"
#include "weapons/projectile.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <numeric>

namespace {

constexpr float kNearCamera = 60000.0f;

// A structure model of exactly the vertex and face counts given, for the wreck size classes.
kit::Bytes CountedModel(int vertices, int faces)
{
    kit::BdmNode node;
    for (int i = 0; i < vertices; ++i)
        node.vertices.push_back({float(i % 7) * 20.0f - 60.0f, float(i / 7) * 10.0f - 100.0f, float(i % 3) * 30.0f});
    for (int f = 0; f < faces; ++f)
        node.faces.push_back({{uint16_t(f % vertices), uint16_t((f + 1) % vertices), uint16_t((f + 2) % vertices)},
                              {0, 0, 1, 0, 0, 1},
                              0});
    node.radius = 200;
    kit::BdmCollision collision;
    collision.radius = 200;
    collision.halfSize = {100, 100, 100};
    collision.spheres = {{{0, 0, 0}, 150}};
    return kit::BuildStructureBdm(300, {"fixture.bmp"}, node, collision, {}, {{0, 0, 0}}, {{0, 100, 0}}, {});
}

class StructureTest : public FieldWorld {
protected:
    // Neutral buildings 1-3 of the given sizes: 20 vertices and faces, 56 and 50, 130 and 130.
    bool AddTestModels(kit::ArchiveWriter& game) override
    {
        BuildObjectTypeTable();
        const char* const* names = gObjectTypes[80].modelNames;
        return game.AddStored(std::string("models\\") + names[1] + ".bdm", CountedModel(20, 20).Data()) &&
               game.AddStored(std::string("models\\") + names[2] + ".bdm", CountedModel(56, 50).Data()) &&
               game.AddStored(std::string("models\\") + names[3] + ".bdm", CountedModel(130, 130).Data());
    }
    void TearDown() override
    {
        for (WorldObject* o : m_placed)
            if (o->m_guid != 0)
                o->Recycle();
        FieldWorld::TearDown();
    }

    // A structure of the type and variant from the bank, placed on the ground near the camera
    // for the owner; the test recycles it at its end.
    template <class T = Structure>
    T* Build(int owner, uint8_t type, int16_t variant, float dx = 0.0f)
    {
        auto* s = static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, variant)));
        EXPECT_NE(s, nullptr) << int(type);
        if (!s)
            return nullptr;
        EXPECT_TRUE(s->PlaceStructure(gPlayers[owner]->NewGlobalGuid(), Vec3{kNearCamera + dx, 0, kNearCamera}, 0, 0,
                                      0, 1));
        m_placed.push_back(s);
        return s;
    }
    // An upgrade building of the type for the owner, placed by a controller that stands it
    // on its pad; the clock starts at once (a mission is being played).
    template <class T = ChargingStructure>
    T* Building(int owner, uint8_t type, float dx = 0.0f)
    {
        auto* b = static_cast<T*>(static_cast<WorldObject*>(
            TakeObject(type, int16_t(gPlayers[owner]->GetStat(type, kUnitStatModelVariant, 0)))));
        EXPECT_NE(b, nullptr) << int(type);
        if (!b)
            return nullptr;
        m_controllers.push_back(std::make_unique<PadUpgrade>(b, 1));
        gSessionState = kSessionMission;
        EXPECT_TRUE(b->PlaceUpgrade(gPlayers[owner]->NewGlobalGuid(), Vec3{kNearCamera + dx, 0, kNearCamera}, 0, 0, 0,
                                    m_controllers.back().get(), 1));
        gSessionState = kSessionNone;
        m_placed.push_back(b);
        return b;
    }
    // Every fire update of the next multiple of 16 ticks.
    static void NextFireUpdate(Structure* s)
    {
        SetTick((gGameTick / 16 + 1) * 16);
        s->HandleUniverseTick();
    }
    static int ReadyTotal(int slot)
    {
        const HumanPlayer* h = Human(slot);
        return std::accumulate(std::begin(h->m_readyUnits), std::end(h->m_readyUnits), 0);
    }
    // The pieces of the owner's lists that broke from the object: the wreck holding its
    // model, and the debris.
    struct Remains {
        int wrecks = 0, debris = 0;
        Wreckage* wreck = nullptr;
    };
    static Remains RemainsOf(int owner, const Structure* source)
    {
        const uint32_t guid = source->m_guid;
        Remains r;
        for (const WorldObject* head : {&gPlayers[owner]->m_listA, &gPlayers[owner]->m_listB,
                                        &gPlayers[owner]->m_listC, &gPlayers[owner]->m_listD})
            for (WorldObject* o : Members(*head)) {
                if (o->m_type != kTypeWreckage || static_cast<Wreckage*>(o)->m_sourceGuid != guid)
                    continue;
                auto* w = static_cast<Wreckage*>(o);
                // Debris pieces show pieces of their own; only the wreck shows the building.
                if (WreckShows(w, source->m_pModel)) {
                    ++r.wrecks;
                    r.wreck = w;
                } else {
                    ++r.debris;
                }
            }
        return r;
    }
    static int TypeCount(int owner, uint8_t type)
    {
        int n = 0;
        for (const WorldObject* head : {&gPlayers[owner]->m_listA, &gPlayers[owner]->m_listB,
                                        &gPlayers[owner]->m_listC, &gPlayers[owner]->m_listD})
            for (WorldObject* o : Members(*head))
                n += o->m_type == type;
        return n;
    }

    std::vector<WorldObject*> m_placed;
    std::vector<std::unique_ptr<PadUpgrade>> m_controllers;
};

TEST_F(StructureTest, FiresFollowTheHitPointsUpToTheFirePoints)
{
    struct Case {
        double fraction;   // of the maximum hit points
        int fourPoints;    // fires on a building with four fire points
        int twoPoints;     // and with two
    };
    const Case cases[] = {{1.0, 0, 0}, {0.5, 0, 0}, {0.375, 1, 1}, {0.25, 2, 2}, {0.125, 3, 2}, {0.0, 4, 2},
                          {0.375, 1, 1}, {1.0, 0, 0}};
    auto* four = Build(8, kTypeNeutralBuilding, 0);                // the demo's utility building: four fire points
    auto* two = Build(5, kTypeTankBuilding, 0, 2000.0f);        // a rebel tank building of two
    ASSERT_TRUE(four && two);
    ASSERT_EQ(four->m_firePointCount, 4);
    ASSERT_EQ(two->m_firePointCount, 2);
    for (const Case& c : cases) {
        for (Structure* s : {four, two})
            s->m_hitPoints = int32_t(std::ceil(c.fraction * s->GetMaxHitPoints()));   // at least the fraction
        NextFireUpdate(four);
        NextFireUpdate(two);
        EXPECT_EQ(four->m_burningCount, c.fourPoints) << c.fraction;
        EXPECT_EQ(two->m_burningCount, c.twoPoints) << c.fraction;
        int held = 0;
        for (int p = 0; p < four->m_firePointCount; ++p)
            held += four->m_pFirePointFree[p] == 0;
        EXPECT_EQ(held, c.fourPoints) << c.fraction;
    }
    // Away from the camera nothing changes.
    four->m_hitPoints = 0;
    four->m_position.x += 100000.0f;
    NextFireUpdate(four);
    EXPECT_EQ(four->m_burningCount, 0);
    four->m_position.x -= 100000.0f;

    // A bank with no fire to give lights none and holds no fire point; the next update once
    // it has them lights them all.
    auto* third = Build(8, kTypeNeutralBuilding, 0);
    ASSERT_NE(third, nullptr);
    third->m_hitPoints = 0;
    gPoolFailAfter = 0;
    NextFireUpdate(third);
    gPoolFailAfter = -1;
    EXPECT_EQ(third->m_burningCount, 0);
    for (int p = 0; p < third->m_firePointCount; ++p)
        EXPECT_EQ(third->m_pFirePointFree[p], 1) << p;
    NextFireUpdate(third);
    EXPECT_EQ(third->m_burningCount, 4);
}

TEST_F(StructureTest, ItIsAimedAtByItsNearestAimPointOrItsPositionAndATouchAlwaysHasAPoint)
{
    auto* s = Build(0, kTypeTankUpgradeBuilding, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->m_aimPointCount, 1);
    for (int32_t i = 0; i < s->m_aimPointCount; ++i) {
        const Vec3 aim = s->m_pAimPoints[i];
        Vec3 asker = {aim.x + 1.0f, aim.y + 1.0f, aim.z - 1.0f};
        s->GetPosition(&asker);
        EXPECT_EQ(asker.x, aim.x) << i;
        EXPECT_EQ(asker.y, aim.y) << i;
        EXPECT_EQ(asker.z, aim.z) << i;
    }
    // A building without aim points is aimed at where it stands.
    const int32_t aimPoints = s->m_aimPointCount;
    s->m_aimPointCount = 0;
    Vec3 asker = {1.0f, 2.0f, 3.0f};
    s->GetPosition(&asker);
    EXPECT_EQ(asker.x, s->m_position.x);
    EXPECT_EQ(asker.z, s->m_position.z);
    s->m_aimPointCount = aimPoints;

    // Touched by something larger than itself, it answers the point between the centres in
    // proportion to the radii, never a point it left unset; out of reach, no touch.
    const float half[3] = {10.0f, 10.0f, 10.0f};
    WorldObject big(half, s->m_radius * 2.0f, nullptr, 0, nullptr);
    big.m_type = 23;
    big.m_guid = gPlayers[0]->NewGlobalGuid();
    big.m_position = {s->m_position.x + s->m_radius, s->m_position.y, s->m_position.z};
    Vec3 contact = {-1.0f, -1.0f, -1.0f};
    ASSERT_EQ(s->CollideWith(&big, &contact), 1);
    EXPECT_FLOAT_EQ(contact.x, s->m_position.x + s->m_radius / 3.0f);
    EXPECT_FLOAT_EQ(contact.z, s->m_position.z);
    big.m_position.x = s->m_position.x + s->m_radius * 3.5f;
    EXPECT_EQ(s->CollideWith(&big, &contact), 0);
    big.m_guid = 0;
}

TEST_F(StructureTest, AtHalfStrengthOrLessTheArmourIsElevenAndTheSwitchTakesItAway)
{
    auto* s = Build(0, kTypeTankUpgradeBuilding, 0);
    ASSERT_NE(s, nullptr);
    const int32_t most = s->GetMaxHitPoints();
    const int32_t ownClass = gPlayers[0]->GetStat(37, kUnitStatArmorClass, 0);
    ASSERT_NE(ownClass, 11);
    struct Case {
        int32_t hitPoints;
        int32_t armour;
    };
    const Case cases[] = {{most, ownClass}, {most / 2 + 1, ownClass}, {most / 2, 11}, {1, 11}, {0, ownClass}};
    for (const Case& c : cases) {
        s->m_hitPoints = c.hitPoints;
        EXPECT_EQ(s->GetArmorClass(), c.armour) << c.hitPoints;
    }
    s->m_hitPoints = most;
    gIgnoreArmour = 1;
    gTickingPlayer = gPlayers[8];
    EXPECT_EQ(s->GetArmorClass(), 0);
    gTickingPlayer = gPlayers[0];
    EXPECT_EQ(s->GetArmorClass(), ownClass);
    gIgnoreArmour = 0;
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, BlownApartByTheHeavyWeaponsCollapsedIntoABurningWreckByTheRest)
{
    WorldObject anvil, strike;
    anvil.m_type = 19;
    strike.m_type = 67;
    Explosion kindFour, kindTen, kindThree;
    kindFour.m_damageKind = 4;
    kindTen.m_damageKind = 10;
    kindThree.m_damageKind = 3;
    WeaponRecord record;
    Projectile laser;
    laser.m_pRecord = &record;
    struct Case {
        const char* what;
        WorldObject* killer;
        bool wreck;
    };
    const Case cases[] = {{"type 19", &anvil, false},      {"a K-Sat strike", &strike, false},
                          {"a blast of kind 4", &kindFour, false}, {"a blast of kind 10", &kindTen, false},
                          {"a blast of kind 3", &kindThree, true}, {"a laser", &laser, true},
                          {"nothing", nullptr, true}};
    float dx = 0.0f;
    for (const Case& c : cases) {
        auto* s = Build(0, kTypeTankUpgradeBuilding, 0, dx += 1500.0f);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->m_pDebrisCountsA[0], 2);   // the demo's tank-upgrade hall breaks in two
        s->m_hitPoints = s->GetMaxHitPoints() / 8;
        NextFireUpdate(s);
        ASSERT_EQ(s->m_burningCount, 3) << c.what;
        FireEffect* burning[4];
        std::copy(std::begin(s->m_pFires), std::end(s->m_pFires), burning);
        s->m_hitPoints = 0;
        s->Destroy(c.killer);
        Remains r = RemainsOf(0, s);
        if (c.wreck) {
            ASSERT_EQ(r.wrecks, 1) << c.what;
            EXPECT_EQ(r.debris, 0) << c.what;
            EXPECT_TRUE(WreckShows(r.wreck, s->m_pModel)) << c.what;
            EXPECT_EQ(r.wreck->m_cargoCounts[0], 2) << c.what;   // it breaks up later
            // The fires burn on in the wreck.
            EXPECT_TRUE(std::equal(std::begin(burning), std::end(burning), std::begin(r.wreck->m_pFires))) << c.what;
            EXPECT_EQ(s->m_burningCount, 0) << c.what;
        } else {
            EXPECT_EQ(r.wrecks, 0) << c.what;
            EXPECT_EQ(r.debris, 2) << c.what;
        }
        s->Recycle();
    }
}

TEST_F(StructureTest, TheWreckIsOfTheModelsSizeAndABuildingTooBigForAnyLetsItsFiresDie)
{
    struct Case {
        int16_t variant;
        int wreckClass;   // -1: none
    };
    // 20 vertices and faces; 56 and 50; 130 and 130.
    const Case cases[] = {{1, 0}, {2, 2}, {3, -1}};
    const int16_t capacities[3] = {20, 55, 126};
    float dx = 0.0f;
    for (const Case& c : cases) {
        auto* s = Build(8, kTypeNeutralBuilding, c.variant, dx += 1500.0f);
        ASSERT_NE(s, nullptr);
        s->m_hitPoints = 0;
        NextFireUpdate(s);
        ASSERT_EQ(s->m_burningCount, 1) << c.variant;   // its one fire point
        FireEffect* fire = s->m_pFires[0] ? s->m_pFires[0] : s->m_pFires[1] ? s->m_pFires[1]
                           : s->m_pFires[2] ? s->m_pFires[2] : s->m_pFires[3];
        s->Destroy(nullptr);
        Remains r = RemainsOf(8, s);
        if (c.wreckClass < 0) {
            EXPECT_EQ(r.wrecks, 0);
            EXPECT_EQ(fire->m_state, kFireShrinking);
        } else {
            ASSERT_EQ(r.wrecks, 1) << c.variant;
            EXPECT_EQ(static_cast<BuiltMeshNode*>(static_cast<ModelNode*>(r.wreck->m_pModel))->m_vertexCapacity, capacities[c.wreckClass]);
            EXPECT_EQ(fire->m_state, kFireGrowing);
        }
        s->Recycle();
    }
}

TEST_F(StructureTest, AfterALoadNoFireBurnsUntilTheNextFireUpdate)
{
    auto* s = Build(0, kTypeTankUpgradeBuilding, 0);
    ASSERT_NE(s, nullptr);
    s->m_hitPoints = s->GetMaxHitPoints() / 4;
    NextFireUpdate(s);
    ASSERT_EQ(s->m_burningCount, 2);
    SavedGame game;
    SaveStream out = game.Writer();
    s->Save(out);
    SaveStream in = game.Reader();
    ASSERT_EQ(s->Load(in), 1);
    EXPECT_EQ(s->m_burningCount, 0);
    for (int p = 0; p < s->m_firePointCount; ++p)
        EXPECT_EQ(s->m_pFirePointFree[p], 1) << p;
    for (int t = 1; t < 16; ++t) {
        SetTick((gGameTick / 16) * 16 + 1);
        s->HandleUniverseTick();
    }
    EXPECT_EQ(s->m_burningCount, 0);
    NextFireUpdate(s);
    EXPECT_EQ(s->m_burningCount, 2);
}

TEST_F(StructureTest, TheChargeRunsDownOverTheSpeedAndCompletesOnce)
{
    gTickingPlayer = gPlayers[0];
    auto* b = Building(0, kTypeSoldierUpgradeBuilding);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_chargeDuration, 312);
    const int32_t start = gGameTick;
    EXPECT_EQ(b->m_chargeStart, start);
    const int ready = ReadyTotal(0);
    std::vector<int> completions;
    for (int t = 0; t <= 400; ++t) {
        SetTick(start + t);
        const int before = ReadyTotal(0);
        b->HandleUniverseTick();
        if (ReadyTotal(0) != before)
            completions.push_back(t);
        if (t == 0) {
            EXPECT_EQ(b->ChargePercentLeft(), 100);
        }
        if (t == 156) {
            EXPECT_EQ(b->ChargePercentLeft(), 50);
        }
        if (t == 311) {
            EXPECT_EQ(b->m_upgradeFlags & kUpgradeCharged, 0);
        }
        if (t >= 312) {
            EXPECT_EQ(b->ChargePercentLeft(), 0) << t;
        }
    }
    EXPECT_EQ(completions, std::vector<int>{312});
    EXPECT_EQ(ReadyTotal(0), ready + 1);
    EXPECT_NE(b->m_upgradeFlags & kUpgradeCharged, 0);
    // Recycled charged, it takes its unit back.
    b->Recycle();
    EXPECT_EQ(ReadyTotal(0), ready);
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, AClockWithoutADurationOrNotStartedNeverDividesByNothing)
{
    gTickingPlayer = gPlayers[0];
    auto* b = Building(0, kTypeTankUpgradeBuilding);
    ASSERT_NE(b, nullptr);
    b->m_chargeDuration = 0;
    EXPECT_EQ(b->ChargePercentLeft(), 0);
    EXPECT_FLOAT_EQ(b->AddCharge(0.5f), 0.5f);
    // Delivered by ship, the clock waits for the landing.
    Upgrade* controller = b->m_pOwningUpgrade;
    const uint32_t guid = b->m_guid;
    const Vec3 at = b->m_position;
    b->Recycle();
    b = static_cast<ChargingStructure*>(static_cast<WorldObject*>(TakeObject(kTypeTankUpgradeBuilding, 0)));
    ASSERT_NE(b, nullptr);
    m_placed.push_back(b);
    gSessionState = kSessionMission;
    ASSERT_TRUE(b->PlaceUpgrade(guid, at, 0, 0, 0, controller, 0));
    gSessionState = kSessionNone;
    EXPECT_FALSE(b->ChargeStarted());
    EXPECT_EQ(b->ChargePercentLeft(), 100);
    b->HandleUniverseTick();
    EXPECT_EQ(b->m_upgradeFlags & kUpgradeCharged, 0);
    b->StartCharge();
    EXPECT_TRUE(b->ChargeStarted());
    EXPECT_EQ(b->m_chargeStart, gGameTick);
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, RefundsMoveTheStartBackAndWhatIsNotUsedPassesOn)
{
    gTickingPlayer = gPlayers[0];
    auto* b = Building(0, kTypeBomberUpgradeBuilding);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_chargeDuration, 1031);
    SetTick(20000);
    struct Case {
        float fraction;
        int32_t movedBack;
        float returned;
    };
    const Case cases[] = {{0.5f, 515, 0.0f}, {1.0f, 800, float(1031 - 800) / 1031.0f}, {0.25f, 257, 0.0f}};
    for (const Case& c : cases) {
        b->m_chargeStart = gGameTick - (1031 - 800);   // 800 ticks still to go
        b->m_upgradeFlags = 0;
        const int32_t before = b->m_chargeStart;
        EXPECT_FLOAT_EQ(b->AddCharge(c.fraction), c.returned) << c.fraction;
        EXPECT_EQ(before - b->m_chargeStart, c.movedBack) << c.fraction;
    }
    // The whole refund completed the charge on this tick.
    b->m_chargeStart = gGameTick - 231;
    b->AddCharge(1.0f);
    b->HandleUniverseTick();
    EXPECT_NE(b->m_upgradeFlags & kUpgradeCharged, 0);
    EXPECT_FLOAT_EQ(b->AddCharge(0.3f), 0.3f);   // charged: it all goes to the next building
    // Never before the game's first tick.
    b->m_upgradeFlags = 0;
    b->m_chargeStart = 100;
    SetTick(300);
    b->AddCharge(1.0f);
    EXPECT_EQ(b->m_chargeStart, 0);
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, ThisMachinesPlayerProducesOnlyWhenChargedAnotherMachinesAlways)
{
    GiveWraith(0, 40000.0f, 40000.0f, 0);
    GiveWraith(1, 80000.0f, 40000.0f, 0);
    auto* mine = Building(0, kTypeTankUpgradeBuilding);
    auto* theirs = Building(1, kTypeTankUpgradeBuilding, 3000.0f);
    ASSERT_TRUE(mine && theirs);
    struct Case {
        const char* what;
        ChargingStructure* building;
        int slot;
        bool charged;
        int dryRun;
        int32_t result;
        int placed;
    };
    const Case cases[] = {
        {"mine, not charged", mine, 0, false, 0, 1, 0},
        {"mine, charged, a dry run", mine, 0, true, 1, 0, 0},
        {"mine, charged", mine, 0, true, 0, 0, 1},
        {"theirs, not charged", theirs, 1, false, 0, 0, 1},
    };
    SetTick(5000);
    for (const Case& c : cases) {
        gTickingPlayer = gPlayers[c.slot];
        c.building->m_upgradeFlags = c.charged ? kUpgradeCharged : 0;
        c.building->m_chargeStart = 100;
        const int tanks = TypeCount(c.slot, kTypeHeavyTank);
        EXPECT_EQ(c.building->Produce(0, 0, c.dryRun), c.result) << c.what;
        EXPECT_EQ(TypeCount(c.slot, kTypeHeavyTank), tanks + c.placed) << c.what;
        if (c.placed) {
            EXPECT_EQ(c.building->m_upgradeFlags & kUpgradeCharged, 0) << c.what;
            EXPECT_EQ(c.building->m_chargeStart, gGameTick) << c.what;
        } else {
            EXPECT_EQ(c.building->m_chargeStart, 100) << c.what;
        }
    }
    // A building its controller has let go of produces nothing.
    mine->m_pOwningUpgrade = nullptr;
    mine->m_upgradeFlags = kUpgradeCharged;
    gTickingPlayer = gPlayers[0];
    EXPECT_EQ(mine->Produce(0, 0, 0), 1);
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, SoldiersComeAsManyAtOnceAndBombersStartAtTheirBuilding)
{
    GiveWraith(0, 40000.0f, 40000.0f, 0);
    gTickingPlayer = gPlayers[0];
    auto* barracks = Building(0, kTypeSoldierUpgradeBuilding);
    auto* hangar = Building(0, kTypeBomberUpgradeBuilding, 3000.0f);
    ASSERT_TRUE(barracks && hangar);
    SetTick(7000);
    barracks->m_upgradeFlags = kUpgradeCharged;
    EXPECT_EQ(barracks->Produce(3, 0, 0), 0);
    EXPECT_EQ(TypeCount(0, kTypeSoldier), 3);
    EXPECT_EQ(barracks->m_chargeStart, 7000);
    EXPECT_EQ(barracks->Produce(3, 0, 0), 1);   // the clock restarted

    hangar->m_upgradeFlags = kUpgradeCharged;
    hangar->m_pOwningUpgrade = nullptr;   // the bomber building does not ask for its controller
    EXPECT_EQ(hangar->Produce(51200, 25600, 0), 0);
    ASSERT_EQ(TypeCount(0, kTypeBomber), 1);
    for (WorldObject* o : Members(gPlayers[0]->m_listB))
        if (o->m_type == kTypeBomber) {
            EXPECT_FLOAT_EQ(o->m_position.x, hangar->m_position.x);
            EXPECT_FLOAT_EQ(o->m_position.z, hangar->m_position.z);
            EXPECT_FLOAT_EQ(static_cast<BomberUnit*>(o)->m_runPoint.x, 51200.0f);
            EXPECT_FLOAT_EQ(static_cast<BomberUnit*>(o)->m_runPoint.z, 25600.0f);
        }
    gTickingPlayer = nullptr;
}

TEST_F(StructureTest, WhileTheTowerIsLostTheBuildingHasNeitherReductionNorArmour)
{
    auto* b = Building(0, kTypeTankUpgradeBuilding);
    ASSERT_NE(b, nullptr);
    const int32_t reduction = gPlayers[0]->GetStat(37, kUnitStatDamageReduction, 0);
    const int32_t armour = gPlayers[0]->GetStat(37, kUnitStatArmorClass, 0);
    ASSERT_GT(armour, 0);
    // Each switch refreshes what the placement cached (a mark shows the refresh).
    b->m_stat1 = 77;
    b->SetTowerLost(1);
    EXPECT_EQ(b->m_stat1, 0);
    EXPECT_EQ(b->m_armorClass, 0);
    EXPECT_EQ(b->GetStat1(), 0);
    b->m_stat1 = 77;
    b->SetTowerLost(0);
    EXPECT_EQ(b->m_stat1, reduction);
    EXPECT_EQ(b->m_armorClass, armour);
    b->m_hitPoints = b->GetMaxHitPoints() / 2;
    b->SetTowerLost(0);
    EXPECT_EQ(b->m_armorClass, 11);
}

TEST_F(StructureTest, ASavedChargingBuildingKeepsItsClockAndBothBits)
{
    auto* b = Building(0, kTypeLightTankUpgradeBuilding);
    ASSERT_NE(b, nullptr);
    SetTick(9000);
    b->m_chargeStart = 8500;
    b->m_upgradeFlags = kUpgradeCharged | kUpgradeTowerLost;
    SavedGame game;
    SaveStream out = game.Writer();
    b->Save(out);
    b->m_chargeStart = 0;
    b->m_upgradeFlags = 0;
    SaveStream in = game.Reader();
    ASSERT_EQ(b->Load(in), 1);
    EXPECT_EQ(b->m_chargeStart, 8500);
    EXPECT_EQ(b->m_upgradeFlags, kUpgradeCharged | kUpgradeTowerLost);
    EXPECT_EQ(b->m_chargeDuration, 906);   // from the placement, not the record

    // A clock that could not have been is refused before the rest is read, and a record cut
    // before its flags or its object's fields; a refused building goes back to its free list.
    struct Case {
        const char* what;
        int32_t start;
        bool flags;     // the flags byte follows the clock
        bool object;    // the object's fields follow the flags
        int loads;
    };
    const Case cases[] = {{"ahead of the game", 9001, true, true, 0},
                          {"negative", -1, true, true, 0},
                          {"waiting for its landing", 9000 + kChargeUnstarted, true, true, 1},
                          {"beyond any wait", 9001 + kChargeUnstarted, true, true, 0},
                          {"cut after the clock", 8500, false, false, 0},
                          {"cut after the flags", 8500, true, false, 0}};
    for (const Case& c : cases) {
        auto* fresh = Building(0, kTypeLightTankUpgradeBuilding, 2000.0f);
        ASSERT_NE(fresh, nullptr);
        SavedGame bad;
        SaveStream w = bad.Writer();
        w.WriteInt(c.start);
        if (c.flags)
            w.WriteByte(0);
        if (c.object)
            b->WorldObject::Save(w);
        SaveStream r = bad.Reader();
        testing::internal::CaptureStderr();
        EXPECT_EQ(fresh->Load(r), c.loads) << c.what;
        testing::internal::GetCapturedStderr();
        bool free = false;
        for (ObjectRoot* o = static_cast<ObjectRoot*>(fresh->m_pPrototype)->m_next; o && !free; o = o->m_next)
            free = o == static_cast<ObjectRoot*>(static_cast<WorldObject*>(fresh));
        EXPECT_EQ(free, c.loads == 0) << c.what;
    }
}

}  // namespace
