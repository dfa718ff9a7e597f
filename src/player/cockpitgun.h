// The cockpit guns: the gun models drawn in front of the first-person views in place of the
// vehicle the camera sits in. From the cockpit camera the Wraith's gun ("wra1") follows the
// view's heading and roll, its gun node the view's pitch, and both wobble after a hit; from
// the citadel gun camera the citadel gun ("citadel_guns_anim") sits at the eye and plays its
// recoil while the manned tower's gun fires.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class ModelNode;
class RigidBody;
class WorldObject;

// 0: the citadel gun, 1: the Wraith's gun; null when not loaded.
extern ModelNode* gCockpitGunModels[2];
// The wobble of the Wraith's gun model (0) and of its gun node (1).
extern RigidBody* gCockpitGunBodies[2];
// Heading, pitch and roll of the "wra1" gun node as loaded, and its translation.
extern int16_t gCockpitGunRestAngles[3];
extern Vec3 gCockpitGunRestOffset;
// The game tick the citadel gun's recoil started at; 0 idle.
extern int32_t gCitadelGunRecoilTick;
// Nonzero: no cockpit gun is drawn.
extern int32_t gCockpitGunsHidden;

// The mission's load: both models (either may be missing) and both bodies; answers 1.
int LoadCockpitGuns();
// Deletes the models and the bodies and clears the globals.
void FreeCockpitGuns();
// mode 1: the Wraith's gun at the current camera; 0: the citadel gun. Answers 1.
int DrawCockpitGuns(int mode);
// A hit while the cockpit camera is current: the model and its gun node wobble in opposite
// senses for 2.5 to 5 seconds each. The attacker is not read.
void JoltCockpitGuns(WorldObject* attacker, float forceX, float forceY, float forceZ, const Vec3& hitPoint);
// Each game tick: the citadel gun's recoil while the local player mans a citadel tower.
void UpdateCockpitGunRecoil();
// The rotation of the three angles in the Wraith's convention, translation 0.
void BuildAnglesMatrix(Matrix34* out, int heading, int pitch, int roll);
