// Buttons: a control that shows its state with up to four state images, or with up to
// five lines of bitmap-font text on the colours of its style, and on press and release
// calls a callback or sends a command to a widget id. Check boxes, radio buttons (one of a
// group checked), text buttons, the arrows of spin boxes and the cycling buttons of the
// technology screens are buttons.
#pragma once
#include <cstdint>
#include "ui/control.h"

class ImageWidget;
struct UnitStats;
struct WeaponStats;

constexpr int kButtonLines = 5;
constexpr int kButtonStyles = 13;
constexpr int kCycleEntries = 10;
// Splits a button's text into lines; the text between two of them is the next line's
// position "x,y".
constexpr char kLineBreak = 11;

// The text and background colours of a style in each state (kNoFill: no background).
struct ButtonStyleColours {
    uint8_t text, back;
};
extern const ButtonStyleColours kButtonStyleTable[kButtonStyles][4];

class Button : public Control {
public:
    // Images from files, with callbacks.
    Button(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
           ControlCallback release, uint32_t releaseParameter, ControlCallback press, uint32_t pressParameter,
           ControlCallback frameHook);
    // Images from files, with commands to a widget id (-1: none).
    Button(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
           int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
           uint32_t pressParameter);
    // Existing image widgets, shared: they stay the caller's.
    Button(int32_t id, ImageWidget* normal, ImageWidget* hover, ImageWidget* pressed, ImageWidget* disabled,
           int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
           uint32_t pressParameter);
    // Text in shell font fontIndex; width or height -1 sizes the button to the text, an
    // offset of -1 centres it.
    Button(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
           int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
           uint32_t pressParameter, ControlCallback frameHook);
    Button(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
           int32_t y, int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
           uint32_t pressParameter);
    ~Button() override;

    int MoveBy(int32_t dx, int32_t dy, int32_t dz) override;
    int MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    // Back on screen from where Conceal parked it (1000 pixels to the left).
    int Reveal(int32_t value) override;
    // Parked 1000 pixels to the left; a button at left 0 is never concealed.
    int Conceal(int32_t value) override;
    void SetState(int32_t state) override;
    void Activate() override;

    void LoadStateImages(const char* normal, const char* hover, const char* pressed, const char* disabled);
    void SetCallbacks(ControlCallback release, uint32_t releaseParameter, ControlCallback press,
                      uint32_t pressParameter, ControlCallback frameHook);
    void SetFrame(const uint8_t* colour);
    void SetImagesKeyColour(uint32_t colour);
    void SetImagesDrawMode(int32_t mode);
    // Line 0 replaced, without a new layout.
    void SetLabel(const char* text);
    // Line 0 replaced and placed at (x, y) in the rect; -1 centres.
    void SetTextCentred(const char* text, const int32_t* x, const int32_t* y);
    int DrawText(HostSurface* target, int32_t a, int32_t b, const UiRect* clip);
    // The two-colour frame along r (all sides inclusive), on the locked surface.
    void DrawFrame(const UiRect& r) const;
    int32_t RunFrameHook(uint32_t data);

    ImageWidget* m_pImages[4] = {};
    uint32_t m_releaseParameter = 0;
    uint32_t m_imagesShared = 0;
    ControlCallback m_releaseCallback = nullptr;
    ControlCallback m_pressCallback = nullptr;
    ControlCallback m_frameHook = nullptr;
    int32_t m_targetId = -1;
    int32_t m_releaseCommand = -1;
    int32_t m_pressCommand = -1;
    uint32_t m_pressParameter = 0;
    ImageWidget* m_pCurrentImage = nullptr;
    uint32_t m_textButton = 0;
    int32_t m_style = 0;
    int32_t m_lineX[kButtonLines] = {};
    int32_t m_lineY[kButtonLines] = {};
    CharSet* m_pFont = nullptr;
    int32_t m_lineCount = 0;
    uint32_t m_frameOn = 0;
    uint8_t m_frameOuter = 0;
    uint8_t m_frameInner = 0;
    uint8_t m_backColour = kNoFill;
    uint8_t m_textColour = 0;
    char* m_pLines[kButtonLines] = {};

protected:
    explicit Button(int32_t id);
    void SetTextLines(int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
                      int32_t y);
    void LayoutText(int32_t width, int32_t height, int32_t x, int32_t y);
    void RunReleaseAction();
    void RunPressAction();
    void TakeFrameColours(int32_t state);
};

class TextButton : public Button {
public:
    TextButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
               int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
               uint32_t pressParameter, ControlCallback frameHook);
    TextButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
               int32_t y, int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
               uint32_t pressParameter);
};

// Checked while pressed; a click toggles it on the button going down, and its release
// action runs on the release whatever its state.
class CheckBox : public Button {
public:
    CheckBox(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
             ControlCallback release, uint32_t releaseParameter, ControlCallback press, uint32_t pressParameter,
             ControlCallback frameHook);
    CheckBox(int32_t id, int fontIndex, const char* text, int32_t style, int32_t width, int32_t height, int32_t x,
             int32_t y, ControlCallback release, uint32_t releaseParameter, ControlCallback press,
             uint32_t pressParameter, ControlCallback frameHook);

    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    void Check();
    void Uncheck();

    uint32_t m_checked = 0;
};

// Checking one radio button unchecks the others of its group (command 1002); clicking a
// checked one changes nothing.
class RadioButton : public CheckBox {
public:
    RadioButton(int32_t id, int32_t groupId, const char* normal, const char* hover, const char* pressed,
                const char* disabled, ControlCallback release, ControlCallback press, ControlCallback frameHook);
    RadioButton(int32_t id, int32_t groupId, int fontIndex, const char* text, int32_t style, int32_t width,
                int32_t height, int32_t x, int32_t y, ControlCallback release, uint32_t releaseParameter,
                ControlCallback press, uint32_t pressParameter, ControlCallback frameHook);

    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    void SetState(int32_t state) override;
    void Activate() override;
    int32_t OnGroupSelect(int32_t group);

    int32_t m_groupId;
};

// Hover callbacks of a spin box's arrows: (owner, 0, table A) or (owner, 1, table B), or
// without an owner (null, 0, the arrow's own value).
using SpinArrowCallback = int32_t (*)(UiObject* owner, int32_t which, const void* data);

// An arrow of a spin box: a button outside the focus ring whose hover runs callbacks.
class SpinArrowButton : public Button {
public:
    SpinArrowButton(int32_t id, const char* normal, const char* hover, const char* pressed, const char* disabled,
                    ControlCallback release, uint32_t releaseParameter, ControlCallback press,
                    uint32_t pressParameter, ControlCallback frameHook);
    // On shared image widgets, with commands to a widget id.
    SpinArrowButton(int32_t id, ImageWidget* normal, ImageWidget* hover, ImageWidget* pressed, ImageWidget* disabled,
                    int32_t targetId, int32_t releaseCommand, uint32_t releaseParameter, int32_t pressCommand,
                    uint32_t pressParameter);

    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t flags, uint32_t data) override;
    void Activate() override;
    // The owning spin box hands its cost tables on whenever it sets them.
    void SetOwner(Control* owner, const void* tableA, const void* tableB);
    void SetHoverCallbacks(SpinArrowCallback enter, const void* enterValue, SpinArrowCallback leave,
                           const void* leaveValue);

    Control* m_pOwner = nullptr;
    const void* m_pOwnerTableA = nullptr;
    const void* m_pOwnerTableB = nullptr;
    SpinArrowCallback m_enterCallback = nullptr;
    const void* m_pEnterValue = nullptr;
    SpinArrowCallback m_leaveCallback = nullptr;
    const void* m_pLeaveValue = nullptr;

private:
    void RunHoverCallback(SpinArrowCallback callback, const void* value);
};

// A text button of the technology screens, keeping ten pairs of texts and three values
// for its screen; the screen gives its release callback.
class CycleButton : public Button {
public:
    CycleButton(int32_t id, int fontIndex, const char* text, int32_t style, int32_t valueA, int32_t unused1,
                int32_t valueB, int32_t valueC, int32_t unused2, int32_t width, int32_t height);
    ~CycleButton() override;

    // Owned copies (null allowed); 0 for an index outside 0-9.
    int SetEntry(int32_t index, const char* textA, const char* textB);
    int SetEntryText(int32_t index, const char* textA);
    void SetValueA(int32_t value) { m_valueA = value; }
    void SetValueB(int32_t value) { m_valueB = value; }
    void SetValueC(int32_t value) { m_valueC = value; }
    // The text style changed and the current state applied in it again.
    void SetStyle(int32_t style);

    char* m_pEntryA[kCycleEntries] = {};
    char* m_pEntryB[kCycleEntries] = {};
    int32_t m_valueA, m_valueB, m_valueC;
    const char* m_pText;
    // A technology item: the money it spends from and its price per step, its lowest and
    // highest level and the level it raises, the multiplier of a statistics record's value and
    // the statistics indexed by level; its model names are the A entries.
    int32_t* m_pMoney = nullptr;
    int32_t m_price = 1;
    int32_t m_lowest = 0;
    int32_t m_highest = 0;
    int32_t* m_pLevel = nullptr;
    int32_t m_priceMultiplier = 1000;
    const UnitStats* m_pUnitStats = nullptr;
    const WeaponStats* m_pWeaponStats = nullptr;
};
