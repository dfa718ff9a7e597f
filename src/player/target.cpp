// STAND-IN until the target choice code is built: the candidates and the per-frame choice
// as they will be; the lock, the marker, the turret-aim distance and the aim, nothing.
#include "player/target.h"

#include "mission/missionloop.h"
#include "player/camera.h"
#include "render/view.h"
#include "world/humanplayer.h"
#include "world/lineofsight.h"
#include "world/mobileobject.h"
#include "world/player.h"

#include <cmath>

WorldObject* gTarget = nullptr;
uint32_t gTargetGuid = 0;
Vec3 gAimPoint{-1.0f, 0.0f, 0.0f};
int32_t gTargetLocked = 0;
int32_t gTargetLockTick = 0;
WorldObject* gTargetCandidate = nullptr;
float gTargetCandidateScore = kTargetStartScore;
float gTargetDistance = 20000.0f;

namespace {

// Where the object is drawn: the render copy of a mover, else its position.
Vec3 DrawnPosition(const WorldObject* object)
{
    if (object->m_flags & kObjectMobile)
        return static_cast<const MobileObject*>(object)->m_renderPosition;
    return object->m_position;
}

// The eye and the unit direction of the current camera's line of sight; false for a
// camera that picks no target.
bool SightLine(Vec3* eye, Vec3* direction)
{
    Camera* camera = gCurrentCamera;
    if (!camera)
        return false;
    *eye = {camera->x, camera->y, camera->z};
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

}  // namespace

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
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    if (local && object == local->m_pControlledVehicle)
        return;
    Vec3 eye, direction;
    if (!SightLine(&eye, &direction)) {
        ResetTargetCandidate();
        return;
    }
    Vec3 p = DrawnPosition(object);
    Vec3 d = {p.x - eye.x, p.y - eye.y, p.z - eye.z};
    float along = d.x * direction.x + d.y * direction.y + d.z * direction.z;
    if (along < 0.0f)
        return;
    Vec3 off = {d.x - along * direction.x, d.y - along * direction.y, d.z - along * direction.z};
    float across = std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z);
    if (gCurrentCamera->mode == kCameraChase) {
        if (along < 1028.0f || across * 8.0f > along)
            return;
    } else if (along < across) {
        return;
    }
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
        if (gTarget && gTarget->m_guid == gTargetGuid && gGameTick - gTargetLockTick <= 320)
            return;
        gTargetLocked = 0;
    }
    gTarget = nullptr;
    gTargetGuid = 0;
    Camera* camera = gCurrentCamera;
    if (!camera) {
        gAimPoint.x = -1.0f;
        return;
    }
    Vec3 eye = {camera->x, camera->y, camera->z};
    float reach = 8192.0f;
    WorldObject* candidate = gTargetCandidate;
    if (candidate) {
        Vec3 p = DrawnPosition(candidate);
        reach = std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z));
    }
    Vec3 hit;
    if (FindGroundHitDir(eye, camera->pitch, camera->heading, reach, &hit)) {
        gAimPoint = hit;
        float dx = hit.x - eye.x, dy = hit.y - eye.y, dz = hit.z - eye.z;
        if (dx * dx + dy * dy + dz * dz < 1600.0f)
            gAimPoint.x = -1.0f;
    } else {
        gAimPoint.x = -1.0f;
    }
    if (!candidate)
        return;
    bool take = gAimPoint.x == -1.0f;
    if (!take) {
        Vec3 p = DrawnPosition(candidate);
        float cx = p.x - eye.x, cy = p.y - eye.y, cz = p.z - eye.z;
        float ax = gAimPoint.x - eye.x, ay = gAimPoint.y - eye.y, az = gAimPoint.z - eye.z;
        take = cx * cx + cy * cy + cz * cz <= ax * ax + ay * ay + az * az;
    }
    if (take) {
        gTarget = candidate;
        gTargetGuid = candidate->m_guid;
    }
}

int GetTargetPoint(float*, float*, const Vec3*) { return 0; }
int GetSurfaceTargetPoint(float*, float*, const Vec3*) { return 0; }
void ToggleTargetLock() {}
void UpdateTargetDistance(WorldObject*, WraithUnit*) {}
void AimTurretAtViewPoint(float, WraithUnit*) {}
void DrawTargetMarker() {}
void LoadReticule() {}
void FreeReticule() {}
