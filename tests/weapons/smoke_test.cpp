// Smoke: SMOKE blocks over the compiled-in smoke types (by name in any case or by number,
// art symbols, what a bad block says), "smoke.stg" read by the smoke set-up, and the
// puffs' durations, rising and drift on even ticks, growth, fade, loops, translucency
// option, and their ends at the edge of the world or when the bank has none to give.
#include "weapons/smokepuff.h"

#include "content/stgwriter.h"
#include "host/hostsys.h"
#include "render/billboardmodel.h"
#include "ui/sequence.h"
#include "weaponworld.h"
#include "world/objects/typecodes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTranslucent = 0x800;
constexpr uint32_t kColourFlag = 0x4000;

bool SameType(const SmokeType& a, const SmokeType& b)
{
    return a.m_artType == b.m_artType && a.m_minDuration == b.m_minDuration && a.m_maxDuration == b.m_maxDuration &&
           a.m_loops == b.m_loops && a.m_horizontalChange == b.m_horizontalChange &&
           a.m_verticalChange == b.m_verticalChange && a.m_startSize == b.m_startSize &&
           a.m_horizontalIncrease == b.m_horizontalIncrease && a.m_verticalIncrease == b.m_verticalIncrease &&
           a.m_minRotation == b.m_minRotation && a.m_maxRotation == b.m_maxRotation && a.m_fadeDelay == b.m_fadeDelay;
}

class SmokeTest : public WeaponWorld {
protected:
    void SetUp() override
    {
        // An earlier test in the process may have read a smoke file over the compiled-in
        // types: each test here starts from the defaults and leaves the types as it found them.
        for (int i = 0; i < kSmokeTypeCount; ++i) {
            m_saved[i] = *SmokeTypeRecord(i);
            *SmokeTypeRecord(i) = SmokeType();
        }
        SetSettingsMessageSink(Collect, &m_messages);
        WeaponWorld::SetUp();
        HostSrand(7);
    }
    void TearDown() override
    {
        WeaponWorld::TearDown();
        SetSettingsMessageSink(nullptr, nullptr);
        for (int i = 0; i < kSmokeTypeCount; ++i)
            *SmokeTypeRecord(i) = m_saved[i];
    }

    std::vector<std::string> Read(const std::string& text)
    {
        m_messages.clear();
        ReadSettingsText("test.stg", text.data(), text.size());
        return m_messages;
    }
    static void Collect(const char* text, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(text); }

    // A puff of the type started at the point and on the active list; null when it did not
    // start.
    SmokePuff* Puff(int type, Vec3 at = {60000, 100, 60000})
    {
        auto* puff = static_cast<SmokePuff*>(static_cast<EffectObject*>(TakeObject(kTypeSmokePuff, 0)));
        EXPECT_NE(puff, nullptr);
        if (!puff || !puff->Start(at, type))
            return nullptr;
        puff->AddToList(&gActiveEffects);
        return puff;
    }
    static Billboard& BillboardOf(SmokePuff* puff) { return static_cast<BillboardModel*>(puff->m_pInstance)->m_billboard; }

    SmokeType m_saved[kSmokeTypeCount];
    std::vector<std::string> m_messages;
};

TEST_F(SmokeTest, SmokeBlocksSetTheirTypesOverTheDefaultsByNameInAnyCaseOrByNumber)
{
    const SmokeType defaults;
    const std::vector<std::string> messages = Read("# smoke\n"
                                                   "begin smoke basic\n set startsize 60\nend\n"
                                                   "BEGIN SMOKE 3 SET NUMBEROFLOOPS 2.9 SET ARTTYPE ART_DUST_SMOKE END\n"
                                                   "BEGIN SMOKE 5.7 SET ARTTYPE 2 SET FADEDELAY 0.5 SET MINDURATION -3.8 END\n");
    EXPECT_TRUE(messages.empty()) << messages.front();
    // One variable set, the others as they were.
    SmokeType basic = defaults;
    basic.m_startSize = 60.0f;
    EXPECT_TRUE(SameType(*SmokeTypeRecord(0), basic));
    EXPECT_EQ(SmokeTypeRecord(3)->m_loops, 2);
    EXPECT_EQ(SmokeTypeRecord(3)->m_artType, 4);
    EXPECT_EQ(SmokeTypeRecord(5)->m_artType, 2);
    EXPECT_EQ(SmokeTypeRecord(5)->m_fadeDelay, 0.5f);
    EXPECT_EQ(SmokeTypeRecord(5)->m_minDuration, -3);
    for (int i : {1, 2, 4, 6, 7})
        EXPECT_TRUE(SameType(*SmokeTypeRecord(i), defaults)) << i;
    // After the set-up the art of a type is the sequence of its art type; an art type
    // outside the five, or a type outside the eight, gives the first.
    EXPECT_EQ(SmokeArt(0), nullptr);
    ASSERT_NE(Puff(0), nullptr);
    ASSERT_NE(SmokeArt(0), nullptr);
    EXPECT_NE(SmokeArt(3), SmokeArt(0));
    EXPECT_STREQ(SmokeArt(3)->m_pName, "smke");
    SmokeTypeRecord(7)->m_artType = 99;
    EXPECT_EQ(SmokeArt(7), SmokeArt(0));
    EXPECT_EQ(SmokeArt(-1), SmokeArt(0));
}

TEST_F(SmokeTest, ABlockOfNoSmokeTypeIsReportedWithItsLineAndDropped)
{
    const SmokeType defaults;
    const std::vector<std::string> messages = Read("BEGIN SMOKE SMOG SET STARTSIZE 5 END\n"
                                                   "BEGIN SMOKE 8 SET STARTSIZE 5 END\n"
                                                   "BEGIN SMOKE -1 SET STARTSIZE 5 END\n"
                                                   "BEGIN SMOKE BLDG\nSET COLOUR 3\nSET STARTSIZE 7\nEND\n"
                                                   "BEGIN SMOKE GROUND SET ARTTYPE NONE END\n");
    const std::vector<std::string> expected = {
        "Error: Unknown smoke type (SMOG) in settings file test.stg, line 1\n",
        "Error: Unknown smoke type (8) in settings file test.stg, line 2\n",
        "Error: Unknown smoke type (-1) in settings file test.stg, line 3\n",
        "Error: unknown variable in SET command in settings file test.stg, line 5\n",
        "Error: Unknown symbol 'NONE' in settings file test.stg, line 8\n",
    };
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(SameType(*SmokeTypeRecord(0), defaults));
    EXPECT_EQ(SmokeTypeRecord(1)->m_startSize, 7.0f);
    EXPECT_EQ(SmokeTypeRecord(7)->m_artType, 0);
}

// The smoke set-up reads "text\smoke.stg" of the game archive when the bank makes the
// first puff.
class SmokeFileTest : public SmokeTest {
protected:
    bool AddToArchive(kit::ArchiveWriter& game) override
    {
        kit::StgWriter stg("smoke for the test");
        const bool ok = stg.Add(kit::StgSmoke{"FLARE", {{"STARTSIZE", "44"}, {"ARTTYPE", "ART_NUKE_FIREBALL"}}});
        return ok && game.AddStored("text\\smoke.stg", stg.Build());
    }
};

TEST_F(SmokeFileTest, TheSmokeSetUpReadsSmokeStgOfTheArchive)
{
    EXPECT_EQ(SmokeArt(2), nullptr);
    SmokePuff* puff = Puff(2);
    ASSERT_NE(puff, nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(SmokeTypeRecord(2)->m_startSize, 44.0f);
    ASSERT_NE(SmokeArt(2), nullptr);
    EXPECT_STREQ(SmokeArt(2)->m_pName, "bex");
    EXPECT_EQ(static_cast<BillboardModel*>(puff->m_pInstance)->m_pSequence, SmokeArt(2));
    EXPECT_EQ(BillboardOf(puff).m_size, 44.0f);
}

TEST_F(SmokeTest, DurationsRunFromTheShortestToBelowTheLongest)
{
    int shortest = 1000, longest = 0;
    for (int i = 0; i < 4000; ++i) {
        SmokePuff* puff = Puff(0);
        ASSERT_NE(puff, nullptr);
        shortest = std::min<int>(shortest, puff->m_duration);
        longest = std::max<int>(longest, puff->m_duration);
        const int spin = std::abs(puff->m_spin);
        EXPECT_TRUE(spin >= 5 && spin < 20) << puff->m_spin;
        puff->Recycle();
    }
    EXPECT_EQ(shortest, 20);
    EXPECT_EQ(longest, 69);
    // A longest of 0 takes the shortest.
    SmokeTypeRecord(1)->m_maxDuration = 0;
    SmokeTypeRecord(1)->m_minDuration = 33;
    EXPECT_EQ(Puff(1)->m_duration, 33);
}

TEST_F(SmokeTest, APuffActsOnEvenTicksOnlyRisingDriftingAndGrowing)
{
    SetTick(1001);
    SmokePuff* puff = Puff(0);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->m_startTick, 1001);
    const Billboard& b = BillboardOf(puff);
    EXPECT_EQ(b.m_size, 18.0f);
    EffectFrame(1);   // tick 1001
    EXPECT_EQ(puff->m_position.y, 100.0f);
    EXPECT_EQ(b.m_size, 18.0f);
    EffectFrame(1);   // tick 1002
    EXPECT_EQ(puff->m_position.y, 160.0f);
    EXPECT_LE(std::fabs(puff->m_position.x - 60000.0f), 15.0f);
    EXPECT_LE(std::fabs(puff->m_position.z - 60000.0f), 15.0f);
    EXPECT_FLOAT_EQ(b.m_size, 18.0f + 3.6f);
    EXPECT_FLOAT_EQ(b.m_height, 18.0f + 4.0f);
    EXPECT_EQ(static_cast<BillboardModel*>(puff->m_pInstance)->m_angle, puff->m_spin & 2047);
    EffectFrame(2);   // ticks 1003 and 1004
    EXPECT_EQ(puff->m_position.y, 220.0f);
    // Its translation follows it.
    EXPECT_EQ(puff->m_pInstance->m_matrix[7], 220.0f);
}

TEST_F(SmokeTest, WithoutLoopsThePuffFadesOverItsWholeLifeFrom255)
{
    SmokeTypeRecord(0)->m_minDuration = SmokeTypeRecord(0)->m_maxDuration = 40;
    SmokePuff* puff = Puff(0);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->m_fadeStartTick, puff->m_startTick);
    const Billboard& b = BillboardOf(puff);
    std::vector<int> levels;
    while (puff->m_live) {
        EffectFrame(2);
        if (puff->m_live) {
            EXPECT_EQ(b.m_polygon.flags & (kColourFlag | kTranslucent), kColourFlag | kTranslucent);
            levels.push_back(int(b.m_vertices[0].w));
        }
    }
    ASSERT_EQ(levels.size(), 20u);   // ticks 1000, 1002 .. 1038; gone at 1040
    EXPECT_EQ(levels.front(), 255);
    EXPECT_EQ(levels[10], 127);      // tick 1020
    EXPECT_EQ(levels.back(), 12);    // tick 1038
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
}

TEST_F(SmokeTest, ALoopingPuffGoesHomeAfterEachDurationAndRunsOnceMore)
{
    SmokeType& type = *SmokeTypeRecord(4);
    type.m_minDuration = 10;
    type.m_maxDuration = 0;
    type.m_loops = 1;
    type.m_horizontalChange = 0;
    SmokePuff* puff = Puff(4);
    ASSERT_NE(puff, nullptr);
    const Billboard& b = BillboardOf(puff);
    for (int i = 0; i < 10; ++i) {
        EffectFrame(1);
        EXPECT_TRUE(b.m_vertices[0].w >= 0.0f && b.m_vertices[0].w <= 255.0f) << i;
    }
    EXPECT_EQ(puff->m_position.y, 100.0f + 5 * 60.0f);
    EffectFrame(1);   // tick 1010: the loop is over, home again
    EXPECT_EQ(puff->m_position.y, 100.0f);
    EXPECT_EQ(puff->m_loopsLeft, 0);
    EXPECT_EQ(puff->m_loopStartTick, 1010);
    for (int i = 0; i < 9; ++i) {
        EffectFrame(1);
        // In the later loop the fade's count has run out: the level stays at 0.
        EXPECT_TRUE(b.m_vertices[0].w >= 0.0f && b.m_vertices[0].w <= 255.0f) << i;
    }
    EXPECT_EQ(puff->m_position.y, 100.0f + 4 * 60.0f);
    EXPECT_EQ(puff->m_live, 1);
    EffectFrame(1);   // tick 1020
    EXPECT_EQ(puff->m_live, 0);
}

TEST_F(SmokeTest, AFadeWhoseSpanIsEmptyIsLeftOut)
{
    SmokeType& type = *SmokeTypeRecord(6);
    type.m_minDuration = 10;
    type.m_maxDuration = 0;
    type.m_loops = 1;
    type.m_fadeDelay = 1.0f;   // the fade would start at the end of the first loop
    SmokePuff* puff = Puff(6);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->m_fadeStartTick, 1010);
    while (puff->m_live) {
        EffectFrame(1);
        EXPECT_EQ(BillboardOf(puff).m_polygon.flags & kColourFlag, 0u) << gPrevFrameTick;
    }
    EXPECT_EQ(gPrevFrameTick, 1021);
}

TEST_F(SmokeTest, SmokeTranslucencyTakesTheBillboardsSmokeOption)
{
    SetGraphicsOption(kGraphicsOptionSmoke, 1);
    SmokePuff* plain = Puff(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(BillboardOf(plain).m_polygon.flags & kTranslucent, 0u);
    SetGraphicsOption(kGraphicsOptionSmoke, 2);
    SmokePuff* translucent = Puff(0);
    ASSERT_NE(translucent, nullptr);
    EXPECT_EQ(BillboardOf(translucent).m_polygon.flags & kTranslucent, kTranslucent);
    // The smoke option stops the puff writing depth.
    EXPECT_EQ(BillboardOf(translucent).m_polygon.flags & 0x8, 0u);
}

TEST_F(SmokeTest, APuffOutsideTheWorldOrDriftingOutOfItGoesBackToItsFreeList)
{
    auto* outside = static_cast<SmokePuff*>(static_cast<EffectObject*>(TakeObject(kTypeSmokePuff, 0)));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Start({-5, 100, 60000}, 0), 0);
    EXPECT_EQ(outside->m_pPrototype->m_next, outside);

    // A drift of -1 or 0 a step from half a unit inside the edge.
    SmokeTypeRecord(0)->m_horizontalChange = 2;
    SmokeTypeRecord(0)->m_minDuration = SmokeTypeRecord(0)->m_maxDuration = 1000;
    SmokePuff* drifting = Puff(0, {0.5f, 100, 60000});
    ASSERT_NE(drifting, nullptr);
    for (int i = 0; i < 200 && drifting->m_live; ++i)
        EffectFrame(1);
    EXPECT_EQ(drifting->m_live, 0);
    EXPECT_EQ(drifting->m_pPrototype->m_next, drifting);
}

TEST_F(SmokeTest, WithNoPuffToGiveSmokeIsLeftOut)
{
    Dummy* burning = Target(0, kTypeHeavyTank, {60000, 0, 60000});
    SetGraphicsOption(kGraphicsOptionSmoke, 2);
    ASSERT_EQ(burning->EmitSmoke({60000, 200, 60000}, 0, 1), 1);
    gPoolFailAfter = 0;
    EXPECT_EQ(burning->EmitSmoke({60000, 200, 60000}, 0, 1), 0);
    gPoolFailAfter = -1;
    EXPECT_EQ(ActiveEffects(kTypeSmokePuff), 1);
}

}  // namespace
