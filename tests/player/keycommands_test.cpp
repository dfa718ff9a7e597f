// The in-game key and mouse commands through the input routing: what each action sends,
// the mouse steering curve, the hull or the turret by the lock, the chase camera's look
// keys, steering with the popup menu open, the citadel gun's two buttons, the revive
// prompt, the site picks and the automatic call-in, and screenshot numbering.
#include "inputfixture.h"

#include "host/hostfile.h"
#include "host/hostsys.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "hudlines.h"
#include "player/hudmenu.h"
#include "player/keycommands.h"
#include "player/target.h"
#include "render/terrain.h"
#include "support/process.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "world/paths/localpath.h"

#include <bit>
#include <cstring>
#include <unistd.h>

namespace {

constexpr uint8_t kW = 0x11, kSysRq = 0xB7;

class KeyCommandTest : public InputWorld {
protected:
    void SetUp() override
    {
        InputWorld::SetUp();
        BuildTrigTables();
        gTurretLockKey = 1;
        gMouseSensitivity = 0.45f;
        gMouseAcceleration = 0.2f;
        gInvertPitch = 0;
        gHudMenuOpen = 0;
        CreateHudMessages();
    }
    void TearDown() override
    {
        gCurrentCamera = nullptr;
        gChaseCamera = nullptr;
        gCockpitCamera = nullptr;
        gHudMenuOpen = 0;
        delete gHudMessages;
        gHudMessages = nullptr;
        InputWorld::TearDown();
    }
    static void Move(uint32_t offset, int32_t delta)
    {
        HostInputMouse(offset, delta);
        PollInput(nullptr);
    }
    static void Button(uint32_t offset, bool press)
    {
        HostInputMouse(offset, press ? 1 : 0);
        PollInput(nullptr);
    }
    static void Press(uint8_t code, bool press = true)
    {
        HostInputKey(code, press);
        PollInput(nullptr);
    }
    void ClearQueues()
    {
        m_wraith.ClearCommands();
        m_turret.ClearCommands();
        FreeTickMessageChain(m_local.m_pTickHead);
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
    }
    static std::vector<std::string> Line1() { return QueuedHudTexts(1); }

    FixedCamera m_view;   // the current camera of the tests that need one
};

TEST_F(KeyCommandTest, TheMouseCurveSteersByItsTableAndTheYAxisTheOtherWayUnlessInverted)
{
    struct Case {
        int32_t delta;
        int16_t x, y, inverted;
    };
    const Case cases[] = {{10, -4, 4, -4}, {40, -31, 31, -31}, {-40, 31, -31, 31}, {100, -140, 140, -140}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        m_wraith.ClearAxes();
        m_wraith.m_stateFlags = 0;   // the turret free: the x motion turns it
        Move(HOST_MOUSE_X, c.delta);
        Move(HOST_MOUSE_Y, c.delta);
        EXPECT_EQ(m_wraith.m_axis3, c.x) << c.delta;
        EXPECT_EQ(m_wraith.m_axis2, c.y) << c.delta;
        EXPECT_EQ(m_wraith.m_axis1, 0) << c.delta;
        gInvertPitch = 1;
        m_wraith.ClearAxes();
        Move(HOST_MOUSE_Y, c.delta);
        EXPECT_EQ(m_wraith.m_axis2, c.inverted) << c.delta;
        gInvertPitch = 0;
    }
    // With the turret locked forward the x motion turns the hull.
    m_wraith.ClearAxes();
    m_wraith.m_stateFlags = kWraithTurretLocked;
    Move(HOST_MOUSE_X, 40);
    EXPECT_EQ(m_wraith.m_axis1, -31);
    EXPECT_EQ(m_wraith.m_axis3, 0);
    // The wheel does nothing.
    Move(HOST_MOUSE_WHEEL, HOST_WHEEL_NOTCH);
    EXPECT_EQ(m_wraith.m_axis1, -31);
    EXPECT_TRUE(Queued(m_wraith).empty());
}

TEST_F(KeyCommandTest, EachWraithActionSendsItsCommandOrPlayerRequest)
{
    struct Case {
        uint32_t action;
        std::vector<uint8_t> wraith;    // commands queued on the Wraith by press and release
        std::vector<uint8_t> player;    // the local player's requests
    };
    const Case cases[] = {
        {kActionFire1, {TANK_FIRE_WEAPON1, TANK_END_FIRE1}, {}},
        {kActionFire2, {TANK_FIRE_WEAPON2, TANK_END_FIRE2}, {}},
        {kActionCallInfantry, {}, {PLAYER_CALL_SOLDIER}},
        {kActionCallHeavyTank, {}, {PLAYER_CALL_AI_TANK}},
        {kActionCallAav, {}, {PLAYER_CALL_AAV}},
        {kActionCallLightTank, {}, {PLAYER_CALL_LIGHTTANK}},
        {kActionCallBomber, {}, {}},   // no target: "no target found"
        {kActionOverheadMap, {}, {PLAYER_JUMP_TO_OVERHEAD}},
        {kActionJumpToCitadel, {}, {PLAYER_LEAVE_TANK}},
        {kActionCallCitadel, {TANK_GRAB_CITADEL}, {}},
        {kActionWeapon1CycleUp, {TANK_L_NEXT_SPECIAL_WEAPON}, {}},
        {kActionWeapon1CycleDown, {TANK_L_PREV_SPECIAL_WEAPON}, {}},
        {kActionWeaponsCycleForward, {TANK_R_NTH_SPECIAL_WEAPON}, {}},
        {kActionWeaponsCycleBack, {TANK_R_NTH_SPECIAL_WEAPON}, {}},
        {kActionSellBackUnit, {}, {PLAYER_SELL_UNIT_BACK}},
        {kActionRepairWraith, {TANK_REPAIR_SELF}, {}},
        {kActionSpeedBurst, {TANK_POWER_SHIFT_ON, TANK_POWER_SHIFT_OFF}, {}},
        {kActionSelectUnit, {}, {PLAYER_SELECT_UNIT}},
        {kActionSelectDisruptor, {TANK_R_NTH_SPECIAL_WEAPON}, {}},
        {kActionToggleSuperArmor, {}, {}},
        {kActionDisplayCallInKeys, {}, {}},
    };
    const uint8_t kKey = 0x2D;   // X, bound to each action in turn
    WorldObject selected;        // the HUD's selected unit, for selling back
    selected.m_guid = m_local.NewGlobalGuid();
    gTarget = &selected;
    gTargetGuid = selected.m_guid;
    for (const Case& c : cases) {
        ClearQueues();
        // The bomber is called without a target and without a ground point.
        gTarget = c.action == kActionCallBomber ? nullptr : &selected;
        BindKeyToAction(kKey, c.action);
        Press(kKey);
        Press(kKey, false);
        EXPECT_EQ(Queued(m_wraith), c.wraith) << c.action;
        EXPECT_EQ(LocalTicks(), c.player) << c.action;
    }
    // The select keys pick their weapon types; the soldier call carries its count.
    const struct {
        uint32_t action;
        uint8_t type;
    } selects[] = {{kActionSelectLaser, 0}, {kActionSelectRemoteHealth, 12}, {kActionSelectFlachette, 3},
                   {kActionSelectReconProbe, 11}};
    for (const auto& s : selects) {
        ClearQueues();
        BindKeyToAction(kKey, s.action);
        Press(kKey);
        ASSERT_NE(m_wraith.m_commandHead, nullptr);
        EXPECT_EQ(m_wraith.m_commandHead->GetByte(0), s.type) << s.action;
    }
    ClearQueues();
    BindKeyToAction(kKey, kActionCallInfantry);
    Press(kKey);
    ASSERT_NE(m_local.m_pTickHead, nullptr);
    EXPECT_EQ(m_local.m_pTickHead->GetByte(0), 3);
    // The speed burst carries its values as the bits of floats.
    ClearQueues();
    BindKeyToAction(kKey, kActionSpeedBurst);
    Press(kKey);
    Press(kKey, false);
    ASSERT_EQ(Queued(m_wraith).size(), 2u);
    EXPECT_EQ(m_wraith.m_commandHead->GetInt(4), int32_t(std::bit_cast<uint32_t>(1.0f)));
    EXPECT_EQ(m_wraith.m_commandHead->Next()->GetInt(4), int32_t(std::bit_cast<uint32_t>(gSpeedBurstC)));
    // A bomber or a strike without a point says so.
    EXPECT_EQ(Line1(), (std::vector<std::string>{"no target found"}));
    gTarget = nullptr;
    gTargetGuid = 0;
}

TEST_F(KeyCommandTest, InANetworkGameTheCallsOfADeadWraithAreRefusedBeforeTheyAreSent)
{
    const uint8_t kKey = 0x2D;
    gIsMultiplayer = 1;
    m_wraith.m_hitPoints = 0;
    for (uint32_t action : {kActionCallInfantry, kActionCallHeavyTank, kActionCallAav, kActionCallLightTank}) {
        ClearQueues();
        BindKeyToAction(kKey, action);
        Press(kKey);
        Press(kKey, false);
        EXPECT_TRUE(LocalTicks().empty()) << action;
    }
    // A request the player's check does not cover still goes out.
    ClearQueues();
    BindKeyToAction(kKey, kActionJumpToCitadel);
    Press(kKey);
    EXPECT_EQ(LocalTicks(), std::vector<uint8_t>{PLAYER_LEAVE_TANK});
    m_wraith.m_hitPoints = 100;
}

TEST_F(KeyCommandTest, TheTurretLockKeyTogglesAndReleasesTheTurnKeysWhenItFreesTheTurret)
{
    const uint8_t kKey = 0x2D;
    BindKeyToAction(kKey, kActionToggleTurretLock);
    m_wraith.StartTurnLeft(1.0f);
    Press(kKey);
    EXPECT_EQ(gTurretLockKey, 0);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_SET_TURRET_LOCK_OFF}));
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    Press(kKey);
    EXPECT_EQ(gTurretLockKey, 1);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_SET_TURRET_LOCK_OFF, TANK_SET_TURRET_LOCK_ON}));
}

TEST_F(KeyCommandTest, TheCameraKeySwitchesBetweenCockpitAndChaseAndTellsTheWraith)
{
    ASSERT_EQ(AllocTerrainCells(), 1);   // the chase camera keeps above the ground
    CreateCameras();
    ASSERT_EQ(gCurrentCamera, gCockpitCamera);
    const uint8_t kTab = 0x0F;
    Press(kTab);
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
    Press(kTab);
    EXPECT_EQ(gCurrentCamera, gCockpitCamera);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_SET_CAMERA, TANK_SET_CAMERA}));
    EXPECT_EQ(m_wraith.m_commandHead->GetByte(0), kCameraChase);
    EXPECT_EQ(m_wraith.m_commandHead->Next()->GetByte(0), kCameraCockpit);
    // With the turret free, the switch lets go of the turn keys.
    gTurretLockKey = 0;
    m_wraith.StartTurnRight(1.0f);
    Press(kTab);
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    DestroyCameras();
    FreeTerrain();
}

TEST_F(KeyCommandTest, WithTheChaseCameraTheLookKeysTurnOnlyItButTheReleaseStillReachesTheWraith)
{
    ChaseCamera chase(&m_wraith);
    chase.pitch = 0;
    gChaseCamera = &chase;
    const uint8_t kUp = 0x2D, kDown = 0x2E;
    BindKeyToAction(kUp, kActionLookUp);
    BindKeyToAction(kDown, kActionLookDown);
    // Held from the cockpit, then the chase camera becomes current.
    Press(kUp);
    EXPECT_TRUE(m_wraith.m_heldBits & kControlLookUp);
    gCurrentCamera = &chase;
    Press(kUp);
    EXPECT_EQ(chase.pitch, 12);   // the camera swings up
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(chase.pitch, -12);
    EXPECT_FALSE(m_wraith.m_heldBits & kControlLookDown);
    Press(kUp, false);
    EXPECT_FALSE(m_wraith.m_heldBits & kControlLookUp);
    EXPECT_EQ(m_wraith.m_lookUpDownValue, 0.0f);
}

TEST_F(KeyCommandTest, WithThePopupMenuOpenTheMouseMovesTheCursorAndOnlyItsOvershootSteers)
{
    // A menu area over the whole 640 x 480 screen.
    HudLayoutRect& area = gHudLayoutTable[12][1];
    const HudLayoutRect saved = area;
    const int32_t savedRes = gHudRes;
    area = {0, 0, 639, 479};
    gHudRes = 1;
    gHudMenuOpen = 1;
    gCursorX = 100;
    gCursorY = 100;
    Move(HOST_MOUSE_X, 10);
    Move(HOST_MOUSE_Y, -30);
    EXPECT_EQ(gCursorX, 105);
    EXPECT_EQ(gCursorY, 85);
    EXPECT_EQ(m_wraith.m_axis2, 0);
    EXPECT_EQ(m_wraith.m_axis3, 0);
    // Beyond the menu area: the part past its edge steers.
    Move(HOST_MOUSE_X, 1200);
    EXPECT_EQ(gCursorX, 639);
    EXPECT_EQ(m_wraith.m_axis3, MouseSteerX(29));   // 66 x 0.45
    // The buttons go to the menu: the left fires nothing, the right closes it.
    Button(HOST_MOUSE_LEFT, true);
    Button(HOST_MOUSE_LEFT, false);
    EXPECT_TRUE(Queued(m_wraith).empty());
    Button(HOST_MOUSE_RIGHT, true);
    EXPECT_EQ(gHudMenuOpen, 0);
    EXPECT_TRUE(Queued(m_wraith).empty());
    Button(HOST_MOUSE_RIGHT, false);
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_END_FIRE2}));
    area = saved;
    gHudRes = savedRes;
}

TEST_F(KeyCommandTest, TheCitadelGunFiresOnWhileEitherMouseButtonIsHeld)
{
    gInputMode = kInputCitadelGun;
    m_local.m_pControlledVehicle = &m_turret;
    Button(HOST_MOUSE_LEFT, true);
    Button(HOST_MOUSE_RIGHT, true);
    Button(HOST_MOUSE_LEFT, false);
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_START_FIRE, TICK_HUMAN_TRRT_START_FIRE}));
    Button(HOST_MOUSE_RIGHT, false);
    EXPECT_EQ(Queued(m_turret), (std::vector<uint8_t>{TICK_HUMAN_TRRT_START_FIRE, TICK_HUMAN_TRRT_START_FIRE,
                                                      TICK_HUMAN_TRRT_END_FIRE}));
    // Its mouse turns the gun: x always the yaw, y the pitch.
    Move(HOST_MOUSE_X, 40);
    Move(HOST_MOUSE_Y, 40);
    EXPECT_EQ(m_turret.m_axis3, -31);
    EXPECT_EQ(m_turret.m_axis2, 31);
    EXPECT_TRUE(Queued(m_wraith).empty());
    m_local.m_pControlledVehicle = &m_wraith;
}

TEST_F(KeyCommandTest, TheRevivePromptAnswersOncePerDeathWithItsChoice)
{
    struct Case {
        int32_t choice;
        uint8_t kind;
    };
    const Case cases[] = {{0, PLAYER_REBIRTH_CLOSEST_CITADEL}, {1, PLAYER_REBIRTH_NEWEST_CITADEL},
                          {2, PLAYER_REBIRTH_STARTING_LOC}};
    m_view.heading = 700;
    gCurrentCamera = &m_view;
    for (const Case& c : cases) {
        ClearQueues();
        gInputMode = kInputRevive;
        gReviveChoice = c.choice;
        Press(kW);
        Press(kW, false);
        Press(0x1F);
        EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{c.kind})) << c.choice;
        EXPECT_EQ(gReviveChoice, 3);
        if (c.kind != PLAYER_REBIRTH_STARTING_LOC) {
            EXPECT_EQ(m_local.m_pTickHead->GetShort(0), 700);
        }
    }
}

TEST_F(KeyCommandTest, TheSitePicksAimFromTheVehicleCentreTheirCellAndGiveUpAfterTwentyTries)
{
    ASSERT_EQ(AllocTerrainCells(), 1);
    for (int cx = 0; cx < 256; ++cx)
        for (int cz = 0; cz < 256; ++cz)
            TerrainCellAt(cx, cz).height = 0;
    memset(gLocalPathfinder.m_obstacleMap, 0, sizeof gLocalPathfinder.m_obstacleMap);
    m_wraith.m_renderPosition = {50000.0f, 155.0f, 50000.0f};
    m_wraith.m_drawnGunPitch = 100;
    m_view.x = 50000.0f;
    m_view.y = 1000.0f;
    m_view.z = 50000.0f;
    gCurrentCamera = &m_view;

    float x = 0.0f, z = 0.0f;
    ASSERT_EQ(PickBuildingSite(&x, &z), 1);
    EXPECT_EQ(x, float((50000 & ~511) + 256));
    EXPECT_EQ(int(z) & 511, 256);   // ahead along the gun, at the centre of its cell
    EXPECT_GT(z, 52000.0f);
    EXPECT_EQ(gLocalPathfinder.IsBlocked(int(x) >> 9, int(z) >> 9), false);

    // Every cell taken: twenty random tries, then no site.
    memset(gLocalPathfinder.m_obstacleMap, 0xFF, sizeof gLocalPathfinder.m_obstacleMap);
    HostSrand(7);
    EXPECT_EQ(PickBuildingSite(&x, &z), 0);
    int next = HostRand();
    HostSrand(7);
    for (int i = 0; i < 20; ++i)
        HostRand();
    EXPECT_EQ(next, HostRand());

    // The turret site lies 3700 ahead of the cockpit eye; with no building site the
    // automatic call-in sends it twice.
    m_wraith.m_drawnGunPitch = 0;
    float tx = 0.0f, tz = 0.0f;
    ASSERT_EQ(PickTurretSite(&tx, &tz), 1);
    EXPECT_FLOAT_EQ(tx, 50000.0f);
    EXPECT_FLOAT_EQ(tz, 50000.0f + 470.0f + 3700.0f);
    BindKeyToAction(0x2D, kActionAutoSuggestion);
    Press(0x2D);
    ASSERT_EQ(LocalTicks(), (std::vector<uint8_t>{PLAYER_AUTO_CALL_IN}));
    const TickMessage* m = m_local.m_pTickHead;
    EXPECT_EQ(m->GetShort(0), int16_t(int32_t(tx) >> 1));
    EXPECT_EQ(m->GetShort(2), int16_t(int32_t(tz) >> 1));
    EXPECT_EQ(m->GetShort(4), m->GetShort(0));
    EXPECT_EQ(m->GetShort(6), m->GetShort(2));
    // A dead Wraith picks no turret site.
    m_wraith.m_hitPoints = 0;
    EXPECT_EQ(PickTurretSite(&tx, &tz), 0);
    FreeTerrain();
}

TEST_F(KeyCommandTest, AScreenshotTakesTheFirstFreeNumberSoARunNeverWritesOverAnEarlierOne)
{
    TempDir dir;
    struct Cwd {
        char old[4096] = "";
        explicit Cwd(const std::string& to)
        {
            if (getcwd(old, sizeof old)) {
                EXPECT_EQ(chdir(to.c_str()), 0);
            }
        }
        ~Cwd() { EXPECT_EQ(chdir(old), 0); }
    } cwd(dir.Path());
    ASSERT_EQ(HostMkdir("scrshts"), HOST_OK);
    for (const char* earlier : {"scrshts/scrsht0.tga", "scrshts/scrsht1.tga"}) {
        FILE* f = fopen(earlier, "wb");
        ASSERT_NE(f, nullptr);
        fputs("earlier", f);
        fclose(f);
    }
    if (!gMainWindow) {
        ASSERT_EQ(CreateMainWindow(nullptr), 1);
    }
    ASSERT_EQ(SetDisplayMode(640, 480, 8), 1);
    HostColour colours[256] = {};
    HostPalette* palette = nullptr;
    ASSERT_EQ(HostCreatePalette(gDirectDraw, colours, &palette), HOST_S_OK);
    HostSetSurfacePalette(gPrimarySurface, palette);
    HostReleasePalette(palette);
    gScreenshotCounter = 0;   // as at the start of a run
    Press(kSysRq);
    EXPECT_EQ(gScreenshotCounter, 3);
    Press(kSysRq, false);
    Press(kSysRq);
    EXPECT_EQ(gScreenshotCounter, 4);
    EXPECT_TRUE(HostFileExists("scrshts\\scrsht2.tga"));
    EXPECT_TRUE(HostFileExists("scrshts\\scrsht3.tga"));
    EXPECT_FALSE(HostFileExists("scrshts\\scrsht4.tga"));
    FILE* f = fopen("scrshts/scrsht0.tga", "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    ASSERT_NE(fgets(text, sizeof text, f), nullptr);
    fclose(f);
    EXPECT_STREQ(text, "earlier");
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadTgaFile(&w, &h, &pixels, "scrshts\\scrsht3.tga"), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    PoolFree(pixels);
    HostSetSurfacePalette(gPrimarySurface, nullptr);
}

}  // namespace
