// The Imperium AI's missile strikes on the battlefield: the choice of a target with the taunt
// for its local owner, the order in which a citadel's pads are struck, the sweep, the repeat
// rule, the young buildings spared and the strike at a tank; and the check of a text used as
// a format.
#include "develop_fixture.h"

#include "host/hostsys.h"
#include "player/msglog.h"
#include "units/bmslauncher.h"
#include "units/turret.h"

#include <cstring>
#include <string>

namespace {

ImperiumSettings& S = gImperiumSettings;

TEST(StrikeTextTest, ABankTextIsAFormatOnlyWithExactlyTheConversionsExpected)
{
    struct Case {
        const char* text;
        const char* expected;
        bool takes;
    };
    const Case cases[] = {
        {"Citadel %c%d falls", "cd", true},
        {"%c-%3d, 100%% sure", "cd", true},
        {"%d then %c", "cd", false},
        {"only %c", "cd", false},
        {"%c%d%d", "cd", false},
        {"%s%d", "cd", false},
        {"%c%ld", "cd", false},
        {"%c%n", "cd", false},
        {"ends in %", "", false},
        {"Missile launched", "", true},
        {"50%% off", "", true},
        {"%x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTakesConversions(c.text, c.expected), c.takes) << c.text;
}

class StrikeTest : public DevelopWorld {
protected:
    // The AI with its launcher on site 0 and the enemy's buildings on pads 1 and 2 of each
    // of its citadels, all standing long enough to be struck.
    ImperiumAi* Ready(const std::string& layout)
    {
        ImperiumAi* ai = Start(layout);
        Build(0, 1, kKindBmsLauncher);
        for (int i = 0; i < int(layout.size()); ++i)
            if (layout[size_t(i)] == 'H' || layout[size_t(i)] == 'L') {
                Build(i, 1, kKindInfantryUpgrade);
                Build(i, 2, kKindTankUpgrade);
            }
        ai->m_nBoosterType = 0;
        ai->AssessSites(1);
        ai->ActivateTask(13);
        ai->m_nCurrentTask = 13;
        launcher = static_cast<BmsLauncher*>(Pad(0, 1)->GetStructure());
        EXPECT_NE(launcher, nullptr);
        ClearBanner();
        return ai;
    }
    // The pad the last launch aimed at on the site, -1 for none since the last call.
    int StruckPad(int site)
    {
        if (!launcher->m_launchRequested)
            return -1;
        launcher->m_launchRequested = 0;
        for (int pad = 0; pad < 4; ++pad) {
            const Vec3& p = Site(site)->m_padPoints[pad];
            if (launcher->m_targetPoint.x == p.x && launcher->m_targetPoint.z == p.z) {
                EXPECT_EQ(launcher->m_targetPoint.y, 100.0f);   // flat ground at 0
                return pad;
            }
        }
        return -2;
    }
    void LaunchAt(ImperiumAi* ai, int32_t tick)
    {
        SetTick(tick);
        ai->LaunchMissile(13);
    }

    BmsLauncher* launcher = nullptr;
};

TEST_F(StrikeTest, TheSweepStrikesTheTowerFirstEvery64TicksAndMovesOnAsBuildingsFall)
{
    ImperiumAi* ai = Ready("IH");
    S.m_ksatSweepPlatform = 1;
    S.m_ksatAttackType = 0;
    SetTick(2000);
    ai->ChooseMissileTarget(13);
    ASSERT_EQ(ai->m_pTaskTarget[13], Site(1));
    EXPECT_EQ(ai->m_nTaskStep[13], 1);
    EXPECT_EQ(ai->m_nStrikeBannerTick, 2160);
    EXPECT_EQ(ai->m_bStrikeFarOff, 0);
    ai->m_nNextStrikeTick = 0;

    LaunchAt(ai, 2159);   // the banner's wait
    EXPECT_EQ(StruckPad(1), -1);
    LaunchAt(ai, 2160);
    EXPECT_EQ(StruckPad(1), 0);
    EXPECT_EQ(ai->m_nNextStrikeTick, 2224);
    LaunchAt(ai, 2223);
    EXPECT_EQ(StruckPad(1), -1);
    LaunchAt(ai, 2224);
    EXPECT_EQ(StruckPad(1), 0);
    Site(1)->ClearPad(0);   // the tower falls
    LaunchAt(ai, 2288);
    EXPECT_EQ(StruckPad(1), 1);
    Site(1)->ClearPad(1);
    LaunchAt(ai, 2352);
    EXPECT_EQ(StruckPad(1), 2);
    EXPECT_EQ(ai->m_nTaskStep[13], 1);   // the task stays on its citadel
    // The last building goes: the site is nobody's, the strike rule applies and the task ends.
    Site(1)->ClearPad(2);
    FreeUpgradePool();
    ai->AssessSites(1);
    S.m_ksatRepeat = 1;
    S.m_ksatAttackRate = 3000;
    LaunchAt(ai, 2416);
    EXPECT_EQ(StruckPad(1), -1);
    EXPECT_EQ(ai->m_nNextStrikeTick, 2416 + 3000);
    EXPECT_EQ(ai->m_nTaskStep[13], 2);
}

TEST_F(StrikeTest, PlatformFirstStrikesTheBuildingsBeforeTheTowerAndYoungBuildingsWait)
{
    ImperiumAi* ai = Ready("IH");
    S.m_ksatSweepPlatform = 1;
    S.m_ksatAttackType = 1;
    for (int pad = 0; pad < 3; ++pad)
        Pad(1, pad)->m_startTick = 5000;   // just arrived
    Pad(1, 1)->m_startTick = 5100;
    SetTick(5000);
    ai->ChooseMissileTarget(13);
    ai->m_nNextStrikeTick = 0;
    LaunchAt(ai, 5160);   // 160 ticks old: not yet
    EXPECT_EQ(StruckPad(1), -1);
    Pad(1, 0)->m_startTick = 0;
    LaunchAt(ai, 5160);   // only the tower is old enough: platform first has no building
    EXPECT_EQ(StruckPad(1), 0);
    LaunchAt(ai, 5224);   // pad 2 is 224 ticks old, pad 1 124
    EXPECT_EQ(StruckPad(1), 2);
    LaunchAt(ai, 5288);
    EXPECT_EQ(StruckPad(1), 1);
}

TEST_F(StrikeTest, WithoutRepeatThereIsOneStrikeAndNoneAfter)
{
    ImperiumAi* ai = Ready("IH");
    S.m_ksatSweepPlatform = 0;
    S.m_ksatRepeat = 0;
    S.m_ksatAttackType = 0;
    SetTick(2000);
    ai->ChooseMissileTarget(13);
    ai->m_nNextStrikeTick = 0;
    LaunchAt(ai, 2200);
    EXPECT_EQ(StruckPad(1), 0);
    EXPECT_EQ(ai->m_nNextStrikeTick, kNoStrike);
    LaunchAt(ai, 100000);
    EXPECT_EQ(StruckPad(1), -1);
    // Sense never starts the strike task again.
    ai->FinishTask(13);
    SetTick(100000 - 100000 % 32);
    ai->Sense();
    EXPECT_FALSE(ai->IsTaskActive(13));

    // A strike kind the settings do not know strikes nothing.
    S.m_ksatAttackType = 7;
    ai->ActivateTask(13);
    ai->ChooseMissileTarget(13);
    ai->m_nNextStrikeTick = 0;
    LaunchAt(ai, 200000);
    EXPECT_EQ(StruckPad(1), -1);
    EXPECT_EQ(ai->m_nNextStrikeTick, 0);
}

TEST_F(StrikeTest, TheTauntGoesOnlyToTheLocalOwnerAndOnlyWhenItIsNotNearby)
{
    ImperiumAi* ai = Ready("ILH");
    HostSrand(7);
    struct Case {
        const char* what;
        float draw;          // which enemy site: 1 the local player's, 2 the other's
        bool ownerNear;
        int target;
        bool taunt;
    };
    const Case cases[] = {
        {"the local player's citadel", 0.2f, false, 1, true},
        {"another player's citadel", 0.7f, false, 2, false},
        {"the local player stands by its citadel", 0.2f, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBanner();
        TanksNear(c.ownerNear);
        if (c.ownerNear)
            GiveWraith(0, Site(1)->m_padPoints[0].x + 16000.0f, Site(1)->m_padPoints[0].z - 16000.0f);
        NextDraws({c.draw});
        SetTick(3000);
        ai->ChooseMissileTarget(13);
        EXPECT_EQ(ai->m_pTaskTarget[13], Site(c.target));
        EXPECT_EQ(gBannerShown != 0, c.taunt);
        EXPECT_EQ(ai->m_nStrikeBannerTick, c.ownerNear ? 0 : 3160);
        if (c.taunt) {
            // Site 1's tower pad at x 50000, z 60000: grid letter G, number 5.
            EXPECT_NE(strstr(gBannerText, "G5"), nullptr) << gBannerText;
        }
        ai->m_nTaskStep[13] = 0;
    }
    // The local owner is told of the launch once the banner's wait is over.
    TanksNear(false);
    ClearBanner();
    NextDraws({0.2f});
    SetTick(4000);
    ai->ChooseMissileTarget(13);
    ai->m_nNextStrikeTick = 0;
    ai->m_nStrikeBannerTick = 0;
    ClearBanner();
    LaunchAt(ai, 4200);
    EXPECT_EQ(StruckPad(1), 0);
    EXPECT_STREQ(gBannerText, "Imperium missile launched!");
}

TEST_F(StrikeTest, WithNoEnemyCitadelTheFirstPlayersTankIsStruck)
{
    ImperiumAi* ai = Ready("I..");
    WraithUnit* w = GiveWraith(1, 70000.0f, 40000.0f);
    ASSERT_NE(w, nullptr);
    S.m_ksatRepeat = 1;
    S.m_ksatAttackRate = 640;
    SetTick(2000);
    ai->ChooseMissileTarget(13);
    EXPECT_EQ(ai->m_pTaskTarget[13], nullptr);
    EXPECT_EQ(ai->m_nTaskStep[13], 1);
    LaunchAt(ai, 2000);
    EXPECT_TRUE(launcher->m_launchRequested);
    EXPECT_EQ(launcher->m_targetPoint.x, 70000.0f);
    EXPECT_EQ(launcher->m_targetPoint.z, 40000.0f);
    EXPECT_EQ(launcher->m_targetPoint.y, 0.0f);
    EXPECT_EQ(ai->m_nNextStrikeTick, 2640);
    EXPECT_EQ(ai->m_nTaskStep[13], 2);
    EXPECT_FALSE(gBannerShown);   // not the local player's tank

    // Without a launcher standing the task ends at once.
    Site(0)->ClearPad(1);
    FreeUpgradePool();
    ai->ActivateTask(13);
    ai->ChooseMissileTarget(13);
    EXPECT_FALSE(ai->IsTaskActive(13));
}

}  // namespace
