// The multiplayer set-up screen. STAND-IN until the multiplayer screens are built: the slot
// count and the setting parser the session's text-entry callbacks hand their values to, the
// back action the front end offers it (never taken), the refreshes the front end's level
// lists and credits ask of it (counted), the clearing of the local ready state (counted),
// and the buttons of the connection, create and join pages that hosting and joining show,
// hide and switch (whoever builds the pages sets them and owns them).
#pragma once
#include <cstdint>

class TextButton;

class MultiplayerScreen {
public:
    // Takes the text of setting entry row; the stand-in keeps the row.
    void ParseSetting(int row) { m_lastParsedRow = row; }
    // 1 when the screen took the back action.
    int OnBack() { return 0; }
    // Shows and activates the connection page's CREATE and JOIN.
    void ShowConnectionButtons();
    // The host's level list filled again (custom: the custom folder is chosen).
    void RefreshLevelList(int32_t custom) { ++m_levelListRefreshes, m_lastRefreshCustom = custom; }
    // The host's setting entries show the settings again.
    void RefreshHostSettings() { ++m_hostSettingsRefreshes; }
    // The slot rows drawn again from the player table (full: the local row too).
    void RefreshSlotRows(int32_t full) { ++m_slotRowRefreshes; }

    int32_t m_slotCount = 8;
    int m_lastParsedRow = -1;
    int m_levelListRefreshes = 0;
    int32_t m_lastRefreshCustom = -1;
    int m_hostSettingsRefreshes = 0;
    int m_slotRowRefreshes = 0;
    TextButton* m_pConnectionCreateButton = nullptr;   // connection page
    TextButton* m_pConnectionJoinButton = nullptr;
    TextButton* m_pCreateButton = nullptr;             // create page's CREATE
    TextButton* m_pJoinButton = nullptr;               // join page's JOIN
};

// Present while the network screens exist.
extern MultiplayerScreen* gMultiplayerScreen;

// The local player's ready flag cleared and its box unticked; the stand-in counts the calls.
void ForceUnready();
extern int gForceUnreadyCalls;
