// The demo's HUD on the headless screen as the keys change the view: the cockpit's frame
// under the whole Wraith HUD at every display mode row, TAB to the chase camera and back,
// K on a tank of the Imperium to the object view with its pictures and its message, and K
// back. The frames are drawn over a plain 3D view; a frame that differs is written as a
// TGA for a look.
#include "hudscreen.h"
#include "inputfixture.h"

#include "content/palette.h"
#include "content/tgawriter.h"
#include "platform/archive.h"
#include "platform/startup.h"
#include "player/camera.h"
#include "player/overhead.h"
#include "player/target.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/terrain.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "units/unitstats.h"
#include "world/objects/typecodes.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/levelblocks.h"
#include "world/objects/objtype.h"
#include "../ui/uifixture.h"

#include <string>
#include <unistd.h>

namespace {

constexpr uint8_t kSky = 14 * 16 + 8, kGround = 8 * 16 + 6;
constexpr uint8_t kTab = 0x0F, kK = 0x25;

class DemoHudFramesTest : public InputWorld {
protected:
    void SetUp() override
    {
        InputWorld::SetUp();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        LoadArchiveDirectories();
        OpenTestDisplay();
        BuildTrigTables();
        BuildObjectTypeTable();
        BeginLevelBlocks();   // the billboards' pictures are the level's blocks
        StartHudDrawing();
        ASSERT_EQ(AllocTerrainCells(), 1);
        CreateHudMessages();
        gTurretLockKey = 1;
        m_local.m_money = 2500;
        m_local.m_lives = 3;
        m_local.m_autoAction = 1;
        m_wraith.m_hitPoints = m_wraith.GetMaxHitPoints();
        CreateCameras();
        m_tank.m_type = kTypeHeavyTank;
        m_tank.m_guid = (40u << 6) | 8u;
        m_savedImperium = gPlayers[kImperiumSlot];
        gPlayers[kImperiumSlot] = &m_imperium;
    }
    void TearDown() override
    {
        gPlayers[kImperiumSlot] = m_savedImperium;
        gTarget = nullptr;
        gTargetGuid = 0;
        FreeHud();
        FreeOverheadMap();
        DestroyCameras();
        gCurrentCamera = nullptr;
        FreeTerrain();
        StopHudDrawing();
        FreeLevelBlocks();
        delete gHudMessages;
        gHudMessages = nullptr;
        SetGameResolution(1);
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
        InputWorld::TearDown();
    }
    static void Press(uint8_t code)
    {
        HostInputKey(code, true);
        PollInput(nullptr);
        HostInputKey(code, false);
        PollInput(nullptr);
    }
    // A plain 3D view under the HUD, the HUD over it, and the frame read back.
    std::vector<uint8_t> Frame(const std::string& name)
    {
        LockBackBuffer();
        FillRect(0, 0, gScreenWidth - 1, gScreenHeight / 2, kSky);
        FillRect(0, gScreenHeight / 2, gScreenWidth - 1, gScreenHeight - 1, kGround);
        UnlockBackBuffer();
        ResetPolyBuffers();
        DrawHud();
        std::vector<uint8_t> pixels = BackBufferPixels();
        m_frames.emplace_back(name, pixels);
        return pixels;
    }
    static uint8_t At(const std::vector<uint8_t>& f, int x, int y) { return PixelAt(f, x, y); }
    static int Ink(const std::vector<uint8_t>& f, int left, int top, int right, int bottom, uint8_t colour)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += At(f, x, y) == colour;
        return n;
    }
    // Every frame of a failed test, for a look.
    void KeepFramesIfFailed()
    {
        if (!HasFailure())
            return;
        for (const auto& [name, pixels] : m_frames) {
            kit::Picture p(gScreenWidth, gScreenHeight);
            p.colours = kit::DemoLevelPalette();
            p.pixels = pixels;
            std::string path = testing::TempDir() + "demohud_" + name + ".tga";
            kit::WriteTga(path, p);
            ADD_FAILURE() << "frame written to " << path;
        }
    }

    char m_oldDir[4096];
    WorldObject m_tank;
    ImperiumPlayer m_imperium;
    Player* m_savedImperium = nullptr;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_frames;
};

TEST_F(DemoHudFramesTest, TheCockpitChaseAndObjectViewsShowTheirHudAtEveryRow)
{
    for (int row = 0; row < kDisplayModeCount; ++row) {
        m_frames.clear();
        SetGameResolution(row);
        ReloadOverheadMap(row);
        ReloadHud(row);
        SelectModeFont(row);
        const DisplayMode& mode = gDisplayModes[row];
        const int cx = mode.m_halfWidth, cy = mode.m_halfHeight;
        auto scaled = [&](int v) { return std::max(1, v * mode.m_width / 640); };
        SetCurrentCamera(gCockpitCamera);
        gTarget = nullptr;
        gTargetGuid = 0;

        // The cockpit: the Wraith's panels, its texts, the full health bar, the radar's
        // ring and the reticle.
        std::vector<uint8_t> f = Frame("row" + std::to_string(row) + "_cockpit");
        EXPECT_EQ(At(f, scaled(140), scaled(40)), 240) << row;                      // the top-left panel
        HudLayoutRect bar = HudRectForMode(16, row);
        EXPECT_NE(At(f, bar.left + 1, bar.bottom), kGround) << row;                  // filled to its left end
        HudLayoutRect money = HudRectForMode(8, row);
        EXPECT_GT(Ink(f, money.left, money.top, money.left + scaled(60), money.top + 12, 246), 5) << row;
        HudLayoutRect radar = HudRectForMode(0, row);
        EXPECT_NE(At(f, radar.left + radar.right / 2 + 4, radar.top), kSky) << row;  // the ring
        // Inside the ring the radar's terrain: black, the demo level having no picture.
        EXPECT_EQ(At(f, radar.left - radar.right / 4, radar.top - radar.right / 4), 0) << row;
        EXPECT_EQ(At(f, cx - scaled(10), cy), 247) << row;                           // the reticle

        // TAB: the chase camera, the same view set; TAB again: the cockpit.
        Press(kTab);
        EXPECT_EQ(gCurrentCamera, gChaseCamera) << row;
        EXPECT_EQ(gHudView, 0);
        Press(kTab);
        EXPECT_EQ(gCurrentCamera, gCockpitCamera) << row;

        // A tank of the Imperium ahead: the locked reticle and the identification box.
        gTarget = &m_tank;
        gTargetGuid = m_tank.m_guid;
        f = Frame("row" + std::to_string(row) + "_target");
        EXPECT_EQ(At(f, cx - scaled(10), cy), 248) << row;
        HudLayoutRect offset = HudRectForMode(19, row);
        EXPECT_EQ(At(f, cx + offset.left, cy + offset.top), 242) << row;             // the icon's frame
        EXPECT_GT(Ink(f, cx + offset.left, cy + offset.top + 20, cx, cy + offset.top + 50, 246), 20) << row;

        // K: the object view, its pictures and its message, nothing of the Wraith's HUD.
        Press(kK);
        EXPECT_EQ(gCurrentCamera, gObjectCamera) << row;
        EXPECT_EQ(gHudView, 2);
        f = Frame("row" + std::to_string(row) + "_object");
        HudLayoutRect top = HudRectForMode(35, row);
        EXPECT_EQ(At(f, top.left + 2, top.top + 2), 184) << row;                     // a bracket
        EXPECT_NE(At(f, cx - scaled(10), cy), 248) << row;                           // no reticle
        HudLayoutRect area = HudRectForMode(27, row);
        EXPECT_GT(Ink(f, area.left, area.top, area.right, area.bottom, 246), 10) << row;   // "object view"
        EXPECT_EQ(At(f, scaled(140), scaled(40)), kSky) << row;

        // K again: back to the cockpit and the Wraith's HUD.
        Press(kK);
        EXPECT_EQ(gCurrentCamera, gCockpitCamera) << row;
        EXPECT_EQ(gHudView, 0);
        f = Frame("row" + std::to_string(row) + "_back");
        EXPECT_EQ(At(f, scaled(140), scaled(40)), 240) << row;
        KeepFramesIfFailed();
        m_wraith.ClearCommands();
    }
}

}  // namespace
