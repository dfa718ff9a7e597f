// What the shell loop hands the UI dispatcher: each window message's route, the left
// button's state and the pressed control as the handlers see them, and the keys that are
// dropped.
#include "shell/shell.h"

#include "host/hostkeys.h"
#include "ui/control.h"
#include "widgetfixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives DispatchShellMessage with hand-built messages and checks what comes out at the far end. A
// Listener and ScreenKey are registered with gUiDispatcher, and each appends its arguments to
// gSeen together with the global button state at the moment of the call. The tests clear gSeen
// before a dispatch whose record they check, then compare the record with the message.
// gLeftButtonDown is left alone between table rows, so the rows depend on their order.
struct Seen {
    std::string what;
    int32_t a, b;
    uint32_t flags, buttonDown;
    bool pressed;
};
std::vector<Seen> gSeen;

class Listener : public Widget {
public:
    Listener() : Widget(1) { m_rect = UiRect{0, 0, 640, 480}; }
    int32_t OnMouse(int32_t x, int32_t y, uint32_t flags, uint32_t message)
    {
        // Message numbers are kept as decimal text, so WM_MOUSEMOVE is "512" and shares the field
        // with "key". Reading the globals here, not after the dispatch, shows whether they changed
        // before or after delivery.
        gSeen.push_back(Seen{std::to_string(message), x, y, flags, gLeftButtonDown, gPressedControl != nullptr});
        return 1;
    }
};

int32_t ScreenKey(int32_t code, int32_t flags, uint32_t)
{
    // A key has no point, so a and b carry the code and its flags; the 0 and false only fill the
    // mouse fields.
    gSeen.push_back(Seen{"key", code, flags, 0, gLeftButtonDown, false});
    return 0;
}

using ShellMessageTest = WidgetTest;

TEST_F(ShellMessageTest, EachMessageTakesItsRoute)
{
    Listener listener;
    for (uint32_t message : {512u, 513u, 514u, 515u, 516u, 517u})
        gUiDispatcher->AddMouseHandler(&listener, &listener.m_rect, message, UiMouse(&Listener::OnMouse), message);
    gUiDispatcher->SetScreenHandler(ScreenKey, 0);
    Control pressed(2);
    const HostKey& letter = *HostFindKeyByName("A");
    const HostKey& arrow = *HostFindKeyByName("LEFT");
    struct Case {
        uint32_t message;
        WPARAM wParam;
        LPARAM lParam;
        const char* what;   // null: nothing reaches the dispatcher
        uint32_t buttonDown;
        bool pressedSeen;
    };
    // Button state carries from row to row: the down sets 1, the next move still sees 1, and the
    // release sees 0. The first move sees 0 despite MK_LBUTTON, so the state follows the button
    // messages, not wParam.
    const Case cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(12, 34), "512", 0, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 6), "513", 1, true},
        {WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(7, 8), "512", 1, true},
        {WM_LBUTTONUP, 0, MakeLParam(9, 10), "514", 0, false},   // the press is forgotten first
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(1, 2), "515", 0, true},
        {WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(3, 4), "516", 0, true},
        {WM_RBUTTONUP, 0, MakeLParam(3, 4), "517", 0, true},
        {WM_KEYDOWN, letter.vk, HostKeyLParam(letter, false, false), nullptr, 0, false},
        {WM_KEYDOWN, arrow.vk, HostKeyLParam(arrow, false, false), "key", 0, false},
        {WM_CHAR, 'a', 1, "key", 0, false},
        {WM_KEYUP, arrow.vk, HostKeyLParam(arrow, true, false), nullptr, 0, false},
        {WM_ACTIVATE, WA_ACTIVE, 0, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        // Set again for every row, because the release row clears it.
        gPressedControl = &pressed;
        int result = int(DispatchShellMessage(HostMsg{nullptr, c.message, c.wParam, c.lParam, 0,
                                                      int32_t(LoWord(uintptr_t(c.lParam))),
                                                      int32_t(HiWord(uintptr_t(c.lParam)))}));
        if (!c.what) {
            EXPECT_TRUE(gSeen.empty()) << c.message;
            EXPECT_EQ(result, 0) << c.message;
            continue;
        }
        ASSERT_EQ(gSeen.size(), 1u) << c.message;
        const Seen& s = gSeen[0];
        EXPECT_EQ(s.what, c.what) << c.message;
        EXPECT_EQ(s.buttonDown, c.buttonDown) << c.message;
        if (s.what == "key") {
            EXPECT_EQ(s.a, int32_t(c.wParam)) << c.message;
            EXPECT_EQ(s.b, int32_t(c.lParam)) << c.message;
            continue;
        }
        EXPECT_EQ(result, 1) << c.message;
        EXPECT_EQ(s.a, int32_t(LoWord(uintptr_t(c.lParam)))) << c.message;
        EXPECT_EQ(s.b, int32_t(HiWord(uintptr_t(c.lParam)))) << c.message;
        EXPECT_EQ(s.flags, uint32_t(c.wParam)) << c.message;
        EXPECT_EQ(s.pressed, c.pressedSeen) << c.message;
    }
    // The global would otherwise keep pointing at a local that is about to be destroyed.
    gPressedControl = nullptr;
}

TEST_F(ShellMessageTest, AReleaseClearsThePressedControlEvenWhenNothingTakesIt)
{
    Control pressed(2);
    gPressedControl = &pressed;
    gLeftButtonDown = 1;
    EXPECT_EQ(DispatchShellMessage(HostMsg{nullptr, WM_LBUTTONUP, 0, MakeLParam(1, 1), 0, 1, 1}), 0);
    EXPECT_EQ(gPressedControl, nullptr);
    EXPECT_EQ(gLeftButtonDown, 0u);
    // The point is the cursor's as the message recorded it, left of or above the screen too.
    Listener listener;
    gUiDispatcher->AddMouseHandler(&listener, &listener.m_rect, 512, UiMouse(&Listener::OnMouse), 512);
    // Moved after registration: the dispatcher holds the rectangle's address, and (-5, -7) lies
    // only in the new one.
    listener.m_rect = UiRect{-100, -100, 10, 10};
    gSeen.clear();
    // lParam says (200, 300), outside the rectangle, so only the recorded point can reach the
    // listener.
    DispatchShellMessage(HostMsg{nullptr, WM_MOUSEMOVE, 0, MakeLParam(200, 300), 0, -5, -7});
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].a, -5);
    EXPECT_EQ(gSeen[0].b, -7);
}

}  // namespace
