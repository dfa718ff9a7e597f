// The seven cameras, their switching and their updates.
#include "player/camera.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "mission/viewrect.h"
#include "platform/gameclock.h"
#include "player/headsup.h"
#include "player/target.h"
#include "player/wraith.h"
#include "render/billboard.h"
#include "render/graphicsoptions.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "units/citadelturret.h"
#include "units/turreted.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldgrid.h"

#include <cmath>

Camera* gCameras[kCameraCount] = {};
Camera* gCurrentCamera = nullptr;
Camera* gPreviousCamera = nullptr;
ChaseCamera* gChaseCamera = nullptr;
CockpitCamera* gCockpitCamera = nullptr;
CitadelGunCamera* gCitadelGunCamera = nullptr;
OrbitCamera* gOrbitCamera = nullptr;
ObjectCamera* gObjectCamera = nullptr;
DeathCamera* gDeathCamera = nullptr;
uint8_t gObjectViewLost = 0;

namespace {

// Looked up on every call instead of being kept, so callers follow a change of m_pWraith. The
// result is null without a human local player, and callers must allow for that.
WraithUnit* LocalWraith()
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    return static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith;
}

int SignedAngle(int a)
{
    // Gives -1023 to 1024: 2047 becomes -1, 1025 becomes -1023, and 1024 stays as it is.
    a &= kAngleMask;
    return a > 1024 ? a - 2048 : a;
}

// The heading of the drawn body x turret.
int TurretHeading(const WraithUnit& wraith)
{
    Matrix34 body, turret, gun, bodyTurret;
    wraith.DrawnFrames(&body, &turret, &gun);
    // The frames are multiplied instead of adding two headings, because on a tilted body the
    // turret turns about a tilted axis and the sum would be off.
    MultiplyMatrix34(&bodyTurret, body, turret);
    uint16_t h, p, r;
    MatrixToAngles(bodyTurret, &h, &p, &r);
    return h & kAngleMask;
}

// The chase pitch from the gun's drawn pitch and a lift: (3 g) >> 3 below level, else (3 g) >> 1.
int16_t PitchFromGun(int gunPitch, int lift)
{
    int g = gunPitch + lift;
    // Looking down is exaggerated and looking up damped: g = 40 gives 60, g = -40 gives -15. The
    // right shift rounds downward, so g = -1 gives -1 and not 0.
    return int16_t(g < 0 ? (3 * g) >> 3 : (3 * g) >> 1);
}

void MatrixFromNode(Matrix34* out, const Transform* node)
{
    // A null node yields the identity, so a missing mount or gun drops out of the citadel gun's
    // product.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out->m[row][column] = node ? node->m_matrix[row * 4 + column] : (row == column ? 1.0f : 0.0f);
}

Vec3 Bezier(const Vec3 k[4], float t)
{
    // Coefficients run from the cube down to the constant: t = 0 gives k[3], the start, and t = 1
    // gives the sum of all four, which for PowerForm's output is the end point.
    return {((k[0].x * t + k[1].x) * t + k[2].x) * t + k[3].x, ((k[0].y * t + k[1].y) * t + k[2].y) * t + k[3].y,
            ((k[0].z * t + k[1].z) * t + k[2].z) * t + k[3].z};
}

// The power form of the cubic from start over two controls to end.
void PowerForm(Vec3 out[4], const Vec3& s, const Vec3& c1, const Vec3& c2, const Vec3& e)
{
    out[0] = {e.x - 3.0f * c2.x + 3.0f * c1.x - s.x, e.y - 3.0f * c2.y + 3.0f * c1.y - s.y,
              e.z - 3.0f * c2.z + 3.0f * c1.z - s.z};
    out[1] = {3.0f * c2.x - 6.0f * c1.x + 3.0f * s.x, 3.0f * c2.y - 6.0f * c1.y + 3.0f * s.y,
              3.0f * c2.z - 6.0f * c1.z + 3.0f * s.z};
    out[2] = {3.0f * c1.x - 3.0f * s.x, 3.0f * c1.y - 3.0f * s.y, 3.0f * c1.z - 3.0f * s.z};
    out[3] = s;
}

}  // namespace

// Passes the members on as they stand, so an Update must have set position and angles before
// calling it.
void Camera::FinishUpdate()
{
    SetBillboardSpin(int16_t(-roll));
    SetViewFrustum(&gViewFrustum, x, y, z, roll, pitch, int16_t(heading),
                   float(GetGraphicsOption(kGraphicsOptionHorizon)));
    SetCameraView(gCameraView, x, y, z, roll, pitch, int16_t(heading));
    SetViewAxis(int16_t(heading));
    WorldGrid::CollectViewCells(x, z, heading);
}

void Camera::ApplyTerrainFloor(float floor, bool insideOnly)
{
    // With insideOnly an eye beyond the world's edge keeps its height; otherwise the terrain is
    // asked for any x and z.
    if (insideOnly && !(x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize))
        return;
    float ground = GetTerrainHeight(x, z) + floor;
    if (y < ground)
        y = ground;
}

// ---- Cockpit

CockpitCamera::CockpitCamera(WraithUnit* wraith) : Camera(kCameraCockpit, wraith), matrix{} {}

void CockpitCamera::Update()
{
    // Without a Wraith the last eye and angles stay and are handed to the view again.
    if (auto* wraith = static_cast<WraithUnit*>(target)) {
        Matrix34 body, turret, gun;
        wraith->DrawnFrames(&body, &turret, &gun);
        // The order is body, turret, gun, as each part is placed in the frame of the one before
        // it; swapping factors would move the eye off the gun.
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
        // The cast makes the unsigned angle signed: 65000 becomes -536 and is then held at -511. A
        // quarter turn is 512, so the view stops just short of straight up or down.
        int signedPitch = int16_t(p);
        pitch = int16_t(signedPitch < -511 ? -511 : (signedPitch > 511 ? 511 : signedPitch));
        // Subtracting the negative product adds a fifth of the body's roll to the lean: a render
        // roll of 100 adds 20.
        roll = int16_t(wraith->GetLeanRoll() - int(float(SignedAngle(wraith->m_renderRoll)) * -0.2f));
    }
    FinishUpdate();
}

// ---- Chase

ChaseCamera::ChaseCamera(WraithUnit* wraith, uint16_t cameraMode) : Camera(cameraMode, wraith)
{
    pitch = 113;
    // Computed once from half sizes, and PlaceBehind doubles it. Half sizes of 100 high and 200
    // long give 70 and -440 here, so 140 up and 880 back at pitch 0.
    if (wraith)
        followOffset = {0.0f, 0.7f * wraith->m_halfSize.y, -2.2f * wraith->m_halfSize.z};
}

void ChaseCamera::PlaceBehind(const Vec3& centre, float scale)
{
    float cp = CosineOf(pitch), sp = SineOf(pitch);
    // Pitch turns the offset first, then heading. A positive pitch lifts the camera, since z is
    // negative, just as it tilts the view down, so the centre stays in sight. With heading 512 the
    // 880 back lie along negative x.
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
    heading = uint16_t(TurretHeading(*wraith));
    // The lift of 28 gives a level gun a pitch of 42.
    pitch = PitchFromGun(wraith->m_drawnGunPitch, 28);
    PlaceBehind(wraith->m_renderPosition, 1.0f);
    ApplyTerrainFloor(25.0f, false);
}

void ChaseCamera::Update()
{
    auto* wraith = static_cast<WraithUnit*>(target);
    if (!wraith) {
        FinishUpdate();
        return;
    }
    roll = 0;
    // Otherwise the heading is left alone, as it holds what the look controls added since the last
    // update. A locked turret forces it back to the body's heading.
    if (wraith->m_stateFlags & kWraithTurretLocked)
        heading = wraith->m_renderHeading;
    // AddPitch and SubtractPitch do not limit the pitch, so it is held here to about 30 degrees
    // either way before the camera is placed.
    pitch = int16_t(pitch < -170 ? -170 : (pitch > 170 ? 170 : pitch));
    PlaceBehind(wraith->m_renderPosition, 1.0f);
    ApplyTerrainFloor(100.0f, false);
    FinishUpdate();
    AimTurretAtViewPoint(gTargetDistance, wraith);
}

// ---- Fixed

void FixedCamera::Update()
{
    roll = 0;
    FinishUpdate();
}

// ---- Citadel gun

void CitadelGunCamera::Update()
{
    auto* turret = static_cast<CitadelTurret*>(target);
    // The type is tested before anything specific to a turret is used. For any other target the
    // previous view stays and is handed on again.
    if (turret && turret->m_type == kTypeCitadelTurret) {
        auto* body = static_cast<ModelNode*>(turret->m_pModel);
        ModelNode* mount = body ? body->m_pFirstChild : nullptr;
        ModelNode* gun = mount ? mount->m_pFirstChild : nullptr;
        Matrix34 b, m, g;
        if (body) {
            MatrixFromNode(&b, body);
        } else {
            // Without a model the frame comes from the render angles, and the mount and gun become
            // identities, so the eye sits at its offset from the body.
            BuildOrientationMatrix(&b, turret->m_renderHeading, turret->m_renderPitch, turret->m_renderRoll,
                                   turret->m_renderPosition);
        }
        MatrixFromNode(&m, mount);
        MatrixFromNode(&g, gun);
        MultiplyMatrix34(&matrix, b, m);
        MultiplyMatrix34(&matrix, matrix, g);
        Vec3 eye;
        TransformPoint(&eye, matrix, eyeOffset);
        x = eye.x;
        y = eye.y;
        z = eye.z;
        int16_t gunPitch = 0, gunHeading = 0;
        turret->GetGunAngles(&gunPitch, &gunHeading);
        // The gun's heading is relative to the body: 2000 and 100 add up to 2100, which wraps to
        // 52.
        heading = uint16_t((turret->m_renderHeading + gunHeading) & kAngleMask);
        pitch = gunPitch;
        roll = 0;
    }
    // The view axis follows the gun's heading as it does for every other camera.
    FinishUpdate();
}

// ---- Orbit

void OrbitCamera::SetSubject(WorldObject* object)
{
    // Returning early keeps the angle and the hold, so naming the same subject repeatedly does not
    // restart the circling.
    if (object == subject)
        return;
    orbitAngle = 0;
    holdCounter = object && object->m_type == kTypeWraith ? 16 : 0;
    subject = object;
}

void OrbitCamera::OrbitWraith(int angle)
{
    auto* wraith = static_cast<WraithUnit*>(subject);
    // Needs a Wraith as subject; Update checks this. Angle 0 is behind the turret, like the chase
    // view, but a level gun gives a pitch of 84 because of the larger lift.
    heading = uint16_t((TurretHeading(*wraith) + angle) & kAngleMask);
    pitch = PitchFromGun(wraith->m_drawnGunPitch, 56);
    PlaceBehind(wraith->m_renderPosition, 1.0f);
    ApplyTerrainFloor(25.0f, false);
}

void OrbitCamera::OrbitObject(int angle)
{
    heading = uint16_t(angle & kAngleMask);
    pitch = 199;
    // The follow offset still comes from the Wraith given at construction, so the distance does
    // not depend on the subject's size; 1.75 makes it 3.5 times that offset.
    PlaceBehind(subject->m_position, 1.75f);
    ApplyTerrainFloor(25.0f, false);
}

void OrbitCamera::Update()
{
    int32_t elapsed = gLastRunTick - lastTick;
    // A gap of more than 10 ticks, as after another camera was current, counts as one tick, so the
    // orbit does not jump.
    if (elapsed > 10)
        elapsed = 1;
    lastTick = gLastRunTick;
    WraithUnit* wraith = LocalWraith();
    if (subject) {
        if (subject == wraith)
            OrbitWraith(orbitAngle);
        else
            OrbitObject(orbitAngle);
    }
    FinishUpdate();
    // The view was placed with the angle left by the previous update, and only now does the angle
    // advance. A paused game therefore still gets its view but stands still.
    if (gGamePaused || !subject)
        return;
    // Back toward 0 as a signed angle, without passing it.
    auto returnToZero = [&] {
        int a = SignedAngle(orbitAngle);
        int step = 80 * elapsed;
        // Moves 80 per tick along the shorter way: 100 goes to 20 and then 0, while 2000 counts as
        // -48 and reaches 0 in one step.
        a = a > 0 ? (a - step < 0 ? 0 : a - step) : (a + step > 0 ? 0 : a + step);
        orbitAngle = uint16_t(a & kAngleMask);
    };
    if (subject->m_type == kTypeCitadelTurret) {
        orbitAngle = uint16_t((orbitAngle + 20 * elapsed) & kAngleMask);
        return;
    }
    // This tests the local Wraith even when the subject is something else, so such a subject is
    // circled only while the local Wraith exists and stands still.
    bool still = wraith && wraith->m_velocity.x >= -1.0f && wraith->m_velocity.x <= 1.0f &&
                 wraith->m_velocity.z >= -1.0f && wraith->m_velocity.z <= 1.0f && wraith->m_turnRate == 0;
    if (still) {
        // The hold counts down one per update, not per tick, and only at angle 0. A Wraith that
        // stops is thus first seen from behind, held for 16 updates, and then circled at 20 per
        // tick, about 103 ticks a turn.
        if (holdCounter == 0)
            orbitAngle = uint16_t((orbitAngle + 20 * elapsed) & kAngleMask);
        else if (orbitAngle == 0)
            --holdCounter;
        else
            returnToZero();
    } else {
        holdCounter = 16;
        returnToZero();
    }
}

// ---- Object

void ObjectCamera::SetTarget(WorldObject* object)
{
    // This hides Camera::SetTarget, which is not virtual. Call it through an ObjectCamera, because
    // the base version leaves targetGuid unchanged and Update would then report the new target as
    // lost.
    target = object;
    targetGuid = object ? object->m_guid : 0;
}

void ObjectCamera::Update()
{
    // A target recycled since it was chosen carries another GUID: it is gone.
    if (target && target->m_hitPoints > 0 && target->m_guid == targetGuid && targetGuid != 0) {
        x = target->m_position.x;
        y = target->m_position.y;
        z = target->m_position.z;
        ApplyTerrainFloor(50.0f, true);
        pitch = int16_t(target->m_pitch & kAngleMask);
        int h = (target->m_flags & kObjectAimHeight) ? TurretHeadingOf(*target) : target->m_heading;
        heading = uint16_t(h & kAngleMask);
        roll = int16_t(target->m_roll & kAngleMask);
        FinishUpdate();
        return;
    }
    // The view is not updated here, so the last one stays until another camera takes over. A null
    // target, no hit points left or a GUID of 0 also ends here.
    gObjectViewLost = 1;
}

// ---- Death

void DeathCamera::SetKeyPoints(const Vec3& startPoint, const Vec3& centrePoint, int startHeading, float height)
{
    start = startPoint;
    centre = centrePoint;
    // The first point lies half a turn from the start heading, 300 giving 1324, and the six points
    // follow about 60 degrees apart.
    const int base = (startHeading - 1024) & kAngleMask;
    const int steps[6] = {0, 341, 682, 1023, 1364, 1705};
    Vec3 p[6];
    for (int i = 0; i < 6; ++i) {
        int angle = base + steps[i];
        int r1 = HostRand(), r2 = HostRand();
        // The factors are 2700/32768 and 1100/32768: draws of 16384 give a radius of 2650 and 450
        // above the ground, plus height.
        float radius = float(r1) * 0.0823974609375f + 1300.0f;
        p[i].x = centre.x + SineOf(angle) * radius;
        p[i].z = centre.z + CosineOf(angle) * radius;
        p[i].y = GetTerrainHeight(p[i].x, p[i].z) + float(r2) * 0.0335693359375f - 100.0f + height;
    }
    // Segments join at midpoints between control points, so one arrives at m12 along p[1] to p[2]
    // and the next leaves in the same direction at the same speed; other joints would put a kink
    // in the flight.
    Vec3 m50 = Midpoint(p[5], p[0]), m12 = Midpoint(p[1], p[2]), m34 = Midpoint(p[3], p[4]);
    const Vec3 ordered[9] = {m50, p[0], p[1], m12, p[2], p[3], m34, p[4], p[5]};
    for (int i = 0; i < 9; ++i)
        ring[i] = ordered[i];
    PowerForm(loop[0], m50, p[0], p[1], m12);
    PowerForm(loop[1], m12, p[2], p[3], m34);
    PowerForm(loop[2], m34, p[4], p[5], m50);
    // Shares its last control and end point with loop[0], so it flows into loop[1] just as
    // smoothly.
    PowerForm(entry, start, p[0], p[1], m12);
    startTick = gLastRunTick;
    entering = 1;
}

void DeathCamera::Update()
{
    // The second remainder keeps the phase within 0 to 209 even for a tick before the start: -5
    // gives 205. Phase 150 is segment 2 with t = 10/70.
    int32_t phase = ((gLastRunTick - startTick) % 210 + 210) % 210;
    int segment = phase / 70;
    float t = float(phase % 70) / 70.0f;
    // The entry curve stands in for segment 0 on the first lap only; once a later segment is seen,
    // the loop is closed.
    if (segment != 0)
        entering = 0;
    Vec3 point = Bezier(entering ? entry : loop[segment], t);
    x = point.x;
    y = point.y;
    z = point.z;
    ApplyTerrainFloor(50.0f, true);
    heading = uint16_t(Atan2Angle(centre.x - x, centre.z - z) & kAngleMask);
    // Measured after the terrain floor moved the eye. An eye above the wreck makes dy negative,
    // and the negation below turns that into a downward pitch.
    float dx = centre.x - x, dy = centre.y - y, dz = centre.z - z;
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Looking at the wreck from where it lies: level.
    pitch = distance > 0.0f ? int16_t(-AsinAngle(dy / distance)) : 0;
    roll = 0;
    FinishUpdate();
}

// ---- Switching

void CreateCameras()
{
    WraithUnit* wraith = LocalWraith();
    gChaseCamera = new ChaseCamera(wraith);
    gCockpitCamera = new CockpitCamera(wraith);
    gCitadelGunCamera = new CitadelGunCamera;
    auto* fixed = new FixedCamera;
    gOrbitCamera = new OrbitCamera(wraith);
    // Set directly instead of through SetSubject, so holdCounter starts at 0 and a Wraith that is
    // still from the outset is circled without the pause.
    gOrbitCamera->subject = wraith;
    gObjectCamera = new ObjectCamera;
    gDeathCamera = new DeathCamera;
    Camera* made[kCameraCount] = {gChaseCamera, gCockpitCamera, gCitadelGunCamera, fixed,
                                  gOrbitCamera, gObjectCamera, gDeathCamera};
    for (int i = 0; i < kCameraCount; ++i)
        gCameras[i] = made[i];
    gCurrentCamera = nullptr;
    gPreviousCamera = nullptr;
    gObjectViewLost = 0;
    // The current camera is null at this point, so this first switch records no previous camera
    // and sends no command.
    SetCurrentCamera(gCockpitCamera);
}

void DestroyCameras()
{
    for (Camera*& camera : gCameras) {
        // gCameras owns the objects; the named pointers are further references to them and are
        // only cleared.
        delete camera;
        camera = nullptr;
    }
    gChaseCamera = nullptr;
    gCockpitCamera = nullptr;
    gCitadelGunCamera = nullptr;
    gOrbitCamera = nullptr;
    gObjectCamera = nullptr;
    gDeathCamera = nullptr;
    gCurrentCamera = nullptr;
    gPreviousCamera = nullptr;
}

void SetCurrentCamera(Camera* camera)
{
    if (!camera)
        return;
    // Other modes are not remembered, so going from cockpit to orbit to object still returns to
    // the cockpit.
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
    case kCameraCitadelGun:
        SetHudView(1);
        if (camera->target && camera->target->m_type == kTypeCitadelTurret)
            static_cast<CitadelTurret*>(camera->target)->ClearGunKick();
        break;
    case kCameraChase:
        // Enter places the camera behind the turret again, dropping the look angles, even when the
        // chase camera is already current.
        static_cast<ChaseCamera*>(camera)->Enter();
        SetHudView(0);
        break;
    case kCameraObject:
        SetHudView(2);
        break;
    default:
        break;
    }
    // Compares the old camera with the new one, so it has to come before the assignment below.
    if (gCurrentCamera && gCurrentCamera != camera && wraith && wraith->m_hitPoints > 0)
        wraith->IssueCommandBytes(TANK_SET_CAMERA, uint8_t(camera->mode));
    gCurrentCamera = camera;
}

void ReturnToPreviousCamera()
{
    if (gPreviousCamera)
        SetCurrentCamera(gPreviousCamera);
}
