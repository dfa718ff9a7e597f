// Front-end tests: the widget test's folder and display with the kit's front-end pictures
// and sequences in its game archive, and a log in the shell root's place of the screens
// requested (command 1000 to widget 69). A test that needs the screens the shell root
// records (previous, current, being entered) and the screen function running sets them on
// a root of its own, whose start and quit rows do nothing and which takes no requests. The
// root, the menus object and the string table are deleted at the end, and the music player
// shut down.
#pragma once
#include "content/bankwriter.h"
#include "content/shellpictures.h"
#include "content/toolkitpictures.h"
#include "platform/stringtable.h"
#include "shell/profile.h"
#include "shell/screenstack.h"
#include "shell/shell.h"
#include "shell/requestlog.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/control.h"
#include "ui/widgetfixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ShellTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        kit::ArchiveWriter game;
        ASSERT_TRUE(kit::AddToolkitPictures(game));
        ASSERT_TRUE(kit::AddShellSequences(game));
        ASSERT_TRUE(kit::AddShellPictures(game));
        LoadArchive(game);
        gExitAfterMission = 0;
        m_log = new RequestLog;
    }
    void TearDown() override
    {
        if (m_ownRoot) {
            delete gShellRoot;   // the menus object goes with it
            gShellRoot = nullptr;
            memcpy(gScreenTable, m_savedTable, sizeof m_savedTable);
        }
        delete gShellMenus;
        gShellMenus = nullptr;
        ShutdownCdAudio();
        delete m_log;
        delete gStringTable;
        gStringTable = nullptr;
        gExitAfterMission = 0;
        WidgetTest::TearDown();
    }
    // Runs the frames of the next ms milliseconds of the UI clock.
    static void RunFor(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 16) {
            gShellTime += 16;
            gUiDispatcher->RunTicks();
            gAnimationRegistry.StepAll();
        }
    }

    // The menus built over a string table of 32 texts ("TEXT 0" on) and a player profile
    // (the test deletes it), the main menu the current screen.
    void BuildMenusOnMainMenu()
    {
        kit::StringBankWriter bank;
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE(bank.Add("TEXT " + std::to_string(i)));
        ASSERT_TRUE(bank.Write(m_sound.Folder() + "/fonts/strshell.txt"));
        gProfile = new PlayerProfile;
        gShellMenus = new ShellMenus;
        gShellMenus->Build();
        SetScreens(kScreenMainMenu);
    }
    // A click in the middle of the control.
    static void ClickOn(const Control* c)
    {
        Click((c->m_rect.left + c->m_rect.right) / 2, (c->m_rect.top + c->m_rect.bottom) / 2);
    }

    // The sound log afresh, with every voice free again (the interface sounds have two each).
    void FreshSoundLog()
    {
        if (gSoundMan)
            gSoundMan->StopAllSounds();
        ClearSoundLog();
    }
    void SetScreens(int32_t current, int32_t previous = -1, int32_t target = -1)
    {
        if (!m_ownRoot) {
            memcpy(m_savedTable, gScreenTable, sizeof m_savedTable);
            gScreenTable[0] = gScreenTable[2] = ReturnOne;
            gScreenStack = ScreenStack{};
            gShellRoot = new ShellRoot(kShellRootId);
            m_ownRoot = true;
        }
        gShellRoot->m_current = current;
        gShellRoot->m_previous = previous;
        gShellRoot->m_target = target;
    }
    // The screen function running now and the one run before it, as the screen stack keeps them.
    static void SetRunning(int32_t id, int32_t before = -1)
    {
        gScreenStack.m_entries[gScreenStack.m_top].id = id;
        gScreenStack.m_entries[(gScreenStack.m_top + kScreenRing - 1) % kScreenRing].id = before;
    }

    RequestLog* m_log = nullptr;
    bool m_ownRoot = false;
    ScreenFunction m_savedTable[kScreenFunctions];
};
