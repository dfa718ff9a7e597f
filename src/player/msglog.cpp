// STAND-IN until the message log code is built: keeps the banner's text and the score rows.
#include "player/msglog.h"

#include <cstdarg>
#include <cstdio>

char gBannerText[256] = "";
int gBannerSeconds = 0;
int gLastBillboardTime = 0;

void ShowBanner(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(gBannerText, sizeof gBannerText, format, args);
    va_end(args);
}

void HideBanner() { gBannerText[0] = '\0'; }

void SetBannerTime(int seconds) { gBannerSeconds = seconds; }

void ScoreList::Reset()
{
    for (int i = 0; i < kScoreListRows; ++i) {
        m_slots[i] = i;
        m_texts[i][0] = '\0';
    }
}

ScoreList gScoreList;
