// The message queue, window dispatch, the thread hooks, timers, the virtual clock and the
// window's keyboard state.
#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<uint32_t> sSeen;

LRESULT RecordingProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    sSeen.push_back(message);
    if (message == WM_DESTROY)
        HostPostQuitMessage(0);
    return HostDefWindowProc(window, message, wParam, lParam);
}

LRESULT NullingHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<HostMsg*>(lParam);
    if (code == HC_ACTION && msg->message == WM_SYSKEYDOWN)
        msg->message = WM_NULL;
    return 0;
}

TEST(HostQueueTest, CloseDestroysTheWindowAndEndsTheLoop)
{
    sSeen.clear();
    HostWindow* w = HostCreateWindow("test", 320, 240, RecordingProc);
    ASSERT_NE(w, nullptr);
    HostPostMessage(w, WM_KEYDOWN, 'A', 1);
    HostPostMessage(w, WM_CLOSE, 0, 0);
    HostMsg msg;
    int dispatched = 0;
    while (HostGetMessage(&msg)) {
        HostDispatchMessage(&msg);
        ++dispatched;
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(sSeen, (std::vector<uint32_t>{WM_CREATE, WM_KEYDOWN, WM_CLOSE, WM_DESTROY}));
}

void CountingTimer(HostWindow*, uint32_t, WPARAM, uint32_t) { sSeen.push_back(WM_TIMER); }

// A window closed while a message to it is still being handled (a modal loop inside a click)
// leaves pointers to it behind: what is posted, sent or timed to it afterwards goes nowhere.
TEST(HostQueueTest, NothingReachesAWindowOnceItIsDestroyed)
{
    sSeen.clear();
    HostWindow* w = HostCreateWindow("test", 320, 240, RecordingProc);
    ASSERT_NE(w, nullptr);
    HostSetTimer(w, 7, 1, CountingTimer);
    HostPostMessage(w, WM_KEYDOWN, 'A', 1);
    HostDestroyWindow(w);
    HostPostMessage(w, WM_KEYDOWN, 'B', 1);
    EXPECT_EQ(HostSendMessage(w, WM_KEYDOWN, 'C', 1), 0);
    HostDestroyWindow(w);
    HostSleep(5);
    HostMsg msg;
    while (HostGetMessage(&msg))
        HostDispatchMessage(&msg);
    EXPECT_EQ(sSeen, (std::vector<uint32_t>{WM_CREATE, WM_DESTROY}));
}

TEST(HostQueueTest, TheGetMessageHookSeesAndMayChangeEveryTakenMessage)
{
    HostHook* hook = HostSetHook(HOOK_GETMESSAGE, NullingHook);
    HostPostMessage(nullptr, WM_SYSKEYDOWN, 18, 0);
    HostPostMessage(nullptr, WM_KEYDOWN, 'B', 0);
    HostMsg msg;
    ASSERT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_NULL);
    ASSERT_TRUE(HostPeekMessage(&msg, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_FALSE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_TRUE(HostUnhook(hook));
    EXPECT_FALSE(HostUnhook(hook == nullptr ? hook : nullptr));
}

TEST(HostClockTest, ABusyWaitOnTheVirtualClockEnds)
{
    ASSERT_TRUE(HostUsesVirtualClock());
    uint32_t start = HostTimeMs();
    uint32_t now = start;
    while (now - start < 20)
        now = HostTimeMs();
    EXPECT_GE(now - start, 20u);
    HostSleep(1000);
    EXPECT_GE(HostTimeMs() - now, 1000u);
}

TEST(HostClockTest, WaitingForAMessageThatWaitsTakesNoTime)
{
    HostPostMessage(nullptr, WM_USER, 0, 0);
    uint32_t before = HostPeekTimeMs();
    HostWaitMessage();
    EXPECT_LE(HostPeekTimeMs() - before, 1u);
    HostMsg msg;
    ASSERT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_EQ(msg.message, uint32_t(WM_USER));
    // With no script and no run limit nothing will come: the wait returns at once.
    HostWaitMessage();
    EXPECT_FALSE(HostPeekMessage(&msg, PM_REMOVE));
}

std::vector<uintptr_t> sFired;

void RecordTimer(HostWindow*, uint32_t message, uintptr_t id, uint32_t)
{
    if (message == WM_TIMER)
        sFired.push_back(id);
}

TEST(HostTimerTest, ATimerPostsOnceAPeriodWithOneMessageWaitingAtMost)
{
    sFired.clear();
    HostMsg msg;
    while (HostPeekMessage(&msg, PM_REMOVE)) {
    }
    EXPECT_EQ(HostSetTimer(nullptr, 7, 500, nullptr), 0u);
    ASSERT_EQ(HostSetTimer(nullptr, 7, 500, RecordTimer), 7u);
    // Waiting with nothing else to come runs the clock on to the timer.
    const uint32_t start = HostPeekTimeMs();
    HostWaitMessage();
    EXPECT_EQ(HostPeekTimeMs() - start, 500u);
    // Three periods without a look: still one message.
    HostSleep(1500);
    int timers = 0;
    while (HostPeekMessage(&msg, PM_REMOVE)) {
        timers += msg.message == WM_TIMER;
        HostDispatchMessage(&msg);
    }
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(sFired, std::vector<uintptr_t>{7});
    // Set again, its period starts again; killed, its waiting message goes with it.
    HostSleep(400);
    ASSERT_EQ(HostSetTimer(nullptr, 7, 500, RecordTimer), 7u);
    HostSleep(400);
    EXPECT_FALSE(HostPeekMessage(&msg, PM_NOREMOVE));
    HostSleep(100);
    EXPECT_TRUE(HostPeekMessage(&msg, PM_NOREMOVE));
    EXPECT_TRUE(HostKillTimer(nullptr, 7));
    EXPECT_FALSE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_FALSE(HostKillTimer(nullptr, 7));
    HostSleep(2000);
    EXPECT_FALSE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_EQ(sFired.size(), 1u);
}

TEST(HostKeyStateTest, HeldKeysSetTheHighBitAndEachPressTogglesTheLowBit)
{
    const HostKey* caps = HostFindKeyByName("CAPITAL");
    const HostKey* left = HostFindKeyByName("LSHIFT");
    const HostKey* right = HostFindKeyByName("RSHIFT");
    ASSERT_TRUE(caps && left && right);
    auto press = [](const HostKey* k, bool up) {
        HostPostKey(nullptr, *k, up, false);
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    };
    int16_t before = HostGetKeyState(caps->vk);
    press(caps, false);
    EXPECT_LT(HostGetKeyState(caps->vk), 0);                         // held
    EXPECT_EQ(HostGetKeyState(caps->vk) & 1, (before & 1) ^ 1);      // and toggled
    press(caps, true);
    EXPECT_GE(HostGetKeyState(caps->vk), 0);
    EXPECT_EQ(HostGetKeyState(caps->vk) & 1, (before & 1) ^ 1);      // stays on until the next press
    press(caps, false);
    press(caps, true);
    EXPECT_EQ(HostGetKeyState(caps->vk) & 1, before & 1);

    // Either Shift key holds the Shift state; the asynchronous form answers the held bit alone.
    press(right, false);
    EXPECT_LT(HostGetKeyState(left->vk), 0);
    EXPECT_EQ(HostGetAsyncKeyState(left->vk), int16_t(0x8000));
    press(right, true);
    EXPECT_EQ(HostGetAsyncKeyState(left->vk), 0);
}

}  // namespace
