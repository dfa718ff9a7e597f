// The loading screen's pictures, palette and progress.
#include "ui/loading.h"

#include "host/hosttime.h"
#include "ui/text.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"

#include <algorithm>

// Shows a background and a growing bar while a mission loads, with all state kept in this one
// object. BeginLoadingScreen loads the pictures and sets the step count, StepLoadingScreen
// advances and redraws, and EndLoadingScreen frees them. Steps outside that pair do nothing, since
// the picture pointers are then null.
LoadingScreen gLoadingScreen;

namespace {
constexpr int32_t kBarX = 228;
constexpr int32_t kBarY = 388;
}  // namespace

int32_t LoadingBarWidth(int32_t fullWidth, int32_t expected, int32_t taken)
{
    // No step count would divide by zero: the bar is then shown whole.
    if (expected < 1)
        return fullWidth;
    float width = float(fullWidth) / float(expected) * float(taken);
    // With 300 pixels and 10 steps, 3 taken give 90. Counts past the end are held at twice the
    // full width, so 25 taken give 600; drawing cuts that to the picture.
    width = std::clamp(width, -float(fullWidth), float(fullWidth) * 2.0f);
    return int32_t(width);
}

void BeginLoadingScreen(int32_t steps)
{
    gLoadingScreen.stepsTaken = 0;
    gLoadingScreen.stepsExpected = steps;
    ClearDisplay();
    SetPaletteFromBitmap("data\\loading\\barsoft.bmp");
    gLoadingScreen.background = new ImageWidget("data\\loading\\loadsoft.bmp", 1, 1);
    gLoadingScreen.bar = new ImageWidget("data\\loading\\barsoft.bmp", 1, 1);
    gLoadingScreen.barFullWidth = gLoadingScreen.bar->GetImageWidth();
    SetTextColour(253);
    SetTextTransparent(1);
    EnableTextClip(0);
    gLoadingScreen.startTime = HostTimeMs();
}

void StepLoadingScreen()
{
    ImageWidget* background = gLoadingScreen.background;
    ImageWidget* bar = gLoadingScreen.bar;
    if (!background || !bar)
        return;
    gLoadingScreen.stepsTaken += 1;

    // The background goes first and covers the previous bar.
    background->MoveTo(0, 0, 0);
    background->Draw(nullptr, 0, 0, &background->m_rect);

    bar->MoveTo(kBarX, kBarY, 0);
    int32_t shown = LoadingBarWidth(gLoadingScreen.barFullWidth, gLoadingScreen.stepsExpected,
                                    gLoadingScreen.stepsTaken);
    // Set after MoveTo, because the clip is in screen coordinates and does not follow the bar.
    bar->SetClipRect(bar->m_rect.left, bar->m_rect.top, bar->m_rect.left + shown, bar->m_rect.bottom);
    bar->Draw(nullptr, 0, 0, &bar->m_rect);
    bar->m_changed = 1;

    // The background's part of the screen is shown now, without waiting for a flip.
    HostRect shownRect{std::max(background->m_rect.left, 0), std::max(background->m_rect.top, 0),
                       std::min(background->m_rect.right, gScreenWidth),
                       std::min(background->m_rect.bottom, gScreenHeight)};
    // An empty rectangle, as when the background failed to load, is not presented.
    if (gDirectDraw && shownRect.left < shownRect.right && shownRect.top < shownRect.bottom)
        HostPresent(gDirectDraw, &shownRect);
}

void EndLoadingScreen()
{
    // Undoes the switch made in BeginLoadingScreen.
    EnableTextClip(1);
    ClearDisplay();
    delete gLoadingScreen.background;
    delete gLoadingScreen.bar;
    gLoadingScreen.background = nullptr;
    gLoadingScreen.bar = nullptr;
}
