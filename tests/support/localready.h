// A local player on the network set-up page, for tests of what clears its ready state: the
// player table (made when there is none), slot 0 taken, local and ready, and the multiplayer
// screen with that row's READY box ticked, installed as gMultiplayerScreen while it lives.
#pragma once
#include "net/mpscreen.h"
#include "ui/button.h"
#include "world/sides/humanplayer.h"

struct LocalReady {
    LocalReady()
    {
        if (!gPlayers[0]) {
            CreatePlayers();
            madePlayers = true;
        }
        human = static_cast<HumanPlayer*>(gPlayers[0]);
        human->SetIdentity(7, "local", nullptr);
        gLocalPlayer = human;
        screen.m_pReadyBoxes[0] = new CheckBox(-1, 0, "R", 5, 10, 10, -1, -1, nullptr, 0, nullptr, 0, nullptr);
        gMultiplayerScreen = &screen;
        Ready();
    }
    ~LocalReady()
    {
        gMultiplayerScreen = nullptr;
        human->ClearIdentity();
        gLocalPlayer = nullptr;
        if (madePlayers)
            DeletePlayers();
    }
    void Ready()
    {
        human->m_ready = 1;
        screen.m_pReadyBoxes[0]->Check();
    }
    bool Unreadied() const { return human->m_ready == 0 && !screen.m_pReadyBoxes[0]->m_checked; }

    MultiplayerScreen screen;
    HumanPlayer* human = nullptr;
    bool madePlayers = false;
};
