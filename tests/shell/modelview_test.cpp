// The model view: a loaded model turning 5 units a frame, a drag's speed kept after it, the
// camera between two and ten radii, outlines in colour 251 on the transparent key, and an
// empty view for a file that is not there.
#include "host/hostdisplay.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "shell/modelview.h"
#include "shellfixture.h"
#include "support/demomodels.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <map>

namespace {

class ModelViewTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        BuildTrigTables();
        InitRenderer();
        InitPolyBuffers();
        InitRasterTables();
        kit::ArchiveWriter game;
        ASSERT_TRUE(kit::AddDemoModels(game));
        LoadArchive(game);
    }
    void TearDown() override
    {
        FreePolyBuffers();
        ShellTest::TearDown();
    }
    // How many pixels of each colour the view's image holds.
    static std::map<int, int> Colours(ModelView& view)
    {
        std::map<int, int> n;
        HostSurfaceDesc d;
        if (HostLockSurface(view.m_pInner->m_pSurface, &d) != HOST_S_OK)
            return n;
        for (int32_t y = 0; y < d.height; ++y)
            for (int32_t x = 0; x < d.width; ++x)
                ++n[static_cast<const uint8_t*>(d.pixels)[y * d.pitch + x]];
        HostUnlockSurface(view.m_pInner->m_pSurface);
        return n;
    }
};

TEST_F(ModelViewTest, ALoadedModelTurnsFiveUnitsAFrameAndADragsSpeedIsKept)
{
    ModelView view(220, 170);
    view.MoveTo(207, 50, 8);
    ASSERT_EQ(view.LoadModel("models\\pcv4.bdm"), 1);
    const float r = ModelNode::GetRadius(view.m_pModel);
    EXPECT_FLOAT_EQ(view.m_cameraPosition[2], 3.3f * r);
    EXPECT_EQ(view.m_yawStep, 5);
    view.Update(0);
    // The first column turned by 5 of 2048 units about the vertical axis.
    EXPECT_NEAR(view.m_pModel->m_matrix[0], std::cos(5.0 * 2 * M_PI / 2048), 1e-3);
    // A drag 10 pixels to the right: 20 units a frame, kept after the release.
    view.OnLeftDown(300, 100, 0, 0);
    EXPECT_EQ(view.m_yawStep, 0);
    view.OnDragMove(310, 100, 0, 0);
    view.Update(0);
    EXPECT_EQ(view.m_yawStep, 20);
    view.OnLeftUp(310, 100, 0, 0);
    EXPECT_EQ(view.m_leftDrag, 0);
    view.Update(0);
    EXPECT_EQ(view.m_yawStep, 20);
}

TEST_F(ModelViewTest, TheCameraStaysBetweenTwoAndTenRadii)
{
    ModelView view(140, 140);
    ASSERT_EQ(view.LoadModel("models\\pcv4.bdm"), 1);
    const float r = ModelNode::GetRadius(view.m_pModel), start = view.m_cameraPosition[2];
    view.OnRightDown(50, 50, 0, 0);
    view.OnDragMove(50, 5000, 0, 0);   // far beyond ten radii in one step
    view.Update(0);
    EXPECT_FLOAT_EQ(view.m_cameraPosition[2], start);
    view.OnDragMove(50, 60, 0, 0);   // 10 pixels: 40 units farther
    view.m_lastY = 50;
    view.Update(0);
    EXPECT_FLOAT_EQ(view.m_cameraPosition[2], start + 40.0f);
    EXPECT_LE(view.m_cameraPosition[2], 10.0f * r);
    view.OnRightUp(50, 60, 0, 0);
    EXPECT_EQ(view.m_zoomStep, 0.0f);
}

TEST_F(ModelViewTest, SolidAndOutlinesOnTheTransparentKey)
{
    ModelView solid(140, 140), outline(140, 140);
    outline.m_wireframe = 1;
    ASSERT_EQ(solid.LoadModel("models\\pcv4.bdm"), 1);
    ASSERT_EQ(outline.LoadModel("models\\pcv4.bdm"), 1);
    solid.Update(0);
    outline.Update(0);
    const std::map<int, int> lines = Colours(outline), filled = Colours(solid);
    EXPECT_GT(lines.count(251) ? lines.at(251) : 0, 50);
    for (const auto& [colour, count] : lines)
        EXPECT_TRUE(colour == 251 || colour == 254) << colour;
    EXPECT_GT(140 * 140 - (filled.count(254) ? filled.at(254) : 0), 500);
    EXPECT_EQ(filled.count(251), 0u);

    ModelView empty(140, 140);
    EXPECT_EQ(empty.LoadModel("models\\nosuch.bdm"), 0);
    UiRect clip = empty.m_rect;
    EXPECT_EQ(empty.Draw(nullptr, 0, 0, &clip), 0);
}

}  // namespace
