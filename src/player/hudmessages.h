// The HUD message lines: short texts every part of the game posts during a mission. One
// text shows at a time, for 128 game ticks; the rest wait in three lines of three, line 0
// the most urgent, and a text of a more urgent line takes the screen at once.
#pragma once
#include <cstdint>

#include "platform/newnew.h"

constexpr int kHudMessageLines = 3;
constexpr int kHudMessageSlots = 3;
constexpr int kHudMessageSize = 128;   // texts of 128 characters or more are refused
constexpr int32_t kHudMessageTicks = 128;
constexpr int32_t kNoHudMessageLine = 3;

class HudMessages : public PoolObject {
public:
    HudMessages() { Reset(); }

    // Chooses the message area for the input mode, the HUD view and the display mode, and
    // throws away what was queued and shown.
    void Reset();
    // Queues a text on line 0, 1 or 2. Refused: null, empty, 128 characters or longer,
    // equal to the text shown now, or a full line.
    void Post(const char* text, int line);
    // Formats (bounded) and posts; texts from peers, scripts or files go in as arguments.
    void PostFormatted(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A text of a line more urgent than the shown one takes the screen.
    void TakeNext();
    // Once a frame: the next text, expiry, and the shown text drawn in the current font and
    // colour into the locked back buffer.
    void UpdateAndDraw();

    char m_queued[kHudMessageLines][kHudMessageSlots][kHudMessageSize];
    int32_t m_queuedWidth[kHudMessageLines][kHudMessageSlots];   // minus the pixel width
    char m_shown[kHudMessageSize];
    int32_t m_shownWidth;
    int32_t m_head[kHudMessageLines];
    int32_t m_count[kHudMessageLines];
    int32_t m_expiryTick;   // 0 while nothing is shown
    int32_t m_rect[4];      // left, top, right, bottom
};

extern HudMessages* gHudMessages;
extern int32_t gHudMessagesRightAligned;   // 1: flush with the area's right edge
extern int32_t gHudMessageLine;            // the line shown now, 3 for none

// Makes gHudMessages once, at game start.
void CreateHudMessages();
void SetHudMessagesLeftAligned();
void SetHudMessagesRightAligned();
