// The HUD message lines: queues, the shown text, its expiry and the message area.
#include "player/hudmessages.h"

#include "mission/missionloop.h"
#include "player/hudview.h"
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

// The message area by case and display mode 0..4 (320x240, 640x480 twice, 800x600,
// 1024x768): the overhead map, the citadel gun, the remote camera, any other view.
const int32_t kMessageAreas[4][kDisplayModeCount][4] = {
    {{102, 230, 318, 239}, {178, 463, 638, 479}, {178, 463, 638, 479}, {6, 585, 240, 598}, {14, 750, 214, 770}},
    {{44, 191, 170, 199}, {70, 405, 270, 417}, {70, 405, 270, 417}, {150, 526, 350, 538}, {174, 744, 374, 756}},
    {{44, 196, 170, 204}, {220, 395, 420, 407}, {220, 395, 420, 407}, {300, 470, 500, 482}, {220, 410, 520, 422}},
    {{5, 226, 112, 234}, {50, 460, 250, 472}, {50, 458, 250, 470}, {130, 578, 330, 590}, {171, 744, 371, 756}},
};

}  // namespace

void HudMessages::Reset()
{
    int area = 3;
    if (gInputMode == 7)
        area = 0;
    else if (gInputMode == 2)
        area = 1;
    else if (gHudView == 2)
        area = 2;
    int mode = gCurrentDisplayMode >= 0 && gCurrentDisplayMode < kDisplayModeCount ? gCurrentDisplayMode : 1;
    memcpy(m_rect, kMessageAreas[area][mode], sizeof m_rect);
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
