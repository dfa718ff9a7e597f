// The HUD's own buttons: the popup menu's, the call-in panel's and the overhead map's. A
// button shows its up, down or disabled picture with an optional centred label, calls its
// press and release callbacks with values of its own, and after the cursor has rested on
// it for 100 ms offers its tooltip; lists of up to 256 pass the mouse and the draw on.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

struct SurfaceImage;

using HudButtonCallback = void (*)(int32_t value);

constexpr int kHudButtonTextSize = 64;   // at most 63 characters
constexpr int kHudButtonsPerList = 256;
constexpr uint32_t kTooltipDelayMs = 100;

// The picture file names a button is loaded from: base + "_norm"/"_down"/"_dis" (style 0),
// "a"/"s"/"i" (style 1) or "-off"/"-on"/"-dis" (style 2), then ".bmp".
constexpr int kHudButtonStyles = 3;
extern const char* const kHudButtonSuffixes[kHudButtonStyles][3];

class HudButton : public PoolObject {
public:
    // Over the rectangle (edges inside) with the pictures given, which it does not own; a
    // picture without a surface is not taken.
    HudButton(int32_t left, int32_t top, int32_t right, int32_t bottom, HudButtonCallback press,
              HudButtonCallback release, const char* label, SurfaceImage* up, SurfaceImage* down);
    // Its three pictures loaded from the base path in the naming style (those that fail to
    // load are dropped) and owned; no label, no rectangle until SetRect.
    HudButton(const char* basePath, HudButtonCallback press, HudButtonCallback release, int style);
    HudButton(const HudButton&) = delete;
    HudButton& operator=(const HudButton&) = delete;
    // Frees the pictures it owns; a tooltip of its own waiting to be drawn is forgotten.
    virtual ~HudButton();

    // Each answers whether the button took the event.
    virtual int OnMouseDown(int32_t x, int32_t y);
    virtual int OnMouseUp(int32_t x, int32_t y);
    virtual int OnMouseMove(int32_t x, int32_t y);
    virtual void Draw();

    void SetVisible(int32_t visible) { m_visible = visible; }
    void SetEnabled(int32_t enabled) { m_enabled = enabled; }
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Right and bottom move with the corner.
    void MoveTo(int32_t left, int32_t top);
    void SetPressValue(int32_t value) { m_pressValue = value; }
    int32_t GetPressValue() const { return m_pressValue; }
    void SetReleaseValue(int32_t value) { m_releaseValue = value; }
    void SetTooltip(const char* text);
    // A picture without a surface is taken as none.
    void SetStatePictures(SurfaceImage* up, SurfaceImage* down, SurfaceImage* disabled);
    bool Inside(int32_t x, int32_t y) const { return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom; }

    int32_t m_visible = 1;
    int32_t m_enabled = 0;
    int32_t m_pressed = 0;         // a toggle button: lit
    uint32_t m_hoverStart = 0;     // when the cursor came onto it, 0 while it is off it
    char m_label[kHudButtonTextSize] = {};
    int32_t m_labelWidth = 0;      // 0: no label
    char m_tooltip[kHudButtonTextSize] = {};
    int32_t m_tooltipWidth = 0;    // 0: no tooltip
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    HudButtonCallback m_press = nullptr;
    HudButtonCallback m_release = nullptr;
    int32_t m_pressValue = 0;
    int32_t m_releaseValue = 0;
    int32_t m_ownsPictures = 0;
    SurfaceImage* m_pUp = nullptr;
    SurfaceImage* m_pDown = nullptr;
    SurfaceImage* m_pDisabled = nullptr;
};

// A button whose lit state the program sets; the mouse only calls its callbacks.
class ToggleHudButton : public HudButton {
public:
    ToggleHudButton(int32_t left, int32_t top, int32_t right, int32_t bottom, HudButtonCallback press,
                    HudButtonCallback release, const char* label, SurfaceImage* up, SurfaceImage* down, int32_t lit);
    ToggleHudButton(const char* basePath, HudButtonCallback press, HudButtonCallback release, int style, int32_t lit);
    int OnMouseDown(int32_t x, int32_t y) override;
    int OnMouseUp(int32_t x, int32_t y) override;
    int OnMouseMove(int32_t x, int32_t y) override;
    void SetPressed(int32_t lit) { m_pressed = lit; }
};

class HudButtonList {
public:
    // Ignored when the list is full.
    void Add(HudButton* button);
    // Every button in order; the first that takes the event, else null.
    HudButton* MouseDown(int32_t x, int32_t y);
    HudButton* MouseMove(int32_t x, int32_t y);
    HudButton* MouseUp(int32_t x, int32_t y);
    void DrawAll();
    // Nothing pressed, nothing hovered.
    void ResetStates();
    // The buttons and the pictures they own freed; the list empty.
    void DeleteAll();

    int32_t m_count = 0;
    HudButton* m_buttons[kHudButtonsPerList] = {};
};

// The tooltip to draw this frame, or null.
extern const char* gPendingTooltip;
void SetPendingTooltip(const char* text);
// Once a frame after the HUD and the popup menu: the pending tooltip above the cursor.
void DrawHudTooltip();
