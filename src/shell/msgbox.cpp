// The shell's message boxes.
#include "shell/msgbox.h"

#include "host/hostwindow.h"
#include "platform/debuglog.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "shell/shell.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/uidispatch.h"

#include <vector>

// Shows the shell's modal boxes and its wait panel with a temporary set of widgets. A Panel builds
// and centres the background, grid and text, and OwnDispatcher makes a fresh dispatcher current
// while the widgets are created, used and destroyed. ShellMessageBox pumps messages, ticks and
// redraws until a button's callback or a quit sets gBoxFinished; the answer travels back through
// gBoxAnswer. ShowWaitMessage uses the same panel without buttons or a loop, so only its picture
// remains after the return.
char gLastShellMessageText[256] = "";

namespace {

int32_t gBoxFinished = 0;
int32_t gBoxAnswer = 0;

// The rectangle, its grid and its text, as both kinds show them.
struct Panel {
    RectBox* back = nullptr;
    GridBox* grid = nullptr;
    TextButton* text = nullptr;
    UiRect rect{0, 0, 0, 0};

    Panel(const char* message, int32_t width, int32_t height)
    {
        CopyString(gLastShellMessageText, message ? message : "", sizeof gLastShellMessageText);
        const DisplayMode& mode = gDisplayModes[gCurrentDisplayMode];
        // Centres within the current mode's view: a view from 0 to 639 and a width of 300 give
        // left = (639 - 300) / 2 = 169.
        const int32_t left = mode.m_viewLeft + (mode.m_viewRight - mode.m_viewLeft - width) / 2;
        const int32_t top = mode.m_viewTop + (mode.m_viewBottom - mode.m_viewTop - height) / 2;
        const uint8_t black = 0, gridColour = 240;
        const uint32_t filled = 1;
        const int32_t spacing = 10;
        back = new RectBox(&width, &height, &black, &filled);
        back->MoveTo(left, top, 0);
        // Taken after MoveTo, since the grid, the outline and the buttons are all placed from this
        // rectangle.
        rect = back->m_rect;
        grid = new GridBox(&gridColour, &spacing);
        grid->m_rect = rect;
        grid->m_drawn = rect;
        text = new TextButton(-1, 1, message ? message : "", 6, -1, -1, -1, -1, nullptr, 0, nullptr, 0, nullptr);
        text->MoveTo(left + (width - text->GetWidth()) / 2, top + 20, 10);
        back->Show();
        grid->Show();
        text->Show();
    }
    ~Panel()
    {
        delete text;
        delete back;
        delete grid;
    }
    void Draw(const std::vector<Button*>& buttons) const
    {
        const uint8_t outline = 246;
        // Painted from back to front: background, grid, outline, text, buttons. The flip comes
        // last, so a half-drawn box is not shown.
        for (Widget* w : {static_cast<Widget*>(back), static_cast<Widget*>(grid)})
            DrawPart(w);
        DrawRectOutline(rect, &outline);
        DrawPart(text);
        for (Button* b : buttons)
            DrawPart(b);
        FlipDisplay();
    }
    static void DrawPart(Widget* w)
    {
        UiRect clip;
        // Draw gets only the part inside 640 x 480; a widget with no part there is skipped.
        if (IntersectUiRect(&clip, w->m_rect, UiRect{0, 0, 640, 480}))
            w->Draw(nullptr, 0, 0, &clip);
    }
};

// A dispatcher of the box's own, so that the screen behind it takes no input.
struct OwnDispatcher {
    // Initialised before the constructor's body runs, so it holds the previous dispatcher; a box
    // opened from within another one restores them in reverse order.
    UiDispatcher* saved = gUiDispatcher;
    OwnDispatcher() { gUiDispatcher = new UiDispatcher; }
    ~OwnDispatcher()
    {
        delete gUiDispatcher;
        gUiDispatcher = saved;
    }
};

// The answer is handed over as the callback's parameter and comes back in OnMessageBoxButton. The
// caller owns the button.
Button* MakeButton(const char* label, int32_t x, int32_t y, uint32_t answer)
{
    auto* b = new TextButton(-1, 1, label, 6, 60, 30, -1, -1, OnMessageBoxButton, answer, nullptr, 0, nullptr);
    const uint8_t frame = 245;
    b->MoveTo(x, y, 10);
    b->SetFrame(&frame);
    b->SetSounds(77, 78, 0);
    b->Show();
    b->Activate();
    return b;
}

}  // namespace

int32_t OnMessageBoxButton(UiObject*, int32_t, uint32_t answer)
{
    // Only records the answer. The button is still running this callback, so the widgets are
    // deleted later, after the loop in ShellMessageBox.
    gBoxFinished = 1;
    gBoxAnswer = int32_t(answer);
    return 1;
}

int ShellMessageBox(const char* text, const int* width, const int* height, const int* mode)
{
    DebugLog("message box: %s\n", text ? text : "");
    OwnDispatcher own;
    // gBoxAnswer needs no reset, as the loop ends through a button or a quit and both set it.
    gBoxFinished = 0;
    bool quit = false;
    WPARAM quitCode = 0;
    {
        Panel panel(text, *width, *height);
        const UiRect& r = panel.rect;
        const int32_t y = r.bottom - 39;
        std::vector<Button*> buttons;
        if (*mode == kMessageBoxYesNo) {
            buttons.push_back(MakeButton("YES", r.left + 10, y, 1));
            buttons.push_back(MakeButton("NO", r.right - 9 - 59, y, 0));
        } else {
            // The edges are inclusive, hence the + 1: left 169 and right 468 are 300 pixels, and a
            // 60-pixel button starts at 169 + 120 = 289.
            buttons.push_back(MakeButton("OK", r.left + (r.right - r.left + 1 - 60) / 2, y, 1));
        }
        while (!gBoxFinished) {
            HostMsg msg;
            while (!gBoxFinished && HostPeekMessage(&msg, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    quitCode = msg.wParam;
                    gBoxFinished = 1;
                    break;
                }
                // Shell input is handled only while the program is active; the host gets the
                // message either way.
                if (gAppActive)
                    DispatchShellMessage(msg);
                HostDispatchMessage(&msg);
            }
            // An answered box is neither ticked nor drawn again.
            if (gBoxFinished)
                break;
            gUiDispatcher->RunTicks();
            panel.Draw(buttons);
        }
        for (Button* b : buttons)
            delete b;
    }
    if (quit) {
        // Nobody answered: NO, and the loop around the box ends as well.
        gBoxAnswer = 0;
        gShellQuit = 1;
        // PM_REMOVE took the quit message off the queue, so it is posted again with its code for
        // the outer loop.
        HostPostQuitMessage(int(quitCode));
    }
    // An OK box returns 1 however it ended.
    return *mode == kMessageBoxYesNo ? gBoxAnswer : 1;
}

int ShellMessageBoxOk(const char* text, const int* width, const int* height)
{
    const int mode = kMessageBoxOk;
    return ShellMessageBox(text, width, height, &mode);
}

int ShellMessageBoxYesNo(const char* text, const int* width, const int* height)
{
    const int mode = kMessageBoxYesNo;
    return ShellMessageBox(text, width, height, &mode);
}

void ShowWaitMessage(const char* text, const int* width, const int* height)
{
    DebugLog("wait panel: %s\n", text ? text : "");
    OwnDispatcher own;
    Panel panel(text, *width, *height);
    panel.Draw({});
    // Each Draw ends in a flip, so the second one fills the other buffer and a later flip still
    // shows the panel.
    panel.Draw({});
}
