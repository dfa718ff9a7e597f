// Small drawing widgets for frames and decoration: RectBox (a filled or outlined
// rectangle), BlinkBox (one that blinks), GridBox (a grid of lines whose rectangle grows or
// shrinks as an animation: the shell's opening and closing panels), ThreeBoxPanel (the
// three outlined boxes behind every spin box), BlinkPanel (a campaign-map marker) and
// DrawRectOutline.
#pragma once
#include <cstdint>
#include "ui/control.h"

class TextLabel;

class RectBox : public Widget {
public:
    // No colour, outlined.
    RectBox();
    // Rect (0, 0, width - 1, height - 1) at depth 11.
    RectBox(const int32_t* width, const int32_t* height, const uint8_t* colour, const uint32_t* filled);

    // Filled or outlined in its colour, inside the clip.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;

    uint32_t m_filled = 0;
    uint8_t m_colour = 0;
};

class BlinkBox : public RectBox {
public:
    using RectBox::RectBox;

    // Flips its phase once the period has passed on the UI clock; drawn while the phase is
    // set, or always when blinking is off.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;

    uint32_t m_blinkOn = 1;
    uint32_t m_phase = 0;
    uint32_t m_period = 500;
    uint32_t m_lastToggle = 0;
};

class GridBox : public AnimWidget {
public:
    GridBox(const uint8_t* colour, const int32_t* spacing);

    // Lines across the drawn rectangle every spacing pixels, on black while the front end's
    // menus are absent (the pause menus); drawn within the drawn rectangle, not the clip.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // Stops when idle or at the end of the resize; 1 then.
    int Animate() override;
    // Each edge that moves goes from the start toward the target by the progress; 1 at the end.
    int UpdateAnimation(int32_t unused) override;

    void SetColour(const uint8_t* colour) { m_colour = *colour; }
    // A count of -1 is a timed resize from the rectangle drawn now; the finish callback is
    // called once, with (grid, 0, 0), when the resize ends.
    void StartResize(const UiRect& target, const int32_t* count, const uint32_t* duration, const int32_t* selector,
                     AnimFinishFn callback);

    int32_t m_spacing;
    uint8_t m_colour;
    UiRect m_drawn{0, 0, 0, 0};
    UiRect m_targetRect{0, 0, 0, 0};
    UiRect m_startRect{0, 0, 0, 0};
};

constexpr int32_t kPanelWidth = 90, kPanelHeight = 105;

// Box 0 of 90 x 105 at the panel's top-left, box 1 of 85 x 40 and box 2 of 51 x 24 inside it.
class ThreeBoxPanel : public Widget {
public:
    explicit ThreeBoxPanel(const uint8_t* colour);
    ~ThreeBoxPanel() override;

    int MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;

    RectBox* m_pBoxes[3] = {};
};

// A mission marker of the campaign map: a background box, a blinking frame, a label and a
// hot spot that chooses the mission. Only the hot spot takes clicks.
class BlinkPanel : public Control {
public:
    BlinkPanel();
    ~BlinkPanel() override;

    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // The parts go into the display list, each on its own.
    int Show() override;
    void Hide() override;
    // Chooses the panel's mission, as the hot spot does.
    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    void Activate() override;
    void Deactivate() override;

    // A label in font 0, colour 246, sized to the text, without a background.
    void SetLabel(const char* text);

    RectBox* m_pBackground;
    BlinkBox* m_pFrame;
    TextLabel* m_pLabel = nullptr;
    HotSpot* m_pHotSpot;
    int32_t m_missionId = -1;
};

// The rectangle's outline on the back buffer.
void DrawRectOutline(const UiRect& rect, const uint8_t* colour);
