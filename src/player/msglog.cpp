// The message log, the centre banner and the score list.
#include "player/msglog.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "player/chat.h"
#include "player/headsup.h"
#include "player/input.h"
#include "player/overhead.h"
#include "ui/display.h"
#include "player/hudlock.h"
#include "ui/draw2d.h"
#include "ui/text.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

// ---- The message log

char* gMessageLogLines[kMessageLogLines] = {};
// The lines in use are the first gMessageLogCount entries; the buffers from that index on stay
// allocated and wait for reuse.
int32_t gMessageLogCount = 0;
int32_t gMessageLogTimer = 0;

// Any buffers still held are freed first, so a second call without FreeMessageLog between does not
// lose them.
void InitMessageLog()
{
    FreeMessageLog();
    for (char*& line : gMessageLogLines) {
        line = static_cast<char*>(PoolAlloc(kMessageLogLineSize));
        if (line)
            line[0] = '\0';
    }
    gMessageLogCount = 0;
    gMessageLogTimer = 0;
    ResetChatLine();
}

// Nulling the pointers matters: AddMessageLogLine takes a null first entry to mean that there is
// no log, and the zero count stops the other calls.
void FreeMessageLog()
{
    for (char*& line : gMessageLogLines) {
        PoolFree(line);
        line = nullptr;
    }
    gMessageLogCount = 0;
}

namespace {

// The oldest line's buffer goes to the end.
void DropOldestLine()
{
    if (gMessageLogCount == 0)
        return;
    // The buffers are rotated, not copied: A B C D becomes B C D A with the count down from 4 to
    // 3, and the next added line writes into A. All four entries turn even when fewer are in use,
    // so no buffer is lost or held twice.
    char* oldest = gMessageLogLines[0];
    for (int i = 1; i < kMessageLogLines; ++i)
        gMessageLogLines[i - 1] = gMessageLogLines[i];
    gMessageLogLines[kMessageLogLines - 1] = oldest;
    --gMessageLogCount;
}

}  // namespace

void AddMessageLogLine(const char* format, ...)
{
    if (!gMessageLogLines[0] || !format)
        return;
    // With four lines held the drop brings the count to 3, so the new line takes index 3, the
    // buffer just released.
    if (gMessageLogCount == kMessageLogLines)
        DropOldestLine();
    char* line = gMessageLogLines[gMessageLogCount++];
    va_list args;
    va_start(args, format);
    vsnprintf(line, kMessageLogLineSize, format, args);
    va_end(args);
    // -1 gives the new line the blinking cursor and holds all scrolling until
    // RestartMessageLogTimer stores a tick.
    gMessageLogTimer = -1;
}

void SetMessageLogLastLine(const char* format, ...)
{
    if (gMessageLogCount == 0 || !format)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(gMessageLogLines[gMessageLogCount - 1], kMessageLogLineSize, format, args);
    va_end(args);
    gMessageLogTimer = -1;
}

void RemoveMessageLogLine()
{
    // Only the count falls; the text stays in its buffer until the next added line overwrites it,
    // and the timer is left as it was.
    if (gMessageLogCount > 0)
        --gMessageLogCount;
}

// Replacing -1 with the current tick removes the cursor, and the first line goes 64 ticks from
// now.
void RestartMessageLogTimer() { gMessageLogTimer = gGameTick; }

void DrawMessageLog()
{
    if (gMessageLogCount == 0)
        return;
    int32_t x, y;
    if (gInputMode == kInputWraith || gInputMode == kInputMode5 || gInputMode == kInputMode6) {
        x = HudRect(23).left;
        y = HudRect(23).top;
    } else if (gInputMode == kInputCitadelGun) {
        x = HudRect(24).left;
        y = HudRect(24).top;
    } else {
        HudLayoutRect r = OverheadRect(28);
        x = r.left;
        y = r.top;
    }
    WithLockedBackBuffer([&] {
        SetTextClip(0, 0, gScreenWidth, gScreenHeight);
        SetTextBackColour(0);
        SetTextTransparent(0);
        SetTextColour(255);
        int32_t step = GetFontHeight() + 1;
        // The loop stops before the last line, which is printed separately because it may carry
        // the cursor.
        for (int i = 0; i < gMessageLogCount - 1; ++i, y += step)
            PrintTextAt(x, y, "%s", gMessageLogLines[i]);
        const char* last = gMessageLogLines[gMessageLogCount - 1];
        // Bit 16 of the tick changes every 16 ticks, so the cursor is a space for ticks 0 to 15,
        // '_' for 16 to 31, and so on.
        if (gMessageLogTimer == -1)
            PrintTextAt(x, y, "%s%c", last, (gGameTick & 16) ? '_' : ' ');
        else
            PrintTextAt(x, y, "%s", last);
        SetTextTransparent(1);
    });
    // Scrolling is done by the drawing itself. With the timer at 100 the oldest line goes at tick
    // 164, the timer becomes 164 and the next goes at 228; once none is left the early return
    // above ends it.
    if (gMessageLogTimer != -1 && gGameTick - gMessageLogTimer >= kMessageLogScrollTicks) {
        gMessageLogTimer = gGameTick;
        DropOldestLine();
    }
}

// ---- The banner

char gBannerText[kBannerTextSize] = "";
int32_t gBannerShown = 0;
int32_t gBannerStartTick = 0;
int32_t gBannerEndTick = 0;
int gLastBillboardTime = 0;

// Banner times are kept in ticks of 32 ms: 2 seconds is 2000 / 32 = 62.5, cut to 62, so a banner
// set at tick 1000 gets the end tick 1062.
void SetBannerTime(float seconds)
{
    int32_t now = int32_t(GetGameTime() / 32);
    gBannerStartTick = now;
    // A time a peer sent may be anything: what is not a tick shows until hidden.
    double end = double(now) + std::trunc(double(seconds) * 1000.0 / 32.0);
    // The negated comparison also catches NaN, which fails every ordering test. The sum is made in
    // double so that a huge time is found here before the conversion to int32_t could overflow.
    if (!(seconds >= 0.0f) || !std::isfinite(end) || end > double(std::numeric_limits<int32_t>::max()))
        gBannerEndTick = -1;
    else
        gBannerEndTick = int32_t(end);
    gBannerShown = 1;
}

void ShowBanner(float seconds, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A null format gives an empty text, and a longer text is cut to 2047 characters.
    vsnprintf(gBannerText, sizeof gBannerText, format ? format : "", args);
    va_end(args);
    SetBannerTime(seconds);
}

void HideBanner() { gBannerShown = 0; }

void ClearBanner()
{
    gBannerStartTick = 0;
    gBannerShown = 0;
    gBannerEndTick = 0;
    gBannerText[0] = '\0';
}

const char* GetBannerText() { return gBannerText; }

void DrawBanner(const char* text)
{
    if (gHudView == 2 || !text)
        return;
    int row = gInputMode == kInputOverheadMap ? 30 : (gInputMode == kInputCitadelGun ? 29 : 28);
    HudLayoutRect r = HudRect(row);
    WithLockedBackBuffer([&] {
        // The frame lies two pixels outside the layout rectangle and the fill one pixel outside;
        // clipping to the rectangle itself keeps long text off both.
        DrawRect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 246);
        FillRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 253);
        SetTextClip(r.left, r.top, r.right, r.bottom);
        SetTextColour(246);
        DrawTextAt(r.left, r.top, text);
    });
}

void DrawBannerIfShown()
{
    if (!gBannerShown)
        return;
    // The end tick itself still shows the banner: with an end of 1062 it is hidden by the first
    // draw at 1063 or later.
    if (gBannerEndTick != -1 && gGameTick > gBannerEndTick) {
        HideBanner();
        return;
    }
    DrawBanner(gBannerText);
}

// This replaces the shared text but leaves gBannerShown and the end tick alone, so a banner
// already showing carries on with the new words.
void ShowBannerNow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(gBannerText, sizeof gBannerText, format ? format : "", args);
    va_end(args);
    LockBackBuffer();
    DrawBanner(gBannerText);
    UnlockBackBuffer();
    FlipDisplay();
}

// ---- The score list

ScoreList gScoreList;
int32_t gScoreListUsed = 0;
int32_t gShowScoreList = 0;

void ScoreList::Reset()
{
    for (int i = 0; i < kScoreListRows; ++i) {
        m_slots[i] = i;
        m_texts[i][0] = '\0';
    }
}

void ScoreList::SetRow(int row, int slot, const char* text)
{
    if (row < 0 || row >= kScoreListRows || slot < 0 || slot >= kScoreListRows)
        return;
    // Reset gives every row a slot, so the first call empties them all to -1; after it only rows
    // that were set can appear.
    if (!gScoreListUsed) {
        gScoreListUsed = 1;
        for (int i = 0; i < kScoreListRows; ++i) {
            m_slots[i] = -1;
            m_texts[i][0] = '\0';
        }
    }
    const char* t = text ? text : "";
    // Only the 47 characters a row can hold are compared, so a longer text that was cut when
    // stored still counts as unchanged and is not sent again.
    if (m_slots[row] == slot && strncmp(m_texts[row], t, kScoreTextSize - 1) == 0)
        return;
    snprintf(m_texts[row], kScoreTextSize, "%s", t);
    m_slots[row] = slot;
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendScoreRow(slot, row, m_texts[row]);
}

int32_t ScoreList::GetRowSlot(int row) const { return row >= 0 && row < kScoreListRows ? m_slots[row] : -1; }

void ScoreList::Draw()
{
    if (!gShowScoreList)
        return;
    // Layout row 21 is the starting position; row 22 is not a position but steps, its left the
    // offset of the score column and its top the height of a row.
    HudLayoutRect start = HudRect(21), steps = HudRect(22);
    int32_t x = start.left, y = start.top;
    WithLockedBackBuffer([&] {
        EnableTextClip(0);
        for (int i = 0; i < kScoreListRows; ++i) {
            int32_t slot = m_slots[i];
            if (slot < 0 || slot >= kScoreListRows)
                continue;
            auto* player = static_cast<HumanPlayer*>(gPlayers[slot]);
            if (!player || !player->m_active)
                continue;
            SetTextColour(player->m_colours[0]);
            // "(left)" and the terminator take 7 of the 8 extra bytes. The precision limits the
            // read to kHumanNameSize characters, so a name filling its array needs no terminator.
            char name[kHumanNameSize + 8];
            if (player->m_inGame)
                snprintf(name, sizeof name, "%.*s", int(kHumanNameSize), player->m_name);
            else
                snprintf(name, sizeof name, "%.*s(left)", int(kHumanNameSize), player->m_name);
            PrintTextAt(x, y, "%s", name);
            PrintTextAt(x + steps.left, y, "%s", m_texts[i]);
            // y moves only after a drawn row, so empty slots and inactive players leave no gap.
            y += steps.top;
        }
        EnableTextClip(1);
    });
}
