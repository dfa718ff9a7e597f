// The head-up display. STAND-IN: the centre banner (with its restart and the last
// billboard time the mission scripts keep for it), the reload for a new display mode, the
// screen-size setting, the selected object, the mission's load and release, the frame's
// drawing (the message lines and a centre mark), the message log and the score list, until
// the head-up display, message log and score list code is built.
#pragma once
#include <cstdint>

class WorldObject;

void ShowBanner(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
void HideBanner();
extern char gBannerText[256];   // what the banner shows, empty when hidden
// Shows the banner's text again for seconds; the stand-in keeps the seconds.
void SetBannerTime(int seconds);
extern int gBannerSeconds;
// The seconds the last billboard of the mission scripts was shown for.
extern int gLastBillboardTime;

// Reloads the head-up display's art for a display mode row and lays out its message lines.
void ReloadHud(int row);
// Resets the view's bottom inset (SetViewShift(0.0)).
void UseFullViewHeight();
// The HUD option: 0 hidden, 1 or 2 shown; larger values become 0. Stores it and resets the
// view's bottom inset so that the 3D view is recomputed. Also called SetHudStyle (the view
// size graphics option re-applies it under that name).
void SetScreenSize(int32_t value);
extern int32_t gHudMode;
extern int gHudRow;   // the row the stand-in was last reloaded for, -1 before

// The local player's selected object and the GUID it had when it was selected.
extern WorldObject* gHudSelectedObject;
extern uint32_t gHudSelectedGuid;

// Mission set-up and teardown of a display mode's HUD; the object view's insets of its
// layout (none here).
void LoadHud(int row);
void FreeHud();
extern float gObjectViewTopInset;
extern float gObjectViewBottomInset;
// The frame's HUD: the message lines and a mark at the centre of the view.
void DrawHud();
void DrawEnergyBall();
void DrawHudTooltip();
// The centre banner: emptied at mission start, drawn while shown.
void ClearBanner();
void DrawBannerIfShown();
// The message log of chat and game lines.
void InitMessageLog();
void FreeMessageLog();
void DrawMessageLog();
// The network score list, shown while Caps Lock is on.
class ScoreList {
public:
    static void Draw();
    static int32_t s_used;   // 0: the next row update clears every row
};
