// The multiplayer set-up screen. STAND-IN until the multiplayer screens are built: the slot
// count and the setting parser the session's text-entry callbacks hand their values to, and
// the back action the front end offers it (never taken).
#pragma once
#include <cstdint>

class MultiplayerScreen {
public:
    // Takes the text of setting entry row; the stand-in keeps the row.
    void ParseSetting(int row) { m_lastParsedRow = row; }
    // 1 when the screen took the back action.
    int OnBack() { return 0; }

    int32_t m_slotCount = 8;
    int m_lastParsedRow = -1;
};

// Present while the network screens exist.
extern MultiplayerScreen* gMultiplayerScreen;
