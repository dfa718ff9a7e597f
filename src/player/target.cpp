// Target choice, lock, points, aim and marker; the energy ball.
#include "player/target.h"

#include "host/hostfile.h"
#include "mission/missionloop.h"
#include "platform/archive.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/wraith.h"
#include "render/billboard.h"
#include "render/pipeline.h"
#include "render/view.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/sides/humanplayer.h"
#include "world/paths/lineofsight.h"
#include "world/objects/mobileobject.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"

#include <algorithm>
#include <cmath>

// Chooses what the local player is aiming at and draws its marker, and separately keeps the
// cockpit's energy ball. A choice takes ResetTargetCandidate, ConsiderTargetCandidate for the
// objects in question, then UpdateTarget, which weighs the best candidate against the ground hit
// on the line of sight and sets gTarget, gAimPoint or both. The point queries, the lock and the
// marker test the target through IsTargetValid. While a lock holds, candidates are ignored and
// UpdateTarget leaves the target alone.
WorldObject* gTarget = nullptr;
uint32_t gTargetGuid = 0;
// An x of -1 means there is no aim point; y and z may then be left over from an earlier one.
Vec3 gAimPoint{-1.0f, 0.0f, 0.0f};
int32_t gTargetLocked = 0;
int32_t gTargetLockTick = 0;
WorldObject* gTargetCandidate = nullptr;
float gTargetCandidateScore = kTargetStartScore;
float gTargetDistance = 20000.0f;

namespace {

HumanPlayer* LocalHuman() { return static_cast<HumanPlayer*>(gLocalPlayer); }

// Where the object is drawn: the render copy of a mover, else its position.
Vec3 DrawnPosition(const WorldObject* object)
{
    if (object->m_flags & kObjectMobile)
        return static_cast<const MobileObject*>(object)->m_renderPosition;
    return object->m_position;
}

// The object's drawn orientation and place.
Matrix34 DrawnMatrix(const WorldObject* object)
{
    Matrix34 m;
    if (object->m_flags & kObjectMobile) {
        auto* mobile = static_cast<const MobileObject*>(object);
        BuildOrientationMatrix(&m, mobile->m_renderHeading, mobile->m_renderPitch, mobile->m_renderRoll,
                               mobile->m_renderPosition);
    } else {
        BuildOrientationMatrix(&m, object->m_heading, object->m_pitch, object->m_roll, object->m_position);
    }
    return m;
}

// The eye and the unit direction of the current camera's line of sight; false for a
// camera that picks no target.
bool SightLine(Vec3* eye, Vec3* direction)
{
    Camera* camera = gCurrentCamera;
    if (!camera)
        return false;
    *eye = {camera->x, camera->y, camera->z};
    // The chase camera looks along the view matrix, the other two along the third column of their
    // own matrix. The mode decides which class the casts assume, so it must match the camera's
    // real type.
    if (camera->mode == kCameraChase) {
        *direction = {gCameraView[8], gCameraView[9], gCameraView[10]};
        return true;
    }
    const Matrix34* matrix = nullptr;
    if (camera->mode == kCameraCockpit)
        matrix = &static_cast<CockpitCamera*>(camera)->matrix;
    else if (camera->mode == kCameraCitadelGun)
        matrix = &static_cast<CitadelGunCamera*>(camera)->matrix;
    if (!matrix)
        return false;
    *direction = {matrix->m[0][2], matrix->m[1][2], matrix->m[2][2]};
    return true;
}

float Distance(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The point through the inverse of a rigid matrix.
Vec3 IntoFrame(const Matrix34& m, const Vec3& p)
{
    // The offset is multiplied by the transpose, which is the inverse just for a pure rotation; a
    // scaled matrix would give wrong lengths.
    Vec3 d{p.x - m.m[0][3], p.y - m.m[1][3], p.z - m.m[2][3]};
    return {m.m[0][0] * d.x + m.m[1][0] * d.y + m.m[2][0] * d.z, m.m[0][1] * d.x + m.m[1][1] * d.y + m.m[2][1] * d.z,
            m.m[0][2] * d.x + m.m[1][2] * d.y + m.m[2][2] * d.z};
}

// The object's eight box corners projected; false when none lies in front of the camera.
// nearest takes the smallest depth of those that do.
bool ProjectBox(const WorldObject* object, float* left, float* top, float* right, float* bottom, float* nearest,
                bool* behind)
{
    Matrix34 m = DrawnMatrix(object);
    const Vec3& h = object->m_halfSize;
    bool any = false;
    *behind = false;
    for (int k = 0; k < 8; ++k) {
        Vec3 corner{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z};
        Vec3 world;
        TransformPoint(&world, m, corner);
        float p[3] = {world.x, world.y, world.z};
        if (ProjectPoint(p) == 0.0f) {
            // Behind the camera: its -1000 stays out of the rectangle.
            *behind = true;
            continue;
        }
        // The first visible corner starts the rectangle, so these outputs stay unset when the
        // result is false.
        if (!any) {
            *left = *right = p[0];
            *top = *bottom = p[1];
            *nearest = p[2];
            any = true;
        } else {
            *left = std::min(*left, p[0]);
            *right = std::max(*right, p[0]);
            *top = std::min(*top, p[1]);
            *bottom = std::max(*bottom, p[1]);
            *nearest = std::min(*nearest, p[2]);
        }
    }
    return any;
}

bool IsAlliedWithLocal(const WorldObject* object)
{
    int slot = object->OwnerSlot();
    if (!gLocalPlayer || slot >= kPlayerSlots || !gPlayers[slot])
        return false;
    return IsAllied(gLocalPlayer->m_slot, slot) != 0;
}

float HealthFraction(WorldObject* object)
{
    int32_t maximum = object->GetMaxHitPoints();
    if (maximum <= 0)
        return 0.0f;
    float f = float(object->m_hitPoints) / float(maximum);
    return f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f);
}

uint32_t sMarkerFrames = 0;

}  // namespace

// The guid is compared because the pointer alone cannot tell whether the object there is still the
// one chosen.
bool IsTargetValid() { return gTarget && gTarget->m_guid == gTargetGuid; }

void ResetTargetCandidate()
{
    gTargetCandidate = nullptr;
    gTargetCandidateScore = kTargetStartScore;
}

void ConsiderTargetCandidate(WorldObject* object)
{
    if (!object || gTargetLocked)
        return;
    HumanPlayer* local = LocalHuman();
    if (local && object == local->m_pControlledVehicle)
        return;
    // A camera without a sight line also drops a candidate taken earlier, so UpdateTarget cannot
    // pick it.
    Vec3 eye, direction;
    if (!SightLine(&eye, &direction)) {
        ResetTargetCandidate();
        return;
    }
    Vec3 p = DrawnPosition(object);
    Vec3 d = {p.x - eye.x, p.y - eye.y, p.z - eye.z};
    float along = d.x * direction.x + d.y * direction.y + d.z * direction.z;
    // At along 0 (or not a number) the score has no meaning.
    if (!(along > 0.0f))
        return;
    Vec3 off = {d.x - along * direction.x, d.y - along * direction.y, d.z - along * direction.z};
    float across = std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z);
    // The chase view takes objects at least 1028 units ahead and within 1 in 8 of the line, about
    // 7 degrees; the other views accept up to 45 degrees.
    if (gCurrentCamera->mode == kCameraChase) {
        if (along < 1028.0f || across * 8.0f > along)
            return;
    } else if (along < across) {
        return;
    }
    // The lowest score wins. At 2000 along and 150 across, radius 100 misses by 50 and scores
    // 0.025. A line through the object's sphere scores -1 / along, so of several it crosses the
    // nearest wins: -0.001 at 1000 beats -0.0005 at 2000.
    float miss = across - object->m_radius;
    float score = (miss < 0.0f ? -1.0f : miss) / along;
    if (score < gTargetCandidateScore) {
        gTargetCandidate = object;
        gTargetCandidateScore = score;
    }
}

void UpdateTarget()
{
    if (gTargetLocked) {
        // A lock ends when the guid no longer matches or more than kTargetLockTicks have passed;
        // the same call then goes on to a fresh choice.
        if (gTarget && gTarget->m_guid == gTargetGuid && gGameTick - gTargetLockTick <= kTargetLockTicks)
            return;
        gTargetLocked = 0;
    }
    gTarget = nullptr;
    gTargetGuid = 0;
    Camera* camera = gCurrentCamera;
    gAimPoint.x = -1.0f;
    if (!camera)
        return;
    Vec3 eye = {camera->x, camera->y, camera->z};
    // The ground trace reaches 8192 units, or just the horizontal distance to the candidate, since
    // ground beyond it cannot hide it.
    float reach = 8192.0f;
    WorldObject* candidate = gTargetCandidate;
    if (candidate) {
        Vec3 p = DrawnPosition(candidate);
        reach = std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z));
    }
    // A line of sight straight up or down meets no ground the trace could divide out.
    Vec3 hit;
    if (CosineOf(camera->pitch) != 0.0f && FindGroundHitDir(eye, camera->pitch, camera->heading, reach, &hit)) {
        float dx = hit.x - eye.x, dy = hit.y - eye.y, dz = hit.z - eye.z;
        // Ground within 40 units of the eye (40 * 40 = 1600) is not taken as an aim point.
        if (dx * dx + dy * dy + dz * dz >= 1600.0f)
            gAimPoint = hit;
    }
    if (!candidate)
        return;
    // With no ground hit the candidate is taken; otherwise it must be no farther than the hit, or
    // the ground stands in front of it. The aim point stays set either way.
    bool take = gAimPoint.x == -1.0f;
    if (!take) {
        Vec3 p = DrawnPosition(candidate);
        float c = Distance(p, eye), a = Distance(gAimPoint, eye);
        take = c * c <= a * a;
    }
    if (take) {
        gTarget = candidate;
        gTargetGuid = candidate->m_guid;
    }
}

int GetTargetPoint(float* x, float* z, const Vec3* viewer)
{
    if (IsTargetValid()) {
        // GetPosition receives the point preset to the viewer's place, or to the target's own when
        // there is no viewer, and the result is read back from it.
        Vec3 p = viewer ? *viewer : gTarget->m_position;
        gTarget->GetPosition(&p);
        *x = p.x;
        *z = p.z;
        return 1;
    }
    if (gAimPoint.x != -1.0f) {
        *x = gAimPoint.x;
        *z = gAimPoint.z;
        return 1;
    }
    return 0;
}

int GetSurfaceTargetPoint(float* x, float* z, const Vec3* viewer)
{
    // A flying target gives no point on the surface, so the aim point on the ground answers
    // instead, even while that target is locked.
    if (IsTargetValid() && !IsAircraftType(gTarget->m_type))
        return GetTargetPoint(x, z, viewer);
    if (gAimPoint.x != -1.0f) {
        *x = gAimPoint.x;
        *z = gAimPoint.z;
        return 1;
    }
    return 0;
}

void ToggleTargetLock()
{
    if (gTargetLocked) {
        // Just the lock goes; gTarget stays until the next UpdateTarget chooses again.
        gTargetLocked = 0;
        return;
    }
    if (!IsTargetValid())
        return;
    gTargetLocked = 1;
    if (gSoundMan)
        gSoundMan->PlaySound(92, 0.0f, 1.0f, 0.0f, 0, 0);
    gTargetLockTick = gGameTick;
}

void UpdateTargetDistance(WorldObject* target, WraithUnit*)
{
    Camera* camera = gCurrentCamera;
    if (!camera) {
        gTargetDistance = 20000.0f;
        return;
    }
    Vec3 eye{camera->x, camera->y, camera->z};
    // A target counts as at least 500 units away, so 300 gives 500; the aim point has no such
    // floor.
    if (target)
        gTargetDistance = std::max(Distance(eye, target->m_position), 500.0f);
    else if (gAimPoint.x != -1.0f)
        gTargetDistance = Distance(eye, gAimPoint);
    else
        gTargetDistance = 20000.0f;
}

void AimTurretAtViewPoint(float distance, WraithUnit* wraith)
{
    Camera* camera = gCurrentCamera;
    if (!wraith || !camera || camera->mode != kCameraChase || !std::isfinite(distance))
        return;
    Vec3 aim{camera->x + distance * gCameraView[8], camera->y + distance * gCameraView[9],
             camera->z + distance * gCameraView[10]};
    Matrix34 body, turret, gun;
    wraith->DrawnFrames(&body, &turret, &gun);
    // The turret turns about its pivot in the body; the gun tilts about its pivot in the
    // turret (positive pitch downward, as every angle of the Wraith).
    Vec3 inBody = IntoFrame(body, aim);
    Vec3 fromPivot{inBody.x - wraith->m_turretPivot.x, inBody.y - wraith->m_turretPivot.y,
                   inBody.z - wraith->m_turretPivot.z};
    int yaw = Atan2Angle(fromPivot.x, fromPivot.z) & kAngleMask;
    float c = CosineOf(yaw), s = SineOf(yaw);
    // Turned by the yaw, the point lies straight ahead of the turret: x 300 and z 400 have sine
    // 0.6 and cosine 0.8 and become 0 and 500. The gun's pivot is then taken off, so the tilt is
    // measured from there.
    Vec3 fromGun{c * fromPivot.x - s * fromPivot.z - wraith->m_gunPivot.x, fromPivot.y - wraith->m_gunPivot.y,
                 s * fromPivot.x + c * fromPivot.z - wraith->m_gunPivot.z};
    int up = Atan2Angle(fromGun.y, std::sqrt(fromGun.x * fromGun.x + fromGun.z * fromGun.z)) & kAngleMask;
    // Angles above half a turn are negative: 1948 becomes -100, an aim below the gun, and is
    // stored as pitch 100.
    if (up > 1024)
        up -= 2048;
    wraith->m_drawnTurretYaw = int16_t(yaw);
    wraith->m_drawnGunPitch = int16_t(-up);
    wraith->UpdateRenderMatrix();
}

void DrawSelectionBox(WorldObject* object)
{
    float left, top, right, bottom, nearest;
    bool behind;
    // ProjectBox comes first because it fills what the later tests read. A corner behind the
    // camera leaves the rectangle incomplete, so no box is drawn.
    if (!object || !ProjectBox(object, &left, &top, &right, &bottom, &nearest, &behind) || behind || nearest < 10.0f)
        return;
    int32_t l = int32_t(left), t = int32_t(top), r = int32_t(right), b = int32_t(bottom);
    DrawLine(l, t, r, t, 247);
    DrawLine(r, t, r, b, 247);
    DrawLine(r, b, l, b, 247);
    DrawLine(l, b, l, t, 247);
}

void DrawTargetMarker()
{
    ++sMarkerFrames;
    if (IsTargetValid()) {
        WorldObject* target = gTarget;
        float left, top, right, bottom, nearest;
        bool behind;
        if (ProjectBox(target, &left, &top, &right, &bottom, &nearest, &behind)) {
            int32_t x = int32_t((left + right) * 0.5f), y = int32_t((top + bottom) * 0.5f);
            bool allied = IsAlliedWithLocal(target);
            // The marker of a target that is not allied alternates between two colours on
            // successive calls; an ally's is steady.
            uint8_t colour = allied ? 246 : ((sMarkerFrames & 1) ? 153 : 148);
            if (gHudView != 2 && x > 0 && x < gScreenWidth - 1 && y > 0 && y < gScreenHeight - 1) {
                // This layout entry holds two circle radii in left and top. The health bar below
                // is 4 * r2 wide and r1 high, and starts 3 pixels under the circle of radius r2.
                HudLayoutRect radii = HudRect(15);
                int32_t r1 = radii.left, r2 = radii.top;
                const DisplayMode& mode = gDisplayModes[gHudRes >= 0 && gHudRes < kDisplayModeCount ? gHudRes : 1];
                DrawLine(mode.m_halfWidth, mode.m_halfHeight, x, y, colour);
                DrawCircle(x, y, r1, colour);
                DrawCircle(x, y, r2, colour);
                DrawHealthBar(x - 2 * r2, y + r2 + 3, x + 2 * r2, y + r2 + r1 + 3, HealthFraction(target),
                              allied ? 1 : 3);
            }
        }
    }
    HumanPlayer* local = LocalHuman();
    if (!local || local->m_groupCount <= 0)
        return;
    int32_t wanted = std::min(local->m_groupCount, int32_t(kUnitGroupSize)), drawn = 0;
    // The walk covers the cells in view and ends early once the wanted number of boxes is drawn.
    // Pointer and guid must both match, which leaves out a member whose object has been replaced.
    for (int32_t c = 0; c < gViewCellCount && drawn < wanted; ++c) {
        const ViewCell& cell = gViewCells[c];
        if (cell.x >= kGridCells || cell.z >= kGridCells)
            continue;
        for (ObjectRoot* entry = gWorldGrid.GetCell(kLayerObjects, cell.x, cell.z)->m_next; entry && drawn < wanted;
             entry = entry->m_next) {
            auto* object = static_cast<WorldObject*>(entry);
            for (int32_t i = 0; i < wanted; ++i)
                if (local->m_pGroupMembers[i] == object && local->m_groupGuids[i] == object->m_guid) {
                    DrawSelectionBox(object);
                    ++drawn;
                    break;
                }
        }
    }
}

// ---- The energy ball

Billboard* gEnergyBall = nullptr;
uint8_t gEnergyBallShown = 0;
int32_t gEnergyBallKind = 0;
int32_t gEnergyBallCharge = 0;
int32_t gEnergyBallSpin = 0;

void LoadEnergyBall()
{
    // Freeing the old ball first keeps a second load from leaking it. Without the bitmap
    // gEnergyBall stays null and DrawEnergyBall returns at once.
    FreeEnergyBall();
    const char* path = "bitmaps\\e_ball01.bmp";
    // A ball without its picture is not drawn.
    if (!ArchiveFileExists(path) && !HostFileExists(path))
        return;
    gEnergyBall = CreateBillboard();
    if (gEnergyBall)
        gEnergyBall->LoadBitmap(128.0f, path);
}

void FreeEnergyBall()
{
    delete gEnergyBall;
    gEnergyBall = nullptr;
    gEnergyBallShown = 0;
}

void ShowEnergyBall(int32_t kind, int32_t charge)
{
    // The ball is set just during the local player's own tick in the cockpit view. In other cases
    // the call changes nothing, so a ball already shown stays. The null test keeps two null
    // cameras from counting as equal.
    if (gHudView != 0 || !gLocalPlayer || gTickingPlayer != gLocalPlayer || !gCurrentCamera ||
        gCurrentCamera != gCockpitCamera)
        return;
    gEnergyBallShown = 1;
    gEnergyBallKind = kind;
    gEnergyBallCharge = charge;
}

void HideEnergyBall() { gEnergyBallShown = 0; }

void DrawEnergyBall()
{
    if (!gEnergyBallShown || !gEnergyBall || !gSurfaceDesc.pixels)
        return;
    // The step is less than a full turn of 2048, so one subtraction is enough: 0, 810, 1620, 382.
    gEnergyBallSpin += 810;
    if (gEnergyBallSpin >= 2048)
        gEnergyBallSpin -= 2048;
    float h = gViewParams.bottom - gViewParams.top;
    // With a view 480 high, charge 0 gives a size of about 52 and charge 100 about 104.
    gEnergyBall->SetSizeFloat(h * 0.00108f * float(gEnergyBallCharge + 100));
    gEnergyBall->DrawNowAtDepth(gViewParams.centreX, gViewParams.top + 0.8f * h, int16_t(gEnergyBallSpin),
                                gSurfaceDesc.pixels, gSurfaceDesc.pitch, 810.0f, gScreenWidth, gScreenHeight);
}
