// The cockpit guns. STAND-IN: the mission's load and release, the recoil step of every tick
// and the drawing in place of the vehicle the camera sits in, until the cockpit gun code is
// built.
#pragma once
#include <cstdint>

void LoadCockpitGuns();
void FreeCockpitGuns();
void UpdateCockpitGunRecoil();
// forWraith 1: the Wraith's cockpit, 0: a citadel gun's.
void DrawCockpitGuns(int forWraith);
extern int32_t gCockpitGunsLoaded;
