// STAND-IN until the head-up display code is built: keeps the banner's text, the row it
// was reloaded for and the screen-size setting.
#include "player/headsup.h"

#include "player/hudmessages.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "render/view.h"

#include <cstdarg>
#include <cstdio>

char gBannerText[256] = "";
WorldObject* gHudSelectedObject = nullptr;
uint32_t gHudSelectedGuid = 0;

void ShowBanner(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(gBannerText, sizeof gBannerText, format, args);
    va_end(args);
}

void HideBanner() { gBannerText[0] = '\0'; }

int gBannerSeconds = 0;
int gLastBillboardTime = 0;

void SetBannerTime(int seconds) { gBannerSeconds = seconds; }

int gHudRow = -1;

// A new display mode moves the message area and empties the message lines.
void ReloadHud(int row)
{
    gHudRow = row;
    if (gHudMessages)
        gHudMessages->Reset();
}
void UseFullViewHeight() { SetViewShift(0.0f); }

int32_t gHudMode = 0;

void SetScreenSize(int32_t value)
{
    gHudMode = value > 2 ? 0 : value;
    SetViewShift(0.0f);
}
float gObjectViewTopInset = 0.0f;
float gObjectViewBottomInset = 0.0f;
int32_t ScoreList::s_used = 0;

void LoadHud(int row) { gHudRow = row; }
void FreeHud() { gHudRow = -1; }

void DrawHud()
{
    if (gHudMessages)
        gHudMessages->UpdateAndDraw();
    int32_t cx = gScreenWidth / 2, cy = gScreenHeight / 2;
    LockBackBuffer();
    DrawLine(cx - 8, cy, cx + 8, cy, 246);
    DrawLine(cx, cy - 8, cx, cy + 8, 246);
    UnlockBackBuffer();
}

void DrawEnergyBall() {}
void DrawHudTooltip() {}
void ClearBanner() { gBannerText[0] = '\0'; }
void DrawBannerIfShown() {}
void InitMessageLog() {}
void FreeMessageLog() {}
void DrawMessageLog() {}
void ScoreList::Draw() {}
