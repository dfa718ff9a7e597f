// STAND-IN until the target display is built: keeps the last request.
#include "player/energyball_standin.h"

int32_t gEnergyBallShown = 0;
int32_t gEnergyBallStage = 0;
int32_t gEnergyBallHeld = 0;

void HideEnergyBall() { gEnergyBallShown = 0; }

void ShowEnergyBall(int32_t stage, int32_t held)
{
    gEnergyBallShown = 1;
    gEnergyBallStage = stage;
    gEnergyBallHeld = held;
}
