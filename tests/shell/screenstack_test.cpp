// Screen changes through the shell root and the screen stack, with screen functions of the
// test's own in the table's rows: leave before enter, requests dropped while one is being
// carried out, functions called again until they finish, the screen being entered seen
// from a leave, previous and current screens, the queue drained only by a real change, a
// full ring, and requests that name no screen.
#include "host/hostwindow.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/uidispatch.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gRan;
std::vector<int32_t> gCurrentSeen;
int gLeaveAnswers = 0;   // how many times the main menu's leave answers 0 before 1

int32_t Note(const char* what)
{
    gRan.push_back(what);
    return 1;
}
int32_t EnterStart(ShellMenus*) { return Note("enter start"); }
int32_t LeaveStart(ShellMenus*) { return Note("leave start"); }
int32_t EnterMenu(ShellMenus*) { return Note("enter 7"); }
int32_t LeaveMenu(ShellMenus*)
{
    gCurrentSeen.push_back(gScreenStack.Current());
    gRan.push_back("leave 7");
    if (gLeaveAnswers > 0) {
        --gLeaveAnswers;
        return 0;
    }
    return 1;
}
int32_t EnterMaker(ShellMenus*) { return Note("enter 91"); }
int32_t LeaveMaker(ShellMenus*) { return Note("leave 91"); }
int32_t EnterPublisher(ShellMenus*) { return Note("enter 94"); }
int32_t LeavePublisher(ShellMenus*) { return Note("leave 94"); }

class ScreenStackTest : public testing::Test {
protected:
    void SetUp() override
    {
        memcpy(m_saved, gScreenTable, sizeof m_saved);
        const struct {
            int32_t screen;
            ScreenFunction enter, leave;
        } rows[] = {{kScreenStartup, EnterStart, LeaveStart},
                    {kScreenMainMenu, EnterMenu, LeaveMenu},
                    {kScreenMakerLogo, EnterMaker, LeaveMaker},
                    {kScreenPublisherLogo, EnterPublisher, LeavePublisher}};
        for (const auto& r : rows) {
            gScreenTable[r.screen - 1] = r.enter;
            gScreenTable[r.screen + 1] = r.leave;
        }
        gRan.clear();
        gCurrentSeen.clear();
        gLeaveAnswers = 0;
        gScreenStack = ScreenStack{};
        gScreenChangeBusy = 0;
        gUiDispatcher = new UiDispatcher;
        gShellRoot = new ShellRoot(kShellRootId);
        gShellRoot->ListenForScreenChanges();
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    void TearDown() override
    {
        delete gShellRoot;
        gShellRoot = nullptr;
        delete gUiDispatcher;
        gUiDispatcher = nullptr;
        memcpy(gScreenTable, m_saved, sizeof m_saved);
        gShellQuit = 0;
    }
    static void Request(int32_t screen) { RequestScreen(screen); }
    static void Step() { gUiDispatcher->RunTicks(); }

    ScreenFunction m_saved[kScreenFunctions];
};

TEST_F(ScreenStackTest, TheStartScreenRunsInTheRootsConstructor)
{
    EXPECT_EQ(gRan, (std::vector<std::string>{"enter start"}));
    EXPECT_EQ(gShellRoot->m_current, 1);
    EXPECT_EQ(gShellRoot->m_previous, -1);
    EXPECT_EQ(gScreenStack.m_count, 1);
    EXPECT_EQ(gScreenStack.Current(), -1);   // fewer than two pending
}

TEST_F(ScreenStackTest, AChangeLeavesBeforeItEntersAtTheNextStepAndDropsARequestInBetween)
{
    Request(kScreenMainMenu);
    Request(kScreenMakerLogo);   // the same frame: dropped
    EXPECT_EQ(gRan, (std::vector<std::string>{"enter start"}));
    EXPECT_EQ(gShellRoot->m_target, kScreenMainMenu);
    Step();
    EXPECT_EQ(gRan, (std::vector<std::string>{"enter start", "leave start", "enter 7"}));
    EXPECT_EQ(gShellRoot->m_previous, 1);
    EXPECT_EQ(gShellRoot->m_current, 7);
    EXPECT_EQ(gScreenChangeBusy, 0);
    // Requests are taken again after the step.
    Request(kScreenMakerLogo);
    Step();
    EXPECT_EQ(gRan.back(), "enter 91");
}

TEST_F(ScreenStackTest, ALeaveThatAnswersZeroRunsAgainUntilItFinishesThenTheEnterFollows)
{
    Request(kScreenMainMenu);
    Step();
    gRan.clear();
    gLeaveAnswers = 2;
    Request(kScreenPublisherLogo);
    for (int frame = 0; frame < 3; ++frame)
        Step();
    EXPECT_EQ(gRan, (std::vector<std::string>{"leave 7", "leave 7", "leave 7", "enter 94"}));
    // Inside the leave, the entry after it is the enter of the screen being entered.
    EXPECT_EQ(gCurrentSeen, (std::vector<int32_t>{kScreenPublisherLogo - 1, kScreenPublisherLogo - 1,
                                                   kScreenPublisherLogo - 1}));
    EXPECT_EQ(gShellRoot->m_current, kScreenPublisherLogo);
    EXPECT_EQ(gShellRoot->m_previous, kScreenMainMenu);
}

TEST_F(ScreenStackTest, PreviousAndCurrentFollowAChangeAndOnlyAChangeDrainsTheQueue)
{
    Request(kScreenPublisherLogo);
    Step();
    Request(kScreenMakerLogo);
    HostPostMessage(nullptr, WM_MOUSEMOVE, 0, MakeLParam(1, 1));
    Step();
    EXPECT_EQ(gShellRoot->m_previous, kScreenPublisherLogo);
    EXPECT_EQ(gShellRoot->m_current, kScreenMakerLogo);
    HostMsg msg;
    EXPECT_FALSE(HostPeekMessage(&msg, PM_NOREMOVE)) << "a click made during the change reached the next screen";

    // The screen shown, requested again: left and entered again, the queue kept.
    gRan.clear();
    Request(kScreenMakerLogo);
    HostPostMessage(nullptr, WM_MOUSEMOVE, 0, MakeLParam(2, 2));
    Step();
    EXPECT_EQ(gRan, (std::vector<std::string>{"leave 91", "enter 91"}));
    EXPECT_EQ(gShellRoot->m_previous, kScreenPublisherLogo);
    EXPECT_EQ(gShellRoot->m_current, kScreenMakerLogo);
    EXPECT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
}

TEST_F(ScreenStackTest, RequestsThatNameNoScreenAreIgnored)
{
    for (int32_t bad : {0, 2, 6, 123, -1, 1000}) {
        Request(bad);
        EXPECT_EQ(gScreenChangeBusy, 0) << bad;
        EXPECT_EQ(gScreenStack.m_count, 1) << bad;
    }
    struct Case {
        int32_t id, middle;
    };
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{2, 1}, Case{57, 58}, Case{59, 58}, Case{122, 121}})
        EXPECT_EQ(MiddleScreenId(c.id), c.middle) << c.id;
}

TEST(ScreenRingTest, APushIntoAFullRingIsRefused)
{
    ScreenStack ring;
    for (int i = 0; i < kScreenRing; ++i)
        EXPECT_EQ(ring.Push(3 * i + 1, ReturnOne), 1) << i;
    EXPECT_EQ(ring.Push(100, ReturnOne), 0);
    EXPECT_EQ(ring.m_count, kScreenRing);
    EXPECT_EQ(ring.m_entries[0].id, 1);   // nothing was overwritten
    EXPECT_EQ(ring.Current(), 4);
    ring.Run();   // every entry finishes; the last one stays
    EXPECT_EQ(ring.m_count, 1);
    EXPECT_EQ(ring.Top().id, 3 * (kScreenRing - 1) + 1);
    EXPECT_EQ(ring.Push(100, ReturnOne), 1);
}

}  // namespace
