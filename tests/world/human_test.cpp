// The human player and the citadel block it shares with the Imperium: prerequisites,
// building counts, feeding upgrades, the tick steps and their order, the unit group, the
// identity, tech levels and the mission's prototypes and records.
#include "human_fixture.h"

#include "player/camera.h"
#include "world/sides/rebelplayer.h"
#include "world/objects/weaponrecord.h"
#include "weapons/powerup.h"
#include "world/objects/weapontable.h"

#include <string>

namespace {

// Puts a HumanPlayer into the small world of the HumanWorld fixture, sets counts, citadels, levels
// and clocks by hand, and checks what its calls answer or leave behind. Several tests write
// gGameTick and then call Update, which covers income, quitting, camera and unit group; the order
// test goes through TickActivePlayers instead. Players, game tick and weapon record pool are
// globals shared with the code under test. The last test follows a mission from MakePrototypes to
// ClearObjects.
class HumanTest : public HumanWorld {};

// Two is a minimum: three aav buildings meet kind 8, one tank building fails kind 7. Kinds 0, 4,
// 10 and 11 pass with empty counts, while 13 and -1 are refused even with five energy buildings.
TEST_F(HumanTest, PrerequisitesNeedTwoStandingBuildingsOfTheKind)
{
    struct Case {
        int16_t upgradeKind;
        int buildingKind;   // the count set, -1 none
        int32_t count;
        bool met;
        const char* text;
    };
    const Case cases[] = {
        {0, -1, 0, true, "No prereqs"},
        {4, -1, 0, true, "No prereqs"},
        {10, -1, 0, true, "No prereqs"},
        {11, -1, 0, true, "No prereqs"},
        {5, kKindEnergy, 2, true, "2 Pwr bldg"},
        {5, kKindEnergy, 1, false, "2 Pwr bldg"},
        {6, kKindInfantryUpgrade, 2, true, "2 inf bldg"},
        {7, kKindTankUpgrade, 1, false, "2 tank bldg"},
        {8, kKindAavUpgrade, 3, true, "2 aav bldg"},
        {9, kKindBomberUpgrade, 2, true, "2 bmb bldg"},
        {12, kKindLightTankUpgrade, 2, true, "AAAHHAHAHAH"},
        {12, kKindLightTankUpgrade, 1, false, "AAAHHAHAHAH"},
        {13, kKindEnergy, 5, false, "AAAHHAHAHAH"},
        {-1, kKindEnergy, 5, false, "AAAHHAHAHAH"},
    };
    HumanPlayer* h = Human(0);
    for (const Case& c : cases) {
        // One player serves all rows. Without the reset, the two energy buildings of one row would
        // add to the single one of the next, and that row would no longer fail.
        for (int32_t& n : h->m_buildingCounts)
            n = 0;
        for (int32_t i = 0; c.buildingKind >= 0 && i < c.count; ++i)
            h->CountBuilding(int16_t(c.buildingKind));
        EXPECT_EQ(h->HasPrereqs(c.upgradeKind), c.met) << c.upgradeKind << " with " << c.count;
        EXPECT_STREQ(CitadelPlayer::GetPrereqText(c.upgradeKind), c.text) << c.upgradeKind;
    }
    h->m_buildingCounts[kKindEnergy] = 2;
    h->UncountBuilding(kKindEnergy);
    EXPECT_FALSE(h->HasPrereqs(5));
    h->CountBuilding(13);   // no such kind: nothing counted, nothing overrun
    h->UncountBuilding(-1);
    EXPECT_EQ(h->m_buildingCounts[kKindEnergy], 1);
}

// Types that name a citadel building are answered from m_buildingCounts, with no such building in
// the world; type 23 is counted in the object lists. CountBoosters takes a unit type and reads the
// count of the booster kind that serves it, or gives 0 as for type 26.
TEST_F(HumanTest, BuildingTypesAreAnsweredFromTheCountsAndBoostersServeTheirUnits)
{
    HumanPlayer* h = Human(0);
    // Each count gets its own number, so an answer names the slot it came from: type 30 must give
    // 100, the count of kind 0.
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        h->m_buildingCounts[kind] = 100 + kind;
    EXPECT_EQ(h->CountObjectsOfType(43), 100 + kKindLightTankBooster);
    EXPECT_EQ(h->CountObjectsOfType(30), 100);
    EXPECT_EQ(h->CountObjectsOfType(38), 100 + kKindLightTankUpgrade);
    EXPECT_EQ(h->CountObjectsOfType(47), 100 + kKindBmsLauncher);
    Placed(h, 23, kUnitFlags, Vec3{5000, 0, 5000});
    EXPECT_EQ(h->CountObjectsOfType(23), 1);   // not a building: the lists
    EXPECT_EQ(h->CountBoosters(22), 100 + kKindInfantryBooster);
    EXPECT_EQ(h->CountBoosters(51), 100 + kKindLightTankBooster);
    EXPECT_EQ(h->CountBoosters(25), 100 + kKindBomberBooster);
    EXPECT_EQ(h->CountBoosters(26), 0);

    // The rebels count their unit buildings and nothing of type 43.
    Player* rebels = gPlayers[kRebelSlot];
    Placed(rebels, 43, kPadBuildingFlags, Vec3{6000, 0, 5000});
    Placed(rebels, 33, kObjectBuilding, Vec3{7000, 0, 5000});
    Placed(rebels, 33, kObjectBuilding, Vec3{8000, 0, 5000});
    EXPECT_EQ(rebels->CountObjectsOfType(43), 0);
    EXPECT_EQ(rebels->CountObjectsOfType(33), 2);
    EXPECT_EQ(rebels->CountObjectsOfType(34), 0);
    EXPECT_EQ(rebels->CountBoosters(22), 0);
}

// FeedUpgrades goes through the claimed citadels from the newest and through the pads by slot,
// offering each upgrade of the kind what is still left. With 15 to give, the first is offered 15
// and takes 10, the second is offered the remaining 5, and the older citadel's upgrade is not
// asked at all.
TEST_F(HumanTest, FeedingUpgradesStopsOnceTheAmountIsUsedUp)
{
    HumanPlayer* h = Human(0);
    CitadelSite* older = Claim(h, 1, true);
    CitadelSite* newer = Claim(h, 2, true);
    ASSERT_EQ(h->m_claimedCitadels.m_pNext, newer);   // newest first
    TestUpgrade* first = PutOnPad(newer, 1, 41, kKindInfantryBooster, 10.0f);
    TestUpgrade* otherKind = PutOnPad(newer, 2, 42, kKindTankBooster, 10.0f);
    TestUpgrade* second = PutOnPad(newer, 3, 41, kKindInfantryBooster, 10.0f);
    TestUpgrade* third = PutOnPad(older, 1, 41, kKindInfantryBooster, 10.0f);

    h->FeedUpgrades(kKindInfantryBooster, 15.0f);
    EXPECT_EQ(first->offered, (std::vector<float>{15.0f}));
    EXPECT_TRUE(otherKind->offered.empty());
    EXPECT_EQ(second->offered, (std::vector<float>{5.0f}));
    EXPECT_TRUE(third->offered.empty());

    // An amount left over after every upgrade is simply not used.
    h->FeedUpgrades(kKindTankBooster, 25.0f);
    EXPECT_EQ(otherKind->offered, (std::vector<float>{25.0f}));
}

// FindObject reaches the Wraith and the structures on a claimed citadel's pads, and for the
// Imperium its AI as well. A GUID that none of them has gives a null pointer.
TEST_F(HumanTest, TheClaimedCitadelsBuildingsAreFoundByGuid)
{
    HumanPlayer* h = Human(0);
    CitadelSite* site = Claim(h, 0, true);
    TestUpgrade* pad = PutOnPad(site, 2, 36, kKindInfantryUpgrade);
    WraithUnit* wraith = GiveWraith(h, 100);
    EXPECT_EQ(h->FindObject(wraith->m_guid), wraith);
    EXPECT_EQ(h->FindObject(pad->m_pStructure->m_guid), pad->m_pStructure);
    EXPECT_EQ(FindObjectByGuid(pad->m_pStructure->m_guid), pad->m_pStructure);
    EXPECT_EQ(h->FindObject(0x7C0), nullptr);

    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    CitadelSite* held = Claim(imperium, 3, true);
    TestUpgrade* tower = held->m_pPadUpgrades[0] ? static_cast<TestUpgrade*>(held->m_pPadUpgrades[0]) : nullptr;
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(imperium->FindObject(tower->m_pStructure->m_guid), tower->m_pStructure);
    imperium->CreateImperiumAi();
    ASSERT_NE(imperium->m_pAi, nullptr);
    EXPECT_EQ(imperium->m_pAi->OwnerSlot(), kImperiumSlot);
    EXPECT_EQ(imperium->FindObject(imperium->m_pAi->m_guid), imperium->m_pAi);
}

// Update pays the turret's 70 when the game tick is a multiple of 30, the Wraith has hit points
// and the citadel has its tower. Tick 31 is off the beat, 60 fails on a dead Wraith, 90 pays with
// just 5 hit points, and tick 0 counts as a multiple too.
TEST_F(HumanTest, AClaimedCitadelEarnsEveryThirtiethTickOnlyWhileTheWraithLivesAndTheTowerStands)
{
    SetHumanStat(30, 5, 70);   // the citadel turret's income
    HumanPlayer* h = Human(0);
    Claim(h, 0, true);
    Claim(h, 1, false);   // no tower: no income
    WraithUnit* wraith = GiveWraith(h, 100);
    struct Case {
        int32_t tick;
        int32_t wraithHitPoints;
        int32_t earned;
    };
    const Case cases[] = {{30, 100, 70}, {31, 100, 0}, {60, 0, 0}, {90, 5, 70}, {0, 5, 70}};
    for (const Case& c : cases) {
        gGameTick = c.tick;
        wraith->m_hitPoints = c.wraithHitPoints;
        // Money piles up over the rows, so each is measured as a difference. A result of 140 would
        // mean that the towerless citadel was paid too.
        int32_t before = h->m_money;
        h->Update();
        EXPECT_EQ(h->m_money - before, c.earned) << c.tick;
    }
    EXPECT_EQ(h->m_counters.m_moneyEarnedAlive, 3 * 70);
}

// Objects and controllers that note, in one sequence, when their steps ran.
std::vector<std::string> gSteps;

class StepWraith : public WraithUnit {
public:
    void HandleUniverseTick() override { gSteps.push_back("wraith"); }
};
class StepObject : public WorldObject {
public:
    StepObject() { m_hitPoints = 1; }
    void HandleUniverseTick() override { gSteps.push_back("object"); }
};
// Think and Update are noted apart because one tick calls them at opposite ends: Think before the
// commands, Update after the object lists.
class StepUpgrade : public TestUpgrade {
public:
    StepUpgrade() : TestUpgrade(nullptr, 1) {}
    void Think() override { gSteps.push_back("upgrade think"); }
    void Update() override { gSteps.push_back("upgrade update"); }
};
class StepHuman : public HumanPlayer {
public:
    explicit StepHuman(int slot) : HumanPlayer(slot) {}
    void ExecuteTickKind(TickMessage* m) override { gSteps.push_back("command " + std::to_string(m->m_kind)); }
};

// In one tick the citadel upgrades think, due commands run, then come the Wraith, the listed
// objects and last the upgrades' updates. A command can thus affect the steps of the Wraith and
// the objects in the same tick.
TEST_F(HumanTest, TheTickRunsCommandsThenTheWraithThenTheObjectsThenTheCitadels)
{
    // The old player is deleted, so gPlayers and gLocalPlayer are both set to the new one; neither
    // may go on pointing to the old.
    delete gPlayers[0];
    auto* h = new StepHuman(0);
    gPlayers[0] = gLocalPlayer = h;
    auto* wraith = new StepWraith;
    wraith->m_guid = h->NewGlobalGuid();
    wraith->m_hitPoints = 10;
    h->m_pWraith = wraith;
    StepObject object;
    object.m_flags = kObjectBuilding;
    h->AddObject(&object);
    CitadelSite* site = Claim(h, 0, false);
    StepUpgrade upgrade;
    site->m_pPadUpgrades[1] = &upgrade;

    // Real and game tick are both 5, so the command is due in the tick run below. A later stamp
    // would leave it queued and out of the sequence.
    gGameTick = 5;
    SetRealTick(5);
    h->SendTickByte(PLAYER_SET_ALLIES, 3);
    // Three short lines queued: one step of the voice queue moves on to the second.
    const uint16_t lines[] = {1, 2, 3, kSoundQueueEnd};
    ASSERT_EQ(gSoundMan->QueueSounds(lines), 1);
    gSteps.clear();
    h->Activate();
    LinkActivePlayers();
    TickActivePlayers();
    EXPECT_EQ(gSteps, (std::vector<std::string>{"upgrade think", "command " + std::to_string(PLAYER_SET_ALLIES),
                                                "wraith", "object", "upgrade update"}));
    EXPECT_EQ(sound.PlayedIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sound.QueuedIds(), (std::vector<int>{2, 3}));
    UnlinkActivePlayers();
    // The object and the upgrade live on the stack while the player and the site outlast the test
    // body, so both are taken out before their storage goes.
    object.UnlinkFromOwnerList();
    site->m_pPadUpgrades[1] = nullptr;
}

TEST_F(HumanTest, TheLocalPlayerMakesItsQuitCommandAtTheEndTickOnce)
{
    HumanPlayer* h = Human(0);
    HumanPlayer* other = Human(1);
    h->m_endTick = other->m_endTick = 40;
    SetRealTick(100);   // stamped later than the game tick: it stays queued
    gGameTick = 39;
    h->Update();
    EXPECT_EQ(h->m_pTickHead, nullptr);
    gGameTick = 40;
    h->Update();
    other->Update();
    ASSERT_NE(h->m_pTickHead, nullptr);
    EXPECT_EQ(h->m_pTickHead->m_kind, PLAYER_QUIT_GAME);
    EXPECT_EQ(h->m_quitSent, 1);
    EXPECT_EQ(other->m_pTickHead, nullptr);   // another machine's player: its machine sends it
    // A second update in the same tick meets the end tick again; with m_quitSent set, the queue
    // must still hold a single command.
    h->Update();
    EXPECT_EQ(h->m_pTickHead->Next(), nullptr);
}

// The camera subject is held for a time counted from m_cameraSubjectTick. With a stamp of 100,
// tick 318 is still within the hold; at 319, 219 ticks on, the vehicle takes over and the stamp
// moves to 319 to start the next hold.
TEST_F(HumanTest, TheCameraFollowsTheVehicleAfterItsHoldAndTheOrbitCameraOnlyForTheLocalPlayer)
{
    OrbitCamera orbit;
    gOrbitCamera = &orbit;
    HumanPlayer* h = Human(0);
    HumanPlayer* other = Human(1);
    WorldObject tower;
    for (HumanPlayer* p : {h, other}) {
        p->m_pControlledVehicle = &tower;
        p->m_cameraSubjectTick = 100;
    }
    gGameTick = 318;
    h->Update();
    EXPECT_EQ(h->m_pCameraSubject, nullptr);   // 218 ticks: still held
    gGameTick = 319;
    h->Update();
    other->Update();
    EXPECT_EQ(h->m_pCameraSubject, &tower);
    EXPECT_EQ(h->m_cameraSubjectTick, 319);
    EXPECT_EQ(other->m_pCameraSubject, &tower);
    EXPECT_EQ(orbit.subject, &tower);
    // Without a vehicle the subject goes back to null, as the hold from 319 is over by 600. Both
    // players followed the same tower before, so this step is what tells their effect on the orbit
    // camera apart.
    other->m_pControlledVehicle = nullptr;
    gGameTick = 600;
    other->Update();
    EXPECT_EQ(other->m_pCameraSubject, nullptr);
    EXPECT_EQ(orbit.subject, &tower);   // only the local player moves the orbit camera
    gOrbitCamera = nullptr;
}

// The time in the group is compared for equality with 640: joined at 100, a member stays at 739
// and leaves at 740. It is also dropped when its pointer is null or its GUID differs from the one
// in m_groupGuids.
TEST_F(HumanTest, AGroupMemberLeavesAfterExactlySixHundredFortyTicksOrWhenItsGuidChanges)
{
    HumanPlayer* h = Human(0);
    WorldObject a, b, c, d;
    WorldObject* members[] = {&a, &b, &c, &d};
    // c's 640 ticks ended at 690, before the first update at 739, so the equality misses it. d's
    // end at 840, beyond the last tick used.
    const int32_t joined[] = {100, 100, 50, 200};
    for (int i = 0; i < 4; ++i) {
        members[i]->m_guid = 0x40u * uint32_t(i + 1);
        h->m_pGroupMembers[i] = members[i];
        h->m_groupGuids[i] = members[i]->m_guid;
        h->m_groupTicks[i] = joined[i];
    }
    h->m_groupCount = 4;
    gGameTick = 739;
    h->Update();
    EXPECT_EQ(h->m_groupCount, 4);
    // a and b joined at 100: both leave at 740, b although a before it left in the same tick.
    gGameTick = 740;
    h->Update();
    ASSERT_EQ(h->m_groupCount, 2);
    // The members left close up to the front, and their ticks must move with them: d's 200 now
    // stands at index 1, and the freed slot 2 is cleared.
    EXPECT_EQ(h->m_pGroupMembers[0], &c);
    EXPECT_EQ(h->m_pGroupMembers[1], &d);
    EXPECT_EQ(h->m_groupTicks[1], 200);
    EXPECT_EQ(h->m_pGroupMembers[2], nullptr);
    // c's 640 ticks passed long ago (not exactly now): it stays until its GUID changes.
    gGameTick = 741;
    c.m_guid = 0;
    h->Update();
    ASSERT_EQ(h->m_groupCount, 1);
    EXPECT_EQ(h->m_pGroupMembers[0], &d);
    h->m_pGroupMembers[0] = nullptr;
    h->Update();
    EXPECT_EQ(h->m_groupCount, 0);
}

// TickObjects sets both figures anew. Points are 1200 plus 300 for each Wraith level, so level 3
// gives 2100. The allowance goes by gParticipantCount: 18000 for one, 3500 for two, 3000 for
// three, 2500 for four, and 1000 for five as for eight.
TEST_F(HumanTest, CommandPointsFollowTheWraithLevelAndTheAllowanceThePlayerCount)
{
    struct Case {
        int wraithLevel;
        int32_t players;
        int32_t points;
        int32_t allowance;
    };
    const Case cases[] = {
        {0, 0, 1200, 0},    {1, 1, 1500, 18000}, {2, 2, 1800, 3500}, {3, 3, 2100, 3000},
        {1, 4, 1500, 2500}, {1, 5, 1500, 1000},  {1, 8, 1500, 1000},
    };
    HumanPlayer* h = Human(0);
    for (const Case& c : cases) {
        h->m_techLevels[21] = c.wraithLevel;
        gParticipantCount = c.players;
        h->m_unitCounts[2] = 7;
        h->TickObjects();
        EXPECT_EQ(h->m_commandPointsLeft, c.points) << c.wraithLevel;
        EXPECT_EQ(h->m_unitAllowanceLeft, c.allowance) << c.players;
        EXPECT_EQ(h->m_unitCounts[2], 0);
    }
}

// SetIdentity copies at most 31 characters of the name and 127 of the description, so that each
// stays terminated. A new id replaces both texts, and a null description becomes an empty one.
TEST_F(HumanTest, TheIdentityIsCopiedWithinItsFieldsAndKeptForTheSameNetworkId)
{
    HumanPlayer* h = Human(3);
    EXPECT_EQ(h->m_networkId, -1);
    EXPECT_EQ(h->m_open, 1);
    EXPECT_EQ(h->m_lastWarningSite, -1);
    const std::string longName(100, 'n');
    const std::string longDescription(300, 'd');
    h->SetIdentity(77, longName.c_str(), longDescription.c_str());
    EXPECT_EQ(std::string(h->m_name), longName.substr(0, 31));
    EXPECT_EQ(std::string(h->m_description), longDescription.substr(0, 127));
    EXPECT_EQ(h->m_networkId, 77);
    EXPECT_EQ(h->m_inGame, 1);
    EXPECT_EQ(h->HasForces(), 1);

    h->SetIdentity(77, "Other", nullptr);   // in game with the same id: kept
    EXPECT_EQ(std::string(h->m_name), longName.substr(0, 31));
    h->SetIdentity(78, "Other", nullptr);
    EXPECT_STREQ(h->m_name, "Other");
    EXPECT_STREQ(h->m_description, "");

    // ClearIdentity resets the id and both marks but leaves the name readable. HasForces goes with
    // it: it was 1 with no unit placed and is 0 now.
    h->m_ready = 1;
    h->ClearIdentity();
    EXPECT_EQ(h->m_networkId, -1);
    EXPECT_EQ(h->m_inGame, 0);
    EXPECT_EQ(h->m_ready, 0);
    EXPECT_STREQ(h->m_name, "Other");
    EXPECT_EQ(h->HasForces(), 0);

    h->m_networkId = 9;
    h->Deactivate();   // not in game: the id goes
    EXPECT_EQ(h->m_networkId, -1);
    h->SetIdentity(12, "Back", "");
    h->Deactivate();
    EXPECT_EQ(h->m_networkId, 12);
}

// ClearTechLevels gives fixed levels to 21, 1 and 6 (one) and to 4 and 8 (zero). The other weapons
// take theirs from the table: 0 if owned at the start, -1 if not.
TEST_F(HumanTest, ClearedTechLevelsGiveTheWraithLevelOneAndNoFreeUnits)
{
    HumanPlayer* h = Human(2);
    for (int32_t& n : h->m_freeUnits)
        n = 3;
    h->ClearTechLevels();
    EXPECT_EQ(h->GetTechLevel(21), 1);
    EXPECT_EQ(h->GetTechLevel(4), 0);
    EXPECT_EQ(h->GetTechLevel(8), 0);
    EXPECT_EQ(h->GetTechLevel(1), 1);
    EXPECT_EQ(h->GetTechLevel(6), 1);
    for (int i = 0; i < kWeaponCount; ++i)
        if (i != 1 && i != 4 && i != 6 && i != 8) {
            EXPECT_EQ(h->m_techLevels[i], gWeaponTable[i].ownedAtStart ? 0 : -1) << i;
        }
    for (int32_t n : h->m_freeUnits)
        EXPECT_EQ(n, 0);
    ImperiumPlayer imperium;
    imperium.m_techLevels[3] = -1;
    imperium.ClearTechLevels();
    EXPECT_EQ(imperium.m_techLevels[3], 0);
}

// Weapon records out of their pool.
int32_t RecordsInUse()
{
    // The list from m_head holds the free records, so the total less its length is the number
    // handed out. That stays comparable even if the pool grows in between.
    int32_t n = gWeaponRecordPool.m_total;
    for (PoolNode* node = gWeaponRecordPool.m_head; node; node = node->m_next)
        --n;
    return n;
}

TEST_F(HumanTest, MissionPrototypesSetTheMissionFieldsAndEveryRecordGoesBackAtTeardown)
{
    BankArchive bank;
    HumanPlayer* h = Human(0);
    // This must come first: it zeroes m_freeUnits and rewrites the levels, and would wipe the
    // values set below.
    h->ClearTechLevels();
    h->m_freeUnits[kFreeSoldiers] = 4;
    h->m_freeUnits[kFreeHeavyTanks] = 3;
    h->m_freeUnits[kFreeLightTanks] = 2;
    h->m_freeUnits[kFreeAavs] = 1;
    h->m_freeUnits[kFreeBombers] = 5;
    // These numbers show which slots get written: 8 and 13 to 16 must still hold 98 and 103 to 106
    // afterwards.
    for (int i = 0; i < kReadyUnitCounts; ++i)
        h->m_readyUnits[i] = 90 + i;
    h->m_powerUps[2].weight = 3;
    h->m_powerUps[7].weight = 1;
    h->m_powerUpMinInterval = 100;
    h->m_powerUpMaxInterval = 300;
    // The first random number is fixed at 0.25, so the next power-up is due at 100 + 0.25 * (300 -
    // 100) = 150.
    gRandomIndex = 0;
    gRandomTable[0] = 0.25f;
    h->m_endTick = 77;
    h->m_groupCount = 3;
    h->m_lastWarningSite = 2;
    h->m_techLevels[47] = 0;    // the BMS launcher: its strike, missile record and pools
    h->m_techLevels[51] = -1;   // no light tanks
    h->m_techLevels[7] = -1;    // no mine layer
    h->m_techLevels[12] = -1;   // no power-up model of its own
    int32_t inUseBefore = RecordsInUse();

    h->MakePrototypes();

    const int32_t expectedReady[kReadyUnitCounts] = {0, 4, 2, 3, 1, 5, 0, 0, 98, 0, 1, 1, 1, 103, 104, 105, 106};
    for (int i = 0; i < kReadyUnitCounts; ++i)
        EXPECT_EQ(h->m_readyUnits[i], expectedReady[i]) << i;
    EXPECT_EQ(h->m_nextPowerUpTick, 150);
    for (int k = 0; k < kPowerupModels; ++k)   // the models of the kinds in use
        EXPECT_EQ(gPowerupModels[k].model != nullptr, k == 2 || k == 7) << k;
    EXPECT_EQ(h->m_endTick, -1);
    EXPECT_EQ(h->m_groupCount, 0);
    EXPECT_EQ(h->m_lastWarningSite, -1);
    EXPECT_EQ(h->m_commandPointsLeft, 1500);
    EXPECT_EQ(h->m_unitAllowanceLeft, 18000);

    // Pooled answers -1 for a type without a pool, so "at least 0" asks just that the pool exists,
    // while exact numbers fix its size.
    EXPECT_EQ(BankArchive::Pooled(21, 0), 1);     // the Wraith, pooled once
    EXPECT_EQ(BankArchive::Pooled(67, 0), 2);     // the satellite strike
    EXPECT_EQ(BankArchive::Pooled(53, 0), 12);    // its missiles
    EXPECT_GE(BankArchive::Pooled(48, 0), 0);     // the transport ship
    EXPECT_GE(BankArchive::Pooled(30, 0), 0);     // the citadel turret
    EXPECT_EQ(BankArchive::Pooled(72, 0), -1);    // the swarm is the Imperium's
    EXPECT_EQ(BankArchive::Pooled(51, 0), -1);    // no light tanks
    EXPECT_EQ(BankArchive::Pooled(70, 0), -1);    // no mine layer
    EXPECT_NE(h->m_weaponRecords[kRecordCitadelTurret], nullptr);
    ASSERT_NE(h->m_weaponRecords[kRecordBallisticMissile], nullptr);
    EXPECT_EQ(h->m_weaponRecords[kRecordBallisticMissile]->m_projectileType, 53);
    EXPECT_EQ(h->m_weaponRecords[kRecordBallisticMissile]->m_ammunition, -1);
    EXPECT_EQ(h->m_weaponRecords[kRecordLightTank], nullptr);
    EXPECT_EQ(h->m_pMineLayerRecord, nullptr);
    ASSERT_NE(h->m_pCitadelLaserRecord, nullptr);
    EXPECT_EQ(h->m_pCitadelLaserRecord->m_projectileType, 0);
    // Owned and always-carried rows have a record; a row neither owned nor carried does not.
    for (int i = 0; i < kWeaponCount; ++i) {
        const WeaponInfo& row = gWeaponTable[i];
        // alwaysCarried gives a row its record even at level -1, so the level alone does not tell
        // whether the pointer is null.
        bool expected = row.ownedAtStart || row.alwaysCarried || h->GetTechLevel(i) >= 0;
        EXPECT_EQ(h->m_pWraithRecords[i] != nullptr, expected) << i;
        if (h->m_pWraithRecords[i]) {
            EXPECT_EQ(h->m_pWraithRecords[i]->m_projectileType, i);
        }
    }

    h->ClearObjects();
    // Shows that the pool really holds records; with an empty one, the equal numbers below would
    // prove nothing.
    EXPECT_GT(gWeaponRecordPool.m_total, 20);
    EXPECT_EQ(RecordsInUse(), inUseBefore);
    for (int slot = 1; slot < kWeaponRecordSlots; ++slot)
        EXPECT_EQ(h->m_weaponRecords[slot], nullptr) << slot;
    for (WeaponRecord* r : h->m_pWraithRecords)
        EXPECT_EQ(r, nullptr);
    EXPECT_EQ(h->m_pCitadelLaserRecord, nullptr);
}

}  // namespace
