// The one key that acts on what is around: the automatic action worked out from the citadel
// the Wraith stands in, the target and the unit group; kind 37 carrying it out through the
// ordinary commands; and the random power-ups dropped near the Wraith.
#include "command_fixture.h"

#include "mission/level.h"
#include "net/session.h"
#include "player/wraith.h"
#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"
#include "world/units/order.h"

#include <cmath>

namespace {

// A weapon in a Wraith slot; it never fires.
class HeldWeapon : public Weapon {
public:
    HeldWeapon() : Weapon(nullptr, nullptr, 0, nullptr) {}
    int Fire(const Matrix34&) override { return 0; }
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34&) override { return 0; }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}
};

// A network game that keeps the power-ups it is asked to have made elsewhere.
class PowerUpNet : public DamageNet {
public:
    void SendPowerUp(uint32_t guid, const Vec3& position, int32_t kind, int32_t value, uint8_t mode) override
    {
        requests.push_back({guid, position, kind, value, mode});
    }
    struct Request {
        uint32_t guid;
        Vec3 position;
        int32_t kind, value;
        uint8_t mode;
    };
    std::vector<Request> requests;
};

class AutoActionTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        SetHumanStat(21, 0, 100);   // the Wraith's maximum hit points
        SetHumanStat(27, kStatPrice, 400);
        human->m_money = 1000;
        // Near site 0's pads but outside every claim rectangle.
        wraith->m_position = Vec3{15000.0f, 0.0f, 24000.0f};
    }
    void TearDown() override
    {
        delete gNetGame;
        gNetGame = nullptr;
        gUseRandomPowerUps = 0;
        gNoRemotePowerUps = 0;
        CommandWorld::TearDown();
    }

    void Target(WorldObject* t)
    {
        human->m_pRememberedTarget = t;
        human->m_rememberedTargetGuid = t ? t->m_guid : 0;
    }
    void Group(std::initializer_list<WorldObject*> members)
    {
        human->m_groupCount = 0;
        for (WorldObject* m : members) {
            human->m_pGroupMembers[human->m_groupCount] = m;
            human->m_groupGuids[human->m_groupCount] = m->m_guid;
            ++human->m_groupCount;
        }
    }
    // Kind 37 with the call-in point (x, z) and the move point (mx, mz).
    void AutoCallIn(float x, float z, float mx, float mz)
    {
        TickMessage* m = Command(human, PLAYER_AUTO_CALL_IN);
        m->SetShort(0, int16_t(x / 2));
        m->SetShort(2, int16_t(z / 2));
        m->SetShort(4, int16_t(mx / 2));
        m->SetShort(6, int16_t(mz / 2));
        Run(human, m);
    }
    CitadelTurret* ReadyTowerAtSite0(int32_t turrets)
    {
        Claim(human, 0, false);
        return RaiseTower(&sites[0], turrets);
    }
    void Settle()
    {
        FreeTickMessageChain(human->m_pTickHead);
        human->m_pTickHead = human->m_pTickTail = nullptr;
    }
};

TEST_F(AutoActionTest, TheCitadelUnderTheWraithComesFirstThenTheTarget)
{
    WorldObject* enemy = Spawn(gPlayers[1], 22, Vec3{40000.0f, 0.0f, 40000.0f});
    Target(enemy);
    human->m_readyUnits[1] = 1;
    const Vec3 inSite1 = {sites[1].m_claimLowerX + 1000.0f, 0.0f, sites[1].m_claimLowerZ + 1000.0f};
    const Vec3 onEdge = {sites[1].m_claimUpperX, 0.0f, sites[1].m_claimUpperZ};

    struct Case {
        const char* what;
        Vec3 at;
        Player* owner;
        bool tower;
        int32_t hitPoints, ammunition;
        int action;
    };
    const Case cases[] = {
        {"an unclaimed citadel", inSite1, nullptr, false, 100, 10, 10},
        {"its edge counts", onEdge, nullptr, false, 100, 10, 10},
        {"own, without tower", inSite1, human, false, 100, 10, 10},
        {"own with tower, damaged", inSite1, human, true, 60, 10, 11},
        {"own with tower, short of ammunition", inSite1, human, true, 100, 9, 11},
        {"own with tower, nothing to replenish", inSite1, human, true, 100, 10, 1},
        {"another player's citadel", inSite1, gPlayers[1], false, 100, 10, 1},
        {"outside every citadel", Vec3{30000.0f, 0.0f, 30000.0f}, nullptr, false, 100, 10, 1},
    };
    // The Wraith's main cannon, full at 10 rounds.
    WeaponRecord cannonRecord;
    cannonRecord.m_ammunition = 10;
    Gun cannon(wraith, &cannonRecord, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    wraith->m_pWeapons[0] = &cannon;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human->m_claimedCitadels.m_pNext = nullptr;
        Human(1)->m_claimedCitadels.m_pNext = nullptr;
        sites[1].m_owner = nullptr;
        sites[1].m_pNext = sites[1].m_pPrev = nullptr;
        sites[1].m_pPadUpgrades[0] = nullptr;
        if (c.owner)
            Claim(c.owner, 1, false);
        if (c.tower)
            RaiseTower(&sites[1]);
        wraith->m_position = c.at;
        wraith->m_hitPoints = c.hitPoints;
        cannon.m_ammunition = c.ammunition;
        human->UpdateAutoAction();
        EXPECT_EQ(human->m_autoAction, c.action);
    }
    wraith->m_pWeapons[0] = nullptr;
    human->m_pControlledVehicle = nullptr;
    human->UpdateAutoAction();
    EXPECT_EQ(human->m_autoAction, 0);
}

TEST_F(AutoActionTest, ACallInIsChosenAgainstTheTargetsClass)
{
    ReadyTowerAtSite0(2);
    WorldObject* aav = Spawn(gPlayers[1], 24, Vec3{40000.0f, 0.0f, 40000.0f});
    WorldObject* own = Spawn(human, 22, Vec3{41000.0f, 0.0f, 40000.0f});
    WorldObject* building = Placed(human, 36, kObjectBuilding, Vec3{42000.0f, 0.0f, 40000.0f});
    SetHumanStat(36, 0, 100);
    struct Case {
        const char* what;
        WorldObject* target;
        int32_t turrets;
        int32_t buildingHitPoints;
        int action;
    };
    const Case cases[] = {
        // An AAV's row starts with the SAM site, available at the tower in range.
        {"an enemy AAV near a tower with turrets", aav, 2, 100, 7},
        {"the tower has none left: soldiers", aav, 0, 100, 1},
        {"an own unit is selected", own, 2, 100, 13},
        {"an own damaged building is repaired", building, 2, 60, 12},
        // Allied and not a unit: nothing to call in.
        {"an own building at full health", building, 2, 100, 0},
        // No target: class 0 starts with the turret.
        {"no target", nullptr, 2, 100, 6},
    };
    human->m_readyUnits[1] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TowerAt(0)->m_freeTurretSlots = c.turrets;
        building->m_hitPoints = c.buildingHitPoints;
        Target(c.target);
        human->UpdateAutoAction();
        EXPECT_EQ(human->m_autoAction, c.action);
        EXPECT_EQ(human->m_readyUnits[7], c.turrets);
    }
    // Units dearer than the local command points are not offered.
    Target(aav);
    TowerAt(0)->m_freeTurretSlots = 0;
    SetHumanStat(22, kStatPrice, 1201);
    human->UpdateAutoAction();
    EXPECT_EQ(human->m_autoAction, 0);
}

TEST_F(AutoActionTest, WithAGroupTheKeyAttacksMovesOrSelects)
{
    WorldObject* a = Spawn(human, 22, Vec3{40000.0f, 0.0f, 40000.0f});
    WorldObject* b = Spawn(human, 22, Vec3{41000.0f, 0.0f, 40000.0f});
    WorldObject* other = Spawn(human, 22, Vec3{42000.0f, 0.0f, 40000.0f});
    WorldObject* enemy = Spawn(gPlayers[1], 22, Vec3{45000.0f, 0.0f, 40000.0f});
    WorldObject* building = Placed(human, 36, kObjectBuilding, Vec3{42000.0f, 0.0f, 42000.0f});
    for (WorldObject* u : {a, b})
        u->m_flags |= kObjectHitsGround;
    struct Case {
        WorldObject* target;
        int action;
    };
    const Case cases[] = {{enemy, 14}, {nullptr, 15}, {other, 13}, {building, 16}};
    for (const Case& c : cases) {
        Group({a, b});
        Target(c.target);
        human->UpdateAutoAction();
        EXPECT_EQ(human->m_autoAction, c.action) << c.action;
    }

    // 14: the key sends kind 37 and the group engages the target.
    Group({a, b});
    Target(enemy);
    human->UpdateAutoAction();
    AutoCallIn(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(human->m_groupCount, 0);
    for (WorldObject* u : {a, b}) {
        EXPECT_EQ(static_cast<Unit*>(u)->m_pOrders->m_kind, kOrderAttack);
        EXPECT_EQ(static_cast<Unit*>(u)->m_pOrders->m_pTarget, enemy);
    }

    // 15: the group moves to the point the command carries.
    Group({a, b});
    Target(nullptr);
    human->UpdateAutoAction();
    AutoCallIn(0.0f, 0.0f, 50000.0f, 52000.0f);
    EXPECT_EQ(human->m_groupCount, 0);
    for (WorldObject* u : {a, b}) {
        const Order* o = static_cast<Unit*>(u)->m_pOrders;
        EXPECT_EQ(o->m_kind, kOrderMoveTo);
        EXPECT_EQ(o->m_priority, 2);
        EXPECT_FLOAT_EQ(o->m_position.x, 50000.0f);
        EXPECT_FLOAT_EQ(o->m_position.z, 52000.0f);
        EXPECT_FLOAT_EQ(o->m_position.y, kAnyHeight);
    }

    // 13: a select command of the local player's.
    Group({a});
    Target(other);
    human->UpdateAutoAction();
    AutoCallIn(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(QueuedKinds(human), std::vector<int>{PLAYER_SELECT_UNIT});
    Settle();
}

TEST_F(AutoActionTest, TheKeyGrabsReplenishesAndCallsInAsTheActionSays)
{
    // The Wraith stands outside every square: the grab and the refit say so.
    ForgetTold();
    human->m_autoAction = 10;
    AutoCallIn(0, 0, 0, 0);
    human->m_autoAction = 11;
    AutoCallIn(0, 0, 0, 0);
    EXPECT_EQ(Told(), (std::vector<std::string>{"WRAITH NOT IN CALL-IN SQUARE", "wraith not in owned call-in square"}));

    // 7 in single player: the SAM site is placed at the call-in point from the tower.
    ReadyTowerAtSite0(2);
    WorldObject* aav = Spawn(gPlayers[1], 24, Vec3{40000.0f, 0.0f, 40000.0f});
    Target(aav);
    human->UpdateAutoAction();
    ASSERT_EQ(human->m_autoAction, 7);
    AutoCallIn(12000.0f, 23000.0f, 0, 0);
    EXPECT_EQ(PlacedTurrets(TowerAt(0)), 1);
    EXPECT_EQ(human->m_money, 600);

    // Without a target the first row applies: nothing ready there, nothing done.
    ForgetTold();
    Target(nullptr);
    human->m_readyUnits[5] = 1;
    // The turret counts are the last update's until the next one rewrites them.
    human->m_readyUnits[6] = human->m_readyUnits[7] = human->m_readyUnits[8] = 0;
    human->m_autoAction = 5;
    AutoCallIn(0, 0, 0, 0);
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(ObjectsOf(human, 25).empty());
    EXPECT_EQ(human->m_money, 600);

    // Nothing while the Wraith is dead.
    ForgetTold();
    wraith->m_hitPoints = 0;
    human->m_autoAction = 10;
    AutoCallIn(0, 0, 0, 0);
    EXPECT_TRUE(Told().empty());
}

TEST_F(AutoActionTest, InANetworkGameTheKeySendsTheOrdinaryCommands)
{
    gIsMultiplayer = 1;
    ReadyTowerAtSite0(2);
    Claim(Human(1), 3, false);
    CitadelTurret* enemyTower = RaiseTower(&sites[3]);
    // A citadel gun's row: the strike, then the bomber; the strike lets the walk go on.
    human->m_readyUnits[9] = 1;
    human->m_readyUnits[5] = 1;
    Target(enemyTower);
    human->m_autoAction = 9;
    AutoCallIn(0, 0, 0, 0);
    EXPECT_EQ(QueuedKinds(human), (std::vector<int>{PLAYER_CALL_KILLER_SAT, PLAYER_CALL_BOMBER}));
    const TickMessage* strike = human->m_pTickHead;
    float x, z;
    int32_t bits = strike->GetInt(0);
    memcpy(&x, &bits, 4);
    bits = strike->GetInt(4);
    memcpy(&z, &bits, 4);
    EXPECT_FLOAT_EQ(x, enemyTower->m_position.x);
    EXPECT_FLOAT_EQ(z, enemyTower->m_position.z);
    EXPECT_NE(strike->m_firstGuid, 0u);
    Settle();

    // Soldiers: kind 30 for three, six shared GUIDs reserved.
    Target(nullptr);
    TowerAt(0)->m_freeTurretSlots = 0;
    human->m_readyUnits[1] = 1;
    human->UpdateAutoAction();
    ASSERT_EQ(human->m_autoAction, 1);
    AutoCallIn(0, 0, 0, 0);
    ASSERT_EQ(QueuedKinds(human), std::vector<int>{PLAYER_CALL_SOLDIER});
    EXPECT_EQ(human->m_pTickHead->GetByte(0), 3);
    uint32_t first = human->m_pTickHead->m_firstGuid;
    EXPECT_EQ(human->NewGlobalGuid(), first + 6 * 64);
    Settle();

    // Another machine's kind 37 does nothing here: that machine sends the commands.
    HumanPlayer* remote = Human(1);
    GiveWraith(remote, 100);
    remote->m_pControlledVehicle = remote->m_pWraith;
    remote->m_autoAction = 10;
    ForgetTold();
    TickMessage* m = Command(remote, PLAYER_AUTO_CALL_IN);
    Run(remote, m);
    EXPECT_TRUE(Told().empty());
}

TEST_F(AutoActionTest, PowerUpsArePickedByWeightAndTheSpecialWeaponNeedsItsSlot)
{
    int32_t kind = -1, value = -1;
    // All weights 0: nothing, and no random value is used.
    int32_t index = gRandomIndex;
    EXPECT_EQ(human->PickPowerUp(&kind, &value, 1), 0);
    EXPECT_EQ(gRandomIndex, index);

    human->m_powerUps[1] = {3, 25};
    human->m_powerUps[3] = {1, 2};
    human->m_powerUpTotalWeight = 4;
    struct Case {
        float draw;
        int32_t kind, value;
    };
    const Case cases[] = {{0.0f, 1, 25}, {0.74f, 1, 25}, {0.75f, 3, 2}, {0.99f, 3, 2}};
    for (const Case& c : cases) {
        gRandomTable[0] = c.draw;
        gRandomIndex = 0;
        EXPECT_EQ(human->PickPowerUp(&kind, &value, 1), 1) << c.draw;
        EXPECT_EQ(kind, c.kind) << c.draw;
        EXPECT_EQ(value, c.value) << c.draw;
    }

    // The special weapon boost: the second draw names a slot (x 19), which must hold a weapon.
    human->m_powerUps[1] = {0, 0};
    human->m_powerUps[3] = {0, 0};
    human->m_powerUps[4] = {2, 1};
    human->m_powerUpTotalWeight = 2;
    HeldWeapon held;
    gRandomTable[0] = 0.5f;
    gRandomTable[1] = 0.5f;   // slot 9
    gRandomIndex = 0;
    EXPECT_EQ(human->PickPowerUp(&kind, &value, 1), 0);
    EXPECT_EQ(kind, 4);
    wraith->m_pWeapons[9] = &held;
    gRandomIndex = 0;
    EXPECT_EQ(human->PickPowerUp(&kind, &value, 1), 1);
    // Without the check the slot is not drawn.
    wraith->m_pWeapons[9] = nullptr;
    gRandomIndex = 0;
    EXPECT_EQ(human->PickPowerUp(&kind, &value, 0), 1);
    EXPECT_EQ(gRandomIndex, 1);
}

TEST_F(AutoActionTest, ADuePowerUpDropsNearTheWraithAndTheNextIsScheduled)
{
    gUseRandomPowerUps = 1;
    AddPoolInstances(kTypePowerup, 0, 2);
    human->m_powerUps[2] = {1, 500};
    human->m_powerUpTotalWeight = 1;
    human->m_powerUpMinDistance = 2000;
    human->m_powerUpMaxDistance = 4000;
    human->m_powerUpMinInterval = 100;
    human->m_powerUpMaxInterval = 200;
    wraith->m_position = Vec3{60000.0f, 0.0f, 60000.0f};
    gGameTick = 50;
    human->m_nextPowerUpTick = 50;
    human->UpdatePowerUpDrop();
    EXPECT_TRUE(ObjectsOf(human, 69).empty());   // due only after its tick

    gGameTick = 51;
    human->UpdatePowerUpDrop();
    std::vector<WorldObject*> drops = ObjectsOf(human, 69);
    ASSERT_EQ(drops.size(), 1u);
    auto* p = static_cast<Powerup*>(drops[0]);
    EXPECT_EQ(p->m_kind, 2);
    EXPECT_EQ(p->m_amount, 500);
    EXPECT_EQ(p->m_state, 3);
    float dx = p->m_position.x - 60000.0f, dz = p->m_position.z - 60000.0f;
    float distance = std::sqrt(dx * dx + dz * dz);
    EXPECT_GE(distance, 2000.0f - 1.0f);
    EXPECT_LE(distance, 4000.0f + 1.0f);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{24});
    // The draw that scheduled the next drop was the last one taken.
    float draw = gRandomTable[(gRandomIndex + 1023) % 1024];
    EXPECT_EQ(human->m_nextPowerUpTick, 51 + 100 + int32_t(draw * 100.0f));

    // Weights all 0: nothing dropped, the next drop rescheduled each time it falls due.
    human->m_powerUps[2] = {0, 500};
    human->m_powerUpTotalWeight = 0;
    gGameTick = human->m_nextPowerUpTick + 1;
    int32_t before = human->m_nextPowerUpTick;
    human->UpdatePowerUpDrop();
    EXPECT_GT(human->m_nextPowerUpTick, before);
    EXPECT_EQ(ObjectsOf(human, 69).size(), 1u);

    // A drawn special-weapon slot that is empty drops nothing and reschedules.
    human->m_powerUps[4] = {1, 1};
    human->m_powerUpTotalWeight = 1;
    gGameTick = human->m_nextPowerUpTick + 1;
    before = human->m_nextPowerUpTick;
    human->UpdatePowerUpDrop();
    EXPECT_GT(human->m_nextPowerUpTick, before);
    EXPECT_EQ(ObjectsOf(human, 69).size(), 1u);

    // No room round the Wraith: tried again next tick, the schedule unchanged.
    human->m_powerUps[4] = {0, 0};
    human->m_powerUps[2] = {1, 500};
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i].flags = 0x10;
    gGameTick = human->m_nextPowerUpTick + 1;
    before = human->m_nextPowerUpTick;
    int freeDrops = FreeClones(69);
    human->UpdatePowerUpDrop();
    EXPECT_EQ(human->m_nextPowerUpTick, before);
    EXPECT_EQ(ObjectsOf(human, 69).size(), 1u);
    EXPECT_EQ(FreeClones(69), freeDrops);

    // Not while driving a tower.
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i].flags = 0;
    human->m_pControlledVehicle = nullptr;
    human->UpdatePowerUpDrop();
    EXPECT_EQ(ObjectsOf(human, 69).size(), 1u);
}

TEST_F(AutoActionTest, AnotherMachinesPowerUpIsAskedOfItOrNotMadeAtAll)
{
    gIsMultiplayer = 1;
    auto* net = new PowerUpNet;
    gNetGame = net;
    HumanPlayer* remote = Human(1);
    GiveWraith(remote, 100);
    remote->m_pControlledVehicle = remote->m_pWraith;
    AddPoolInstances(kTypePowerup, 0, 2);
    int freeDrops = FreeClones(69);

    gNoRemotePowerUps = 1;
    EXPECT_EQ(remote->DropPowerUps(1, 2048, 1000.0f, 2000.0f, 2, 100), nullptr);
    EXPECT_TRUE(net->requests.empty());

    gNoRemotePowerUps = 0;
    EXPECT_EQ(remote->DropPowerUps(0, 2048, 1000.0f, 2000.0f, 2, 100), nullptr);
    ASSERT_EQ(net->requests.size(), 1u);
    EXPECT_EQ(net->requests[0].guid & 63, 1u);
    EXPECT_EQ(net->requests[0].kind, 2);
    EXPECT_EQ(net->requests[0].value, 100);
    EXPECT_EQ(net->requests[0].mode, 2);
    EXPECT_TRUE(ObjectsOf(remote, 69).empty());
    EXPECT_EQ(FreeClones(69), freeDrops);
    EXPECT_TRUE(sound.PlayedIds().empty());   // not the local player

    Vec3 at = {70000.0f, 0.0f, 70000.0f};
    EXPECT_EQ(remote->CreatePowerUp(at, 5, 3, 1), nullptr);
    ASSERT_EQ(net->requests.size(), 2u);
    EXPECT_EQ(net->requests[1].mode, 3);

    // The local player's own are made here.
    WorldObject* made = human->CreatePowerUp(at, 5, 3, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Powerup*>(made)->m_state, 2);
    EXPECT_FLOAT_EQ(made->m_position.x, 70000.0f);
    EXPECT_EQ(made->OwnerSlot(), 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{24});
}

}  // namespace
