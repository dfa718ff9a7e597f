// The shell's message boxes driven by clicks waiting in the window queue: the answers of
// the YES/NO and OK boxes, a quit that ends a box, the box's size whatever its text, and
// wait panels left on both buffers.
#include "shell/msgbox.h"

#include "boxclicks.h"
#include "host/hostdisplay.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "ui/display.h"
#include "ui/widgetfixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class MessageBoxTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gAppActive = 1;
        Drain();
    }
    void TearDown() override
    {
        gAppActive = 0;
        gShellQuit = 0;
        Drain();
        WidgetTest::TearDown();
    }
    static void Drain()
    {
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    static UiRect BoxRect(int width, int height) { return MessageBoxRect(width, height); }
    // The pixel the screen shows at (x, y).
    static uint8_t Shown(int32_t x, int32_t y)
    {
        static std::vector<uint8_t> pixels(640 * 480);
        int32_t w = 0, h = 0;
        HostColour palette[256];
        if (!HostGetShownFrame(&w, &h, pixels.data(), palette) || x >= w || y >= h)
            return 0;
        return pixels[size_t(y) * size_t(w) + size_t(x)];
    }
};

TEST_F(MessageBoxTest, TheButtonsAnswerTheBox)
{
    const int width = 200, height = 120;
    const UiRect r = BoxRect(width, height);
    const int32_t buttonY = r.bottom - 39 + 15;
    struct Case {
        const char* what;
        int mode;
        int32_t x;   // where the click falls
        int answer;
    };
    const Case cases[] = {
        {"YES", kMessageBoxYesNo, r.left + 10 + 30, 1},
        {"NO", kMessageBoxYesNo, r.right - 9 - 30, 0},
        {"OK", kMessageBoxOk, r.left + width / 2, 1},
    };
    UiDispatcher* screen = gUiDispatcher;
    for (const Case& c : cases) {
        PostClick(c.x, buttonY);
        EXPECT_EQ(ShellMessageBox(c.what, &width, &height, &c.mode), c.answer) << c.what;
        EXPECT_EQ(gUiDispatcher, screen) << c.what;
        EXPECT_STREQ(gLastShellMessageText, c.what);
    }
    EXPECT_EQ(gDisplayListHead, nullptr);
}

TEST_F(MessageBoxTest, AQuitEndsTheBoxWithNoAndTheLoopsAroundIt)
{
    const int width = 200, height = 120;
    const UiRect r = BoxRect(width, height);
    PostClick(r.left + 40, r.bottom - 24);   // a YES first, so that a kept answer would be 1
    ASSERT_EQ(ShellMessageBoxYesNo("First?", &width, &height), 1);
    HostPostQuitMessage(3);
    EXPECT_EQ(ShellMessageBoxYesNo("Leave?", &width, &height), 0);
    EXPECT_EQ(gShellQuit, 1);
    HostMsg msg;
    ASSERT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
    EXPECT_EQ(msg.message, uint32_t(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    gShellQuit = 0;
    HostPostQuitMessage(0);
    EXPECT_EQ(ShellMessageBoxOk("Ok?", &width, &height), 1);
}

// Boxes and wait panels look alike; a panel is drawn however soon it goes.
TEST_F(MessageBoxTest, ThePanelKeepsItsSizeWhateverItsText)
{
    const int width = 160, height = 90;
    const UiRect r = BoxRect(width, height);
    for (int buffer = 0; buffer < 3; ++buffer) {
        ClearBackBuffer(7);
        HostFlip(gPrimarySurface);
    }
    ShowWaitMessage("A TEXT FAR LONGER THAN THE BOX THAT SHOWS IT", &width, &height);
    const int32_t y = r.top + 65;   // between two rows of the grid
    EXPECT_EQ(Shown(r.left, y), 246);    // the outline
    EXPECT_EQ(Shown(r.right, y), 246);
    EXPECT_EQ(Shown(r.left - 1, y), 7);  // nothing past it
    EXPECT_EQ(Shown(r.right + 1, y), 7);
    EXPECT_EQ(Shown(r.left + 10, y), 240);   // the grid, every 10 pixels
    EXPECT_EQ(Shown(r.left + 5, y), 0);
    // The text does pass the sides, on its row.
    bool textOutside = false;
    for (int32_t ty = r.top + 20; ty < r.top + 32; ++ty)
        textOutside = textOutside || Shown(r.left - 3, ty) != 7;
    EXPECT_TRUE(textOutside);
}

TEST_F(MessageBoxTest, WaitPanelsStayOnBothBuffersAndTheLastOneShows)
{
    const int width = 500, height = 76;
    const UiRect r = BoxRect(width, height);
    UiDispatcher* screen = gUiDispatcher;
    ShowWaitMessage("Waiting for the first", &width, &height);
    ShowWaitMessage("Waiting for the second", &width, &height);
    EXPECT_EQ(gUiDispatcher, screen);
    EXPECT_STREQ(gLastShellMessageText, "Waiting for the second");
    EXPECT_EQ(gDisplayListHead, nullptr);
    EXPECT_EQ(Shown(r.left, r.top + 30), 246);
    // The buffer behind holds the panel too.
    EXPECT_EQ(BackPixel(r.left, r.top + 30), 246);
    EXPECT_EQ(BackPixel(r.right, r.bottom - 1), 246);
}

}  // namespace
