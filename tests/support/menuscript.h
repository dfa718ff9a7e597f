// An input script that works the pause menus of a 640 x 480 mission with the mouse records the
// menus take: the cursor moves by deltas from where the last click left it, and stands at the
// panel's centre again whenever the menu opens; and what a captured frame shows of the panel.
#pragma once
#include "support/frames.h"

#include <cstdint>
#include <string>

// The panel at 640 x 480: rows of buttons 200 x 20 at x 419, the panel's top at 19.
constexpr int32_t kPauseRowLeft = 419;
constexpr int32_t kPauseMainRowTops[] = {39, 69, 99, 129, 159, 189, 219};
constexpr int32_t kPauseCursorX = 519, kPauseCursorY = 134;   // the panel's centre

class MenuScript {
public:
    void At(int ms, const std::string& line) { m_text += std::to_string(ms) + " " + line + "\n"; }
    // Escape, which opens the menu.
    void Open(int ms)
    {
        At(ms, "key ESCAPE");
        m_x = kPauseCursorX;
        m_y = kPauseCursorY;
    }
    void Click(int ms, int32_t x, int32_t y)
    {
        At(ms, "mouse " + std::to_string(x - m_x) + " " + std::to_string(y - m_y));
        At(ms + 50, "press left");
        At(ms + 100, "release left");
        m_x = x;
        m_y = y;
    }
    // Characters typed 50 ms apart from ms on.
    void Type(int ms, const std::string& text)
    {
        for (unsigned char c : text) {
            At(ms, "char " + std::to_string(int(c)));
            ms += 50;
        }
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int32_t m_x = kPauseCursorX, m_y = kPauseCursorY;
};

// Whether the row button whose top is at y stands framed in the panel: its left edge neither
// the panel's black nor its grid.
inline bool PauseRowFramed(const CapturedFrame& f, int32_t top)
{
    const uint8_t c = f.At(kPauseRowLeft, top + 10);
    return c != 0 && c != 100;
}

// Whether the frame shows the panel with the seven rows of the main page.
inline bool ShowsPauseMainPage(const CapturedFrame& f)
{
    if (!ShowsPausePanel(f))
        return false;
    for (int32_t top : kPauseMainRowTops)
        if (!PauseRowFramed(f, top))
            return false;
    return true;
}
