// STAND-IN until the other camera modes are built: the cockpit and chase cameras on the
// local Wraith (the chase camera's turret aim left out), the fixed camera, the orbit
// camera's subject.
#include "player/camera.h"

#include "mission/viewrect.h"
#include "player/hudview.h"
#include "player/wraith.h"
#include "render/billboard_standin.h"
#include "render/graphicsoptions.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "world/humanplayer.h"
#include "world/tickmessage.h"
#include "world/worldgrid.h"

Camera* gCurrentCamera = nullptr;
Camera* gPreviousCamera = nullptr;
Camera* gObjectCamera = nullptr;
CockpitCamera* gCockpitCamera = nullptr;
ChaseCamera* gChaseCamera = nullptr;
OrbitCamera* gOrbitCamera = nullptr;

namespace {

WraithUnit* LocalWraith()
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    return static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith;
}

int16_t SignedAngle16(int a)
{
    a &= kAngleMask;
    return int16_t(a > 1024 ? a - 2048 : a);
}

}  // namespace

void Camera::FinishUpdate(bool setViewAxis)
{
    SetBillboardSpin(int16_t(-roll));
    SetViewFrustum(&gViewFrustum, x, y, z, roll, pitch, int16_t(heading), float(GetGraphicsOption(kGraphicsOptionHorizon)));
    SetCameraView(gCameraView, x, y, z, roll, pitch, int16_t(heading));
    if (setViewAxis)
        SetViewAxis(int16_t(heading));
    WorldGrid::CollectViewCells(x, z, heading);
}

void Camera::ApplyTerrainFloor(float floor, bool insideOnly)
{
    if (insideOnly && !(x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize))
        return;
    float ground = GetTerrainHeight(x, z) + floor;
    if (y < ground)
        y = ground;
}

CockpitCamera::CockpitCamera(WraithUnit* wraith) : Camera(kCameraCockpit, wraith), matrix{} {}

void CockpitCamera::Update()
{
    auto* wraith = static_cast<WraithUnit*>(target);
    if (!wraith)
        return;
    Matrix34 body, turret, gun;
    wraith->DrawnFrames(&body, &turret, &gun);
    MultiplyMatrix34(&matrix, body, turret);
    MultiplyMatrix34(&matrix, matrix, gun);
    Vec3 eye;
    TransformPoint(&eye, matrix, eyeOffset);
    x = eye.x;
    y = eye.y;
    z = eye.z;
    ApplyTerrainFloor(50.0f, true);
    uint16_t h, p, r;
    MatrixToAngles(matrix, &h, &p, &r);
    heading = h;
    int signedPitch = int16_t(p);
    pitch = int16_t(signedPitch < -511 ? -511 : (signedPitch > 511 ? 511 : signedPitch));
    roll = int16_t(wraith->GetLeanRoll() - int(float(SignedAngle16(wraith->m_renderRoll)) * -0.2f));
    FinishUpdate();
}

ChaseCamera::ChaseCamera(WraithUnit* wraith, uint16_t cameraMode) : Camera(cameraMode, wraith)
{
    pitch = 113;
    if (wraith)
        followOffset = {0.0f, 0.7f * wraith->m_halfSize.y, -2.2f * wraith->m_halfSize.z};
}

void ChaseCamera::PlaceBehind(const Vec3& centre, float scale)
{
    // Pitch first, then heading.
    float cp = CosineOf(pitch), sp = SineOf(pitch);
    float oy = followOffset.y * cp - followOffset.z * sp;
    float oz = followOffset.y * sp + followOffset.z * cp;
    float ch = CosineOf(heading), sh = SineOf(heading);
    float ox = followOffset.x * ch + oz * sh;
    oz = -followOffset.x * sh + oz * ch;
    x = centre.x + 2.0f * scale * ox;
    y = centre.y + 2.0f * scale * oy;
    z = centre.z + 2.0f * scale * oz;
}

void ChaseCamera::Enter()
{
    auto* wraith = static_cast<WraithUnit*>(target);
    if (!wraith)
        return;
    roll = 0;
    Matrix34 body, turret, gun, bodyTurret;
    wraith->DrawnFrames(&body, &turret, &gun);
    MultiplyMatrix34(&bodyTurret, body, turret);
    uint16_t h, p, r;
    MatrixToAngles(bodyTurret, &h, &p, &r);
    heading = uint16_t(h & kAngleMask);
    int g = wraith->m_drawnGunPitch + 28;
    pitch = int16_t(g < 0 ? (3 * g) >> 3 : (3 * g) >> 1);
    PlaceBehind(wraith->m_renderPosition, 1.0f);
    ApplyTerrainFloor(25.0f, false);
}

void ChaseCamera::Update()
{
    auto* wraith = static_cast<WraithUnit*>(target);
    if (!wraith)
        return;
    roll = 0;
    if (wraith->m_stateFlags & kWraithTurretLocked)
        heading = wraith->m_renderHeading;
    pitch = int16_t(pitch < -170 ? -170 : (pitch > 170 ? 170 : pitch));
    PlaceBehind(wraith->m_renderPosition, 1.0f);
    ApplyTerrainFloor(100.0f, false);
    FinishUpdate();
}

void FixedCamera::Update()
{
    roll = 0;
    FinishUpdate();
}

void OrbitCamera::SetSubject(WorldObject* object)
{
    if (object == subject)
        return;
    orbitAngle = 0;
    holdCounter = object && object->m_type == kTypeWraith ? 16 : 0;
    subject = object;
}

void CreateCameras()
{
    WraithUnit* wraith = LocalWraith();
    gChaseCamera = new ChaseCamera(wraith);
    gCockpitCamera = new CockpitCamera(wraith);
    gCurrentCamera = nullptr;
    gPreviousCamera = nullptr;
    SetCurrentCamera(gCockpitCamera);
}

void DestroyCameras()
{
    delete gChaseCamera;
    delete gCockpitCamera;
    gChaseCamera = nullptr;
    gCockpitCamera = nullptr;
    gCurrentCamera = nullptr;
    gPreviousCamera = nullptr;
}

void SetCurrentCamera(Camera* camera)
{
    if (!camera)
        return;
    if (gCurrentCamera && (gCurrentCamera->mode == kCameraCockpit || gCurrentCamera->mode == kCameraChase))
        gPreviousCamera = gCurrentCamera;
    SetCentreViewRect();
    WraithUnit* wraith = LocalWraith();
    switch (camera->mode) {
    case kCameraCockpit:
        SetHudView(0);
        if (wraith)
            wraith->m_gunKick = 0.0f;
        break;
    case kCameraChase:
        static_cast<ChaseCamera*>(camera)->Enter();
        SetHudView(0);
        break;
    case kCameraCitadelGun:
        SetHudView(1);
        break;
    case kCameraObject:
        SetHudView(2);
        break;
    default:
        break;
    }
    if (gCurrentCamera && gCurrentCamera != camera && wraith && wraith->m_hitPoints > 0)
        wraith->IssueCommandBytes(TANK_SET_CAMERA, uint8_t(camera->mode));
    gCurrentCamera = camera;
}

void ReturnToPreviousCamera()
{
    if (gPreviousCamera)
        SetCurrentCamera(gPreviousCamera);
}
