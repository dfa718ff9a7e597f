// Target choice, lock and aim. While the world is drawn every targetable object in view is
// scored against the current camera's line of sight; after the world pass the best one
// becomes the target unless the ground under the line of sight is nearer. A key holds the
// target for 320 ticks. The target is marked over the HUD, gives the points that bombers,
// strikes and the chase camera's turret aim use, and the object view follows it. Also the
// energy ball that grows in front of the cockpit while a charge weapon is held.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class Billboard;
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
constexpr int32_t kTargetLockTicks = 320;
// The best candidate of the frame and its score; the world pass resets them
// (ResetTargetCandidate) before it offers its drawn objects.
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
// Turns the Wraith's drawn turret and gun toward the point that far along the chase
// camera's line of sight.
void AimTurretAtViewPoint(float distance, WraithUnit* wraith);
// The target's marker and the selection boxes over the HUD.
void DrawTargetMarker();
// The object's box outlined on the screen, unless a corner is nearer than depth 10.
void DrawSelectionBox(WorldObject* object);

// The energy ball: made with the HUD and gone with it; shown, for the local Wraith in the
// cockpit, while its charge weapon charges.
extern Billboard* gEnergyBall;
extern uint8_t gEnergyBallShown;
extern int32_t gEnergyBallKind;
extern int32_t gEnergyBallCharge;
extern int32_t gEnergyBallSpin;
void LoadEnergyBall();
void FreeEnergyBall();
void ShowEnergyBall(int32_t kind, int32_t charge);
void HideEnergyBall();
// After the world and the effects, into the locked back buffer at depth 810.
void DrawEnergyBall();
