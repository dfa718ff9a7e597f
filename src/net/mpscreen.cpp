// STAND-IN until the multiplayer screens are built.
#include "net/mpscreen.h"

#include "ui/button.h"

#include <initializer_list>

MultiplayerScreen* gMultiplayerScreen = nullptr;
int gForceUnreadyCalls = 0;

void ForceUnready() { ++gForceUnreadyCalls; }

void MultiplayerScreen::ShowConnectionButtons()
{
    for (TextButton* b : {m_pConnectionCreateButton, m_pConnectionJoinButton}) {
        if (!b)
            continue;
        b->Show();
        b->Activate();
    }
}
