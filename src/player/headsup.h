// The head-up display. STAND-IN: the centre banner and the selected object, until the
// head-up display code is built.
#pragma once
#include <cstdint>

class WorldObject;

void ShowBanner(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
void HideBanner();
extern char gBannerText[256];   // what the banner shows, empty when hidden

// The local player's selected object and the GUID it had when it was selected.
extern WorldObject* gHudSelectedObject;
extern uint32_t gHudSelectedGuid;
