// The multiplayer set-up screen. STAND-IN until the multiplayer screens are built: the slot
// count and the setting parser the session's text-entry callbacks hand their values to.
#pragma once
#include <cstdint>

class MultiplayerScreen {
public:
    // Takes the text of setting entry row; the stand-in keeps the row.
    void ParseSetting(int row) { m_lastParsedRow = row; }

    int32_t m_slotCount = 8;
    int m_lastParsedRow = -1;
};

// Present while the network screens exist.
extern MultiplayerScreen* gMultiplayerScreen;
