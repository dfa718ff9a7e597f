// The kit's models of the units: its size check against a model's class, and the missile
// launcher read back through the game's loader, its sphere groups, the muzzle pair a
// missile clears the ground from and the unfold and fold the launcher's launch states play
// and read back.
#include "content/archivewriter.h"
#include "content/demomodels.h"
#include "content/demotanks.h"
#include "content/demovehicles.h"
#include "content/modelshapes.h"
#include "support/demomodels.h"
#include "world/maths/util3d.h"

#include <gtest/gtest.h>

#include <string>

namespace {

kit::ModelExtent Extent(const kit::Point& low, const kit::Point& high)
{
    kit::ModelExtent e;
    e.low = low;
    e.high = high;
    return e;
}

TEST(DemoModelSize, TheCheckTakesAModelOfItsClassAndNamesWhatIsWrong)
{
    struct Case {
        const char* what;
        kit::ModelClass type;
        kit::ModelExtent drawn;
        kit::Point collision;
        const char* says;   // empty: passes
    };
    const Case cases[] = {
        {"a heavy tank", kit::ModelClass::HeavyTank, Extent({-110, 0, -160}, {110, 120, 160}), {110, 60, 160}, ""},
        {"a heavy tank three times too long", kit::ModelClass::HeavyTank, Extent({-110, 0, -480}, {110, 120, 480}),
         {110, 60, 480}, "long"},
        {"a light tank the width of a heavy one", kit::ModelClass::LightTank, Extent({-150, 0, -120}, {150, 90, 120}),
         {150, 45, 120}, "across"},
        {"a tank drawn only forward of its centre", kit::ModelClass::LightTank, Extent({-80, 0, 0}, {80, 90, 240}),
         {80, 45, 120}, "long"},
        {"a collision box half the drawn height", kit::ModelClass::UpgradeBuilding,
         Extent({-400, -250, -350}, {400, 250, 350}), {400, 125, 350}, "collision half size high"},
        {"a building as low as a tank", kit::ModelClass::UpgradeBuilding, Extent({-400, 0, -350}, {400, 120, 350}),
         {400, 60, 350}, "high"},
    };
    for (const Case& c : cases) {
        const std::string fault = kit::CheckModelSize("m1", c.type, c.drawn, c.collision);
        if (*c.says == '\0') {
            EXPECT_EQ(fault, "") << c.what;
        } else {
            EXPECT_NE(fault.find(c.says), std::string::npos) << c.what << ": " << fault;
            EXPECT_EQ(fault.rfind("m1: ", 0), 0u) << c.what << ": " << fault;
        }
    }
    // A model that fails is not added.
    kit::ArchiveWriter game;
    kit::SizedModel big{kit::Bytes{}, cases[1].drawn, cases[1].collision};
    EXPECT_FALSE(kit::AddSizedModel(game, "big", kit::ModelClass::HeavyTank, big));
    EXPECT_FALSE(game.Has("models\\big.bdm"));
}

// The demo archive with the tank and vehicle models beside the base ones, as the working
// folder's game archive.
class LauncherModel : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        ASSERT_TRUE(getcwd(m_oldDir, sizeof m_oldDir) && mkdtemp(m_dir) && chdir(m_dir) == 0);
        kit::ArchiveWriter game;
        ASSERT_TRUE(kit::AddDemoModels(game) && kit::AddDemoTankModels(game) && game.Write("tessarok.cln"));
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
    }
    void TearDown() override
    {
        ReleaseDemoArchive();
        unlink("tessarok.cln");
        EXPECT_EQ(chdir(m_oldDir), 0);
        rmdir(m_dir);
    }
    char m_oldDir[4096] = "";
    char m_dir[32] = "/tmp/tessarok-launcher-XXXXXX";
};

// The arm's pitch as the launcher reads it back from the arm node (negative is up).
int ArmPitch(const ModelNode* arm)
{
    int a = Atan2Angle(arm->m_matrix[9], arm->m_matrix[5]) & kAngleMask;
    return a >= 1024 ? a - 2048 : a;
}

TEST_F(LauncherModel, BothSidesUnfoldToTheFoldPitchWithTheTurntableUpAndFoldFlatAgain)
{
    for (const char* name : {"Pbmb", "sbmt1"}) {
        TurretedModelParts parts;
        ASSERT_TRUE(parts.Load(name)) << name;
        const int32_t* counts = parts.counts;
        const float* half = parts.half;
        const Vec3* gunPoints = parts.gunPoints;
        const Vec3* pivots = parts.pivots;
        ModelNode* hull = parts.model;
        EXPECT_EQ(counts[0], 2) << name;
        EXPECT_EQ(counts[1], 1) << name;
        EXPECT_EQ(counts[2], 2) << name;
        ASSERT_EQ(parts.guns, 2) << name;
        EXPECT_EQ(gunPoints[0].x, -gunPoints[1].x) << name;
        // The launch fires from these points through the carrier's own frame (its centre
        // half[1] above the ground) with the arm raised to -369: the demo's ballistic missile,
        // 200 long and 40 thick either way of its centre, pitched up so, leaves them with its
        // tail above the ground; one pitched up from inside the hull hits the ground on its
        // first tick.
        const float up = SineOf(369), level = CosineOf(369);
        for (int g = 0; g < 2; ++g)
            EXPECT_GT(gunPoints[g].y - 200.0f * up - 40.0f * level, -half[1]) << name << " muzzle " << g;
        ModelNode* turret = hull->m_pFirstChild;
        ASSERT_NE(turret, nullptr);
        ModelNode* arm = turret->m_pFirstChild;
        ASSERT_NE(arm, nullptr);

        ModelNode::SetAnimationPosition(hull, 0.0f);
        EXPECT_EQ(ArmPitch(arm), 0) << name;
        EXPECT_FLOAT_EQ(turret->m_matrix[7], pivots[0].y) << name;
        EXPECT_FLOAT_EQ(arm->m_matrix[7], pivots[1].y) << name;
        ModelNode::SetAnimationPosition(hull, 0.5f);
        EXPECT_NEAR(ArmPitch(arm), -153, 1) << name;   // where the launch raises it from
        EXPECT_GT(turret->m_matrix[7], pivots[0].y + 20.0f) << name;
        ModelNode::SetAnimationPosition(hull, 1.0f);
        EXPECT_EQ(ArmPitch(arm), 0) << name;
        EXPECT_FLOAT_EQ(turret->m_matrix[7], pivots[0].y) << name;

        delete hull;
    }
}

}  // namespace
