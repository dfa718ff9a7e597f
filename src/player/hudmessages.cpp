// The HUD message lines: queues, the shown text, its expiry and the message area.
#include "player/hudmessages.h"

#include "mission/missionloop.h"
#include "player/headsup.h"
#include "player/input.h"
#include "ui/display.h"
#include "ui/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

HudMessages* gHudMessages = nullptr;
int32_t gHudMessagesRightAligned = 1;
int32_t gHudMessageLine = kNoHudMessageLine;

namespace {

// The message area over the overhead map, by display mode 0..4 (320x240, 640x480 twice,
// 800x600, 1024x768); the other views take theirs from the HUD's layout.
const int32_t kOverheadMessageAreas[kDisplayModeCount][4] = {
    {102, 230, 318, 239}, {178, 463, 638, 479}, {178, 463, 638, 479}, {6, 585, 240, 598}, {14, 750, 214, 770}};

}  // namespace

void HudMessages::Reset()
{
    int mode = gCurrentDisplayMode >= 0 && gCurrentDisplayMode < kDisplayModeCount ? gCurrentDisplayMode : 1;
    if (gInputMode == 7) {
        memcpy(m_rect, kOverheadMessageAreas[mode], sizeof m_rect);
    } else {
        // The citadel gun's, the remote camera's or the Wraith's area.
        HudLayoutRect r = HudRectForMode(gInputMode == 2 ? 26 : (gHudView == 2 ? 27 : 25), mode);
        m_rect[0] = r.left;
        m_rect[1] = r.top;
        m_rect[2] = r.right;
        m_rect[3] = r.bottom;
    }
    // Nothing is shown now, so no line holds the screen either.
    m_shown[0] = '\0';
    m_shownWidth = 0;
    m_expiryTick = 0;
    gHudMessageLine = kNoHudMessageLine;
    for (int line = 0; line < kHudMessageLines; ++line) {
        for (int slot = 0; slot < kHudMessageSlots; ++slot) {
            m_queued[line][slot][0] = '\0';
            m_queuedWidth[line][slot] = 0;
        }
        m_head[line] = 0;
        m_count[line] = 0;
    }
}

void HudMessages::Post(const char* text, int line)
{
    if (!text || line < 0 || line >= kHudMessageLines)
        return;
    size_t length = strnlen(text, kHudMessageSize);
    if (length == 0 || length >= size_t(kHudMessageSize))
        return;
    if (strcmp(text, m_shown) == 0 || m_count[line] >= kHudMessageSlots)
        return;
    int slot = (m_head[line] + m_count[line]) % kHudMessageSlots;
    memcpy(m_queued[line][slot], text, length + 1);
    m_queuedWidth[line][slot] = -MeasureTextWidth(text);
    ++m_count[line];
}

void HudMessages::PostFormatted(int line, const char* format, ...)
{
    // Room for more than a text may hold, so that a formatted text too long to show is
    // refused as a whole rather than shown cut short.
    char text[2 * kHudMessageSize];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n >= 0 && size_t(n) < sizeof text)
        Post(text, line);
}

void HudMessages::TakeNext()
{
    int limit = gHudMessageLine;
    if (limit < 0 || limit > kNoHudMessageLine)
        limit = kNoHudMessageLine;
    for (int line = 0; line < limit; ++line) {
        if (m_count[line] == 0)
            continue;
        int slot = m_head[line];
        memcpy(m_shown, m_queued[line][slot], sizeof m_shown);
        m_shownWidth = m_queuedWidth[line][slot];
        m_expiryTick = gLastRunTick + kHudMessageTicks;
        gHudMessageLine = line;
        m_head[line] = (slot + 1) % kHudMessageSlots;
        --m_count[line];
        return;
    }
}

void HudMessages::UpdateAndDraw()
{
    TakeNext();
    if (m_expiryTick <= gLastRunTick) {
        gHudMessageLine = kNoHudMessageLine;
        m_shown[0] = '\0';
        m_expiryTick = 0;
        return;
    }
    SetTextClip(m_rect[0], m_rect[1], m_rect[2], m_rect[3]);
    int32_t x = gHudMessagesRightAligned == 1 ? m_rect[2] + m_shownWidth : m_rect[0];
    DrawTextAt(x, m_rect[1], m_shown);
}

void CreateHudMessages()
{
    gHudMessageLine = kNoHudMessageLine;
    gHudMessages = new HudMessages;
    gHudMessagesRightAligned = 1;
}

void SetHudMessagesLeftAligned() { gHudMessagesRightAligned = 0; }
void SetHudMessagesRightAligned() { gHudMessagesRightAligned = 1; }
