// The roots of the front end's widgets: UiObject, Widget (a rectangle on the 640 x 480
// screen, kept in one display list ordered by depth) and AnimWidget (a widget with a timed
// or counted animation), the registry of running animations, and the frame paint that
// repaints every shown widget.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/newnew.h"

struct HostSurface;

// A rectangle of the toolkit. Widget rects are inclusive (width = right - left + 1); point
// tests and intersections treat right and bottom as outside, as the platform did.
struct UiRect {
    int32_t left, top, right, bottom;
};

// Whether the point lies in r (left and top inside, right and bottom outside).
bool PtInUiRect(const UiRect& r, int32_t x, int32_t y);
// The overlap of a and b; false (and an empty out) when they do not meet.
bool IntersectUiRect(UiRect* out, const UiRect& a, const UiRect& b);

// The colour that means no fill (and, keyed, the transparent colour).
constexpr uint8_t kNoFill = 254;

class UiObject : public PoolObject {
public:
    virtual ~UiObject() = default;
};

class Widget : public UiObject {
public:
    explicit Widget(int32_t id);
    // A widget that is still shown leaves the display list first.
    ~Widget() override;

    virtual int MoveBy(int32_t dx, int32_t dy, int32_t dz);
    // The top-left corner to (x, y), size kept; the depth set.
    virtual int MoveTo(int32_t x, int32_t y, int32_t depth);
    // Paints into target (null: the back buffer) inside clip, which the caller has cut to
    // the rect; a and b are passed through. The root draws nothing.
    virtual int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip);
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual int Show();
    virtual void Hide();
    // The per-frame animation step; 1 when idle.
    virtual int Animate();
    // Ends a text edit when the widget loses the keyboard focus; only text entries take it.
    virtual void EndEdit() {}

    // Before the first change after a paint, remembers the rect for the repaint; 1.
    int MarkDirty();
    void CommitRect();

    int32_t m_id;
    Widget* m_pNext = nullptr;
    Widget* m_pPrev = nullptr;
    uint32_t m_stretch = 0;
    uint32_t m_visible = 0;
    uint32_t m_changed = 0;
    uint32_t m_dirty = 0;
    UiRect m_rect{0, 0, 0, 0};
    UiRect m_repaintRect{0, 0, 0, 0};
    int32_t m_depth = 0;
    int32_t m_registrySlot = -1;
};

class AnimWidget;
// Called once when an animation stops: (widget, 0, 0).
using AnimFinishFn = int32_t (*)(AnimWidget* widget, int32_t a, int32_t b);

enum : uint32_t { kAnimIdle = 0, kAnimTimed = 1, kAnimToTarget = 2 };

class AnimWidget : public Widget {
public:
    explicit AnimWidget(int32_t id);
    // A widget deleted mid-animation leaves the registry, without its finish callback.
    ~AnimWidget() override;

    // IsIdle: 1 when no animation runs.
    int Animate() override;

    // Recomputes the progress; 1 when the animation has reached its end (never here).
    virtual int UpdateAnimation(int32_t unused);
    // A count of -1 runs for the duration (timed), another count runs to that target;
    // direction +1 when the selector is 1, else -1.
    virtual void StartAnimation(const int32_t* count, const uint32_t* duration, const int32_t* directionSelector,
                                const uint32_t* extra, AnimFinishFn callback);
    virtual void StopAnimation();

    int32_t m_direction = 1;
    AnimFinishFn m_finishCallback = nullptr;
    uint32_t m_mode = kAnimIdle;
    uint32_t m_counter = 0;
    uint32_t m_target = 0;
    uint32_t m_phase = 0;
    uint32_t m_extra = 0;
    uint32_t m_startTime = 0;
    uint32_t m_duration = 0;
    float m_progress = 0.0f;
};

constexpr int kAnimationSlots = 50;

// The widgets whose animation runs; a widget past the 50th is not registered and its
// animation is never stepped.
class AnimationRegistry {
public:
    void Add(AnimWidget* widget);
    // Ignores a widget it does not hold.
    void Remove(AnimWidget* widget);
    // Animate on every held widget, slot 0 first.
    void StepAll();

    int32_t m_count = 0;
    AnimWidget* m_widgets[kAnimationSlots] = {};
};

extern AnimationRegistry gAnimationRegistry;
extern Widget* gDisplayListHead;
extern Widget* gDisplayListTail;
// Once set, every later paint presents by flipping.
extern uint32_t gFlipOnRedraw;

// An owned pool copy of text (null for null); freed with PoolFree.
char* CopyUiText(const char* text);

// Inserts by ascending depth, before the widgets already shown at the same depth; 1.
int InsertInDisplayList(Widget* widget);
int RemoveFromDisplayList(Widget* widget);
// One frame of the front end: paints every shown widget that meets the screen and
// presents; 0 when there is nothing to paint on (or the palette chart was shown).
int RedrawWidgets();

// Deletes the widget a pointer holds and clears the pointer; FreeWidgets does so for every
// pointer of an array.
template <typename T>
void FreeWidget(T*& widget)
{
    delete widget;
    widget = nullptr;
}

template <typename T, size_t N>
void FreeWidgets(T* (&widgets)[N])
{
    for (T*& w : widgets)
        FreeWidget(w);
}
