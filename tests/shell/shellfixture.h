// Front-end tests: the widget test's folder and display with the kit's front-end pictures
// and sequences in its game archive, and a log in the shell root's place of the screens
// requested (command 1000 to widget 69). The menus object and the string table are deleted
// at the end, and the music player shut down.
#pragma once
#include "content/shellpictures.h"
#include "content/toolkitpictures.h"
#include "platform/stringtable.h"
#include "shell/screenstack.h"
#include "shell/shell.h"
#include "shell/requestlog.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "ui/widgetfixture.h"

#include <gtest/gtest.h>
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

    RequestLog* m_log = nullptr;
};
