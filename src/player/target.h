// Target choice, lock and aim. STAND-IN: the candidate scoring and the per-frame choice of
// the target are as they will be, but nothing ever locks it; there is no target marker, no
// turret-aim distance, no chase-camera turret aim, and no reticule,
// until the target choice code is built.
#pragma once
#include <cstdint>

#include "world/util3d.h"

class WorldObject;
class WraithUnit;

// The current target and the GUID it had when it was chosen (also called
// gHudSelectedObject and gHudSelectedGuid): valid while the object still has that GUID.
extern WorldObject* gTarget;
extern uint32_t gTargetGuid;
bool IsTargetValid();
// Where the line of sight meets the ground; x = -1.0 for none.
extern Vec3 gAimPoint;
extern int32_t gTargetLocked;
extern int32_t gTargetLockTick;
// The best candidate of the frame and its score; the world pass resets them to null and
// kTargetStartScore before it offers its drawn objects.
constexpr float kTargetStartScore = 0.1763f;
extern WorldObject* gTargetCandidate;
extern float gTargetCandidateScore;
void ResetTargetCandidate();

// Scores a drawn targetable object against the current camera's line of sight and keeps
// it when it beats the frame's best.
void ConsiderTargetCandidate(WorldObject* object);
// After the world pass: the ground aim point and the target, unless a lock holds.
void UpdateTarget();

// The target's point (as it wants to be aimed at from the viewer), else the aim point: 1,
// or 0 with nothing written.
int GetTargetPoint(float* x, float* z, const Vec3* viewer);
// The same, passing over flying targets (anti-air vehicles and bombers).
int GetSurfaceTargetPoint(float* x, float* z, const Vec3* viewer);
// Holds the current target for 320 ticks, or lets it go.
void ToggleTargetLock();
// The distance the chase camera aims the turret at: 20000 without a target.
extern float gTargetDistance;
void UpdateTargetDistance(WorldObject* target, WraithUnit* wraith);
// Turns the Wraith's turret and gun toward the point that far along the chase camera's view.
void AimTurretAtViewPoint(float distance, WraithUnit* wraith);
// The target's marker and the selection boxes over the HUD.
void DrawTargetMarker();
// The HUD's reticule billboard, loaded and freed with the HUD.
void LoadReticule();
void FreeReticule();
