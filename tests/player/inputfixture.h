// The input code set up as in a mission: both devices made and acquired, the default key
// map, the local player with its Wraith, a mission frame run and the game at tick 5. Records
// are made through the host, as the backends make them; what the mode's handlers did shows
// in the vehicles' controls and command queues and in the local player's tick queue.
#pragma once
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "host/hostwindow.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/gameclock.h"
#include "platform/nodepool.h"
#include "player/chat.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/keycommands.h"
#include "player/keymap.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "ui/display.h"
#include "ui/uidispatch.h"
#include "units/citadelturret.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"

#include <gtest/gtest.h>
#include <vector>

// What reached the UI dispatcher's mouse handlers, through a listener over the whole screen.
struct ShellMessageSeen {
    uint32_t message;
    WPARAM wParam;
    int32_t x, y;
};
inline std::vector<ShellMessageSeen> gShellMessagesSeen;

class MenuListener : public Widget {
public:
    MenuListener() : Widget(0) { m_rect = UiRect{0, 0, 640, 480}; }
    void Listen(UiDispatcher* d)
    {
        for (uint32_t message = kUiMouseMove; message <= kUiRButtonUp; ++message)
            d->AddMouseHandler(this, &m_rect, message, UiMouse(&MenuListener::OnMouse), message);
    }
    int32_t OnMouse(int32_t x, int32_t y, uint32_t flags, uint32_t message)
    {
        gShellMessagesSeen.push_back({message, WPARAM(flags), x, y});
        return 1;
    }
};

// What reached the key-binding list's place (widget 200, command 1006): the captured keys.
inline std::vector<uint32_t> gCapturedKeys;

class BindingListListener : public Widget {
public:
    BindingListListener() : Widget(200) {}
    void Listen(UiDispatcher* d) { d->AddCommand(this, 1006, UiCommand(&BindingListListener::OnKey)); }
    int32_t OnKey(int32_t key)
    {
        gCapturedKeys.push_back(uint32_t(key));
        return 1;
    }
};

// A network game that notes the resume requests of the pause keys.
class ResumeNet : public NetGame {
public:
    void RequestResume(int32_t abortAfter) override { requests.push_back(abortAfter); }
    std::vector<int32_t> requests;
};

class InputWorld : public testing::Test {
protected:
    void SetUp() override
    {
        HostInputFocus(true);
        gSmallMessagePool.Init(8, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(8, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
        m_wraith.m_guid = 0x40;
        m_wraith.m_hitPoints = 100;
        m_local.m_pWraith = &m_wraith;
        m_local.m_pControlledVehicle = &m_wraith;
        m_local.m_lives = 2;
        gLocalPlayer = &m_local;
        ASSERT_EQ(InitInput(nullptr, nullptr), 1);
        SetDefaultKeyMap();
        gMissionFrameDrawn = 1;
        gGameTick = 5;
        gInputMode = kInputWraith;
        gKeyConfigMode = 1;
        gScreenWidth = 640;
        gScreenHeight = 480;
        DrainMessages();
        gCapturedKeys.clear();
        gShellMessagesSeen.clear();
        gUiDispatcher = new UiDispatcher;
        m_menu.Listen(gUiDispatcher);
        m_bindingList.Listen(gUiDispatcher);
    }
    void TearDown() override
    {
        CloseAllPauseMenus();
        ReleaseInput();
        m_wraith.ClearCommands();
        m_turret.ClearCommands();
        FreeTickMessageChain(m_local.m_pTickHead);
        m_local.m_pTickHead = m_local.m_pTickTail = nullptr;
        m_local.m_claimedCitadels.m_pNext = nullptr;
        gLocalPlayer = nullptr;
        gInputMode = kInputNone;
        gMissionFrameDrawn = 0;
        gGameTick = 0;
        gGamePaused = 0;
        gPauseRecorded = 0;
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gReviveChoice = 0;
        HideBanner();
        for (int code = 0; code < 256; ++code)
            HostSetKeyDown(uint8_t(code), false);
        HostInputFocus(true);
        DrainMessages();
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
        delete gUiDispatcher;
        gUiDispatcher = nullptr;
        gLeftButtonDown = 0;
        gPressedControl = nullptr;
    }

    static void Key(uint8_t code, bool press) { HostInputKey(code, press); }
    // The pause menu's main page built and shown, as the MENU key opens it.
    static void OpenMainPage()
    {
        MainPauseMenu(kPauseMenuBuild);
        MainPauseMenu(kPauseMenuShow);
    }
    static void Tap(uint8_t code)
    {
        HostInputKey(code, true);
        HostInputKey(code, false);
    }
    // The window messages posted so far (message and wParam), taken off the queue.
    static std::vector<std::pair<uint32_t, WPARAM>> DrainMessages()
    {
        std::vector<std::pair<uint32_t, WPARAM>> out;
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE))
            out.emplace_back(msg.message, msg.wParam);
        return out;
    }
    // The kinds of the commands waiting in a vehicle's queue.
    static std::vector<uint8_t> Queued(const PilotControls& controls)
    {
        std::vector<uint8_t> kinds;
        for (const TickMessage* m = controls.m_commandHead; m; m = m->Next())
            kinds.push_back(m->m_kind);
        return kinds;
    }
    // The kinds of the local player's queued tick messages.
    std::vector<uint8_t> LocalTicks() const
    {
        std::vector<uint8_t> kinds;
        for (const TickMessage* m = m_local.m_pTickHead; m; m = m->Next())
            kinds.push_back(m->m_kind);
        return kinds;
    }

    MenuListener m_menu;
    BindingListListener m_bindingList;
    HumanPlayer m_local{0};
    WraithUnit m_wraith;
    CitadelTurret m_turret;
};
