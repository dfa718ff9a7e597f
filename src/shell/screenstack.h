// Screens and their changes: the ring of pending screen functions (ScreenStack) and the
// front end's root object (ShellRoot, widget 69), which owns the screen objects, takes the
// change command 1000 and steps the ring once a frame. A change runs the old screen's leave
// function and then the new screen's enter function, each as often as it asks to be called.
#pragma once
#include <cstdint>
#include "ui/widget.h"

class ShellMenus;

// A screen function: nonzero when finished, 0 to be called again at the next step.
using ScreenFunction = int32_t (*)(ShellMenus* menus);

constexpr int kScreenRows = 41;
constexpr int kScreenFunctions = kScreenRows * 3;   // ids row x 3 + column (enter, middle, leave)
constexpr int kScreenRing = 7;
constexpr int32_t kShellRootId = 69;

// The screen an entry id belongs to, named by its middle id (-1 gives 1).
inline int32_t MiddleScreenId(int32_t id) { return (id / 3) * 3 + 1; }
// Whether id names a screen: the middle id of one of the rows.
inline bool IsScreenNumber(int32_t id) { return id >= 1 && id < kScreenFunctions && id % 3 == 1; }

struct ScreenEntry {
    int32_t id = -1;
    ScreenFunction function = nullptr;
    int32_t result = 0;
};

class ScreenStack {
public:
    ~ScreenStack();

    // Appends behind the pending entries; 0 (and a debug text) when the ring is full.
    int Push(int32_t id, ScreenFunction function);
    // The function gScreenTable holds at id.
    int PushId(int32_t id);
    // Runs the top and the entries after it for as long as each finishes.
    void Run();
    // The id of the entry after the top; -1 with fewer than two pending.
    int32_t Current() const;
    ScreenEntry& Top() { return m_entries[m_top]; }

    int32_t m_count = 0;
    int32_t m_top = 0;
    ScreenEntry m_entries[kScreenRing];
};

extern ScreenStack gScreenStack;
// Set when a change request is taken, cleared at the end of the next step: further
// requests before then are dropped.
extern int32_t gScreenChangeBusy;

class ShellRoot : public Widget {
public:
    // Makes the screen objects and runs the start screen's enter function.
    explicit ShellRoot(int32_t id);
    // Runs the start screen's leave, deletes the screen objects and shuts the game down.
    ~ShellRoot() override;

    // Once: Step as a per-frame callback and OnScreenChange for command 1000.
    void ListenForScreenChanges();
    // Command 1000: leave the shown screen, then enter the requested one at the next step.
    int32_t OnScreenChange(int32_t requested);
    int32_t Step(uint32_t data);

    int32_t m_previous = -1;
    int32_t m_target = -1;
    int32_t m_current = -1;
    uint32_t m_listening = 0;
};

extern ShellRoot* gShellRoot;
