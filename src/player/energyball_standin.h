// The head-up display's energy ball. STAND-IN: the charge display of the disruptor, until
// the target display is built. It draws nothing; it keeps what it was last asked.
#pragma once
#include <cstdint>

extern int32_t gEnergyBallShown;   // 1 after a show, 0 after a hide
extern int32_t gEnergyBallStage;
extern int32_t gEnergyBallHeld;

void HideEnergyBall();
// Shows the ball at the charge stage, sized by the ticks held.
void ShowEnergyBall(int32_t stage, int32_t held);
