// The head-up display. STAND-IN: the centre banner and the reload for a new display mode,
// until the head-up display code is built.
#pragma once

void ShowBanner(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
void HideBanner();
extern char gBannerText[256];   // what the banner shows, empty when hidden

// Reloads the head-up display's art for a display mode row and lays out its message lines.
void ReloadHud(int row);
// Resets the view's bottom inset.
void UseFullViewHeight();
extern int gHudRow;   // the row the stand-in was last reloaded for, -1 before
