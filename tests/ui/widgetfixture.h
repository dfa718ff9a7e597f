// Widget tests: a folder of their own, the 640 x 480 display with a black back buffer, the
// shell fonts (each bitmap font a kit font whose characters are 5 x 8 blocks and whose
// blank is 3 wide, so a character advances 6 pixels and the blank 4), a fresh UI
// dispatcher and focus ring, the sound manager's log and the UI clock in the test's hand.
#pragma once
#include "content/cstwriter.h"
#include "host/hostdisplay.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "support/soundlog.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "uifixture.h"

#include <gtest/gtest.h>
#include <string>

constexpr int kBlockAdvance = 6;
constexpr int kBlankAdvance = 4;
constexpr int kBlockHeight = 8;

class WidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        kit::CharSetWriter font(kBlockHeight);
        int blank = font.AddGlyph(3, std::vector<uint8_t>(3 * kBlockHeight, 0));
        int block = font.AddGlyph(5, std::vector<uint8_t>(5 * kBlockHeight, 64));
        font.MapAll(block);
        font.Map(' ', blank);
        for (const char* name : {"nasal8.cst", "system12.cst", "nasal14.cst"})
            ASSERT_TRUE(font.Write(m_folder.File(std::string("fonts/") + name)));
        InitShellFonts();
        gUiDispatcher = new UiDispatcher;
        CreateFocusRing();
        CreateSoundMan();
        gShellTime = 10000;
        gLeftButtonDown = 0;
        gPressedControl = nullptr;
        gFlipOnRedraw = 0;
        ClearBackBuffer(0);
    }
    void TearDown() override
    {
        EndDrag();
        delete gUiDispatcher;
        gUiDispatcher = nullptr;
        FreeFocusRing();
        DestroySoundMan();
        FreeShellFonts();
        UnlockBackBuffer();
        EXPECT_EQ(gDisplayListHead, nullptr) << "a widget was left shown";
    }

    static void ClearBackBuffer(uint8_t colour) { HostColourFill(gBackBuffer, nullptr, colour); }
    static uint8_t BackPixel(int32_t x, int32_t y)
    {
        HostSurfaceDesc d;
        if (HostLockSurface(gBackBuffer, &d) != HOST_S_OK)
            return 0;
        uint8_t v = d.pixels[size_t(y) * size_t(d.pitch) + size_t(x)];
        HostUnlockSurface(gBackBuffer);
        return v;
    }
    // Mouse messages as the shell loop hands them on.
    static int Send(uint32_t message, int32_t x, int32_t y, WPARAM flags = 0)
    {
        return int(DispatchShellMessage(HostMsg{nullptr, message, flags, MakeLParam(x, y), 0}));
    }
    static void Move(int32_t x, int32_t y) { Send(WM_MOUSEMOVE, x, y, gLeftButtonDown ? MK_LBUTTON : 0); }
    static void Down(int32_t x, int32_t y) { Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    static void Up(int32_t x, int32_t y) { Send(WM_LBUTTONUP, x, y); }
    static void Click(int32_t x, int32_t y)
    {
        Move(x, y);
        Down(x, y);
        Up(x, y);
    }

    TestFolder m_folder;
};
