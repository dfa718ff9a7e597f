// The message log, the centre banner and the score list. STAND-IN: the banner keeps its text
// (with its restart and the last billboard time the mission scripts keep for it) and the
// score list its rows, but nothing is drawn, until the message log code is built.
#pragma once
#include <cstdint>

void ShowBanner(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
void HideBanner();
extern char gBannerText[256];   // what the banner shows, empty when hidden
// Shows the banner's text again for seconds; the stand-in keeps the seconds.
void SetBannerTime(int seconds);
extern int gBannerSeconds;
// The seconds the last billboard of the mission scripts was shown for.
extern int gLastBillboardTime;

constexpr int kScoreListRows = 10;
// The multiplayer score list: a player slot and a text a row.
class ScoreList {
public:
    ScoreList() { Reset(); }
    // Row i shows player slot i with an empty text.
    void Reset();
    int32_t m_slots[kScoreListRows];
    char m_texts[kScoreListRows][48];
};
extern ScoreList gScoreList;
