// The cameras: switching and what it remembers, tells and sets; the cockpit eye; the chase
// camera's entry pitch, clamp and follow; the orbit's hold, turn and return; the object view
// given up; the death camera's entry and loop.
#include "wraithworld.h"

#include "player/headsup.h"
#include "platform/gameclock.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

class CameraTest : public WraithWorld {
protected:
    void SetUp() override
    {
        WraithWorld::SetUp();
        CreateCameras();
        m_wraith->ClearCommands();
    }
    std::vector<int> CameraCommands() const
    {
        std::vector<int> modes;
        for (const TickMessage* m = m_wraith->m_commandHead; m; m = m->Next())
            if (m->m_kind == TANK_SET_CAMERA)
                modes.push_back(m->GetByte(0));
        return modes;
    }
};

// A living unit to look out of.
class Viewed : public MobileObject {
public:
    Viewed()
    {
        m_type = kTypeHeavyTank;
        m_hitPoints = 10;
        m_guid = 0x88;
        m_position = {50000.0f, 400.0f, 60000.0f};
        m_heading = 300;
        m_pitch = 20;
    }
};

TEST_F(CameraTest, SwitchingRemembersOnlyWraithCamerasSetsTheHudViewAndTellsALivingWraith)
{
    ASSERT_EQ(gCurrentCamera, gCockpitCamera);
    EXPECT_EQ(gCameras[0], gChaseCamera);
    EXPECT_EQ(gCameras[1], gCockpitCamera);
    EXPECT_EQ(gCameras[2], gCitadelGunCamera);
    EXPECT_EQ(gCameras[3]->mode, kCameraFixed);
    EXPECT_EQ(gCameras[4], gOrbitCamera);
    EXPECT_EQ(gCameras[5], gObjectCamera);
    EXPECT_EQ(gCameras[6], gDeathCamera);
    struct Case {
        Camera* from;
        Camera* to;
        bool alive;
        Camera* previous;
        int32_t hudView;   // 9: left alone
        bool kickCleared;
        bool told;
    };
    const Case cases[] = {
        {gCockpitCamera, gChaseCamera, true, gCockpitCamera, 0, false, true},
        {gChaseCamera, gObjectCamera, true, gChaseCamera, 2, false, true},
        {gObjectCamera, gCockpitCamera, true, nullptr, 0, true, true},   // the object camera is not remembered
        {gCockpitCamera, gCockpitCamera, true, gCockpitCamera, 0, true, false},
        {gChaseCamera, gCitadelGunCamera, true, gChaseCamera, 1, false, true},
        {gChaseCamera, gCameras[3], false, gChaseCamera, 9, false, false},
        {gCockpitCamera, gDeathCamera, false, gCockpitCamera, 9, false, false},
        {nullptr, gOrbitCamera, true, nullptr, 9, false, false},
    };
    for (const Case& c : cases) {
        gCurrentCamera = c.from;
        gPreviousCamera = nullptr;
        gHudView = 9;
        m_wraith->m_gunKick = 50.0f;
        m_wraith->m_hitPoints = c.alive ? 100 : 0;
        m_wraith->ClearCommands();
        SetCurrentCamera(c.to);
        EXPECT_EQ(gCurrentCamera, c.to);
        EXPECT_EQ(gPreviousCamera, c.previous) << int(c.to->mode);
        EXPECT_EQ(gHudView, c.hudView) << int(c.to->mode);
        EXPECT_EQ(m_wraith->m_gunKick, c.kickCleared ? 0.0f : 50.0f) << int(c.to->mode);
        EXPECT_EQ(CameraCommands(), c.told ? std::vector<int>{c.to->mode} : std::vector<int>{}) << int(c.to->mode);
    }
    // Back from the object view to the chase camera, which enters again.
    m_wraith->m_hitPoints = 100;
    gCurrentCamera = gChaseCamera;
    SetCurrentCamera(gObjectCamera);
    gChaseCamera->pitch = 500;
    ReturnToPreviousCamera();
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
    EXPECT_EQ(gChaseCamera->pitch, 42);   // the gun's level pitch: (3 x 28) >> 1
}

TEST_F(CameraTest, TheCockpitEyeSitsInTheGunAndRollsWithTheLean)
{
    m_wraith->m_renderHeading = 512;   // facing +x
    m_wraith->m_sideLean = 28;
    gCockpitCamera->Update();
    // The turret pivot (0, 70, 0), the gun offset (0, 20, 30) and the eye (0, -170, 470).
    EXPECT_NEAR(gCockpitCamera->x, kCentre + 500.0f, 0.01f);
    EXPECT_NEAR(gCockpitCamera->y, kHover - 80.0f, 0.01f);
    EXPECT_NEAR(gCockpitCamera->z, kCentre, 0.01f);
    EXPECT_EQ(gCockpitCamera->heading, 512);
    EXPECT_EQ(gCockpitCamera->pitch, 0);
    EXPECT_EQ(gCockpitCamera->roll, 28);
    m_wraith->m_renderRoll = 10;
    gCockpitCamera->Update();
    EXPECT_EQ(gCockpitCamera->roll, 28 + 2);   // the lean less a fifth of the drawn roll, negated
    m_wraith->m_renderRoll = 0;
    // Low over a hill, the eye stays 50 above the ground.
    for (int cx = Cell(kCentre) - 2; cx <= Cell(kCentre) + 3; ++cx)
        for (int cz = Cell(kCentre) - 2; cz <= Cell(kCentre) + 3; ++cz)
            SetCellHeight(cx, cz, 300);
    gCockpitCamera->Update();
    EXPECT_NEAR(gCockpitCamera->y, 350.0f, 0.01f);
}

TEST_F(CameraTest, TheChaseCameraEntersPitchedFromTheGunClampsItsPitchAndFollowsALockedTurret)
{
    const int16_t cases[][2] = {{-200, -65}, {-28, 0}, {0, 42}, {100, 192}};
    for (const auto& c : cases) {
        m_wraith->m_drawnGunPitch = c[0];
        gChaseCamera->Enter();
        EXPECT_EQ(gChaseCamera->pitch, c[1]) << c[0];
        EXPECT_EQ(gChaseCamera->roll, 0);
    }
    // Behind the Wraith: twice the follow offset (0, 0.7 x 55, -2.2 x 140) turned by the pitch.
    m_wraith->m_drawnGunPitch = -28;
    gChaseCamera->Enter();
    EXPECT_NEAR(gChaseCamera->z, kCentre - 2.0f * 2.2f * 140.0f, 0.5f);
    EXPECT_NEAR(gChaseCamera->y, kHover + 2.0f * 0.7f * 55.0f, 0.5f);
    for (int16_t pitch : {300, -300, 100}) {
        gChaseCamera->pitch = pitch;
        gChaseCamera->Update();
        EXPECT_EQ(gChaseCamera->pitch, pitch > 170 ? 170 : (pitch < -170 ? -170 : pitch)) << pitch;
    }
    m_wraith->m_renderHeading = 700;
    gChaseCamera->heading = 10;
    gChaseCamera->Update();
    EXPECT_EQ(gChaseCamera->heading, 700);
    m_wraith->m_stateFlags &= ~kWraithTurretLocked;
    gChaseCamera->heading = 10;
    gChaseCamera->Update();
    EXPECT_EQ(gChaseCamera->heading, 10);   // the look controls turn it
}

TEST_F(CameraTest, TheOrbitHoldsAStillWraithFor16FramesCirclesItAndSwingsBackWhenItMoves)
{
    OrbitCamera* orbit = gOrbitCamera;
    orbit->subject = nullptr;
    orbit->SetSubject(m_wraith);
    EXPECT_EQ(orbit->holdCounter, 16);
    orbit->lastTick = gLastRunTick;
    auto frame = [&](int ticks) {
        gLastRunTick += ticks;
        orbit->Update();
    };
    for (int i = 0; i < 16; ++i)
        frame(1);
    EXPECT_EQ(orbit->orbitAngle, 0);
    EXPECT_EQ(orbit->holdCounter, 0);
    frame(1);
    EXPECT_EQ(orbit->orbitAngle, 20);
    frame(10);   // a gap of up to 10 ticks counts in full
    EXPECT_EQ(orbit->orbitAngle, 220);
    frame(11);   // a longer one counts as one
    EXPECT_EQ(orbit->orbitAngle, 240);
    // Paused: the angle stays.
    gGamePaused = 1;
    frame(1);
    EXPECT_EQ(orbit->orbitAngle, 240);
    gGamePaused = 0;
    // Moving: held again, back toward 0 by 80 a tick, never past it.
    m_wraith->m_velocity.x = 5.0f;
    const int back[] = {160, 80, 0, 0};
    for (int expected : back) {
        frame(1);
        EXPECT_EQ(orbit->orbitAngle, expected);
        EXPECT_EQ(orbit->holdCounter, 16);
    }
    orbit->orbitAngle = 2000;   // -48, back up to 0
    frame(1);
    EXPECT_EQ(orbit->orbitAngle, 0);
    // From behind the turret, pitched from the gun with a lift of 56.
    m_wraith->m_drawnGunPitch = 0;
    frame(1);
    EXPECT_EQ(orbit->pitch, (3 * 56) >> 1);
    EXPECT_EQ(orbit->heading, 0);
}

TEST_F(CameraTest, ACitadelGunIsCircledAlwaysFromAbove)
{
    Viewed gun;
    gun.m_type = kTypeCitadelTurret;
    OrbitCamera* orbit = gOrbitCamera;
    orbit->SetSubject(&gun);
    EXPECT_EQ(orbit->holdCounter, 0);
    orbit->lastTick = gLastRunTick;
    m_wraith->m_velocity.x = 30.0f;   // the Wraith moving changes nothing
    for (int i = 1; i <= 3; ++i) {
        gLastRunTick += 2;
        orbit->Update();
        EXPECT_EQ(orbit->orbitAngle, 40 * i);
        EXPECT_EQ(orbit->pitch, 199);
    }
    // Far behind the gun: the follow offset scaled by 1.75, twice.
    EXPECT_NEAR(std::hypot(orbit->x - gun.m_position.x, orbit->z - gun.m_position.z),
                2.0f * 1.75f * std::hypot(orbit->followOffset.y * SineOf(199) + orbit->followOffset.z * CosineOf(199), 0.0f),
                1.0f);
}

TEST_F(CameraTest, TheObjectViewIsGivenUpWhenItsTargetDiesOrIsRecycled)
{
    Viewed unit;
    gObjectCamera->SetTarget(&unit);
    gObjectViewLost = 0;
    gObjectCamera->Update();
    EXPECT_EQ(gObjectViewLost, 0);
    EXPECT_EQ(gObjectCamera->x, unit.m_position.x);
    EXPECT_EQ(gObjectCamera->y, unit.m_position.y);
    EXPECT_EQ(gObjectCamera->heading, 300);
    EXPECT_EQ(gObjectCamera->pitch, 20);
    unit.m_hitPoints = 0;
    gObjectCamera->Update();
    EXPECT_EQ(gObjectViewLost, 1);
    // The object taken again from the bank under another GUID is not the target any more.
    gObjectViewLost = 0;
    unit.m_hitPoints = 10;
    unit.m_guid = 0x8A;
    gObjectCamera->Update();
    EXPECT_EQ(gObjectViewLost, 1);
}

TEST_F(CameraTest, TheDeathCameraFliesInFor70TicksThenLoopsEvery210RoundTheWreck)
{
    const Vec3 start{kCentre - 3000.0f, 600.0f, kCentre - 3000.0f};
    const Vec3 centre{kCentre, kHover, kCentre};
    SetTick(1000);
    gDeathCamera->SetKeyPoints(start, centre, 256, kHover);
    // Six key points 1300 to 4000 from the wreck, a sixth of a turn apart from base heading.
    for (int i : {1, 2, 4, 5, 7, 8}) {
        float r = std::hypot(gDeathCamera->ring[i].x - centre.x, gDeathCamera->ring[i].z - centre.z);
        EXPECT_GE(r, 1299.0f) << i;
        EXPECT_LT(r, 4001.0f) << i;
    }
    auto at = [&](int32_t age) {
        gLastRunTick = 1000 + age;
        gDeathCamera->Update();
        return Vec3{gDeathCamera->x, gDeathCamera->y, gDeathCamera->z};
    };
    Vec3 p = at(0);
    EXPECT_FLOAT_EQ(p.x, start.x);
    EXPECT_FLOAT_EQ(p.z, start.z);
    EXPECT_EQ(gDeathCamera->heading, uint16_t(Atan2Angle(centre.x - p.x, centre.z - p.z) & 2047));
    EXPECT_GT(gDeathCamera->pitch, 0);   // looking down at the wreck
    p = at(70);
    EXPECT_FLOAT_EQ(p.x, gDeathCamera->ring[3].x);   // the loop begins at M12
    EXPECT_EQ(gDeathCamera->entering, 0);
    p = at(140);
    EXPECT_FLOAT_EQ(p.x, gDeathCamera->ring[6].x);
    p = at(210);
    EXPECT_FLOAT_EQ(p.x, gDeathCamera->ring[0].x);   // round the loop, never the entry again
    p = at(420);
    EXPECT_FLOAT_EQ(p.x, gDeathCamera->ring[0].x);
    // Inside the world the camera keeps 50 above the ground; outside it there is no floor.
    gDeathCamera->SetKeyPoints(Vec3{kCentre, -500.0f, kCentre}, centre, 0, kHover);
    p = at(0);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    gDeathCamera->SetKeyPoints(Vec3{-100.0f, -500.0f, kCentre}, centre, 0, kHover);
    p = at(0);
    EXPECT_FLOAT_EQ(p.y, -500.0f);
    // Standing on the wreck, it looks level.
    gDeathCamera->SetKeyPoints(centre, centre, 0, kHover);
    at(0);
    EXPECT_EQ(gDeathCamera->pitch, 0);
}

TEST_F(CameraTest, DeathTakesTheLocalViewToTheDeathCameraAndRebirthBringsItBack)
{
    gInputMode = kInputWraith;
    SetCurrentCamera(gChaseCamera);
    m_wraith->m_hitPoints = 1;
    m_wraith->LoseHitPoints(5, nullptr);
    m_wraith->Destroyed();
    EXPECT_EQ(gCurrentCamera, gDeathCamera);
    EXPECT_EQ(gInputMode, kInputRevive);
    gTickingPlayer = m_human;
    m_wraith->Rebirth(Vec3{kCentre, 0.0f, kCentre}, 0);
    gTickingPlayer = nullptr;
    EXPECT_EQ(gCurrentCamera, gChaseCamera);
    EXPECT_EQ(gInputMode, kInputWraith);
    EXPECT_GT(m_wraith->m_hitPoints, 0);
}

}  // namespace
