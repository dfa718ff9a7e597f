// The message log, the centre banner and the score list: three text displays drawn after
// the head-up display in every mission frame, placed by the HUD's layout table.
#pragma once
#include <cstdint>

// ---- The message log: up to four lines, oldest first; the last may be the chat line
// being typed, and once it is sent the lines scroll out one every 64 ticks.
constexpr int kMessageLogLines = 4;
constexpr int kMessageLogLineSize = 40;   // 39 characters and the terminator
constexpr int32_t kMessageLogScrollTicks = 64;
extern char* gMessageLogLines[kMessageLogLines];
extern int32_t gMessageLogCount;
// -1 while the last line is the input line, else the tick the next scroll counts from.
extern int32_t gMessageLogTimer;

// Mission start: the four buffers (and the chat line emptied); mission end: freed.
void InitMessageLog();
void FreeMessageLog();
// A new last line (the oldest goes when four are held): the input line.
void AddMessageLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetMessageLogLastLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RemoveMessageLogLine();
// The input line becomes an ordinary line; the scrolling starts.
void RestartMessageLogTimer();
void DrawMessageLog();

// ---- The centre banner: one boxed text, for a number of seconds or until hidden.
constexpr int kBannerTextSize = 2048;
extern char gBannerText[kBannerTextSize];
extern int32_t gBannerShown;
extern int32_t gBannerStartTick;
extern int32_t gBannerEndTick;   // -1: until hidden
// The seconds the last billboard of the mission scripts was shown for.
extern int gLastBillboardTime;

// A negative time, one that is not finite or one past the tick range shows until hidden.
void ShowBanner(float seconds, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same without a new text.
void SetBannerTime(float seconds);
// The text stays.
void HideBanner();
// Mission start.
void ClearBanner();
const char* GetBannerText();
void DrawBannerIfShown();
// Outside the frame loop: drawn and shown at once.
void ShowBannerNow(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DrawBanner(const char* text);

// ---- The score list: in multiplayer, while Caps Lock is on, a row per player.
constexpr int kScoreListRows = 8;
constexpr int kScoreTextSize = 48;   // 47 characters and the terminator
class ScoreList {
public:
    // Row i shows player slot i with an empty text; also the reset when the HUD loads.
    ScoreList() { Reset(); }
    void Reset();
    // Row and slot 0..7; the first call of a mission empties every row; a change is sent to
    // the other machines.
    void SetRow(int row, int slot, const char* text);
    int32_t GetRowSlot(int row) const;
    void Draw();

    int32_t m_slots[kScoreListRows];   // -1: an empty row
    char m_texts[kScoreListRows][kScoreTextSize];
};
extern ScoreList gScoreList;
// Set by the first SetRow of a mission; mission set-up clears it.
extern int32_t gScoreListUsed;
// Whether the list may show: a game started as multiplayer (also called gStartedMultiplayer).
extern int32_t gShowScoreList;
