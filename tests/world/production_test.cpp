// The human player's production: what each result tells the local player, the call-in from
// buildings, towers and free units, units teleported in ahead of the driven vehicle (their
// spots, the jammer, the command points), the free bomber, the dry run and the jammer call,
// and call-ins received from another machine.
#include "command_fixture.h"
#include "units/jammer.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A soldier that runs a hook once it is placed, so that a test can change the world between
// two teleports of one call-in.
class HookSoldier : public Unit {
public:
    explicit HookSoldier(WorldObject* prototype) : Unit(prototype) {}
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override
    {
        // The hook runs after the base class has finished and only when it reports success, so
        // what it changes cannot affect this soldier, only the teleports that follow. A soldier
        // that finds no place leaves the world as it was.
        int placed = Unit::Place(guid, position, heading, pitch, roll);
        if (placed && onPlaced)
            onPlaced();
        return placed;
    }
    // One hook is shared by all soldiers of this class, because the call-in takes them from the
    // pool and a test has no pointer to the one that will come out. It outlives a test unless it
    // is cleared, which TearDown does.
    static std::function<void()> onPlaced;
};
std::function<void()> HookSoldier::onPlaced;

// A building that notes the ticking player its production start saw.
class WatchingUpgrade : public TestUpgrade {
public:
    using TestUpgrade::TestUpgrade;
    int32_t Produce(uint32_t a, uint32_t b, int dryRun) override
    {
        // The ticking player has to be noted here, during the call: the precheck puts the old
        // value back before it returns, so a test looking afterwards could not tell what the
        // building saw.
        sawTicking = gTickingPlayer;
        sawDryRun = dryRun;
        return TestUpgrade::Produce(a, b, dryRun);
    }
    Player* sawTicking = nullptr;
    // Minus one means that Produce was never called, which keeps that case apart from a real start
    // (0) and a dry run (1).
    int sawDryRun = -1;
};

// The heading of (dx, dz) in 2048ths of a turn, 0 along +z and 512 along +x.
double HeadingOf(float dx, float dz)
{
    // The x part goes first into atan2, which puts zero along +z. Half a turn, pi, becomes 1024.
    // For (-1, 0) atan2 gives minus a quarter turn, -512, and the next line lifts it to 1536, so
    // results stay in the range that HeadingGap expects.
    double a = std::atan2(double(dx), double(dz)) * 1024.0 / M_PI;
    return a < 0 ? a + 2048.0 : a;
}

double HeadingGap(double a, double b)
{
    // Headings wrap at 2048, so a plain difference is too large across zero: 2040 and 8 differ by
    // 2032, and the short way round is 2048 - 2032 = 16. Both headings must already lie within one
    // turn.
    double d = std::fabs(a - b);
    return d > 1024.0 ? 2048.0 - d : d;
}

class ProductionTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        // The prices differ between groups of types so that a sum in a message or a change in
        // money shows which type was charged. The expected values in the tests below are worked
        // out from these figures: three soldiers, for example, cost 3 * 100 command points.
        for (int type : {22, 23, 24, 51}) {
            SetHumanStat(type, kStatPrice, 300);
            SetHumanStat(type, kStatCommandCost, 100);
        }
        SetHumanStat(25, kStatPrice, 700);
        SetHumanStat(49, kStatPrice, 200);
        for (int type : {26, 27, 28})
            SetHumanStat(type, kStatPrice, 400);
        human->m_money = 1000;
        // The Wraith looks east and its turret a quarter turn further, so units come in
        // to the south-east.
        wraith->m_heading = 512;
        // The two angles add up: 512 + 256 = 768, halfway between +x (512) and -z (1024). The
        // soldier test measures its arrivals against this sum, so changing either angle means
        // changing the 768 there.
        wraith->m_turretYaw = 256;
    }
    void TearDown() override
    {
        HookSoldier::onPlaced = nullptr;
        CommandWorld::TearDown();
    }

    // A unit building of the type on pad 1 of a claimed citadel, producing a unit type.
    TestUpgrade* UnitBuilding(int buildingType, int producedType, int32_t remaining = 0, int32_t startResult = 0)
    {
        // Claiming only an unowned site lets a table test call this once per row without claiming
        // the same citadel twice.
        if (!sites[0].m_owner)
            Claim(human, 0, false);
        SetBuildings(human, buildingType, 1);
        TestUpgrade* u = PutOnPad(&sites[0], 1, uint8_t(buildingType), 1);
        // These three fields script the building's answer. A remaining time above zero makes it
        // busy, and a start result other than zero is the refusal it returns when asked to start:
        // 10, for instance, ends as "No Target Selected".
        u->m_producedType = producedType;
        u->m_productionRemaining = remaining;
        u->m_startResult = startResult;
        return u;
    }
};

TEST_F(ProductionTest, EachResultTellsTheLocalPlayerItsTextAndSound)
{
    struct Case {
        int result, type;
        std::vector<std::string> told;
        std::vector<int> sounds;
    };
    // Zero is success and tells nothing. The price in result 7 comes from the side's statistics,
    // so types 23 and 25 give different sums for the same code. Result 8 plays its sound for each
    // type listed, but type 25 gets no text with it.
    const Case cases[] = {
        {0, 22, {}, {}},
        {1, 22, {"Production not ready"}, {}},
        {2, 22, {"Production needed"}, {48}},
        {3, 26, {"No turrets available"}, {}},
        {4, 26, {"Citadel too far "}, {}},
        {5, 27, {"Citadel needed"}, {}},
        {6, 22, {"No room to place unit"}, {}},
        {7, 23, {"Unit costs $300 to produce"}, {}},
        {7, 25, {"Unit costs $700 to produce"}, {}},
        {8, 22, {"Max Command Points"}, {50}},
        {8, 23, {"Max Command Points"}, {50}},
        {8, 24, {"Max Command Points"}, {50}},
        {8, 51, {"Max Command Points"}, {50}},
        {8, 25, {}, {50}},
        {9, 22, {"Production Jammed"}, {}},
        {10, 67, {"No Target Selected"}, {}},
    };
    for (const Case& c : cases) {
        // Messages and sounds pile up in the fixture, so they are dropped before each call.
        // Otherwise a row would also see what the row before it was told.
        ForgetTold();
        human->TellProductionResult(c.result, c.type);
        EXPECT_EQ(Told(), c.told) << c.result << " " << c.type;
        EXPECT_EQ(sound.PlayedIds(), c.sounds) << c.result << " " << c.type;
        // Another machine's player is told nothing here.
        ForgetTold();
        Human(1)->TellProductionResult(c.result, c.type);
        EXPECT_TRUE(Told().empty());
        EXPECT_TRUE(sound.PlayedIds().empty());
    }
}

TEST_F(ProductionTest, BuildingsServeACallInThatTheyCanStartAndPay)
{
    struct Case {
        const char* what;
        int type, buildingType, producedType;
        int32_t remaining;
        int16_t startResult;
        int32_t money;
        int expected;
        std::vector<std::string> told;
        int32_t moneyAfter, starts;
    };
    // Each refusing row fails for one reason, with the rest in order. The boosters 41 and 44 serve
    // their types as the plain buildings do, but 43 does not serve light tanks. A building set to
    // another product counts as no building at all, hence "Production needed" and not "Production
    // not ready". 299 is one short of the price.
    const Case cases[] = {
        {"no building", 22, 0, 0, 0, 0, 1000, 0, {"Production needed"}, 1000, 0},
        {"idle soldier building", 22, 36, 22, 0, 0, 1000, 1, {}, 700, 1},
        {"idle infantry booster", 22, 41, 22, 0, 0, 1000, 1, {}, 700, 1},
        {"busy building", 22, 36, 22, 40, 0, 1000, 0, {"Production not ready"}, 1000, 0},
        {"short of money", 22, 36, 22, 0, 0, 299, 0, {"Unit costs $300 to produce"}, 299, 0},
        {"the building refuses", 22, 36, 22, 0, 10, 1000, 0, {"No Target Selected"}, 1000, 0},
        {"tank building", 23, 37, 23, 0, 0, 1000, 1, {}, 700, 1},
        {"aav booster", 24, 44, 24, 0, 0, 1000, 1, {}, 700, 1},
        {"light tank building", 51, 38, 51, 0, 0, 1000, 1, {}, 700, 1},
        {"light tank booster only", 51, 43, 51, 0, 0, 1000, 0, {"Production needed"}, 1000, 0},
        {"no launcher", 67, 0, 0, 0, 0, 1000, 0, {"Production needed"}, 1000, 0},
        {"launcher without target", 67, 47, 67, 0, 10, 1000, 0, {"No Target Selected"}, 1000, 0},
        {"another product", 22, 36, 23, 0, 0, 1000, 0, {"Production needed"}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        // All rows share one world, so the building counts and the pad are emptied first. A
        // building left over from an earlier row would answer a call-in that should find none.
        for (int32_t& n : human->m_buildingCounts)
            n = 0;
        sites[0].m_pPadUpgrades[1] = nullptr;
        human->m_money = c.money;
        TestUpgrade* u = c.buildingType ? UnitBuilding(c.buildingType, c.producedType, c.remaining, c.startResult)
                                        : nullptr;
        // The 3 asks for three soldiers, yet a building is started once and paid once: 1000 - 300
        // = 700. The count matters when free units are teleported in instead.
        EXPECT_EQ(human->RequestProduction(c.type, 3, 0, 0), c.expected);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(human->m_money, c.moneyAfter);
        EXPECT_EQ(u ? u->m_productionStarts : 0, c.starts);
    }
}

TEST_F(ProductionTest, TheReadyBomberBuildingNearestTheTargetFlies)
{
    Claim(human, 0, false);
    SetBuildings(human, 40, 2);
    TestUpgrade* west = PutOnPad(&sites[0], 1, 40, 4);
    TestUpgrade* east = PutOnPad(&sites[0], 2, 40, 4);
    TestUpgrade* busy = PutOnPad(&sites[0], 3, 40, 4);
    for (TestUpgrade* u : {west, east, busy})
        u->m_producedType = 25;
    busy->m_productionRemaining = 100;
    // The busy one stands nearest the target but cannot fly.
    busy->m_pStructure->m_position = Vec3{60000.0f, 0.0f, 20000.0f};
    // For this type the two middle arguments are the target's x and z, not a count. The busy
    // building is 10000 from the target and is still passed over, so readiness is tested before
    // distance decides. The price of 700 is taken once, leaving 300.
    EXPECT_EQ(human->RequestProduction(25, 50000, 20000, 0), 1);
    EXPECT_EQ(west->m_productionStarts, 0);
    EXPECT_EQ(east->m_productionStarts, 1);
    EXPECT_EQ(busy->m_productionStarts, 0);
    EXPECT_EQ(human->m_money, 300);
}

TEST_F(ProductionTest, TurretsComeFromAReadyTowerInRangeOfTheVehicle)
{
    struct Case {
        const char* what;
        bool claimed, tower;
        int32_t turrets;
        Vec3 vehicle;
        int32_t money;
        int dryRun;
        int expected;
        std::vector<std::string> told;
        int32_t moneyAfter, placed;
    };
    const Vec3 nearPads = {11000.0f, 0.0f, 24000.0f};
    const Vec3 farAway = {11000.0f, 0.0f, 44000.0f};
    // The last three refusals each break a single condition: distance, stock, then money, with 399
    // one short of the price. Owning a citadel is not enough, since one without a tower gets the
    // same text as none. The dry run answers 1 like the real call but leaves money and turrets
    // alone.
    const Case cases[] = {
        {"no citadel", false, false, 0, nearPads, 1000, 0, 0, {"Citadel needed"}, 1000, 0},
        {"a citadel without tower", true, false, 0, nearPads, 1000, 0, 0, {"Citadel needed"}, 1000, 0},
        {"20000 from the tower", true, true, 2, farAway, 1000, 0, 0, {"Citadel too far "}, 1000, 0},
        {"no turrets left", true, true, 0, nearPads, 1000, 0, 0, {"No turrets available"}, 1000, 0},
        {"short of money", true, true, 2, nearPads, 399, 0, 0, {"Unit costs $400 to produce"}, 399, 0},
        {"placed", true, true, 2, nearPads, 1000, 0, 1, {}, 600, 1},
        {"a dry run", true, true, 2, nearPads, 1000, 1, 1, {}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        // Clearing the player's objects takes the Wraith too, so a new one is adopted before its
        // position is set. The sites are not among those objects: their owner, list links and
        // tower pad are reset by hand, so that Claim starts from an unowned site in each row.
        human->ClearObjects();
        AdoptWraith(new WraithUnit);
        for (CitadelSite& s : sites) {
            s.m_owner = nullptr;
            s.m_pNext = s.m_pPrev = nullptr;
            s.m_pPadUpgrades[0] = nullptr;
        }
        human->m_pWraith->m_position = c.vehicle;
        human->m_money = c.money;
        CitadelTurretUpgrade* tower = nullptr;
        if (c.claimed)
            Claim(human, 0, false);
        if (c.tower) {
            RaiseTower(&sites[0], c.turrets);
            tower = TowerAt(0);
        }
        EXPECT_EQ(human->RequestProduction(26, 11000, 23000, c.dryRun), c.expected);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(human->m_money, c.moneyAfter);
        EXPECT_EQ(tower ? PlacedTurrets(tower) : 0, c.placed);
    }
}

TEST_F(ProductionTest, BusySoldierBuildingsLeaveTheCallInToTheFreeSoldiers)
{
    UnitBuilding(36, 22, 40);
    human->m_freeUnits[kFreeSoldiers] = 2;
    human->m_readyUnits[1] = 2;
    // A free unit pays for a whole call-in, not for one soldier. Three soldiers arrive, but the
    // free count and the ready count each fall by one, from 2 to 1. Command points are charged for
    // each soldier, 3 * 100.
    RunBytes(human, PLAYER_CALL_SOLDIER, 3);

    // Three soldiers from one free soldier of the two; nothing paid, no refusal told.
    EXPECT_EQ(human->m_freeUnits[kFreeSoldiers], 1);
    EXPECT_EQ(human->m_money, 1000);
    EXPECT_TRUE(Told().empty());
    std::vector<WorldObject*> soldiers = ObjectsOf(human, 22);
    ASSERT_EQ(soldiers.size(), 3u);
    EXPECT_EQ(human->m_unitCounts[0], 3);
    EXPECT_EQ(human->m_commandPointsLeft, 1200 - 300);
    EXPECT_EQ(human->m_readyUnits[1], 1);
    // Teleported in at cell centres ahead of the Wraith's aim (768), within the arc of 128
    // and the first band (6000 plus up to 500); the snap moves a point by up to 362 units.
    for (WorldObject* s : soldiers) {
        // Cells are 512 units wide, so a centre lies 256 past a multiple of 512: cell 10 has its
        // centre at 5376, and 5376 % 512 is 256.
        EXPECT_EQ(int32_t(s->m_position.x) % 512, 256);
        EXPECT_EQ(int32_t(s->m_position.z) % 512, 256);
        float dx = s->m_position.x - wraith->m_position.x, dz = s->m_position.z - wraith->m_position.z;
        float distance = std::sqrt(dx * dx + dz * dz);
        // The snap can move a point by half a cell along both axes, 256 * sqrt(2) or about 362.04,
        // so 363 is allowed at either end of the band. The arc of 128 is centred on the aim, which
        // gives 64 to each side.
        EXPECT_GE(distance, 6000.0f - 363.0f);
        EXPECT_LE(distance, 6500.0f + 363.0f);
        EXPECT_LE(HeadingGap(HeadingOf(dx, dz), 768.0), 64.0 + 4.0);
        EXPECT_FLOAT_EQ(s->m_position.y, s->m_halfSize.y);
        EXPECT_EQ(s->OwnerSlot(), 0);
        EXPECT_GT(s->m_hitPoints, 0);
    }
    EXPECT_NE(soldiers[0]->m_guid, soldiers[1]->m_guid);
    EXPECT_NE(soldiers[1]->m_guid, soldiers[2]->m_guid);
    // A teleport flash plays over each soldier coming in.
    EXPECT_EQ(ObjectsOf(human, 60).size(), soldiers.size());
}

TEST_F(ProductionTest, ACallInStopsAtTheCommandPointsOfTheLocalPlayer)
{
    struct Case {
        int32_t points;
        int expected;
        size_t placed;
        std::vector<std::string> told;
        std::vector<int> sounds;
    };
    // The test before placing asks only for the cost of one soldier. With 100 points left it
    // passes and three come in, although together they cost 300. With 99 none comes, and the free
    // soldier is not used up.
    const Case cases[] = {
        // Sound 17: the teleport flashes of the units coming in.
        {300, 1, 3, {}, {17}},
        // The limit is read once: a call-in that starts within it places all its units.
        {100, 1, 3, {}, {17}},
        {99, 0, 0, {"Max Command Points"}, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        human->ClearObjects();
        AdoptWraith(new WraithUnit);
        ForgetTold();
        human->m_freeUnits[kFreeSoldiers] = 1;
        human->m_commandPointsLeft = c.points;
        EXPECT_EQ(human->RequestProduction(22, 3, 0, 0), c.expected);
        EXPECT_EQ(ObjectsOf(human, 22).size(), c.placed);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(sound.PlayedIds(), c.sounds);
        EXPECT_EQ(human->m_freeUnits[kFreeSoldiers], c.expected ? 0 : 1);
    }
}

TEST_F(ProductionTest, NoSpotInTenRingsOrNoUnitToTakeSendsTheUnitBack)
{
    human->m_freeUnits[kFreeSoldiers] = 1;
    // The pool gets a known number of soldiers, so that the count after the refusal shows the one
    // taken was given back. Still finding two free means nothing leaked, and the unchanged flash
    // count means no flash was started for a unit that never arrived.
    AddPoolInstances(kTypeSoldier, 0, 2);
    int flashesBefore = FreeClones(60);
    BlockEveryCell(true);
    int32_t index = gRandomIndex;
    EXPECT_EQ(human->RequestProduction(22, 1, 0, 0), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"No room to place unit"});
    EXPECT_EQ(FreeClones(22), 2);
    EXPECT_EQ(FreeClones(60), flashesBefore);
    EXPECT_EQ(human->m_freeUnits[kFreeSoldiers], 1);
    // That is 110 attempts and 220 draws. The count also fails if anything else in the request
    // draws a random number, or if the search gives up earlier or later.
    EXPECT_TRUE(ObjectsOf(human, 22).empty());
    // Ten attempts in ring 0, eleven in each of rings 1..9 and one more, two draws each.
    EXPECT_EQ(gRandomIndex - index, 2 * (10 + 9 * 11 + 1));

    // A type whose model variant the bank cannot make gives no unit: the same refusal.
    BlockEveryCell(false);
    ForgetTold();
    SetHumanStat(22, kStatVariant, -1);
    // PlaceNewUnits only returns its code, here 6. The text for it is told by RequestProduction,
    // which is why nothing is told in this direct call although the same code gave a message
    // above.
    EXPECT_EQ(human->PlaceNewUnits(22, 2, 128, 6000.0f, 500.0f, 0), 6);
    EXPECT_EQ(Told(), std::vector<std::string>{});
    EXPECT_TRUE(ObjectsOf(human, 22).empty());
}

TEST_F(ProductionTest, AnEnemyJammerRefusesTheTeleportAfterTheFirstSoldier)
{
    struct Case {
        const char* what;
        bool allied;
        int result;
        size_t placed;
    };
    const Case cases[] = {
        {"enemy jammer", false, 9, 1},
        {"allied jammer", true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human->ClearObjects();
        AdoptWraith(new WraithUnit);
        gPlayers[1]->ClearObjects();
        gPlayers[1]->m_active = 0;
        // The entry read is the jammer owner's row and the human's column, slot 1 towards slot 0.
        // Only this direction is set here, and it alone changes the outcome between the two rows.
        gAlliances[1 * kPlayerSlots + 0] = c.allied ? 1 : 0;
        // Three hook soldiers go into the pool, one for each unit asked for, so that the placement
        // takes these and the hook can run.
        WorldObject* prototype = PrototypeOf(22, kUnitFlags);
        for (int i = 0; i < 3; ++i)
            (new HookSoldier(prototype))->Recycle();
        auto* jammer = static_cast<Jammer*>(Spawn(gPlayers[1], 49, Vec3{30000.0f, 0.0f, 30000.0f}));
        jammer->m_radius = 60000.0f;
        jammer->m_standing = 1;
        jammer->m_jamming = 1;
        // The jammer's player comes into the game once the first soldier stands.
        HookSoldier::onPlaced = [] { gPlayers[1]->Activate(); };
        // Jamming is looked at again before each unit, not once per call. The first soldier
        // arrives while player 1 is out of the game, its hook brings that player in, and the
        // second is refused. The first one stays, so a result of 9 does not mean that nothing was
        // placed.
        EXPECT_EQ(human->PlaceNewUnits(22, 3, 128, 6000.0f, 500.0f, 0), c.result);
        HookSoldier::onPlaced = nullptr;
        EXPECT_EQ(ObjectsOf(human, 22).size(), c.placed);
        EXPECT_EQ(ObjectsOf(human, 60).size(), c.placed) << "a flash over each unit that came in";
    }
    // Through the call-in the refusal is told and the free soldier kept.
    human->ClearObjects();
    AdoptWraith(new WraithUnit);
    // The jammer of the last row still stands, and withdrawing the alliance makes it hostile
    // again. No new hook soldiers are made, so this part relies on those of the loop being used
    // again: without their hook player 1 would stay out of play and nothing would be jammed.
    gAlliances[1 * kPlayerSlots + 0] = 0;
    gPlayers[1]->m_active = 0;
    HookSoldier::onPlaced = [] { gPlayers[1]->Activate(); };
    ForgetTold();
    human->m_freeUnits[kFreeSoldiers] = 1;
    EXPECT_EQ(human->RequestProduction(22, 3, 0, 0), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"Production Jammed"});
    EXPECT_EQ(human->m_freeUnits[kFreeSoldiers], 1);
    gPlayers[1]->ClearObjects();
}

TEST_F(ProductionTest, AnotherMachinesFreeUnitCallInIsServedFromACountOfZero)
{
    HumanPlayer* remote = Human(1);
    remote->Activate();
    auto* w = GiveWraith(remote, 100);
    remote->m_pControlledVehicle = w;
    remote->m_freeUnits[kFreeLightTanks] = 0;
    // The local command-point limit is not applied to another machine's player.
    remote->m_commandPointsLeft = 0;
    gTickingPlayer = remote;
    // The count of free tanks is already zero and must stay there, not drop to -1. The request
    // carries 0 as its count and still brings one tank. The same request from the local player is
    // refused at the end of the test.
    EXPECT_EQ(remote->RequestProduction(51, 0, 0, 0), 1);
    EXPECT_EQ(remote->m_freeUnits[kFreeLightTanks], 0);
    std::vector<WorldObject*> tanks = ObjectsOf(remote, 51);
    ASSERT_EQ(tanks.size(), 1u);
    EXPECT_EQ(tanks[0]->OwnerSlot(), 1);
    EXPECT_TRUE(Told().empty());
    // The local player with none left is refused.
    gTickingPlayer = human;
    EXPECT_EQ(human->RequestProduction(51, 0, 0, 0), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"Production needed"});
}

TEST_F(ProductionTest, AFreeBomberMayOverdrawTheCommandPointsByFiveHundred)
{
    struct Case {
        int32_t cost;
        int result;
        int32_t pointsAfter;
    };
    // The bomber is allowed while its cost is at most the points left plus 500. With 100 left, 600
    // is the dearest that passes and leaves -500, while 601 gives result 8 and takes neither the
    // points nor the ready bomber.
    const Case cases[] = {{550, 0, 100 - 550}, {600, 0, 100 - 600}, {601, 8, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        human->ClearObjects();
        AdoptWraith(new WraithUnit);
        SetHumanStat(25, kStatCommandCost, c.cost);
        human->m_commandPointsLeft = 100;
        human->m_readyUnits[5] = 1;
        Vec3 start = {40000.0f, 0.0f, 40000.0f};
        EXPECT_EQ(human->PlaceFreeBomber(start, 50000.0f, 45000.0f, 0), c.result);
        EXPECT_EQ(human->m_commandPointsLeft, c.pointsAfter);
        std::vector<WorldObject*> bombers = ObjectsOf(human, 25);
        ASSERT_EQ(bombers.size(), c.result == 0 ? 1u : 0u);
        EXPECT_EQ(human->m_readyUnits[5], c.result == 0 ? 0 : 1);
        if (c.result == 0) {
            auto* b = static_cast<BomberUnit*>(bombers[0]);
            EXPECT_FLOAT_EQ(b->m_runPoint.x, 50000.0f);
            EXPECT_FLOAT_EQ(b->m_runPoint.z, 45000.0f);
            EXPECT_FLOAT_EQ(b->m_position.x, 40000.0f);
        }
    }
    // Through the call-in the free bomber starts on a ring of 15000 round the target.
    human->ClearObjects();
    AdoptWraith(new WraithUnit);
    SetHumanStat(25, kStatCommandCost, 100);
    human->m_freeUnits[kFreeBombers] = 1;
    // The altitude is reset so that the bomber called next gets the first one, which the test
    // checks below.
    ResetBomberAltitude();
    RunPoint(human, PLAYER_CALL_BOMBER, 60000.5f, 70000.9f);
    std::vector<WorldObject*> bombers = ObjectsOf(human, 25);
    ASSERT_EQ(bombers.size(), 1u);
    auto* b = static_cast<BomberUnit*>(bombers[0]);
    // The target is cut to whole units, not rounded: 70000.9 becomes 70000. The ring is therefore
    // measured from the cut point.
    EXPECT_FLOAT_EQ(b->m_runPoint.x, 60000.0f);
    EXPECT_FLOAT_EQ(b->m_runPoint.z, 70000.0f);
    float dx = b->m_position.x - 60000.0f, dz = b->m_position.z - 70000.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 15000.0f, 1.0f);
    EXPECT_FLOAT_EQ(b->m_position.y, kFirstBomberAltitude);
    EXPECT_EQ(human->m_freeUnits[kFreeBombers], 0);
}

TEST_F(ProductionTest, AFailedDryRunIsToldAndChangesNothing)
{
    UnitBuilding(36, 22, 40);
    human->m_freeUnits[kFreeSoldiers] = 0;
    human->m_readyUnits[1] = 1;
    EXPECT_EQ(human->RequestProduction(22, 3, 0, 1), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"Production not ready"});

    // With free soldiers but no command points: the limit is told also in a dry run.
    ForgetTold();
    human->m_freeUnits[kFreeSoldiers] = 2;
    human->m_commandPointsLeft = 0;
    EXPECT_EQ(human->RequestProduction(22, 3, 0, 1), 0);
    EXPECT_EQ(Told(), std::vector<std::string>{"Max Command Points"});
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{50});

    // A dry run that would succeed takes nothing either.
    ForgetTold();
    human->m_commandPointsLeft = 1200;
    // The free soldiers in the pool are counted before the call, because a dry run that took one
    // and forgot it would show up nowhere else. The checks below cover everything a real call-in
    // would change, including the queue of commands.
    int freeClones = FreeClones(22);
    EXPECT_EQ(human->RequestProduction(22, 3, 0, 1), 1);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(FreeClones(22), freeClones);
    EXPECT_EQ(human->m_money, 1000);
    EXPECT_EQ(human->m_freeUnits[kFreeSoldiers], 2);
    EXPECT_EQ(human->m_readyUnits[1], 1);
    EXPECT_EQ(human->m_commandPointsLeft, 1200);
    EXPECT_TRUE(ObjectsOf(human, 22).empty());
    EXPECT_TRUE(QueuedKinds(human).empty());
}

TEST_F(ProductionTest, ThePrecheckRunsTheRequestDryAsTheLocalPlayersTick)
{
    Claim(human, 0, false);
    SetBuildings(human, 37, 1);
    // The building is put on the pad by hand because PutOnPad makes a plain TestUpgrade, which
    // does not note the ticking player.
    auto* tanks = new WatchingUpgrade(nullptr, 2);
    upgrades.push_back(tanks);
    sites[0].m_pPadUpgrades[1] = tanks;
    tanks->m_producedType = 23;

    // Single player: always allowed, nothing asked.
    EXPECT_EQ(human->PrecheckCommand(PLAYER_CALL_AI_TANK, 0, 0), 1);
    EXPECT_EQ(tanks->sawDryRun, -1);

    gIsMultiplayer = 1;
    // Another player is set as ticking on purpose. The precheck must switch to the human for the
    // dry run and then put this player back, and both would go unseen if the human were ticking
    // already.
    gTickingPlayer = gPlayers[9];
    EXPECT_EQ(human->PrecheckCommand(PLAYER_CALL_AI_TANK, 0, 0), 1);
    EXPECT_EQ(tanks->sawTicking, human);
    EXPECT_EQ(tanks->sawDryRun, 1);
    EXPECT_EQ(gTickingPlayer, gPlayers[9]);
    EXPECT_EQ(tanks->m_productionStarts, 0);
    EXPECT_EQ(human->m_money, 1000);

    struct Case {
        const char* what;
        int kind;
        int32_t money;
        int32_t wraithHitPoints;
        int expected;
        std::vector<std::string> told;
    };
    // The game is still set to multiplayer here, otherwise each row would be allowed unasked. A
    // jammer that is too dear and a dead Wraith are refused without a word, unlike the missing
    // buildings. The last row has no money and passes, because only call-ins are checked.
    const Case cases[] = {
        {"jammer paid", PLAYER_CALL_JAMMER, 200, 100, 1, {}},
        {"jammer too dear, no message", PLAYER_CALL_JAMMER, 199, 100, 0, {}},
        {"no soldier building", PLAYER_CALL_SOLDIER, 1000, 100, 0, {"Production needed"}},
        {"no tower", PLAYER_CALL_SAMS, 1000, 100, 0, {"Citadel needed"}},
        {"dead Wraith", PLAYER_CALL_AI_TANK, 1000, 0, 0, {}},
        {"a kind that is not a call-in", PLAYER_SET_ALLIES, 0, 100, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        human->m_money = c.money;
        wraith->m_hitPoints = c.wraithHitPoints;
        EXPECT_EQ(human->PrecheckCommand(c.kind, 3, 0), c.expected);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(human->m_money, c.money);
    }
}

TEST_F(ProductionTest, AJammerStandsAtThePointItWasPaidFor)
{
    RunPoint(human, PLAYER_CALL_JAMMER, 40000.0f, 50000.0f);
    std::vector<WorldObject*> jammers = ObjectsOf(human, 49);
    ASSERT_EQ(jammers.size(), 1u);
    EXPECT_FLOAT_EQ(jammers[0]->m_position.x, 40000.0f);
    EXPECT_FLOAT_EQ(jammers[0]->m_position.z, 50000.0f);
    EXPECT_EQ(jammers[0]->OwnerSlot(), 0);
    EXPECT_EQ(human->m_money, 800);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{7});

    // Too dear: refused with a sound and the price, nothing placed.
    ForgetTold();
    human->m_money = 150;
    RunPoint(human, PLAYER_CALL_JAMMER, 41000.0f, 50000.0f);
    EXPECT_EQ(ObjectsOf(human, 49).size(), 1u);
    EXPECT_EQ(Told(), std::vector<std::string>{"Jammer costs $200 to produce"});
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{23});
    EXPECT_EQ(human->m_money, 150);

    // A point off the map, or no number at all: nothing placed, nothing paid.
    human->m_money = 1000;
    // Each value is tried as x and then as z, with enough money, so only the point can be the
    // reason for the refusal. Exactly 131072 is refused here when the command runs, although the
    // check on received commands further down lets that edge through.
    for (float x : {-5.0f, 131072.0f, std::nanf("")}) {
        RunPoint(human, PLAYER_CALL_JAMMER, x, 50000.0f);
        RunPoint(human, PLAYER_CALL_JAMMER, 50000.0f, x);
    }
    EXPECT_EQ(ObjectsOf(human, 49).size(), 1u);
    EXPECT_EQ(human->m_money, 1000);

    // Nothing while the Wraith is dead in single player.
    ForgetTold();
    human->m_money = 1000;
    wraith->m_hitPoints = 0;
    RunPoint(human, PLAYER_CALL_JAMMER, 42000.0f, 50000.0f);
    EXPECT_EQ(ObjectsOf(human, 49).size(), 1u);
    EXPECT_EQ(human->m_money, 1000);
}

// A command of another machine's player as the network game fills it: the data bytes as
// they came, stamped with this machine's tick.
TickMessage* Received(const HumanPlayer* p, uint8_t kind, uint32_t first, uint32_t second)
{
    TickMessage* m = TakeTickMessage(kTickMedium);
    EXPECT_NE(m, nullptr);
    // Stamping the message with the current tick makes it due at once, so a test can run it with
    // RunDueTicks without moving the clock.
    m->m_tick = gGameTick;
    m->m_kind = kind;
    m->m_owner = uint32_t(p->m_slot);
    // The two words lie at byte offsets 0 and 4. The casts keep their bits as they are, so a float
    // passed through Bits arrives unchanged.
    m->SetInt(0, int32_t(first));
    m->SetInt(4, int32_t(second));
    return m;
}

uint32_t Bits(float f)
{
    uint32_t bits;
    // Copying the bytes keeps the pattern, which a cast to an integer would not: 1.0f becomes
    // 0x3f800000, not 1. It also works for values that are no number.
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST_F(ProductionTest, AReceivedPointThatIsNoNumberOrOffTheWorldIsDroppedUnrun)
{
    HumanPlayer* remote = Human(1);
    remote->Activate();
    const float kInf = std::numeric_limits<float>::infinity();
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -1.0f, 131072.5f, 1e30f};
    const uint8_t kinds[] = {PLAYER_CALL_BOMBER, PLAYER_CALL_KILLER_SAT, PLAYER_CALL_JAMMER,
                             PLAYER_CALL_TURRET, PLAYER_CALL_SAMS,    PLAYER_CALL_ABM};
    for (uint8_t kind : kinds) {
        for (float v : bad) {
            SCOPED_TRACE(std::string(gTickKindNames[kind]) + " at " + std::to_string(v));
            // The bad value comes first as x and then as z, and the other coordinate is a valid
            // 5000. A check that looked at only one of the two would leave a command in the queue.
            remote->RouteReceivedTick(Received(remote, kind, Bits(v), Bits(5000.0f)));
            remote->RouteReceivedTick(Received(remote, kind, Bits(5000.0f), Bits(v)));
            EXPECT_TRUE(QueuedKinds(remote).empty());
        }
        // The world's edges are inside it.
        remote->RouteReceivedTick(Received(remote, kind, Bits(0.0f), Bits(131072.0f)));
        EXPECT_EQ(QueuedKinds(remote), std::vector<int>{kind}) << gTickKindNames[kind];
        // The accepted command is removed again, so that the next kind starts with an empty queue
        // and its refusals can be seen.
        remote->ClearObjects();
    }
}

TEST_F(ProductionTest, AReceivedCallInReadsOnlyTheDataItsKindCarries)
{
    HumanPlayer* remote = Human(1);
    remote->Activate();
    remote->m_pControlledVehicle = GiveWraith(remote, 100);
    gTickingPlayer = remote;
    // Four bytes that are no number, the lowest of them a count of one soldier, then
    // four more.
    const uint32_t first = 0x7fc00001u, second = 0xffffffffu;
    struct Case {
        uint8_t kind;
        uint8_t type;
    };
    const Case cases[] = {{PLAYER_CALL_SOLDIER, 22}, {PLAYER_CALL_AI_TANK, 23}, {PLAYER_CALL_LIGHTTANK, 51},
                          {PLAYER_CALL_AAV, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(gTickKindNames[c.kind]);
        // Read as a point, these words would be dropped as no number. These kinds carry no point,
        // so the message must be queued, and the soldier call must take its count from the lowest
        // byte alone: 0x7fc00001 gives 1.
        remote->RouteReceivedTick(Received(remote, c.kind, first, second));
        EXPECT_EQ(QueuedKinds(remote), std::vector<int>{c.kind});
        remote->RunDueTicks();
        // Served from the free units as a call-in without data is.
        EXPECT_EQ(ObjectsOf(remote, c.type).size(), 1u);
    }
}

TEST_F(ProductionTest, AFreeBomberWithNoStartInsideTheWorldHasNoRoom)
{
    human->m_freeUnits[kFreeBombers] = 1;
    // Round the corner (0, 0) at a quarter turn, every try of the ring lies on or past an edge.
    gRandomTable[0] = 0.5f;
    // The table entry and the index are set together so that the draw for the bomber's start is
    // known. The table is shared by all tests, hence the refill at the end.
    gRandomIndex = 0;
    RunPoint(human, PLAYER_CALL_BOMBER, 0.0f, 0.0f);
    EXPECT_TRUE(ObjectsOf(human, 25).empty());
    EXPECT_EQ(human->m_freeUnits[kFreeBombers], 1);
    EXPECT_EQ(Told(), std::vector<std::string>{"No room to place unit"});
    FillRandomTable();
}

TEST_F(ProductionTest, InPlayAReceivedCallInOfAUnitTheSideNeverMadeIsDropped)
{
    HumanPlayer* remote = Human(1);
    remote->Activate();
    const int32_t state = gSessionState;
    // The test needs a mission in play, and the state is a global, so the old value is kept and
    // put back at the end.
    gSessionState = kSessionMission;
    struct Case {
        const char* what;
        uint8_t kind;
        int type;
        bool point;
    };
    const Case cases[] = {
        {"patriot turrets", PLAYER_CALL_ABM, 28, true},
        {"AAVs", PLAYER_CALL_AAV, 24, false},
        {"jammers", PLAYER_CALL_JAMMER, 49, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kinds with a point need a valid one, or the check on the world's edges would drop the
        // message before the model variant mattered. The AAV call has no point and gets zeros.
        uint32_t x = c.point ? Bits(5000.0f) : 0u;
        remote->RouteReceivedTick(Received(remote, c.kind, x, x));
        EXPECT_EQ(QueuedKinds(remote), std::vector<int>{c.kind});   // the mission made them
        remote->ClearObjects();
        // A model variant the mission never made.
        SetHumanStat(c.type, kStatVariant, 7);
        // The same message passed a moment ago, so the changed variant is the only possible reason
        // for dropping it now.
        remote->RouteReceivedTick(Received(remote, c.kind, x, x));
        EXPECT_TRUE(QueuedKinds(remote).empty());
    }
    gSessionState = state;
}

}  // namespace
