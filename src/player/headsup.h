// The head-up display. STAND-IN: the centre banner, until the head-up display code is built.
#pragma once

void ShowBanner(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
void HideBanner();
extern char gBannerText[256];   // what the banner shows, empty when hidden
