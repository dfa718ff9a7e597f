// The in-game key and mouse commands: what each bound action and each mouse record does in
// the Wraith, citadel-gun and overhead-map input modes and on the revive prompt, the global
// keys, the mouse steering curve, the picking of sites for turrets and buildings, and the
// small operations the joystick shares with the keys. Nothing here changes the world
// directly: the Wraith's own actions become commands or held controls of its vehicle
// controls, player requests become the local player's tick messages.
#pragma once
#include <cstdint>

#include "host/hostinput.h"

// The TOGGLE TURRET LOCK key's state; starts at 1 (the turret starts locked).
extern int32_t gTurretLockKey;
// The next screenshot number to try; never reset during a run.
extern int32_t gScreenshotCounter;
// The sky switch of the SKY ON/OFF key; starts on.
extern int32_t gSkyOn;
// The mouse steering settings, taken from the player profile at each mission start.
extern float gMouseSensitivity;
extern float gMouseAcceleration;
extern int32_t gInvertPitch;

// At mission start: the profile's mouse settings.
void LoadMouseSettings();

// The mouse's share of driving the Wraith, each by the key-map action whose work it does:
// the buttons fire (fixed; the key map binds keys only), the movements steer the turret or
// the body and the gun. The Wraith's mouse handler takes the buttons' actions from here.
struct MouseControl {
    uint32_t offset;   // HOST_MOUSE_*
    uint32_t action;
    const char* name;
};
constexpr int kMouseControls = 6;
extern const MouseControl gMouseControls[kMouseControls];

// Input modes 1, 2 and 7; a press when bit 7 of the data is set, else a release.
void WraithKeyHandler(const HostInputRecord& record);
void CitadelGunKeyHandler(const HostInputRecord& record);
void OverheadMapKeyHandler(const HostInputRecord& record);
void WraithMouseHandler(const HostInputRecord& record);
void CitadelGunMouseHandler(const HostInputRecord& record);
void OverheadMapMouseHandler(const HostInputRecord& record);
// The revive prompt's keys (input mode 3), on a press.
void ReviveKeyHandler(const HostInputRecord& record);
// SNAPSHOT, RESOLUTION and SKY ON/OFF, in any mode that reaches them, on a press.
void RunGlobalKeyAction(uint32_t action);

// The steering of a mouse count v (already scaled by the sensitivity): the x curve, turning
// left for a positive count.
int32_t MouseSteerX(int32_t v);

// A world point for a turret 3700 ahead of the cockpit eye (or where the citadel gun looks):
// 1, or 0 when there is none inside the world's margin of 3000.
int PickTurretSite(float* x, float* z);
// A free terrain cell where the vehicle's gun points, its centre, or one of 20 random points
// in an arc around the vehicle: 1, or 0.
int PickBuildingSite(float* x, float* z);
// A citadel upgrade of the kind on the local player's home citadel.
void CallInBuilding(int32_t kind);

// The joystick's single commands, each as the key of the same action does it.
// AUTO SUGGESTION: a turret and a building site at once, where the view points.
void AutoCallIn();
void StartSpeedBurst();
void StopSpeedBurst();
void CallInInfantry();
void CallInHeavyTank();
void CallInLightTank();
void CallInAav();
void CallInBomber();
void CallInBmsStrike();
void JumpToCitadel();
void ChangeCitadelGun();
