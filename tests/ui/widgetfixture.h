// Widget tests: a folder of their own, the 640 x 480 display with a black back buffer, the
// shell fonts (each bitmap font a kit font whose characters are 5 x 8 blocks and whose
// blank is 3 wide, so a character advances 6 pixels and the blank 4), a fresh UI
// dispatcher and focus ring, a sound manager on the null device whose ids 0-99 each have a
// sound (its log tells what the controls played), and the UI clock in the test's hand.
#pragma once
#include "content/archivewriter.h"
#include "content/cstwriter.h"
#include "host/hostdisplay.h"
#include "platform/archive.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "support/soundfixture.h"
#include "ui/draw2d.h"
#include "ui/shellfonts.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"
#include "uifixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

constexpr int kBlockAdvance = 6;
constexpr int kBlankAdvance = 4;
constexpr int kBlockHeight = 8;

class WidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        m_sound.StartNumbered(100);   // works in the sound folder from here on
        kit::CharSetWriter font(kBlockHeight);
        int blank = font.AddGlyph(3, std::vector<uint8_t>(3 * kBlockHeight, 0));
        int block = font.AddGlyph(5, std::vector<uint8_t>(5 * kBlockHeight, 64));
        font.MapAll(block);
        font.Map(' ', blank);
        for (const char* name : {"nasal8.cst", "system12.cst", "nasal14.cst"})
            ASSERT_TRUE(font.Write(m_sound.Folder() + "/fonts/" + name));
        InitShellFonts();
        gUiDispatcher = new UiDispatcher;
        CreateFocusRing();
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
        FreeShellFonts();
        UnlockBackBuffer();
        m_sound.Stop();
        EXPECT_EQ(gDisplayListHead, nullptr) << "a widget was left shown";
    }

    // The game archive of the test's folder becomes game; the sounds stay loaded.
    void LoadArchive(const kit::ArchiveWriter& game)
    {
        FreeArchiveDirectories();
        CloseArchiveFiles();
        ASSERT_TRUE(game.Write(m_sound.Folder() + "/tessarok.cln"));
        LoadArchiveDirectories();
    }
    // The interface sounds played since the log was last cleared, and their pans.
    std::vector<int> PlayedSounds() const { return m_sound.PlayedIds(); }
    std::vector<int32_t> PlayedPans() const
    {
        std::vector<int32_t> pans;
        for (const PlayedVoice& v : m_sound.Played())
            pans.push_back(v.pan);
        return pans;
    }
    void ClearSoundLog() { m_sound.ClearLog(); }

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
        return int(DispatchShellMessage(HostMsg{nullptr, message, flags, MakeLParam(x, y), 0, x, y}));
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

    SoundFixture m_sound;
};
