// The human player's commands at their ticks: upgrades, citadel guns and the overhead map,
// the camera subject, rebirths, selling and repairs, the target, the unit group, alliances,
// and the frame's sampling that turns the head-up display's choices into commands.
#include "command_fixture.h"
#include "units/convoy.h"
#include "world/objects/worldrules.h"

#include "world/objects/worldgrid.h"

#include "mission/level.h"
#include "mission/map.h"
#include "mission/script.h"
#include "player/overhead.h"
#include "support/overheadtexts.h"
#include "world/units/order.h"

namespace {

// A Wraith whose move sampling answers as told and keeps the tick it was given.
class SampledWraith : public WraithUnit {
public:
    int SendMoveState(int32_t tick) override
    {
        sampledTick = tick;
        return answer;
    }
    int answer = 0;
    int32_t sampledTick = -1;
};

class CommandsTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        gCitadelGunCamera = &gunCamera;
        gOrbitCamera = &orbitCamera;
        gCurrentCamera = nullptr;
    }
    void TearDown() override
    {
        // A rebirth places the Wraith in the world grid; it leaves it before it is deleted.
        if (human->m_pWraith)
            gWorldGrid.Unregister(human->m_pWraith);
        CommandWorld::TearDown();
    }

    // A claimed citadel of the player with a ready tower.
    CitadelTurret* ReadyTower(int id, HumanPlayer* p = nullptr)
    {
        Claim(p ? p : human, id, false);
        return RaiseTower(&sites[id]);
    }
    // The player drives the tower turret of the site, as after kind 38.
    void Drive(CitadelTurret* turret)
    {
        human->m_pControlledVehicle = turret;
        human->m_pCameraSubject = turret;
    }

    CitadelGunCamera gunCamera;
    OrbitCamera orbitCamera;
};

TEST_F(CommandsTest, LeavingTheWraithTakesTheFirstReadyTowerOrSaysWhyNot)
{
    struct Case {
        const char* what;
        bool claimed, tower, landed;
        int32_t stage;
        std::string told;
    };
    const Case cases[] = {
        {"no citadel", false, false, true, 30, "YOU OWN NO CITADEL TOWERS"},
        {"a citadel without tower", true, false, true, 30, "YOU OWN NO CITADEL TOWERS"},
        {"a rising tower", true, true, true, 12, "NO CITADELS ONLINE"},
        {"a tower still falling", true, true, false, 0, "NO CITADELS ONLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        human->m_claimedCitadels.m_pNext = nullptr;
        sites[3].m_owner = nullptr;
        sites[3].m_pPadUpgrades[0] = nullptr;
        if (c.claimed)
            Claim(human, 3, false);
        if (c.tower)
            RaiseTower(&sites[3], 0, c.landed, c.stage);
        Run(human, Command(human, PLAYER_LEAVE_TANK));
        EXPECT_EQ(Told(), std::vector<std::string>{c.told});
        EXPECT_EQ(human->m_pControlledVehicle, wraith);
    }

    // A ready tower: control passes from the Wraith to its turret and the view follows.
    ForgetTold();
    sites[3].m_pPadUpgrades[0] = nullptr;
    CitadelTurret* turret = RaiseTower(&sites[3]);
    wraith->m_heldBits = 5;
    turret->m_heldBits = 9;
    Run(human, Command(human, PLAYER_LEAVE_TANK));
    EXPECT_EQ(human->m_pControlledVehicle, turret);
    EXPECT_EQ(human->m_pCameraSubject, turret);
    EXPECT_EQ(orbitCamera.subject, turret);
    EXPECT_EQ(wraith->m_heldBits, 0u);
    EXPECT_EQ(turret->m_heldBits, 0u);
    EXPECT_EQ(gHudView, 1);
    EXPECT_EQ(gInputMode, kInputCitadelGun);
    EXPECT_EQ(gCurrentCamera, &gunCamera);
    EXPECT_EQ(gunCamera.GetTarget(), turret);
    // The tower's grid reference is spoken as its owner takes it over.
    uint16_t letter = 0, digit = 0;
    GetGridReferenceSounds(*turret, &letter, &digit);
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{letter, 16}));
    // x 52000 is three tenths of the world from 'J', z 20000 in the second tenth.
    EXPECT_EQ(Told(), std::vector<std::string>{"CITADEL TOWER LOCATION: G 2"});

    // Already in a gun, or in the overhead map: nothing.
    ForgetTold();
    Run(human, Command(human, PLAYER_LEAVE_TANK));
    EXPECT_TRUE(Told().empty());
    human->m_pControlledVehicle = wraith;
    human->m_inOverheadMap = 1;
    Run(human, Command(human, PLAYER_LEAVE_TANK));
    EXPECT_EQ(human->m_pControlledVehicle, wraith);
}

TEST_F(CommandsTest, OnlyTheLocalTickingPlayerSeesTheTowerView)
{
    CitadelTurret* turret = ReadyTower(3);
    // Another player's tick runs the local player's command (as a replay would).
    Run(human, Command(human, PLAYER_LEAVE_TANK), gPlayers[1]);
    EXPECT_EQ(human->m_pControlledVehicle, turret);
    EXPECT_EQ(gHudView, 0);
    EXPECT_EQ(gInputMode, kInputWraith);
    EXPECT_TRUE(Told().empty());
    // Only the grid reference its owner hears as it takes the tower over.
    uint16_t letter = 0, digit = 0;
    GetGridReferenceSounds(*turret, &letter, &digit);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{letter});
}

TEST_F(CommandsTest, ReturningToTheWraithRestoresItsViewAndControls)
{
    CitadelTurret* turret = ReadyTower(0);
    Drive(turret);
    turret->m_heldBits = 3;
    human->m_inOverheadMap = 1;
    gInputMode = kInputOverheadMap;
    gHudView = 1;
    Run(human, Command(human, PLAYER_RETURN_TO_TANK));
    EXPECT_EQ(human->m_pControlledVehicle, wraith);
    EXPECT_EQ(human->m_pCameraSubject, wraith);
    EXPECT_EQ(orbitCamera.subject, wraith);
    EXPECT_EQ(turret->m_heldBits, 0u);
    EXPECT_EQ(human->m_inOverheadMap, 0);
    EXPECT_EQ(gInputMode, kInputWraith);
    EXPECT_EQ(gHudView, 0);
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{12, 16}));
    EXPECT_EQ(Told(), std::vector<std::string>{"RETURNED TO WRAITH"});

    // For another machine's player only its own state changes.
    ForgetTold();
    HumanPlayer* remote = Human(1);
    remote->m_inOverheadMap = 1;
    gInputMode = kInputOverheadMap;
    remote->ReturnToWraith();
    EXPECT_EQ(remote->m_inOverheadMap, 0);
    EXPECT_EQ(gInputMode, kInputOverheadMap);
    EXPECT_TRUE(Told().empty());
}

TEST_F(CommandsTest, TheNextTowerIsTheNextReadyOneRoundTheClaimedList)
{
    // Claiming puts each citadel first: the list is 2, 1, 0.
    CitadelTurret* t0 = ReadyTower(0);
    CitadelTurret* t1 = ReadyTower(1);
    CitadelTurret* t2 = ReadyTower(2);
    t0->m_raiseStep = 5;   // still rising: passed over
    Drive(t1);
    Run(human, Command(human, PLAYER_CHANGE_AGENT));
    EXPECT_EQ(human->m_pControlledVehicle, t2);
    EXPECT_EQ(human->m_pCameraSubject, t2);
    EXPECT_EQ(gCurrentCamera, &gunCamera);
    EXPECT_EQ(gunCamera.GetTarget(), t2);
    uint16_t letter = 0, digit = 0;
    GetGridReferenceSounds(*t2, &letter, &digit);
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{letter, 16}));
    EXPECT_EQ(Told(), std::vector<std::string>{"CITADEL TOWER LOCATION: H 2"});

    // With the only ready tower the one driven, nothing changes.
    ForgetTold();
    t1->m_raiseStep = 5;
    Run(human, Command(human, PLAYER_CHANGE_AGENT));
    EXPECT_EQ(human->m_pControlledVehicle, t2);
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(sound.PlayedIds().empty());
}

TEST_F(CommandsTest, ShiftingTheEyesInTheOverheadMapPicksAnOwnTowerOrTheWraith)
{
    CitadelTurret* own = ReadyTower(1);
    Claim(Human(1), 2, false);
    RaiseTower(&sites[2]);
    human->m_inOverheadMap = 1;
    gGameTick = 40;
    struct Case {
        int16_t index;
        WorldObject* subject;
    };
    const Case cases[] = {{1, own}, {-1, wraith}, {2, wraith}, {1, own}, {300, wraith}, {0, wraith}};
    for (const Case& c : cases) {
        RunShort(human, PLAYER_SHIFT_EYES, c.index);
        EXPECT_EQ(human->m_pCameraSubject, c.subject) << c.index;
        EXPECT_EQ(orbitCamera.subject, c.subject) << c.index;
    }
    EXPECT_EQ(human->m_cameraSubjectTick, 40);
    // Outside the map nothing happens.
    human->m_inOverheadMap = 0;
    RunShort(human, PLAYER_SHIFT_EYES, 1);
    EXPECT_EQ(human->m_pCameraSubject, wraith);
}

TEST_F(CommandsTest, RebirthsTakeALifeAndComeBackWhereTheKindSays)
{
    Vec3 savedStart = gHumanStarts[2];
    uint16_t savedHeading = gHumanStartHeadings[2];
    gHumanStarts[2] = Vec3{50000.0f, 0.0f, 60000.0f};
    gHumanStartHeadings[2] = 700;
    human->m_colourScheme = 2;
    wraith->m_rebirthPosition = Vec3{33000.0f, 0.0f, 34000.0f};

    struct Case {
        const char* what;
        uint8_t kind;
        bool citadels;
        Vec3 at;
        uint16_t heading;
        int32_t choice;
    };
    const Case cases[] = {
        {"where it keeps", PLAYER_REBIRTH, true, {33000.0f, 0.0f, 34000.0f}, 100, 2},
        {"start location", PLAYER_REBIRTH_STARTING_LOC, true, {50000.0f, 0.0f, 60000.0f}, 700, 2},
        // Centres: site 1 (25000, 21000) lies nearest the Wraith at (30000, 30000).
        {"closest citadel", PLAYER_REBIRTH_CLOSEST_CITADEL, true, {25000.0f, 0.0f, 21000.0f}, 100, 0},
        {"closest without citadels", PLAYER_REBIRTH_CLOSEST_CITADEL, false, {50000.0f, 0.0f, 60000.0f}, 700, 0},
        // Claimed at ticks 5 (site 2), 9 (site 0) and 7 (site 1).
        {"newest citadel", PLAYER_REBIRTH_NEWEST_CITADEL, true, {11000.0f, 0.0f, 21000.0f}, 100, 1},
        {"newest without citadels", PLAYER_REBIRTH_NEWEST_CITADEL, false, {50000.0f, 0.0f, 60000.0f}, 700, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        human->m_claimedCitadels.m_pNext = nullptr;
        for (CitadelSite& s : sites) {
            s.m_owner = nullptr;
            s.m_pNext = s.m_pPrev = nullptr;
        }
        if (c.citadels) {
            for (auto [id, tick] : {std::pair{2, 5}, {0, 9}, {1, 7}}) {
                gGameTick = tick;
                Claim(human, id, false);
            }
        }
        // Destroyed: out of the world grid with no hit points.
        gWorldGrid.Unregister(wraith);
        wraith->m_position = Vec3{30000.0f, 0.0f, 30000.0f};
        wraith->m_hitPoints = 0;
        human->m_lives = 2;
        gReviveChoice = 3;
        RunShort(human, c.kind, 100);
        EXPECT_EQ(human->m_lives, 1);
        EXPECT_FLOAT_EQ(wraith->m_position.x, c.at.x);
        EXPECT_FLOAT_EQ(wraith->m_position.z, c.at.z);
        EXPECT_EQ(wraith->m_heading, c.heading);
        EXPECT_GT(wraith->m_hitPoints, 0);
        // The revive prompt offers the choice that matches the command again.
        EXPECT_EQ(gReviveChoice, c.choice);
    }
    gHumanStarts[2] = savedStart;
    gHumanStartHeadings[2] = savedHeading;
}

TEST_F(CommandsTest, ARebirthNeedsADeadWraithAndALifeLeft)
{
    // Single player: a living Wraith is not reborn; a choice already made stays.
    human->m_lives = 2;
    gReviveChoice = 1;
    const uint32_t firstGuid = wraith->m_guid;
    RunShort(human, PLAYER_REBIRTH_STARTING_LOC, 0);
    EXPECT_EQ(human->m_lives, 2);
    EXPECT_EQ(wraith->m_guid, firstGuid);   // not placed again
    EXPECT_EQ(gReviveChoice, 1);

    // No lives left: nothing in single player, the mission ends in a network game.
    wraith->m_hitPoints = 0;
    human->m_lives = 0;
    RunShort(human, PLAYER_REBIRTH, 0);
    EXPECT_EQ(wraith->m_hitPoints, 0);
    EXPECT_EQ(wraith->m_guid, firstGuid);
    EXPECT_EQ(gMissionExitRequested, 0);
    gIsMultiplayer = 1;
    RunShort(human, PLAYER_REBIRTH, 0);
    EXPECT_EQ(gMissionExitRequested, 1);
    gMissionExitRequested = 0;

    // In a network game a living Wraith is killed first, then reborn.
    wraith->m_hitPoints = 100;
    human->m_lives = 1;
    RunShort(human, PLAYER_REBIRTH, 0);
    EXPECT_NE(wraith->m_guid, firstGuid);   // placed again with a new GUID
    EXPECT_GT(wraith->m_hitPoints, 0);
    EXPECT_EQ(human->m_lives, 0);
}

TEST_F(CommandsTest, UpgradeCallsAndSalesActOnlyOnOwnCitadelsAndPadsThatExist)
{
    Claim(human, 1, false);
    Claim(Human(1), 2, false);
    PutOnPad(&sites[1], 2, 37, 2);
    PutOnPad(&sites[2], 2, 37, 2);

    OverheadTexts texts;
    RunBytes(human, PLAYER_CALL_UPGRADE, 3, 1);
    // Refused for what the kind needs, told as its prerequisite and the kind's button text.
    ASSERT_EQ(sites[1].CallUpgrade(3, -1), 4);
    EXPECT_EQ(Told(), std::vector<std::string>{std::string(CitadelPlayer::GetPrereqText(3)) + ": " +
                                               OverheadTexts::Of(0x70016)});
    ForgetTold();
    RunBytes(human, PLAYER_CALL_UPGRADE, 3, 2);
    EXPECT_EQ(Told(), std::vector<std::string>{"You don't own this citadel"});
    // An index the map does not have, or an upgrade kind past the table: nothing.
    ForgetTold();
    RunBytes(human, PLAYER_CALL_UPGRADE, 3, 200);
    RunBytes(human, PLAYER_CALL_UPGRADE, 13, 1);
    EXPECT_TRUE(Told().empty());

    // The sale refunds half the upgrade's cost and empties the pad (the only building on it:
    // the site is no longer owned).
    struct Sale {
        uint8_t citadel, pad;
        int32_t wraithHitPoints;
        bool sold;
    };
    const Sale sales[] = {
        {2, 2, 100, false},     // another player's citadel
        {1, 3, 100, false},     // an empty pad
        {1, 9, 100, false},     // a pad the citadel does not have
        {250, 2, 100, false},   // a citadel the map does not have
        {1, 2, 0, false},       // the Wraith is dead
        {1, 2, 100, true},      // own citadel, pad with an upgrade
    };
    const int32_t refund = int32_t(float(human->GetUpgradeCost(2)) * 0.5f);
    for (const Sale& s : sales) {
        SCOPED_TRACE(::testing::Message() << int(s.citadel) << " " << int(s.pad));
        wraith->m_hitPoints = s.wraithHitPoints;
        human->m_money = 1000;
        RunBytes(human, PLAYER_SELL_UPGRADE, s.citadel, s.pad);
        EXPECT_EQ(sites[1].m_pPadUpgrades[2] == nullptr, s.sold);
        EXPECT_EQ(sites[1].m_owner == nullptr, s.sold);
        EXPECT_NE(sites[2].m_pPadUpgrades[2], nullptr);
        EXPECT_EQ(human->m_money, 1000 + (s.sold ? refund : 0));
    }
}

TEST_F(CommandsTest, ARepairCostsSixTenthsOfThePricePerHitPointAndStopsAtTheMoney)
{
    Claim(human, 1, false);
    TestUpgrade* u = PutOnPad(&sites[1], 2, 37, 2);
    SetHumanStat(37, 0, 100);   // the structure's maximum hit points
    struct Case {
        const char* what;
        int32_t price, hitPoints, queued, money;
        int32_t queuedAfter, moneyAfter;
        std::vector<std::string> told;
    };
    // 0.6 x 600 / 100: 3.6 a hit point.
    const Case cases[] = {
        {"full repair", 600, 40, 0, 1000, 60, 1000 - 216, {"Fixed for $216"}},
        {"short of money", 600, 40, 0, 100, 27, 0, {"Fixed for $100"}},
        {"some already queued", 600, 40, 50, 1000, 60, 1000 - 36, {"Fixed for $36"}},
        {"nothing missing", 600, 40, 60, 1000, 60, 1000, {}},
        {"no money", 600, 40, 0, 0, 0, 0, {}},
        {"no price", 0, 40, 0, 1000, 0, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        SetHumanStat(37, kStatPrice, c.price);
        u->m_pStructure->m_hitPoints = c.hitPoints;
        u->m_pendingRepair = c.queued;
        human->m_money = c.money;
        RunBytes(human, PLAYER_REPAIR_UPGRADE, 1, 2);
        EXPECT_EQ(u->m_pendingRepair, c.queuedAfter);
        EXPECT_EQ(human->m_money, c.moneyAfter);
        EXPECT_EQ(Told(), c.told);
    }

    // A structure without a maximum gives no rate: nothing repaired, nothing spent.
    SetHumanStat(37, 0, 0);
    SetHumanStat(37, kStatPrice, 600);
    u->m_pendingRepair = 0;
    human->m_money = 1000;
    human->Repair(1, 2);
    EXPECT_EQ(u->m_pendingRepair, 0);
    EXPECT_EQ(human->m_money, 1000);
    // Another player's citadel, or pads and citadels that do not exist: nothing.
    SetHumanStat(37, 0, 100);
    Claim(Human(1), 2, false);
    TestUpgrade* theirs = PutOnPad(&sites[2], 2, 37, 2);
    human->Repair(2, 2);
    human->Repair(1, 200);
    human->Repair(77, 2);
    EXPECT_EQ(theirs->m_pendingRepair, 0);
    EXPECT_EQ(human->m_money, 1000);
}

TEST_F(CommandsTest, ATrainingLevelsRepairsSetTheirScriptFlags)
{
    int32_t savedGroup = gTrainingSoundGroup;
    for (int32_t& f : gScriptFlags)
        f = 0;
    gTrainingSoundGroup = 1;
    human->Repair(1, 2);
    EXPECT_EQ(gScriptFlags[2], 0);
    gTrainingSoundGroup = 2;
    human->Repair(1, 2);
    human->Repair(0, 1);
    human->Repair(0, 2);
    EXPECT_EQ(gScriptFlags[2], 1);
    EXPECT_EQ(gScriptFlags[0], 1);
    EXPECT_EQ(gScriptFlags[1], 0);
    gTrainingSoundGroup = savedGroup;
    for (int32_t& f : gScriptFlags)
        f = 0;
}

TEST_F(CommandsTest, SellingAUnitBackRefundsItsShareAndTeleportsItOut)
{
    SetHumanStat(22, kStatPrice, 300);
    SetHumanStat(23, kStatPrice, 300);
    SetHumanStat(24, kStatPrice, 300);
    SetHumanStat(24, 0, 0);   // AAVs without a maximum
    SetHumanStat(31, kStatPrice, 300);
    // The truck's clones copy its bottom corners: a truck prototype.
    if (!BankSlot(kTypeConvoyTruck)) {
        const float half[3] = {10, 10, 10};
        auto* truck = new ConvoyTruck(half, 10.0f, nullptr, 0, nullptr);
        truck->m_flags |= kUnitFlags;
        BankSlot(kTypeConvoyTruck) = truck;
    }
    struct Case {
        const char* what;
        uint8_t type;
        int32_t hitPoints;   // -1: as placed
        uint32_t extraFlags;
        int32_t refund;
        bool sold;
    };
    const Case cases[] = {
        {"soldier at full health: a third", 22, -1, 0, 100, true},
        {"soldier at half health", 22, 125, 0, 50, true},
        {"tank at four fifths", 23, 200, 0, 240, true},
        {"no maximum: nothing", 24, -1, 0, 0, true},
        {"a pad building: no refund", 22, -1, kObjectOnPad, 0, true},
        {"a convoy truck is never sold", 31, -1, 0, 0, false},
        {"already teleporting out", 22, -1, kObjectTeleportingOut, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        WorldObject* o = Spawn(human, c.type, Vec3{40000.0f, 0.0f, 40000.0f});
        if (c.hitPoints >= 0)
            o->m_hitPoints = c.hitPoints;
        o->m_flags |= c.extraFlags;
        uint32_t guid = o->m_guid;
        human->m_money = 1000;
        RunInt(human, PLAYER_SELL_UNIT_BACK, int32_t(guid));
        EXPECT_EQ(human->m_money, 1000 + c.refund);
        std::vector<WorldObject*> flashes = ObjectsOf(human, 60);
        if (!c.sold) {
            EXPECT_TRUE(flashes.empty());
            EXPECT_EQ(human->FindObject(guid), o);
            EXPECT_EQ(sound.PlayedIds(), c.type == 31 ? std::vector<int>{23} : std::vector<int>{});
            o->Recycle();
            continue;
        }
        // The unit is teleporting out; the flash's tick takes it and itself away.
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_TRUE(o->m_flags & kObjectTeleportingOut);
        EXPECT_EQ(flashes[0]->OwnerSlot(), 0);
        // A second sale of the same unit does nothing.
        RunInt(human, PLAYER_SELL_UNIT_BACK, int32_t(guid));
        EXPECT_EQ(human->m_money, 1000 + c.refund);
        EXPECT_EQ(ObjectsOf(human, 60).size(), 1u);
        flashes[0]->HandleUniverseTick();
        EXPECT_EQ(human->FindObject(guid), nullptr);
        EXPECT_TRUE(ObjectsOf(human, 60).empty());
    }
    // Nothing while the Wraith is dead.
    WorldObject* o = Spawn(human, 22, Vec3{40000.0f, 0.0f, 40000.0f});
    wraith->m_hitPoints = 0;
    RunInt(human, PLAYER_SELL_UNIT_BACK, int32_t(o->m_guid));
    EXPECT_EQ(human->m_money, 1000);
    EXPECT_FALSE(o->m_flags & kObjectTeleportingOut);
}

TEST_F(CommandsTest, TheTargetIsKeptOnlyForObjectsThatCanBeTargeted)
{
    WorldObject* own = Spawn(human, 22, Vec3{40000.0f, 0.0f, 40000.0f});
    WorldObject* theirs = Spawn(gPlayers[1], 22, Vec3{41000.0f, 0.0f, 40000.0f});
    WorldObject* scenery = Placed(human, 108, 0, Vec3{42000.0f, 0.0f, 40000.0f});
    struct Case {
        uint32_t guid;
        WorldObject* target;
    };
    const Case cases[] = {
        {own->m_guid, own},
        {theirs->m_guid, theirs},
        {scenery->m_guid, nullptr},
        {0x7FC1u, nullptr},   // no object of slot 1 holds it
        {0x7FCFu, nullptr},   // slot 15: no player
    };
    for (const Case& c : cases) {
        RunInt(human, PLAYER_UPDATE_TARGET, int32_t(c.guid));
        EXPECT_EQ(human->m_pRememberedTarget, c.target) << c.guid;
        EXPECT_EQ(human->m_rememberedTargetGuid, c.target ? c.guid : 0u);
        EXPECT_EQ(wraith->m_pTarget, c.target);
        EXPECT_EQ(wraith->m_targetGuid, c.target ? c.guid : 0u);
    }
    RunInt(human, PLAYER_UPDATE_TARGET, int32_t(own->m_guid));
    Run(human, Command(human, PLAYER_UNSET_TARGET));
    EXPECT_FALSE(human->IsTargetValid());
    EXPECT_EQ(wraith->m_pTarget, nullptr);

    // Driving a tower, the Wraith's own target stays.
    CitadelTurret* turret = ReadyTower(0);
    Drive(turret);
    RunInt(human, PLAYER_UPDATE_TARGET, int32_t(theirs->m_guid));
    EXPECT_EQ(human->m_pRememberedTarget, theirs);
    EXPECT_EQ(wraith->m_pTarget, nullptr);
}

TEST_F(CommandsTest, TheUnitGroupGrowsShrinksAndIsSentAtATarget)
{
    gGameTick = 70;
    std::vector<WorldObject*> mine;
    for (int i = 0; i < 10; ++i) {
        WorldObject* u = Spawn(human, 22, Vec3{40000.0f + 600.0f * float(i), 0.0f, 40000.0f});
        u->m_flags |= kObjectHitsGround;
        mine.push_back(u);
    }
    auto select = [&](WorldObject* t) {
        human->m_pRememberedTarget = t;
        human->m_rememberedTargetGuid = t ? t->m_guid : 0;
        Run(human, Command(human, PLAYER_SELECT_UNIT));
    };
    for (int i = 0; i < 9; ++i)
        select(mine[size_t(i)]);
    ASSERT_EQ(human->m_groupCount, 9);
    EXPECT_EQ(human->m_groupTicks[8], 70);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{23});
    // A tenth is refused.
    select(mine[9]);
    EXPECT_EQ(human->m_groupCount, 9);
    // One already in the group leaves it; the later ones move down.
    select(mine[3]);
    ASSERT_EQ(human->m_groupCount, 8);
    EXPECT_EQ(human->m_pGroupMembers[3], mine[4]);
    EXPECT_EQ(human->m_groupGuids[7], mine[8]->m_guid);
    EXPECT_EQ(human->m_groupGuids[8], 0u);
    // A bomber target changes nothing.
    WorldObject* bomber = Spawn(gPlayers[1], 25, Vec3{50000.0f, 0.0f, 50000.0f});
    select(bomber);
    EXPECT_EQ(human->m_groupCount, 8);

    // An allied unit: nothing. An enemy unit: every member still holding its GUID attacks it.
    WorldObject* enemy = Spawn(gPlayers[1], 22, Vec3{50000.0f, 0.0f, 40000.0f});
    gAlliances[0 * kPlayerSlots + 1] = 1;
    select(enemy);
    EXPECT_EQ(human->m_groupCount, 8);
    gAlliances[0 * kPlayerSlots + 1] = 0;
    // One member died meanwhile and its clone holds another GUID: it is left out.
    WorldObject* gone = human->m_pGroupMembers[0];
    gone->m_guid += 64;
    ForgetTold();
    select(enemy);
    EXPECT_EQ(human->m_groupCount, 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{23});
    for (WorldObject* m : {mine[1], mine[2], mine[4], mine[8]}) {
        auto* u = static_cast<Unit*>(m);
        ASSERT_NE(u->m_pOrders, nullptr);
        EXPECT_EQ(u->m_pOrders->m_kind, kOrderAttack);
        EXPECT_EQ(u->m_pOrders->m_pTarget, enemy);
    }
    EXPECT_NE(static_cast<Unit*>(gone)->m_pOrders->m_pTarget, enemy);

    // An own building: the members are given it as their target.
    select(mine[5]);
    select(mine[6]);
    WorldObject* building = Placed(human, 36, kObjectBuilding, Vec3{45000.0f, 0.0f, 45000.0f});
    select(building);
    EXPECT_EQ(human->m_groupCount, 0);
    EXPECT_EQ(static_cast<Unit*>(mine[5])->m_pOrders->m_pTarget, building);
    EXPECT_EQ(static_cast<Unit*>(mine[6])->m_pOrders->m_pTarget, building);

    // No valid target empties the group.
    select(mine[7]);
    ForgetTold();
    select(nullptr);
    EXPECT_EQ(human->m_groupCount, 0);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{23});
}

TEST_F(CommandsTest, TheOverheadMapIsEnteredFromAGunAndLeftForAReadyOwnTower)
{
    CitadelTurret* t1 = ReadyTower(1);
    CitadelTurret* t2 = ReadyTower(2);
    t2->m_raiseStep = 20;
    Drive(t1);
    Run(human, Command(human, PLAYER_JUMP_TO_OVERHEAD));
    EXPECT_EQ(human->m_inOverheadMap, 1);
    EXPECT_EQ(human->m_rememberedTower, 1);
    EXPECT_EQ(human->m_pControlledVehicle, wraith);
    EXPECT_EQ(gInputMode, kInputOverheadMap);
    // Already in the map: nothing.
    Run(human, Command(human, PLAYER_JUMP_TO_OVERHEAD));
    EXPECT_EQ(human->m_rememberedTower, 1);

    struct Case {
        const char* what;
        uint8_t mode, index;
        WorldObject* vehicle;
        int32_t inputMode, hudView;
    };
    const Case cases[] = {
        {"back to the remembered tower", 3, 0, t1, kInputCitadelGun, 1},
        {"a tower still rising", 2, 2, wraith, kInputWraith, 0},
        {"a chosen ready tower", 2, 1, t1, kInputCitadelGun, 1},
        {"a citadel the map does not have", 2, 99, wraith, kInputWraith, 0},
        {"the Wraith", 1, 1, wraith, kInputWraith, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetTold();
        if (gSoundMan)
            gSoundMan->ClearSoundQueue();
        human->m_pControlledVehicle = wraith;
        human->m_inOverheadMap = 1;
        human->m_rememberedTower = 1;
        RunBytes(human, PLAYER_LEAVE_OVERHEAD, c.mode, c.index);
        EXPECT_EQ(human->m_inOverheadMap, 0);
        EXPECT_EQ(human->m_pControlledVehicle, c.vehicle);
        EXPECT_EQ(human->m_pCameraSubject, c.vehicle);
        EXPECT_EQ(gInputMode, c.inputMode);
        EXPECT_EQ(gHudView, c.hudView);
        // A tower taken over speaks its grid reference first.
        std::vector<int> played;
        if (c.vehicle != wraith) {
            uint16_t letter = 0, digit = 0;
            GetGridReferenceSounds(*c.vehicle, &letter, &digit);
            played.push_back(letter);
        }
        played.push_back(73);
        EXPECT_EQ(sound.PlayedIds(), played);
    }
    // From the Wraith, no tower is remembered.
    Run(human, Command(human, PLAYER_JUMP_TO_OVERHEAD));
    EXPECT_EQ(human->m_rememberedTower, -1);
}

TEST_F(CommandsTest, AlliancesChangeOnlyTheCommandingPlayersRowAndKeepItsOwnFlag)
{
    HumanPlayer* second = Human(3);
    RunBytes(second, PLAYER_SET_ALLIES, 0b10100001);
    for (int i = 0; i < kPlayerSlots; ++i) {
        EXPECT_EQ(gAlliances[3 * kPlayerSlots + i], i == 0 || i == 3 || i == 5 || i == 7 ? 1 : 0) << i;
        EXPECT_EQ(gAlliances[i * kPlayerSlots + 3], i == 3 ? 1 : 0) << i;
    }
    gAlliances[3 * kPlayerSlots + 9] = 1;
    RunBytes(second, PLAYER_UNSET_ALLIES, 0xFF);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gAlliances[3 * kPlayerSlots + i], i == 3 ? 1 : 0) << i;
    EXPECT_EQ(gAlliances[3 * kPlayerSlots + 9], 1);
    // Mask 0 still sets the player's own flag.
    gAlliances[3 * kPlayerSlots + 3] = 0;
    RunBytes(second, PLAYER_UNSET_ALLIES, 0);
    EXPECT_EQ(gAlliances[3 * kPlayerSlots + 3], 1);
}

TEST_F(CommandsTest, SamplingTurnsTheDisplaysChoicesIntoCommands)
{
    human->ClearObjects();
    auto* sampled = new SampledWraith;
    AdoptWraith(sampled);
    WorldObject* unit = Spawn(gPlayers[1], 22, Vec3{41000.0f, 0.0f, 40000.0f});
    auto kindsAfter = [&](int32_t tick) {
        FreeTickMessageChain(human->m_pTickHead);
        human->m_pTickHead = human->m_pTickTail = nullptr;
        human->SampleControls(tick);
        return QueuedKinds(human);
    };

    // The display's target differs: 53 with it, or 52 for none; the player's own fields wait.
    gTargetGuid = unit->m_guid;
    EXPECT_EQ(kindsAfter(12), std::vector<int>{PLAYER_UPDATE_TARGET});
    EXPECT_EQ(human->m_pTickHead->GetInt(0), int32_t(unit->m_guid));
    EXPECT_EQ(human->m_rememberedTargetGuid, 0u);
    EXPECT_EQ(sampled->sampledTick, 12);
    human->m_rememberedTargetGuid = unit->m_guid;
    human->m_pRememberedTarget = unit;
    EXPECT_TRUE(kindsAfter(13).empty());
    gTargetGuid = 0;
    EXPECT_EQ(kindsAfter(14), std::vector<int>{PLAYER_UNSET_TARGET});
    human->m_rememberedTargetGuid = 0;

    // In the map looking at a tower, a held Wraith control brings the eyes back.
    CitadelTurret* turret = ReadyTower(0);
    human->m_inOverheadMap = 1;
    human->m_pCameraSubject = turret;
    EXPECT_TRUE(kindsAfter(15).empty());
    sampled->m_heldBits = 1;
    EXPECT_EQ(kindsAfter(16), std::vector<int>{PLAYER_SHIFT_EYES});
    // -1 as a 32-bit value, as the overhead map's own choice of a tower is sent.
    EXPECT_EQ(human->m_pTickHead->GetInt(0), -1);

    // In a network game a frame without a command keeps the player alive with kind 59.
    gIsMultiplayer = 1;
    human->m_inOverheadMap = 0;
    EXPECT_EQ(kindsAfter(17), std::vector<int>{PLAYER_NOTE_TIME});
    sampled->answer = 1;
    EXPECT_TRUE(kindsAfter(18).empty());
    EXPECT_EQ(sampled->sampledTick, 18);
    FreeTickMessageChain(human->m_pTickHead);
    human->m_pTickHead = human->m_pTickTail = nullptr;
}

}  // namespace
