// The head-up display on the headless screen: the layout table, the pictures of each view
// set at their rows with their keys, the radar frame, the health bars, the panels' texts,
// the identification box and its names, the command points' steps, the HUD option, the
// reload for a new display mode, and a checksum of the whole HUD per row and view set.
#include "hudscreen.h"
#include "wraithworld.h"

#include "content/cstwriter.h"
#include "content/tgawriter.h"
#include "host/hostdisplay.h"
#include "platform/textutil.h"
#include "player/headsup.h"
#include "player/overhead.h"
#include "player/radar.h"
#include "player/target.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/view.h"
#include "shell/profile.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/surfimage.h"
#include "ui/text.h"
#include "../ui/uifixture.h"
#include "world/objects/typecodes.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

// The fixture's pictures: one solid colour each, sized by the screen the folder serves, so
// that where and how large they land shows which folder and row they came from.
constexpr uint8_t kPictureColours[6] = {17, 18, 19, 20, 21, 22};   // by view-set picture
constexpr uint8_t kReticleColour = 33, kReticleOnColour = 34;
constexpr uint8_t kRadarLeft = 35, kRadarRight = 36;
constexpr uint8_t kBarColour = 40, kEnemyBarColour = 50;   // + the texel column
constexpr uint8_t kTankIcon320 = 60, kTankIcon640 = 61, kSoldierIcon = 62;
constexpr uint8_t kBackground = 3;

struct ScreenSize {
    const char* folder;
    int width, height;
    int pictureWidth, pictureHeight;
};
const ScreenSize kSizes[] = {{"320x240", 320, 240, 4, 3}, {"640x480", 640, 480, 6, 4},
                             {"800x600", 800, 600, 8, 5}, {"1024x768", 1024, 768, 10, 6}};

const char* const kPictureFiles[6][2] = {{"whud", "wraithhud_top.bmp"},      {"whud", "wraithhud_bottom.bmp"},
                                         {"chud", "citadelhud_bottom.bmp"},  {"chud", "citadelhud_right.bmp"},
                                         {"rchud", "RemoteCamera_Top.bmp"},  {"rchud", "RemoteCamera_Bot.bmp"}};
const bool kKeyed254[6] = {false, false, false, true, false, true};
const int kPictureRows[6] = {4, 5, 6, 7, 35, 36};

kit::Picture Solid(int w, int h, uint8_t colour, bool keyCorner)
{
    kit::Picture p(w, h, colour);
    p.colours = kit::DemoPalette();
    if (keyCorner)
        p.At(0, 0) = kit::kDemoTransparent;
    return p;
}

class HudTest : public WraithWorld {
protected:
    void AddContent(kit::ArchiveWriter& game) override
    {
        auto add = [&](const std::string& path, const kit::Picture& p) {
            ASSERT_TRUE(game.AddStored(path, kit::BuildBmp(p).Data()));
        };
        for (const ScreenSize& s : kSizes) {
            for (int i = 0; i < 6; ++i) {
                // The top-left-keyed ones carry the key colour in that corner; the 254-keyed
                // ones are solid, so their corner shows.
                kit::Picture p = Solid(s.pictureWidth, s.pictureHeight, kPictureColours[i], !kKeyed254[i]);
                add(std::string("data\\") + kPictureFiles[i][0] + "\\" + s.folder + "\\" + kPictureFiles[i][1], p);
            }
            std::string common = std::string("data\\chud\\") + s.folder + "\\";
            add(common + "Redical.bmp", Solid(3, 3, kReticleColour, true));
            add(common + "RedicalOn.bmp", Solid(3, 3, kReticleOnColour, true));
            // A band across its middle, keyed elsewhere.
            kit::Picture radar = Solid(8, 8, kit::kDemoTransparent, false);
            for (int y = 3; y < 5; ++y)
                for (int x = 0; x < 8; ++x)
                    radar.At(x, y) = x < 4 ? kRadarLeft : kRadarRight;
            add(common + "radar.bmp", radar);
            for (int enemy = 0; enemy < 2; ++enemy) {
                kit::Picture bar(8, 2);
                bar.colours = kit::DemoPalette();
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 8; ++x)
                        bar.At(x, y) = uint8_t((enemy ? kEnemyBarColour : kBarColour) + x);
                add(common + (enemy ? "healthbarnme.bmp" : "healthbar.bmp"), bar);
            }
        }
        add("data\\chud\\320x240\\IdIcons\\idtank.bmp", Solid(4, 4, kTankIcon320, false));
        add("data\\chud\\640x480\\IdIcons\\idtank.bmp", Solid(6, 6, kTankIcon640, false));
        add("data\\chud\\640x480\\IdIcons\\idsldr.bmp", Solid(6, 6, kSoldierIcon, false));
    }

    void SetUp() override
    {
        WraithWorld::SetUp();
        OpenTestDisplay();
        // Blocky shell fonts for the modes that draw in them.
        kit::CharSetWriter font(8);
        int blank = font.AddGlyph(3, std::vector<uint8_t>(3 * 8, 0));
        int block = font.AddGlyph(5, std::vector<uint8_t>(5 * 8, 64));
        font.MapAll(block);
        font.Map(' ', blank);
        for (const char* name : {"nasal8.cst", "system12.cst", "nasal14.cst"})
            ASSERT_TRUE(font.Write(m_dir.File(std::string("fonts/") + name)));
        StartHudDrawing();
        CreateCameras();
        gProfile = &m_profile;
        gHudMode = 1;
        gHudView = 0;
        m_human->m_money = 1234;
        m_human->m_lives = 3;
        m_human->m_commandPointsLeft = 700;
        m_human->m_unitAllowanceLeft = 18000;
        m_human->m_autoAction = 2;
        m_wraith->m_hitPoints = m_wraith->GetMaxHitPoints() / 2;
        m_target.m_type = kTypeHeavyTank;
        m_target.m_guid = (77u << 6) | 8u;
        m_target.m_hitPoints = 10;
    }

    void TearDown() override
    {
        FreeHud();
        FreeOverheadMap();
        StopHudDrawing();
        gProfile = nullptr;
        gTarget = nullptr;
        gTargetGuid = 0;
        gHudMode = 1;
        gHudView = 0;
        gCurrentDisplayMode = 1;
        SetGameResolution(1);
        WraithWorld::TearDown();
    }

    // The screen and the art of display mode row.
    void UseRow(int row)
    {
        SetGameResolution(row);
        ReloadOverheadMap(row);
        LoadHud(row);
        SelectModeFont(row);
    }

    void Aim(WorldObject* target)
    {
        gTarget = target;
        gTargetGuid = target ? target->m_guid : 0;
    }

    static std::vector<uint8_t> Shown() { return BackBufferPixels(); }
    static uint8_t At(const std::vector<uint8_t>& f, int x, int y) { return PixelAt(f, x, y); }

    // The HUD drawn over the background.
    std::vector<uint8_t> Hud()
    {
        HostColourFill(gBackBuffer, nullptr, kBackground);
        ResetPolyBuffers();
        DrawHud();
        return Shown();
    }
    // The same drawing steps by hand, for the texts: what the HUD should have drawn there.
    std::vector<uint8_t> Reference(const std::function<void()>& draw)
    {
        HostColourFill(gBackBuffer, nullptr, kBackground);
        SetTextColour(246);
        EnableTextClip(0);
        LockBackBuffer();
        draw();
        UnlockBackBuffer();
        return Shown();
    }
    static bool SameIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int top, int right,
                       int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(a, x, y) != At(b, x, y))
                    return false;
        return true;
    }
    static int Count(const std::vector<uint8_t>& f, uint8_t colour)
    {
        int n = 0;
        for (uint8_t v : f)
            n += v == colour;
        return n;
    }

    PlayerProfile m_profile;
    WorldObject m_target;
};

// The Part's table as it is printed: the listed numbers of each row are its left, top,
// right and bottom in that order, the rest 0.
TEST_F(HudTest, TheLayoutTableHoldsEveryRowOfEveryMode)
{
    const char* const rows[kHudLayoutRows] = {
        "282 40 64 | 564 80 128 | 564 80 128 | 718 80 128 | 915 121 170",
        "64 | 64 | 128 | 128 | 128",
        "74 | 148 | 148 | 148 | 198",
        "250 8 | 500 16 | 500 16 | 654 16 | 830 36",
        "0 0 | 0 0 | 0 0 | 0 0 | 0 0",
        "35 226 | 136 458 | 136 458 | 136 458 | 136 458",
        "0 190 | 0 390 | 0 390 | 0 390 | 0 390",
        "305 72 | 611 120 | 0 390 | 0 390 | 0 390",
        "14 5 | 40 12 | 40 12 | 40 12 | 40 12",
        "25 228 | 64 464 | 64 464 | 60 582 | 50 747",
        "208 230 | 393 462 | 393 462 | 469 582 | 634 744",
        "208 | 393 | 393 | 469 | 634",
        "6 12 196 122 | 97 9 407 169 | 97 9 407 169 | 97 9 407 169 | 97 9 497 169",
        "| | | |",
        "| | | |",
        "2 4 | 6 8 | 6 8 | 6 8 | 8 12",
        "119 227 200 236 | 263 462 380 471 | 263 462 382 473 | 343 582 460 592 | 388 746 625 759",
        "246 233 304 236 | 533 466 611 470 | 533 466 611 470 | 692 586 770 592 | 902 751 980 757",
        "121 227 202 236 | 263 462 380 471 | 263 462 382 473 | 343 582 460 592 | 388 746 625 759",
        "-60 -50 | -60 -50 | -60 -50 | -60 -50 | -60 -50",
        "0 20 | 0 20 | 0 20 | 0 20 | 0 20",
        "8 64 | 33 128 | 33 128 | 45 160 | 40 204",
        "70 7 | 100 10 | 100 10 | 100 20 | 100 10",
        "110 70 | 170 90 | 170 90 | 250 150 | 362 234",
        "110 70 | 170 90 | 170 90 | 250 150 | 362 234",
        "5 226 112 234 | 50 460 250 472 | 50 458 250 470 | 130 578 330 590 | 171 744 371 756",
        "44 191 170 199 | 70 405 270 417 | 70 405 270 417 | 150 526 350 538 | 174 744 374 756",
        "44 196 170 204 | 220 395 420 407 | 220 395 420 407 | 300 470 500 482 | 220 410 520 422",
        "72 193 247 222 | 145 402 495 455 | 145 402 495 455 | 225 518 575 573 | 337 681 687 736",
        "72 155 247 184 | 145 337 495 390 | 145 337 495 390 | 225 465 575 520 | 337 615 687 670",
        "110 190 285 219 | 185 401 535 454 | 185 401 535 454 | 240 488 590 543 | 337 600 687 655",
        "60 4 | 30 30 | 30 30 | 32 30 | 50 30",
        "17 191 | 32 405 | 32 405 | 38 526 | 38 679",
        "218 226 | 405 460 | 405 458 | 486 578 | 652 744",
        "200 191 | 405 458 | 405 458 | 486 577 | 652 744",
        "20 40 | 43 80 | 43 80 | 51 115 | 40 150",
        "20 169 | 43 349 | 43 349 | 51 424 | 40 547",
        "0 180 200 225 | 0 391 310 452 | 0 391 310 452 | 0 512 310 573 | 5 658 412 767",
    };
    for (int row = 0; row < kHudLayoutRows; ++row) {
        std::stringstream line(rows[row]);
        std::string cell;
        for (int mode = 0; mode < kHudLayoutModes; ++mode) {
            std::getline(line, cell, '|');
            std::stringstream numbers(cell);
            int32_t v[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4 && numbers >> v[k]; ++k) {
            }
            HudLayoutRect r = HudRectForMode(row, mode);
            EXPECT_EQ(r.left, v[0]) << "row " << row << " mode " << mode;
            EXPECT_EQ(r.top, v[1]) << "row " << row << " mode " << mode;
            EXPECT_EQ(r.right, v[2]) << "row " << row << " mode " << mode;
            EXPECT_EQ(r.bottom, v[3]) << "row " << row << " mode " << mode;
        }
    }
    // Outside the table, and before any HUD is loaded, every rectangle is empty.
    for (auto [row, mode] : {std::pair{-1, 1}, {38, 1}, {16, -1}, {16, 5}}) {
        HudLayoutRect r = HudRectForMode(row, mode);
        EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0) << row << " " << mode;
    }
    FreeHud();
    EXPECT_EQ(gHudRes, kNoHudLoaded);
    EXPECT_EQ(HudRect(16).right, 0);
    UseRow(3);
    EXPECT_EQ(HudRect(16).right, 460);
}

TEST_F(HudTest, TheHudOptionKeyTogglesShownAndHiddenAndTheSettingKeepsTheProfileInStep)
{
    struct Case {
        int32_t from;
        bool cycle;   // the key, else SetScreenSize(value)
        int32_t value;
        int32_t expected;
    };
    const Case cases[] = {{2, true, 0, 1}, {1, true, 0, 0}, {0, true, 0, 1}, {0, false, 2, 2}, {1, false, 3, 0},
                          {1, false, -1, 0}, {2, false, 1, 1}};
    for (const Case& c : cases) {
        gHudMode = c.from;
        m_profile.hudView = 9;
        gViewShift = 12.0f;
        if (c.cycle)
            CycleScreenSize();
        else
            SetScreenSize(c.value);
        EXPECT_EQ(gHudMode, c.expected) << c.from << " " << c.value;
        EXPECT_EQ(m_profile.hudView, c.expected);
        EXPECT_EQ(gViewShift, 0.0f);
    }
}

TEST_F(HudTest, ShownCommandPointsStepFiftyAtATimeOnTicksWhoseBitThreeIsClear)
{
    UseRow(1);
    EXPECT_EQ(gShownCommandPoints, -1);
    m_human->m_commandPointsLeft = 0;
    SetTick(16);
    Hud();
    EXPECT_EQ(gShownCommandPoints, 0);   // taken at once
    // The smaller of the two budgets is what is shown.
    m_human->m_commandPointsLeft = 180;
    m_human->m_unitAllowanceLeft = 5000;
    std::vector<int32_t> shown{gShownCommandPoints};
    for (int32_t tick = 17; tick < 64; ++tick) {
        SetTick(tick);
        Hud();
        if (shown.empty() || shown.back() != gShownCommandPoints) {
            shown.push_back(gShownCommandPoints);
            EXPECT_EQ(tick & 8, 0) << tick;
        }
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 50, 100, 150, 180}));
    m_human->m_unitAllowanceLeft = 150;   // a drop of 30, at once on the next clear tick
    SetTick(64);
    Hud();
    EXPECT_EQ(gShownCommandPoints, 150);
}

TEST_F(HudTest, EachViewSetDrawsItsPicturesAtItsRowsWithTheirKeys)
{
    struct Case {
        int row, view;
    };
    for (Case c : {Case{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1, 1}, {2, 2}, {0, 2}}) {
        UseRow(c.row);
        SetHudView(c.view);
        std::vector<uint8_t> f = Hud();
        int sizeIndex = c.row == 0 ? 0 : (c.row <= 2 ? 1 : c.row - 1);
        const ScreenSize& size = kSizes[sizeIndex];
        for (int i = 0; i < 6; ++i) {
            HudLayoutRect at = HudRectForMode(kPictureRows[i], c.row);
            bool shown = i / 2 == c.view;
            // The citadel's right-hand piece shares its point with the bottom one from mode 2.
            if (i == 2 && at.left == HudRectForMode(7, c.row).left && at.top == HudRectForMode(7, c.row).top)
                continue;
            EXPECT_EQ(At(f, at.left + size.pictureWidth - 1, at.top + size.pictureHeight - 1) == kPictureColours[i],
                      shown)
                << "row " << c.row << " picture " << i;
            if (shown) {
                EXPECT_EQ(At(f, at.left + size.pictureWidth, at.top), kBackground) << c.row << " " << i;
                // Unless the radar's disc, drawn after the pictures, covers the corner.
                HudLayoutRect radar = HudRectForMode(0, c.row);
                int32_t dx = at.left - radar.left, dy = at.top - radar.top;
                if (c.view == 2 || 4 * (dx * dx + dy * dy) > radar.right * radar.right) {
                    EXPECT_EQ(At(f, at.left, at.top) == kPictureColours[i], kKeyed254[i]) << c.row << " " << i;
                }
            }
        }
        // The reticle centred, but not in the remote camera's view set.
        int cx = gDisplayModes[c.row].m_halfWidth, cy = gDisplayModes[c.row].m_halfHeight;
        EXPECT_EQ(At(f, cx, cy) == kReticleColour, c.view != 2) << c.row;
        EXPECT_EQ(At(f, cx - 1, cy - 1), kBackground);   // its keyed corner
    }
}

TEST_F(HudTest, TheRadarFrameIsMirroredOnceAndTurnsWithTheCamera)
{
    UseRow(1);
    HudLayoutRect centre = HudRectForMode(0, 1);
    gCurrentCamera->heading = 0;
    std::vector<uint8_t> f = Hud();
    // Size 148 about the centre: upright as stored at heading 0.
    EXPECT_EQ(At(f, centre.left - 40, centre.top), kRadarLeft);
    EXPECT_EQ(At(f, centre.left + 40, centre.top), kRadarRight);
    EXPECT_EQ(At(f, centre.left - 75, centre.top), kBackground);
    EXPECT_EQ(At(f, centre.left + 75, centre.top), kBackground);
    gCurrentCamera->heading = 1024;
    f = Hud();
    EXPECT_EQ(At(f, centre.left - 40, centre.top), kRadarRight);
    EXPECT_EQ(At(f, centre.left + 40, centre.top), kRadarLeft);
    // The range values of a fresh HUD.
    gRadarRange = 4;
    LoadHud(2);
    EXPECT_EQ(gRadarRange, 10);
    EXPECT_EQ(gRadarHalfRange, 5);
    EXPECT_EQ(gRadarPicture.width, 128);
    EXPECT_EQ(gRadarDiameter, 128);
}

// A waypoint marker within the radar's range is drawn where it lies, scaled to the disc; one
// beyond it is pulled in onto the rim (3 pixels inside the edge), on the same bearing.
TEST_F(HudTest, RadarMarkersInRangeSitAtTheirPlaceAndFarOnesOnTheRim)
{
    UseRow(1);
    gCurrentCamera->heading = 0;
    const HudLayoutRect centre = HudRectForMode(0, 1);
    const int d = gRadarDiameter;
    ASSERT_EQ(d, 128);
    const float range = float(gRadarRange) * 4096.0f;
    const Vec3 at = m_wraith->m_renderPosition;
    struct Case {
        float du, dw;  // the marker's offset from the Wraith, in radar ranges
        int ox, oy;    // where its diamond's middle is drawn, from the radar's centre
    };
    // (The radar picture's band hides the rows about the centre: the cases keep out of it.)
    const Case cases[] = {
        {0.2f, -0.3f, -25, 38},   // inside: its offset scaled by the diameter (128)
        {0.28f, 0.37f, -35, -47}, // just inside the rim's radius (61 of 64)
        {0.3f, 0.4f, -36, -48},   // just beyond it (64): pulled in to 61 on its bearing
        {1.0f, 1.5f, -33, -50},   // far out
        {-1.0f, -0.7f, 49, 34},
    };
    for (const Case& c : cases) {
        for (WaypointMarker& m : gWaypointMarkers)
            m = {-1.0f, -1.0f};
        const std::vector<uint8_t> without = Hud();
        ASSERT_EQ(SetWaypointMarker(at.x + c.du * range, at.z + c.dw * range, 0), 0);
        std::vector<uint8_t> with = Hud();
        if (with == without) {  // the marker's blink was off: the next phase shows it
            gGameTick += 17;
            with = Hud();
        }
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        for (int y = centre.top - d / 2; y <= centre.top + d / 2; ++y)
            for (int x = centre.left - d / 2; x <= centre.left + d / 2; ++x)
                if (At(with, x, y) == 246 && At(without, x, y) != 246) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        SCOPED_TRACE(testing::Message() << "offset " << c.du << ", " << c.dw);
        ASSERT_GE(right, 0) << "no marker drawn";
        EXPECT_NEAR((left + right) / 2 - centre.left, c.ox, 1);
        EXPECT_NEAR((top + bottom) / 2 - centre.top, c.oy, 1);
    }
    for (WaypointMarker& m : gWaypointMarkers)
        m = {-1.0f, -1.0f};
}

TEST_F(HudTest, MirroringReversesEveryRowOverItsPitch)
{
    struct Case {
        int32_t size, pitch;
        std::vector<uint8_t> before, after;
    };
    const Case cases[] = {
        {0, 0, {1, 2}, {1, 2}},
        {1, 0, {7}, {7}},
        {2, 0, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {3, 4, {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9}, {3, 2, 1, 9, 6, 5, 4, 9, 9, 8, 7, 9}},
        {3, 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},   // a pitch below the side: nothing
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels = c.before;
        MirrorSquareImageRows(pixels.data(), c.size, c.pitch);
        EXPECT_EQ(pixels, c.after) << c.size << " " << c.pitch;
    }
    MirrorSquareImageRows(nullptr, 4, 4);
}

TEST_F(HudTest, HealthBarsFillFromTheRightEdgeByTheClampedFraction)
{
    UseRow(1);
    struct Case {
        float fraction;
        int32_t flags;
        int filledFrom;   // first filled column of the 32-wide bar, 32 for none
        uint8_t outline;  // 0 for none
    };
    const Case cases[] = {{1.0f, 0, 0, 0},  {1.5f, 0, 0, 0},    {0.5f, 0, 16, 0},   {0.0f, 1, 32, 247},
                          {0.0f, 0, 32, 0}, {0.25f, 3, 24, 152}, {-2.0f, 0, 32, 0}, {NAN, 1, 32, 247}};
    const int32_t left = 100, top = 50, right = 131, bottom = 53;
    for (const Case& c : cases) {
        HostColourFill(gBackBuffer, nullptr, kBackground);
        ResetPolyBuffers();
        LockBackBuffer();
        DrawHealthBar(left, top, right, bottom, c.fraction, c.flags);
        UnlockBackBuffer();
        std::vector<uint8_t> f = Shown();
        uint8_t base = (c.flags & 2) ? kEnemyBarColour : kBarColour;
        for (int x = left + 1; x < right; ++x) {
            int column = x - left;
            uint8_t v = At(f, x, top + 2);
            if (column < c.filledFrom) {
                EXPECT_EQ(v, kBackground) << c.fraction << " column " << column;
            } else {
                // The picture's texels keep their places under the bar's right part.
                EXPECT_EQ(v, base + column * 8 / 32) << c.fraction << " column " << column;
            }
        }
        // The outline, when asked, round the whole bar; the row above the fill is not filled.
        EXPECT_EQ(At(f, left, top), c.outline ? c.outline : kBackground) << c.fraction;
        if (c.outline) {
            EXPECT_EQ(At(f, right, bottom), c.outline) << c.fraction;
        }
    }
    // The Wraith's bar at half its hit points, and empty when its maximum is 0.
    HudLayoutRect bar = HudRectForMode(16, 1);
    std::vector<uint8_t> f = Hud();
    int middle = bar.left + (bar.right - bar.left) / 2;
    EXPECT_EQ(At(f, bar.left + 2, bar.bottom), kBackground);
    EXPECT_EQ(At(f, middle - 2, bar.bottom), kBackground);
    EXPECT_NE(At(f, middle + 2, bar.bottom), kBackground);
    EXPECT_NE(At(f, bar.right, bar.bottom), kBackground);
    for (UnitStats& s : m_wraithStats)
        s.m_attributes[kUnitStatHitPoints] = 0;
    ASSERT_EQ(m_wraith->GetMaxHitPoints(), 0);
    f = Hud();
    EXPECT_EQ(At(f, bar.right, bar.bottom), kBackground);
}

TEST_F(HudTest, ThePanelsPrintMoneyLabelCommandPointsAndLivesAtTheirViewSetsRows)
{
    UseRow(1);
    struct Case {
        int view;
        int money, label, points;
        int livesX, livesY;
    };
    for (Case c : {Case{0, 8, 33, 31, 10, 10}, Case{1, 9, 34, 32, 11, 10}}) {
        SetHudView(c.view);
        gShownCommandPoints = -1;
        std::vector<uint8_t> hud = Hud();
        auto point = [](int row) { return HudRectForMode(row, 1); };
        std::vector<uint8_t> reference = Reference([&] {
            PrintTextAt(point(c.money).left, point(c.money).top, "%6d", 1234);
            PrintTextAt(point(c.label).left, point(c.label).top, "%s", "AUTOCALL LIGHT TANK");
            PrintTextAt(point(c.points).left, point(c.points).top, "%d", 700);
            PrintTextAt(point(c.livesX).left, point(c.livesY).top, "%d", 3);
        });
        int h = GetFontHeight();
        for (int row : {c.money, c.label, c.points}) {
            HudLayoutRect p = point(row);
            EXPECT_TRUE(SameIn(hud, reference, p.left, p.top, p.left + 60, p.top + h)) << c.view << " row " << row;
        }
        EXPECT_TRUE(SameIn(hud, reference, point(c.livesX).left, point(c.livesY).top, point(c.livesX).left + 6,
                           point(c.livesY).top + h))
            << c.view;
        EXPECT_GT(Count(reference, 246), 0);
    }
    // An auto-call mode outside the labels shows none.
    SetHudView(0);
    m_human->m_autoAction = 17;
    std::vector<uint8_t> hud = Hud();
    HudLayoutRect label = HudRectForMode(33, 1);
    for (int x = label.left; x < label.left + 60; ++x)
        EXPECT_EQ(At(hud, x, label.top + 2), kBackground) << x;
}

TEST_F(HudTest, TheIdentificationBoxNamesTheTargetsSideTypeAndTechLevel)
{
    UseRow(1);
    struct Case {
        int slot, type, techLevel;
        const char* side;
        const char* name;
    };
    const Case cases[] = {
        {9, kTypeHeavyTank, 1, "cormerran", "Tank"},    {9, kTypeHeavyTank, 2, "androkulan", "Tank"},
        {9, kTypeAav, 0, "cormerran", "aav"},           {8, kTypeLightTurret, 3, "trich", "Patriot"},
        {9, kTypeLightTurret, 0, "cormerran", "lt turt"}, {1, kTypeLightTurret, 0, "Ana", "Patriot"},
        {8, kTypeHeavyTank, 0, "trich", "hvy tank"},    {8, kTypeBallisticMissile, 0, "trich", "unknown"},
        {1, kTypeSoldier, 2, "Ana", "infantry"},
    };
    CopyString(static_cast<HumanPlayer*>(gPlayers[1])->m_name, "Ana", kHumanNameSize);
    int cx = 320, cy = 240;
    int x = cx - 60, y = 20 + cy - 50;
    for (const Case& c : cases) {
        m_target.m_type = uint8_t(c.type);
        m_target.m_guid = (90u << 6) | uint32_t(c.slot);
        gPlayers[c.slot]->m_techLevels[gObjectTypes[c.type].techLevelSlot] = c.techLevel;
        Aim(&m_target);
        SelectModeFont(1);
        std::vector<uint8_t> hud = Hud();
        int step = GetFontHeight() + 1;
        std::vector<uint8_t> reference = Reference([&] {
            PrintTextAt(x, y, "%s", c.side);
            PrintTextAt(x, y + step, "%s", c.name);
            PrintTextAt(x, y + 2 * step, "tech: %d", c.techLevel + 1);
        });
        // Left of the reticle at the screen's centre.
        EXPECT_TRUE(SameIn(hud, reference, x, y, cx - 2, y + 3 * step - 1)) << c.slot << " " << c.type;
        // The reticle of an enemy of slot 8 or above.
        EXPECT_EQ(At(hud, cx, cy), c.slot >= 8 ? kReticleOnColour : kReticleColour);
    }
    // The icon by the type's icon row, the tank's for a type without one; none for an owner
    // slot without a player or outside the slots, nor for a recycled target.
    struct IconCase {
        int slot, type;
        uint8_t icon;
    };
    const IconCase icons[] = {{8, kTypeHeavyTank, kTankIcon640}, {8, kTypeSoldier, kSoldierIcon},
                              {8, kTypeAav, kTankIcon640},       {12, kTypeHeavyTank, kBackground},
                              {5, kTypeHeavyTank, kBackground}};
    Player* fifth = gPlayers[5];
    gPlayers[5] = nullptr;
    for (const IconCase& c : icons) {
        m_target.m_type = uint8_t(c.type);
        m_target.m_guid = (91u << 6) | uint32_t(c.slot);
        Aim(&m_target);
        std::vector<uint8_t> hud = Hud();
        EXPECT_EQ(At(hud, cx - 60 + 2, cy - 50 + 2), c.icon) << c.slot << " " << c.type;
    }
    gPlayers[5] = fifth;
    Aim(&m_target);
    m_target.m_guid += 64;
    std::vector<uint8_t> hud = Hud();
    EXPECT_EQ(At(hud, cx - 60 + 2, cy - 50 + 2), kBackground);
    EXPECT_EQ(At(hud, cx, cy), kReticleColour);
}

TEST_F(HudTest, IconsComeFromTheChosenModesCitadelFolderAndTheBigModesTakeThe640One)
{
    for (auto [row, width] : {std::pair{0, 4}, {1, 6}, {2, 6}, {3, 6}, {4, 6}}) {
        UseRow(row);
        ASSERT_NE(gObjectTypes[kTypeHeavyTank].iconImage, nullptr) << row;
        EXPECT_EQ(gObjectTypes[kTypeHeavyTank].iconImage->m_width, width) << row;
        EXPECT_EQ(gObjectTypes[kTypeSoldier].iconImage != nullptr, row > 0) << row;
        EXPECT_EQ(gObjectTypes[kTypeAav].iconImage, nullptr);
    }
    FreeHud();
    for (const ObjectTypeInfo& info : gObjectTypes)
        EXPECT_EQ(info.iconImage, nullptr);
}

TEST_F(HudTest, TheRemoteCameraViewSetShowsItsPicturesAndMessagesOnly)
{
    UseRow(1);
    Aim(&m_target);
    SetHudView(2);
    gHudMessages->Reset();
    gHudMessages->Post("object view", 1);
    std::vector<uint8_t> f = Hud();
    HudLayoutRect centre = HudRectForMode(0, 1);
    EXPECT_EQ(At(f, centre.left - 40, centre.top), kBackground);   // no radar
    EXPECT_EQ(At(f, 320, 240), kBackground);                        // no reticle
    EXPECT_EQ(At(f, 262, 192), kBackground);                        // no identification icon
    EXPECT_EQ(Count(f, kPictureColours[4]), 6 * 4 - 1);
    HudLayoutRect area = HudRectForMode(27, 1);
    int ink = 0;
    for (int yy = area.top; yy < area.bottom; ++yy)
        for (int xx = area.left; xx < area.right; ++xx)
            ink += At(f, xx, yy) == 246;
    EXPECT_GT(ink, 10);
}

TEST_F(HudTest, OptionZeroOrNoHudLoadedDrawsNothingAtAll)
{
    for (int option : {0, 1}) {
        UseRow(1);
        if (option)
            FreeHud();
        gHudMode = option;
        Aim(&m_target);
        gHudMessages->Post("hello", 1);
        std::vector<uint8_t> f = Hud();
        EXPECT_EQ(Count(f, kBackground), int(f.size())) << option;
    }
}

TEST_F(HudTest, AReloadForANewModeKeepsTheViewSetAndEmptiesTheMessageLines)
{
    UseRow(1);
    SetCurrentCamera(gObjectCamera);   // view set 2
    ASSERT_EQ(gHudView, 2);
    gHudMessages->Post("kept?", 1);
    SetGameResolution(3);
    ReloadHud(3);
    EXPECT_EQ(gHudRes, 3);
    EXPECT_EQ(gHudView, 2);
    EXPECT_EQ(gHudMessages->m_count[1], 0);
    EXPECT_EQ(gHudMessages->m_rect[0], HudRectForMode(27, 3).left);
    EXPECT_EQ(gShownCommandPoints, -1);
    // The same mode again keeps what is loaded.
    Hud();
    ReloadHud(3);
    EXPECT_NE(gShownCommandPoints, -1);
    SetCurrentCamera(gCockpitCamera);
    EXPECT_EQ(gHudView, 0);
}

// The whole HUD over fixed data per row and view set. A changed picture is written as a
// TGA next to the test's temporary files for a look.
TEST_F(HudTest, TheWholeHudOfEveryRowAndViewSetIsAsRecorded)
{
    const uint32_t expected[5][3] = {
        {1388399800u, 1615112469u, 587045288u},    {1809006179u, 473302364u, 2522522452u},
        {2792243154u, 662130637u, 2123594691u}, {3271118279u, 1563960456u, 2775013955u},
        {4280161010u, 1221227425u, 2331439951u},
    };
    m_human->m_pControlledVehicle = m_wraith;
    for (int row = 0; row < 5; ++row)
        for (int view = 0; view < 3; ++view) {
            UseRow(row);
            SetHudView(view);
            Aim(&m_target);
            gShownCommandPoints = 650;
            SetTick(32);
            gHudMessages->Reset();
            gHudMessages->Post("checked", 1);
            std::vector<uint8_t> f = Hud();
            uint32_t sum = 2166136261u;
            for (uint8_t v : f)
                sum = (sum ^ v) * 16777619u;
            if (sum != expected[row][view]) {
                kit::Picture p(gScreenWidth, gScreenHeight);
                p.colours = kit::DemoPalette();
                p.pixels = f;
                std::string path = testing::TempDir() + "hud_row" + std::to_string(row) + "_view" +
                                   std::to_string(view) + ".tga";
                kit::WriteTga(path, p);
                ADD_FAILURE() << "row " << row << " view " << view << ": " << sum << ", drawn into " << path;
            }
        }
}

}  // namespace
