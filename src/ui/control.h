// Controls: widgets that take the mouse. A control registers handlers for its own rect
// with the current UI dispatcher, keeps a visual state that follows the mouse (normal,
// hover on entering, pressed on the button going down, hover or normal on release, normal
// on leaving; disabled blocks every change) and plays its interface sounds panned by its
// place on the screen. Also the hot spot (an invisible clickable rectangle) and the word
// wrap that buttons and lists share.
#pragma once
#include <cstdint>
#include "ui/widget.h"

class CharSet;

enum : int32_t {
    kControlNormal = 0,
    kControlHover = 1,
    kControlPressed = 2,
    kControlDisabled = 3,
};

// A button's or hot spot's action: (sender, 513 or 514, parameter).
using ControlCallback = int32_t (*)(UiObject* sender, int32_t message, uint32_t parameter);

class Control : public Widget {
public:
    explicit Control(int32_t id);
    ~Control() override;

    virtual int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int32_t Press(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int32_t OnMouseMove(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    virtual int Reveal(int32_t value);
    virtual int Conceal(int32_t value);
    virtual void SetState(int32_t state);
    // Registers the handlers once, then the normal state.
    virtual void Activate();
    virtual void Deactivate();

    // The current state again (colours and all); 1.
    int Refresh();
    // The third value is not used by any control.
    void SetSounds(int32_t hoverSound, int32_t clickSound, int32_t unused);
    // The sound (unless -1) panned by the control's centre across the view.
    void PlayInterfaceSound(int32_t sound) const;

    int32_t m_state = kControlNormal;
    uint32_t m_registered = 0;
    Control* m_pNextItem = nullptr;   // the next item while the control is in a scroll list
    int32_t m_hoverSound = -1;
    int32_t m_clickSound = -1;

protected:
    // What Deactivate and the destructor share: a drag the control owns ends, its records
    // go and it leaves the focus ring.
    void Unregister();
};

// An invisible clickable rectangle: on a release inside it, a command to a widget id, or
// its callback when the command is -1.
class HotSpot : public UiObject {
public:
    HotSpot(int32_t id, int32_t targetId, int32_t command, uint32_t parameter);
    HotSpot(int32_t id, ControlCallback callback);
    ~HotSpot() override;

    // Registered for 513 so that a press over the spot is taken; does nothing.
    virtual int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnClick(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Enable();
    void Disable();

    int32_t m_id;
    uint32_t m_enabled = 0;
    UiRect m_rect{0, 0, 0, 0};
    int32_t m_targetId = -1;
    int32_t m_command = -1;
    uint32_t m_parameter = 0;
    ControlCallback m_callback = nullptr;
};

// The widest row and the total height of a text in the font; 0 and 0 without a font.
void MeasureUiText(const CharSet* font, const char* text, int32_t* width, int32_t* height);

// Breaks the text (in place) with code 10 at blanks so that each row fits width - 5 pixels
// of the font; an existing code 10 ends a row. A word longer than a row stays whole on a
// row of its own. Returns the number of breaks made; 0 for a text without a blank.
int WrapText(char* text, int32_t width, const CharSet* font);
