// The pause menus in a mission's state: the widget tests' 640 x 480 display, shell fonts,
// UI dispatcher and interface sounds (working in the sound fixture's folder, which has a
// "fonts" folder for the key map), the default key map, the local player in slot 0 with its
// Wraith and a tick queue, the other seven human slots empty, and the game not paused.
#pragma once
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/gameclock.h"
#include "platform/nodepool.h"
#include "player/alliesmenu.h"
#include "player/input.h"
#include "player/keymap.h"
#include "player/loadsavemenu.h"
#include "player/optionsmenu.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "shell/profile.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/imagewidget.h"
#include "ui/slider.h"
#include "ui/textlabel.h"
#include "ui/widgetfixture.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Scan codes of the default key map: MENU, MOVE FORWARD, and P for PAUSE GAME once bound.
constexpr uint8_t kEscapeKey = 0x01, kForwardKey = 0x11, kPauseKey = 0x19;

// A network game that notes the resume requests.
class ResumeRequests : public NetGame {
public:
    void RequestResume(int32_t abortAfter) override { requests.push_back(abortAfter); }
    std::vector<int32_t> requests;
};

class PauseMenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gSmallMessagePool.Init(8, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(8, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
        m_wraith.m_guid = 0x40;
        m_wraith.m_hitPoints = 100;
        m_local.m_pWraith = &m_wraith;
        m_local.m_pControlledVehicle = &m_wraith;
        m_local.m_active = 1;
        for (int slot = 0; slot < kListedSlots; ++slot) {
            m_savedPlayers[slot] = gPlayers[slot];
            gPlayers[slot] = nullptr;
        }
        gPlayers[0] = &m_local;
        gLocalPlayer = &m_local;
        SetDefaultKeyMap();
        gKeyConfigMode = 1;
        gInputMode = kInputWraith;
        gCurrentDisplayMode = 1;
        gScreenWidth = 640;
        gScreenHeight = 480;
        gIsMultiplayer = 0;
        m_profile = std::make_unique<PlayerProfile>();
        gProfile = m_profile.get();
    }
    void TearDown() override
    {
        CloseAllPauseMenus();
        gProfile = nullptr;
        m_profile.reset();
        FreeTickMessageChain(m_local.m_pTickHead);
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
        m_wraith.ClearCommands();
        for (int slot = 0; slot < kListedSlots; ++slot)
            gPlayers[slot] = m_savedPlayers[slot];
        gLocalPlayer = nullptr;
        gInputMode = kInputNone;
        gCurrentDisplayMode = 1;
        gGamePaused = 0;
        gPauseRecorded = 0;
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gExitAfterMission = 0;
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
        WidgetTest::TearDown();
    }

    // A key going down (and up again) as the mission's input hands it on.
    static void Press(uint8_t code)
    {
        HandleKeyEvent(HostInputRecord{code, HOST_INPUT_PRESSED, 0, 0});
        HandleKeyEvent(HostInputRecord{code, 0, 0, 0});
    }
    // The single-player pause as the MENU key makes it, recorded as the mission loop does.
    static void PauseOnMenu()
    {
        PauseGame();
        NotePauseTime();
    }
    // A click at the widget's centre through the UI dispatcher, as the menu cursor makes it.
    static void ClickOn(const Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const UiRect& r = widget->m_rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void ClickRow(int row) { ClickOn(gPauseMenuButtons[row]); }
    // The way to each page from the main page.
    static void GoTo(int page)
    {
        switch (page) {
        case kPageLoad: ClickRow(kRowLoad); break;
        case kPageSave: ClickRow(kRowSave); break;
        case kPageOptions: ClickRow(kRowOptions); break;
        case kPageMissionText: ClickRow(kRowBriefing); break;
        case kPageAllies: ClickRow(kRowAllies); break;
        case kPageMessages: ClickRow(kRowMessages); break;
        case kPageGraphics:
        case kPageAudio:
        case kPageControls:
            ClickRow(kRowOptions);
            ClickRow(page == kPageGraphics ? kRowGraphics : page == kPageAudio ? kRowAudio : kRowControls);
            break;
        default: break;
        }
    }
    // The row buttons that take clicks now.
    static std::vector<int> ActiveRows()
    {
        std::vector<int> rows;
        for (int row = 0; row < kPauseMenuButtonSlots; ++row)
            if (gPauseMenuButtons[row] && gPauseMenuButtons[row]->m_registered)
                rows.push_back(row);
        return rows;
    }
    // The kinds of the local player's queued tick messages.
    std::vector<uint8_t> LocalTicks() const
    {
        std::vector<uint8_t> kinds;
        for (const TickMessage* m = m_local.m_pTickHead; m; m = m->Next())
            kinds.push_back(m->m_kind);
        return kinds;
    }
    // Whether any pause menu widget is left.
    static bool NothingBuilt()
    {
        for (TextButton* b : gPauseMenuButtons)
            if (b)
                return false;
        return !gPausePanelGrid && !gPauseEmitterLeft && !gPauseEmitterRight && !gConfirmYes && !gGraphicsCarousel &&
               !gPauseCdTrackLabel && !gControlsList && !gPlayerPageOk && !gMissionTextOk && !gLoadList && !gSaveList &&
               !gLoadSaveTitle;
    }

    HumanPlayer m_local{0};
    WraithUnit m_wraith;
    std::unique_ptr<PlayerProfile> m_profile;

private:
    Player* m_savedPlayers[kListedSlots] = {};
};
