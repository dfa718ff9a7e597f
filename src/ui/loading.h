// The mission loading screen: a background picture and a progress bar that grows by one
// step at a time and shows at once, without a flip.
#pragma once
#include <cstdint>

class ImageWidget;

struct LoadingScreen {
    ImageWidget* background = nullptr;
    ImageWidget* bar = nullptr;
    int32_t barFullWidth = 0;
    int32_t stepsExpected = 0;
    int32_t stepsTaken = 0;
    uint32_t startTime = 0;
};
extern LoadingScreen gLoadingScreen;

void BeginLoadingScreen(int32_t steps);
void StepLoadingScreen();
void EndLoadingScreen();

// The bar's shown width after taken of expected steps.
int32_t LoadingBarWidth(int32_t fullWidth, int32_t expected, int32_t taken);
