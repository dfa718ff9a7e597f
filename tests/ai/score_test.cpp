// The Imperium AI's target measures over the human world's four sites, each as a table of
// cases: effectiveness, health, lode, attack history with the wave-target note, owner and
// platform proximity, the threat table with the upgrades used, and the hunt's exposure test.
#include "ai_fixture.h"

#include "player/wraith.h"
#include "world/objects/typecodes.h"

#include <string>
#include <vector>

namespace {

// A survey copies the sites' state into an AI, a Score method fills that AI's array, and the tests
// compare the array with a table. The claims must therefore be complete before the survey runs.
class ScoreTest : public AiWorld {
protected:
    void SetUp() override
    {
        AiWorld::SetUp();
        // The pads' points where the fixture puts their structures, 500 apart along x.
        for (int i = 0; i < kSites; ++i) {
            for (int p = 0; p < 4; ++p)
                padPoints[i][p] = Vec3{sites[i].m_claimLowerX + 500.0f * float(p), 0.0f, sites[i].m_claimLowerZ};
            // The site gets a pointer into this fixture's array, not a copy, so a test can move a
            // pad later by writing to padPoints.
            sites[i].m_padPoints = padPoints[i];
        }
        // With a maximum of 100, a structure's hit points read directly as its percentage in the
        // health cases.
        for (int type : {30, 36, 37, 41, 42})
            SetHumanStat(type, kUnitStatHitPoints, 100);
    }
    void TearDown() override
    {
        // The arrays die with the fixture, so the sites drop their pointers before the base class
        // tears the world down.
        for (CitadelSite& site : sites)
            site.m_padPoints = nullptr;
        AiWorld::TearDown();
    }
    // The AI after a survey of the sites as the test has claimed them.
    ImperiumAi* Survey()
    {
        ImperiumAi* ai = MakeAi();
        ai->m_nActiveTasks = 0;
        gGameTick = 32;
        // Sites claimed or released after this call need another AssessSites before they are
        // scored, as the proximity test does after releasing site 0.
        ai->AssessSites(1);
        return ai;
    }
    // The rebels hold the site, with a tower.
    void RebelSite(int id)
    {
        // The owner is written directly and the tower added by hand, without going through Claim.
        sites[id].m_owner = gPlayers[kRebelSlot];
        PutOnPad(&sites[id], 0, 30, kKindCitadelTurret);
    }
    // The copy is as long as the AI's own site count, so comparing it with a four-entry vector
    // also checks that the survey counted four sites.
    static std::vector<int32_t> Scores(const ImperiumAi* ai, const int32_t* array)
    {
        return std::vector<int32_t>(array, array + ai->m_nSiteCount);
    }

    Vec3 padPoints[kSites][4];
};

// The cases sit on both sides of the steps: 9 gives 4 and 10 gives 5, 23 still gives 5 and 24
// gives 6, and 49 gives 7 while 50 goes straight to 9. A negative effect scores like none.
TEST_F(ScoreTest, EffectivenessStepsUpAtTenAndFiftyPercent)
{
    Claim(gPlayers[0], 1, true);
    ImperiumAi* ai = Survey();
    struct Case {
        int32_t effect, score;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 0}, {9, 4},  {10, 5},  {23, 5},
                          {24, 6}, {37, 7}, {49, 7}, {50, 9}, {100, 9}};
    for (const Case& c : cases) {
        ai->m_pAttackEffect[1] = c.effect;
        // Scored, this 50 would give 9, so the 0 expected below shows that the unclaimed site is
        // skipped.
        ai->m_pAttackEffect[0] = 50;   // not another side's: never scored
        ai->ScoreEffectiveness();
        EXPECT_EQ(ai->m_pScoreEffect[1], c.score) << c.effect;
        EXPECT_EQ(ai->m_pScoreEffect[0], 0);
    }
}

// The damaged cases fit 3 plus six times the missing share of the summed hit points, cut to a
// whole number. At 66 of 100 that is 3 + 2.04, so 5; at 150 of 200 it is 3 + 1.5, so 4. A whole
// site is the exception and scores 0, not 3.
TEST_F(ScoreTest, HealthIsZeroWhenWholeAndThreeToNineBelow)
{
    struct Case {
        const char* what;
        std::vector<int32_t> hitPoints;   // the pads' structures, of 100 each; -1 gone
        int32_t score;
    };
    const Case cases[] = {
        {"whole", {100}, 0},
        {"99 %", {99}, 3},
        {"66 %", {66}, 5},
        {"0 %", {0}, 9},
        {"150 of 200", {100, 50}, 4},
        {"a structure gone counts nothing", {100, -1}, 0},
        {"no structure to measure", {-1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Claim(gPlayers[0], 1, true);
        // Starts at pad 1 because Claim has already put the tower on pad 0.
        for (size_t k = 1; k < c.hitPoints.size(); ++k)
            PutOnPad(&sites[1], int(k), 36, kKindInfantryUpgrade);
        for (size_t k = 0; k < c.hitPoints.size(); ++k) {
            WorldObject* s = sites[1].m_pPadUpgrades[k]->m_pStructure;
            // A structure meant to be gone keeps 50 hit points on purpose. If it were still
            // counted, {100, -1} would measure 150 of 200 and score 4 instead of 0.
            s->m_hitPoints = c.hitPoints[k] < 0 ? 50 : c.hitPoints[k];
            // The pad's pointer stays in place; the cleared guid alone marks the structure as
            // gone.
            if (c.hitPoints[k] < 0)
                s->m_guid = 0;
        }
        ImperiumAi* ai = Survey();
        ai->ScoreHealth();
        EXPECT_EQ(Scores(ai, ai->m_pScoreHealth), (std::vector<int32_t>{0, c.score, 0, 0}));
        imperium()->ClearObjects();
        // The pads still hold this case's upgrades. Without emptying them, the second structure of
        // "150 of 200" would stay on pad 1 and be measured in the following cases.
        for (Upgrade*& u : sites[1].m_pPadUpgrades)
            u = nullptr;
        sites[1].m_occupiedCount = 0;
    }
}

// Places are counted over distinct lode values, and the first three score 9, 6 and 4. In {5000,
// 4000, 4000, 1000} the pair shares second place and 1000 still comes third, with 4. Free sites
// and the Imperium's own score 0 and take no place, even with the largest lode.
TEST_F(ScoreTest, LodesRankTheRichestFirstAndEqualLodesShareAPlace)
{
    struct Case {
        const char* what;
        std::string owners;            // 'H' human, 'I' Imperium, '.' nobody
        std::vector<int32_t> lodes;
        std::vector<int32_t> scores;
    };
    const Case cases[] = {
        {"equal lodes share the first place", "HHH.", {6000, 6000, 3000, 9000}, {9, 9, 6, 0}},
        {"the next lower after a pair", "HHHH", {5000, 4000, 4000, 1000}, {9, 6, 6, 4}},
        {"others' sites leave no gap", "H.HH", {1000, 9000, 3000, 2000}, {4, 0, 9, 6}},
        {"an own site's lode is not ranked", "HIH.", {2000, 9000, 2000, 0}, {9, 0, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kSites; ++i) {
            // Free sites get their lode too, so that a rich unowned site could upset the ranking
            // if it were wrongly included.
            sites[i].m_claimValue = c.lodes[size_t(i)];
            if (c.owners[size_t(i)] != '.')
                Claim(c.owners[size_t(i)] == 'I' ? static_cast<Player*>(imperium()) : gPlayers[0], i, true);
        }
        ImperiumAi* ai = Survey();
        ai->ScoreLode();
        EXPECT_EQ(Scores(ai, ai->m_pScoreLode), c.scores);
        imperium()->ClearObjects();
        // Every site is freed because the owners change between cases: site 1 is human in "HHHH"
        // but must be free in "H.HH".
        for (int i = 0; i < kSites; ++i) {
            ReleaseSite(i);
            sites[i].m_pPadUpgrades[0] = nullptr;
            sites[i].m_occupiedCount = 0;
        }
    }
}

// The third case fits 10 less ten times the interval's share of the longest, that product cut to a
// whole number: 100 of 400 gives 10 - 2 = 8, 200 gives 5 and 400 gives 0. A site never targeted
// (-1) scores 5, and so do all the claimed sites when the longest interval is 0, which leaves
// nothing to divide by.
TEST_F(ScoreTest, HistoryScoresTheIntervalsAsWaveTargetsAndTheNoteAveragesThem)
{
    for (int i : {0, 1, 2})
        Claim(gPlayers[0], i, true);
    ImperiumAi* ai = Survey();
    struct Case {
        const char* what;
        std::vector<int32_t> intervals;
        std::vector<int32_t> scores;
    };
    // Site 3 is unclaimed, so its 900 in the first case must not become the longest interval; if
    // it did, site 1 would score 6 and not 0.
    const Case cases[] = {
        {"one noted, the others never", {-1, 400, -1, 900}, {5, 0, 5, 0}},
        {"every one at 0: nothing to measure by", {0, 0, -1, -1}, {5, 5, 5, 0}},
        {"a share of the longest", {100, 400, 200, -1}, {8, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kSites; ++i)
            ai->m_pTargetInterval[i] = c.intervals[size_t(i)];
        ai->ScoreAttackHistory();
        EXPECT_EQ(Scores(ai, ai->m_pScoreHistory), c.scores);
    }

    // The note: half the tick the first time, then the mean of the new and the old interval.
    for (int i = 0; i < kSites; ++i)
        ai->m_pTargetInterval[i] = ai->m_pTargetTick[i] = -1;
    // The note follows the target of the current task. Site 1 stays the target of task 5 to the
    // end, so switching to task 6 below is what stops the noting.
    ai->m_nCurrentTask = 5;
    ai->m_pTaskTarget[5] = &sites[1];
    gGameTick = 1000;
    ai->NoteWaveTarget();
    EXPECT_EQ(ai->m_pTargetInterval[1], 500);
    EXPECT_EQ(ai->m_pTargetTick[1], 1000);
    gGameTick = 1600;
    ai->NoteWaveTarget();
    // The new interval is 1600 - 1000 = 600, and its mean with the old 500 is 550.
    EXPECT_EQ(ai->m_pTargetInterval[1], (600 + 500) >> 1);
    EXPECT_EQ(ai->m_pTargetTick[1], 1600);
    // Another task's target, and none: nothing noted.
    ai->m_nCurrentTask = 6;
    gGameTick = 2000;
    ai->NoteWaveTarget();
    EXPECT_EQ(ai->m_pTargetTick[1], 1600);
    EXPECT_EQ(ai->m_pTargetInterval[0], -1);
}

TEST_F(ScoreTest, ProximityToTheOwnersWraithAndToTheImperiumsTowers)
{
    // Site 1 the human's, 14000 east of the Imperium's site 0; site 2 the rebels'.
    Claim(imperium(), 0, true);
    Claim(gPlayers[0], 1, true);
    RebelSite(2);
    Claim(gPlayers[1], 3, true);
    auto* owner = static_cast<HumanPlayer*>(gPlayers[0]);
    WraithUnit* wraith = GiveWraith(owner, 100);
    ImperiumAi* ai = Survey();
    const Vec3 tower = padPoints[1][0];
    struct Case {
        const char* what;
        float dx;
        int32_t hitPoints;
        int32_t score;
    };
    // The score fits 9 less the whole ninths of the sight range between Wraith and tower. A ninth
    // of 149630 is about 16625.6, so 16625 still scores 9 and 16626 scores 8. The dead Wraith
    // stands on the tower, where a living one would score 9.
    const Case cases[] = {
        {"on the tower", 0.0f, 100, 9},
        {"a ninth of the sight range", 16626.0f, 100, 8},
        {"just short of it", 16625.0f, 100, 9},
        {"at the sight range", 149630.0f, 100, 0},
        {"a dead Wraith", 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wraith->m_position = Vec3{tower.x + c.dx, 0.0f, tower.z};
        wraith->m_hitPoints = c.hitPoints;
        ai->ScoreOwnerProximity();
        // Site 3's owner has no Wraith, the rebels none at all.
        EXPECT_EQ(Scores(ai, ai->m_pScoreOwner), (std::vector<int32_t>{0, c.score, 0, 0}));
    }

    // The nearest own tower pad: 14000 from site 1, 42000 from site 3; none gives 10.
    int32_t out[kSites] = {};
    // The values fit one point off 10 for each whole ninth of the same sight range: 14000 is less
    // than one, 28000 holds one and 42000 holds two. The Imperium's own site scores 0.
    ai->ScorePlatformProximity(out);
    EXPECT_EQ(std::vector<int32_t>(out, out + kSites), (std::vector<int32_t>{0, 10, 10 - 1, 10 - 2}));
    // This moves site 0's tower pad to x = -50000, which puts the other sites 74000, 88000 and
    // 102000 away. No new survey is needed, since the site points at this array.
    padPoints[0][0].x = 10000.0f - 60000.0f;
    ai->ScorePlatformProximity(out);
    EXPECT_EQ(std::vector<int32_t>(out, out + kSites), (std::vector<int32_t>{0, 10 - 4, 10 - 5, 10 - 6}));
    ReleaseSite(0);
    ai->AssessSites(1);
    ai->ScorePlatformProximity(out);
    EXPECT_EQ(std::vector<int32_t>(out, out + kSites), (std::vector<int32_t>{0, 10, 10, 10}));
}

// An upgrade's share is the percentage its attack class has of the player's strongest class, not
// of the total. Soldiers with 60 are the strongest, so bombers have 20 / 60 = 33 and tanks 5 / 60
// = 8, although the sum in the last column is 85.
TEST_F(ScoreTest, ThreatsRankEachPlayersAttacksByTheKindsItOwnsAndScoreTheUpgradesUsed)
{
    auto* h0 = static_cast<HumanPlayer*>(gPlayers[0]);
    Claim(h0, 1, true);
    PutOnPad(&sites[1], 1, 36, kKindInfantryUpgrade);   // share 100
    PutOnPad(&sites[1], 2, 42, kKindTankBooster);       // half of 8
    PutOnPad(&sites[1], 3, 40, kKindBomberUpgrade);     // 33
    Claim(h0, 2, true);                                 // the tower alone: not scored
    RebelSite(3);
    PutOnPad(&sites[3], 1, 36, kKindInfantryUpgrade);   // the rebels': 1
    // Player 0 owns soldier, tank, soldier-booster and bomber-booster buildings (no AAV
    // building: its AAV attacks count nothing).
    for (int kind : {1, 2, 6, 9})
        h0->m_buildingCounts[kind] = 1;
    h0->m_buildingCounts[1] = 2;   // owning more counts the same
    ImperiumAi* ai = Survey();
    ai->m_nAttackStats[kAttackBySoldier][0] = 3;
    ai->m_nAttackStats[kAttackByTank][0] = 10;
    ai->m_nAttackStats[kAttackByAav][0] = 5;
    ai->m_nAttackStats[kAttackByBomber][0] = 2;
    // The largest count of all is expected to add nothing, neither to a class of its own nor to
    // the total.
    ai->m_nAttackStats[kAttackByWraith][0] = 50;
    ai->m_nAttackStats[kAttackBySoldier][1] = 7;   // player 1 owns nothing
    ThreatTable threats;
    ai->RankThreats(threats);
    // Soldiers 10 x 3 for each of kinds 1 and 6, tanks 0.5 x 10, bombers 10 x 2.
    const float expected[6] = {60.0f, 0.0f, 5.0f, 20.0f, 0.0f, 85.0f};
    for (int c = 0; c < 6; ++c) {
        EXPECT_FLOAT_EQ(threats[0][c], expected[c]) << c;
        EXPECT_FLOAT_EQ(threats[1][c], 0.0f) << c;
    }
    // The division drops the remainder: 137 / 75 is 1, so site 1 scores 2. The rebels' site has an
    // upgrade but no ranked threats behind it, which leaves the base 1.
    ai->ScoreUpgradesUsed(threats);
    // Site 1: 1 + (100 + 8 / 2 + 33) / 75; site 3 of the rebels: 1.
    EXPECT_EQ(Scores(ai, ai->m_pScoreUpgrades), (std::vector<int32_t>{0, 2, 0, 1}));
    EXPECT_FLOAT_EQ(threats[0][5], 85.0f);   // the table the scoring ranked into
    // Two soldier buildings: 1 + (100 + 50) / 75.
    sites[1].m_pPadUpgrades[2]->m_kind = kKindInfantryBooster;
    sites[1].m_pPadUpgrades[3]->m_kind = kKindLightTankUpgrade;   // no class of its own
    ai->ScoreUpgradesUsed(threats);
    EXPECT_EQ(ai->m_pScoreUpgrades[1], 3);
}

// Starts from a player who is exposed: active, with a living Wraith far from the sites and no
// forces around it. A case can then turn the answer by changing a single condition.
class ExposedTest : public ScoreTest {
protected:
    void SetUp() override
    {
        ScoreTest::SetUp();
        player = static_cast<HumanPlayer*>(gPlayers[0]);
        player->Activate();
        wraith = GiveWraith(player, 100);
        wraith->m_position = Vec3{60000.0f, 0.0f, 80000.0f};   // far from every site
        ai = MakeAi();
    }
    HumanPlayer* player = nullptr;
    WraithUnit* wraith = nullptr;
    ImperiumAi* ai = nullptr;
};

// The limit lies between four and five enemy soldiers, and between one and two enemy tanks. Own
// units count as well, but not alike: two enemy tanks hide the player, while an own tank with an
// own light tank does not.
TEST_F(ExposedTest, APlayerIsExposedOnlyWhenWeakWhereItStands)
{
    struct Case {
        const char* what;
        int32_t foreignSoldiers, foreignTanks, foreignAavs;
        int32_t soldiers, tanks, lightTanks, aavs;
        bool exposed;
    };
    const Case cases[] = {
        {"alone", 0, 0, 0, 0, 0, 0, 0, true},
        {"two enemy tanks by it", 0, 2, 0, 0, 0, 0, 0, false},
        {"one enemy tank", 0, 1, 0, 0, 0, 0, 0, true},
        {"one own AAV", 0, 0, 0, 0, 0, 0, 1, true},
        {"an enemy AAV and an own soldier", 0, 0, 1, 1, 0, 0, 0, false},
        {"four enemy soldiers", 4, 0, 0, 0, 0, 0, 0, true},
        {"five enemy soldiers", 5, 0, 0, 0, 0, 0, 0, false},
        {"an own tank and light tank", 0, 0, 0, 0, 1, 1, 0, true},
        {"two own tanks and a soldier", 0, 0, 0, 1, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two arrays are indexed differently: AAVs are entry 2 among the foreign counters but
        // entry 3 among the own units, after the light tanks. All seven entries are written in
        // each case, so nothing carries over.
        player->m_classCounters[0] = c.foreignSoldiers;
        player->m_classCounters[1] = c.foreignTanks;
        player->m_classCounters[2] = c.foreignAavs;
        player->m_unitCounts[0] = c.soldiers;
        player->m_unitCounts[1] = c.tanks;
        player->m_unitCounts[2] = c.lightTanks;
        player->m_unitCounts[3] = c.aavs;
        EXPECT_EQ(ai->IsPlayerExposed(0), c.exposed);
    }
}

TEST_F(ExposedTest, CitadelPadsAndRebelDefencesNearTheQuarryHideIt)
{
    // A human site with its tower: pad 0 at (24000, 20000).
    Claim(gPlayers[1], 1, true);
    // Without an owner this building must not hide anyone, which the case 1000 away from it
    // checks.
    PutOnPad(&sites[3], 1, 36, kKindInfantryUpgrade);   // pad 1 of a free site: not owned
    auto* depot = new WorldObject;
    depot->m_type = kTypeTankBuilding;
    depot->m_flags = kObjectOnPad;
    depot->m_guid = gPlayers[kRebelSlot]->NewGlobalGuid();
    depot->m_position = Vec3{60000.0f, 0.0f, 100000.0f};
    gPlayers[kRebelSlot]->AddObject(depot);
    struct Case {
        const char* what;
        Vec3 at;
        uint8_t depotType;
        uint32_t depotFlags;
        bool exposed;
    };
    const Vec3 tower = padPoints[1][0], freePad = padPoints[3][1];
    // The reach of 18000 is inclusive, for tower pads and rebel buildings alike. The empty-pad
    // case stands at x = 43000, 17500 from pad 3 but 19000 from the tower, so that pad alone could
    // hide the player, and it does not.
    const Case cases[] = {
        {"far from all", {60000.0f, 0.0f, 60000.0f}, 33, kObjectOnPad, true},
        {"18000 from a tower pad", {tower.x + 18000.0f, 0.0f, tower.z}, 33, kObjectOnPad, false},
        {"18001 from it", {tower.x + 18001.0f, 0.0f, tower.z}, 33, kObjectOnPad, true},
        {"by an empty pad of an owned site", {padPoints[1][3].x + 17500.0f, 0.0f, tower.z}, 33, kObjectOnPad, true},
        {"by a free site's building", {freePad.x, 0.0f, freePad.z + 1000.0f}, 33, kObjectOnPad, true},
        {"near a rebel building", {60000.0f, 0.0f, 100000.0f - 18000.0f}, 33, kObjectOnPad, false},
        {"near a rebel bomber building", {60000.0f, 0.0f, 90000.0f}, 35, kObjectOnPad, true},
        {"near a rebel object that is no structure", {60000.0f, 0.0f, 90000.0f}, 33, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wraith->m_position = c.at;
        // One depot serves all cases: its type and flags are rewritten, since both decide whether
        // it hides the player. At 10000 away it fails to do so as type 35 or without the on-pad
        // flag.
        depot->m_type = c.depotType;
        depot->m_flags = c.depotFlags;
        EXPECT_EQ(ai->IsPlayerExposed(0), c.exposed);
    }
}

// A hunt object that is set but no longer valid does not fall back to the player's tank. With the
// truck at 0 hit points the Wraith is alive and far from the sites, yet the player is not exposed.
TEST_F(ExposedTest, TheQuarryIsTheHuntObjectOnceSetElseThePlayersOwnTank)
{
    struct Case {
        const char* what;
        bool active, hasWraith;
        int32_t wraithHitPoints;
        int huntObject;   // 0 none, 1 the Wraith, 2 a truck of the player's by a site
        bool guidKept;
        int32_t huntHitPoints;
        bool exposed;
    };
    const Case cases[] = {
        {"no hunt object: the player's tank", true, true, 100, 0, true, 0, true},
        {"no hunt object, a dead tank", true, true, 0, 0, true, 0, false},
        {"no hunt object, no tank", true, false, 0, 0, true, 0, false},
        {"an inactive player", false, true, 100, 0, true, 0, false},
        {"the Wraith hunted", true, true, 100, 1, true, 100, true},
        {"the hunted object renamed", true, true, 100, 1, false, 100, false},
        {"the hunted object without hit points", true, true, 100, 2, true, 0, false},
        {"a truck hunted by a citadel", true, true, 100, 2, true, 100, false},
        {"a truck of a player without a tank", true, false, 0, 2, true, 100, false},
    };
    Claim(gPlayers[1], 1, true);
    WorldObject truck;
    truck.m_type = kTypeConvoyTruck;
    truck.m_guid = player->NewGlobalGuid();
    // The truck is 1000 from site 1's tower while the Wraith stays far away, so the answer shows
    // whose position is measured.
    truck.m_position = Vec3{padPoints[1][0].x, 0.0f, padPoints[1][0].z + 1000.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->m_active = c.active ? 1 : 0;
        player->m_pWraith = c.hasWraith ? wraith : nullptr;
        wraith->m_hitPoints = c.wraithHitPoints;
        WorldObject* hunted = c.huntObject == 1 ? static_cast<WorldObject*>(wraith) : c.huntObject == 2 ? &truck : nullptr;
        ai->m_pHuntObject = hunted;
        // The AI keeps the guid beside the pointer. An offset of 64 makes them disagree, as if the
        // object had been replaced by another one.
        ai->m_nHuntObjectGuid = hunted ? hunted->m_guid + (c.guidKept ? 0u : 64u) : 0u;
        // Written after the Wraith's own hit points, so this value wins when the Wraith is the one
        // hunted.
        if (hunted)
            hunted->m_hitPoints = c.huntHitPoints;
        EXPECT_EQ(ai->IsPlayerExposed(0), c.exposed);
    }
    // The last case took the tank away and left the truck hunted. Both are undone so that the
    // calls below are refused for the slot number and not for a missing quarry, and so that the AI
    // no longer points at the local truck when it goes out of scope.
    player->m_pWraith = wraith;
    ai->m_pHuntObject = nullptr;
    EXPECT_FALSE(ai->IsPlayerExposed(8));
    EXPECT_FALSE(ai->IsPlayerExposed(-1));
}

}  // namespace
