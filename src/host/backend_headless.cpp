// The headless backend: no window and no devices. Input comes from a script
// (TESSAROK_INPUT), the run ends at TESSAROK_RUN_LIMIT_MS (script times and the limit
// count from the start, on the virtual clock or the real one), message boxes go to
// standard error, and shown frames are written as TGA files on request
// (TESSAROK_CAPTURE). A shown frame lasts one frame's time: the next message pump waits
// for the rest of it, as a display's refresh would.
#include "host/host.h"
#include "host/hostbackend.h"
#include "host/hostinput.h"
#include "host/hostjoystick.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Writes one frame as an uncompressed colour-mapped TGA, top row first: the descriptor's
// top-left origin bit (0x20) says so, so that viewers show it the right way up.
bool WriteCaptureTga(const std::string& path, const uint8_t* pixels, int width, int height, const HostColour* palette)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0,
                          uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 8, 0x20};
    bool ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    for (int i = 0; i < 256 && ok; ++i) {
        uint8_t bgr[3] = {palette[i].blue, palette[i].green, palette[i].red};
        ok = fwrite(bgr, 1, 3, f) == 3;
    }
    for (int y = 0; y < height && ok; ++y)
        ok = fwrite(pixels + size_t(y) * size_t(width), 1, size_t(width), f) == size_t(width);
    return fclose(f) == 0 && ok;
}

void MakeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

constexpr uint32_t kFrameMs = 16;

// A whole decimal number up to max: digits only, no sign, no spaces.
bool ReadDigits(const std::string& text, uint64_t max, uint64_t* value)
{
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
        if (v > max)
            return false;
    }
    *value = v;
    return true;
}

// A 32-bit number of the input script, signed or not: decimal or 0x hexadecimal, with an
// optional minus sign.
bool ReadScriptNumber(const std::string& text, int64_t* value)
{
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    uint64_t v = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        if (digits.size() > 10)
            return false;
        for (size_t i = 2; i < digits.size(); ++i) {
            char c = char(tolower(digits[i]));
            if (!isxdigit(uint8_t(c)))
                return false;
            v = v * 16 + uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    } else if (!ReadDigits(digits, 0xFFFFFFFFull, &v)) {
        return false;
    }
    if (negative ? v > 0x80000000ull : v > 0xFFFFFFFFull)
        return false;
    *value = negative ? -int64_t(v) : int64_t(v);
    return true;
}

// The words of a line, split at blanks.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string::npos) {
        size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

class HeadlessBackend;
struct ScriptVerb;

// One line of the input script, read: its time, its verb and its arguments.
struct ScriptEvent {
    uint32_t at = 0;
    const ScriptVerb* verb = nullptr;
    const HostKey* key = nullptr;   // a <key> argument
    int64_t n[3] = {0, 0, 0};       // every argument in order (a <key> as 0)
    std::string file;               // a <file> argument
};

// One verb of the input script: its name, its arguments as the usage text names them, and
// what it does when its time comes. The placeholder gives the kind of an argument: <key> a
// key name, left|right a mouse button (0 left, 1 right), 0|1 a flag, <code> a character code
// 0-255, <file> a path, any other <...> a 32-bit number (decimal or 0x hexadecimal, maybe
// negative). A verb without deliver is the script's wait.
struct ScriptVerb {
    const char* name;
    const char* usage;
    void (*deliver)(HeadlessBackend& backend, const ScriptEvent& e);
};

constexpr size_t kScriptMaxLine = 255;
constexpr uint32_t kWaitPollMs = 10;
constexpr size_t kScriptMaxEvents = 100000;

class HeadlessBackend : public HostBackendOps {
public:
    bool Init() override
    {
        // The virtual clock starts with the program at 0; the real one is read now.
        m_start = HostUsesVirtualClock() ? 0 : HostPeekTimeMs();
        // The scripted stick comes first: the script's stick lines are checked against it.
        if (const char* stick = HostGetEnv("TESSAROK_JOYSTICK")) {
            HostDetachJoysticks();   // a host started again has one scripted stick
            std::string why;
            if (!HostAttachScriptedStick(stick, &why)) {
                fprintf(stderr, "TESSAROK_JOYSTICK=%s: %s\n", stick, why.c_str());
                return false;
            }
        }
        if (const char* path = HostGetEnv("TESSAROK_INPUT"))
            if (!LoadScript(path))
                return false;
        if (const char* limit = HostGetEnv("TESSAROK_RUN_LIMIT_MS")) {
            // Bounded so that the run limit and the grace after it both fit the clock; 0 sets none.
            uint64_t ms = 0;
            if (!ReadDigits(limit, 0x7FFFFFFF, &ms)) {
                fprintf(stderr, "TESSAROK_RUN_LIMIT_MS=%s: expected a number of milliseconds up to 2147483647 (0: none)\n",
                        limit);
                return false;
            }
            m_runLimit = uint32_t(ms);
        }
        if (const char* capture = HostGetEnv("TESSAROK_CAPTURE"))
            if (!SetCaptureRequest(capture)) {
                fprintf(stderr, "TESSAROK_CAPTURE=%s: expected \"frames=<n>,...,last|all;dir=<folder>\"\n", capture);
                return false;
            }
        return true;
    }
    void Shutdown() override
    {
        if (m_captureLast && !m_lastFrame.empty())
            WriteCapture(m_captureDir + "/last.tga", m_lastFrame.data(), m_lastWidth, m_lastHeight, m_lastPalette);
    }

    void PumpEvents() override
    {
        if (m_frameShown) {
            m_frameShown = false;
            uint32_t now = HostTimeMs();
            if (int32_t(m_nextFrameAt - now) > 0)
                HostSleep(m_nextFrameAt - now);
        }
        uint32_t now = Elapsed();
        while (m_next < m_events.size() && uint64_t(m_events[m_next].at) + m_held <= now) {
            const ScriptEvent& e = m_events[m_next];
            if (!e.verb->deliver) {
                // A wait holds the script's clock at its time until its file exists.
                struct stat st;
                if (stat(e.file.c_str(), &st) != 0) {
                    m_held = now - e.at;
                    m_waiting = true;
                    break;
                }
                m_waiting = false;
                ++m_next;
                continue;
            }
            ++m_next;
            e.verb->deliver(*this, e);
        }
        if (m_runLimit) {
            if (!m_closeSent && now >= m_runLimit) {
                m_closeSent = true;
                HostPostMessage(HostGetMainWindow(), WM_CLOSE, 0, 0);
            } else if (m_closeSent && now >= m_runLimit + 10000) {
                fprintf(stderr, "headless run did not end 10 s after its run limit\n");
                exit(124);
            }
        }
    }

    void WaitEvents(uint32_t timeoutMs) override { HostSleep(timeoutMs); }

    // Nothing happens on the virtual clock until the next scripted event or the run limit.
    void WaitForMessage() override
    {
        uint32_t now = Elapsed();
        uint64_t due = m_next < m_events.size() ? uint64_t(m_events[m_next].at) + m_held : 0;
        uint32_t next = due > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(due);
        if (m_waiting)   // a file is no event: look again soon
            next = now + kWaitPollMs;
        if (m_runLimit && !m_closeSent && (!next || m_runLimit < next))
            next = m_runLimit;
        uint32_t timer = 0;
        if (HostNextTimerDue(&timer) && (!next || int32_t(timer - next) < 0))
            next = int32_t(timer - now) > 0 ? timer : now;
        if (next > now)
            HostSleep(next - now);
        PumpEvents();
    }

    bool CreateWindow(HostWindow* window, const char*, int, int) override { return true; }
    void DestroyWindow(HostWindow*) override {}
    bool IsMinimized(HostWindow* window) override { return window->minimized; }
    void Raise(HostWindow*) override {}
    void ResizeToScreen(HostWindow*) override {}
    void ScreenSize(int* width, int* height) override { *width = 640; *height = 480; }

    int MessageBox(HostWindow*, const char* text, const char* caption, uint32_t) override
    {
        fprintf(stderr, "[%s] %s\n", caption, text);
        fflush(stderr);
        return IDOK;
    }
    void SetCursorShown(bool) override {}

    bool SetScreenSize(HostWindow*, int width, int height) override
    {
        m_screenWidth = width;
        m_screenHeight = height;
        return true;
    }

    void Present(HostWindow*, const uint8_t* pixels, int width, int height, const HostColour* palette) override
    {
        ++m_presented;
        m_frameShown = true;
        m_nextFrameAt = HostTimeMs() + kFrameMs;
        bool wanted = m_captureAll;
        for (uint32_t n : m_captureFrames)
            wanted |= n == m_presented;
        if (wanted) {
            char name[32];
            snprintf(name, sizeof name, "/frame_%04u.tga", m_presented);
            WriteCapture(m_captureDir + name, pixels, width, height, palette);
        }
        if (m_captureLast) {
            m_lastFrame.assign(pixels, pixels + size_t(width) * size_t(height));
            m_lastWidth = width;
            m_lastHeight = height;
            memcpy(m_lastPalette, palette, sizeof m_lastPalette);
        }
    }

    void ReleaseScreen(HostWindow*) override {}

    void GetCursorPos(int* x, int* y) override
    {
        *x = m_cursorX;
        *y = m_cursorY;
    }

    void WarpCursor(int x, int y) override
    {
        m_cursorX = x;
        m_cursorY = y;
    }

    void ConfineCursor(const HostRect*) override {}

    // "frames=1,5,last;dir=captures": frame numbers count every frame shown from 1 on;
    // "last" is the frame shown last, written at shutdown; "all" every frame.
    bool SetCaptureRequest(const char* request) override
    {
        std::vector<uint32_t> frames;
        bool all = false, last = false;
        std::string dir = "captures";
        std::string text = request ? request : "";
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find(';', at);
            if (end == std::string::npos)
                end = text.size();
            std::string part = text.substr(at, end - at);
            at = end + 1;
            if (part.empty())
                continue;
            if (part.rfind("dir=", 0) == 0) {
                dir = part.substr(4);
                if (dir.empty())
                    return false;
            } else if (part.rfind("frames=", 0) == 0) {
                std::string list = part.substr(7) + ",";
                size_t from = 0;
                for (size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1) {
                    std::string item = list.substr(from, comma - from);
                    uint64_t n = 0;
                    if (item == "all")
                        all = true;
                    else if (item == "last")
                        last = true;
                    else if (ReadDigits(item, 0xFFFFFFFFull, &n) && n > 0)
                        frames.push_back(uint32_t(n));
                    else
                        return false;
                }
            } else {
                return false;
            }
        }
        m_captureFrames = frames;
        m_captureAll = all;
        m_captureLast = last;
        m_captureDir = dir;
        m_presented = 0;
        m_lastFrame.clear();
        return true;
    }

private:
    uint32_t Elapsed() const { return HostTimeMs() - m_start; }

    void WriteCapture(const std::string& path, const uint8_t* pixels, int width, int height,
                      const HostColour* palette)
    {
        MakeFolders(m_captureDir);
        if (!WriteCaptureTga(path, pixels, width, height, palette))
            fprintf(stderr, "TESSAROK_CAPTURE: cannot write %s\n", path.c_str());
    }

    // Every line is read or refused: a refused line names the file, its number and why, and
    // the start stops. Times never go back.
    bool LoadScript(const char* path)
    {
        FILE* f = fopen(path, "r");
        if (!f) {
            fprintf(stderr, "TESSAROK_INPUT: cannot open %s: %s\n", path, strerror(errno));
            return false;
        }
        std::string why;
        int lineNo = 0;
        for (bool more = true; more && why.empty();) {
            ++lineNo;
            std::string line;
            bool tooLong = false, nul = false;
            int c;
            while ((c = getc(f)) != EOF && c != '\n') {
                nul |= c == 0;
                if (line.size() < kScriptMaxLine)
                    line.push_back(char(c));
                else
                    tooLong = true;
            }
            more = c != EOF;
            if (tooLong)
                why = "longer than " + std::to_string(kScriptMaxLine) + " characters";
            else if (nul)
                why = "holds a NUL byte";
            else
                ReadLine(line.substr(0, line.find('#')), &why);
        }
        fclose(f);
        if (why.empty())
            return true;
        fprintf(stderr, "TESSAROK_INPUT: %s:%d: %s\n", path, lineNo, why.c_str());
        m_events.clear();
        return false;
    }

    // One line without its comment: an event, or nothing for an empty line.
    void ReadLine(const std::string& line, std::string* why)
    {
        std::vector<std::string> words = SplitWords(line);
        if (words.empty())
            return;
        ScriptEvent e;
        uint64_t at = 0;
        if (words[0].size() > 1 && words[0][0] == '-' && isdigit(uint8_t(words[0][1]))) {
            *why = "\"" + words[0] + "\": a time cannot be negative";
            return;
        }
        if (!ReadDigits(words[0], 0xFFFFFFFFull, &at)) {
            *why = "\"" + words[0] + "\" is not a time in milliseconds (0 to 4294967295)";
            return;
        }
        e.at = uint32_t(at);
        if (!m_events.empty() && e.at < m_events.back().at) {
            *why = "time " + words[0] + " comes before the previous line's " + std::to_string(m_events.back().at);
            return;
        }
        if (words.size() < 2) {
            *why = "expected a verb after the time";
            return;
        }
        e.verb = FindVerb(words[1]);
        if (!e.verb) {
            *why = "unknown verb \"" + words[1] + "\"";
            return;
        }
        std::vector<std::string> wanted = SplitWords(e.verb->usage);
        std::string takes = "\"" + words[1] + "\" takes " + (wanted.empty() ? "no arguments" : e.verb->usage);
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (i + 2 >= words.size()) {
                *why = takes + "; " + wanted[i] + " is missing";
                return;
            }
            if (!ReadArgument(wanted[i], words[i + 2], &e, i, why))
                return;
        }
        if (words.size() > wanted.size() + 2) {
            *why = takes + "; unexpected \"" + words[wanted.size() + 2] + "\"";
            return;
        }
        if (!CheckStickLine(e, why))
            return;
        if (m_events.size() >= kScriptMaxEvents) {
            *why = "more than " + std::to_string(kScriptMaxEvents) + " events";
            return;
        }
        m_events.push_back(e);
    }

    static bool ReadArgument(const std::string& kind, const std::string& word, ScriptEvent* e, size_t i,
                             std::string* why)
    {
        int64_t v = 0;
        if (kind == "<file>") {
            e->file = word;
            return true;
        }
        if (kind == "<key>") {
            e->key = HostFindKeyByName(word.c_str());
            if (!e->key)
                *why = "unknown key \"" + word + "\"";
        } else if (kind == "left|right") {
            v = word == "right";
            if (word != "left" && word != "right")
                *why = "expected left or right, not \"" + word + "\"";
        } else if (kind == "down|up") {
            v = word == "down";
            if (word != "down" && word != "up")
                *why = "expected down or up, not \"" + word + "\"";
        } else if (kind == "<hundredths>|centre") {
            v = -1;
            if (word != "centre" && (!ReadScriptNumber(word, &v) || v < 0 || v >= 36000))
                *why = "expected hundredths of a degree from 0 to 35999 or centre, not \"" + word + "\"";
        } else if (kind == "0|1") {
            v = word == "1";
            if (word != "0" && word != "1")
                *why = "expected 0 or 1, not \"" + word + "\"";
        } else if (!ReadScriptNumber(word, &v)) {
            *why = kind + " must be a 32-bit number, not \"" + word + "\"";
        } else if (kind == "<code>" && (v < 0 || v > 255)) {
            *why = "<code> must be a character code from 0 to 255, not " + word;
        }
        if (i < std::size(e->n))   // no verb takes more
            e->n[i] = v;
        return why->empty();
    }

    // The stick verbs need the scripted stick (TESSAROK_JOYSTICK) and name what it has.
    static bool CheckStickLine(const ScriptEvent& e, std::string* why)
    {
        std::string name = e.verb->name;
        if (name != "axis" && name != "hat" && name != "button" && name != "fflose" && name != "unplug")
            return true;
        uint32_t axes = 0, buttons = 0, hats = 0;
        if (!HostScriptedStickCounts(&axes, &buttons, &hats)) {
            *why = "\"" + name + "\" needs a stick: TESSAROK_JOYSTICK is not set";
            return false;
        }
        if (name == "fflose" || name == "unplug")
            return true;
        uint32_t count = name == "axis" ? axes : name == "hat" ? hats : buttons;
        if (e.n[0] < 0 || e.n[0] >= int64_t(count)) {
            std::string many = name == "axis" ? "axes" : name + "s";
            *why = "the stick has " + std::to_string(count) + " " + (count == 1 ? name : many) + ", no " + name + " " +
                   std::to_string(e.n[0]);
            return false;
        }
        if (name == "axis" && (e.n[1] < -32768 || e.n[1] > 32767)) {
            *why = "an axis value is -32768 to 32767, not " + std::to_string(e.n[1]);
            return false;
        }
        return true;
    }

    void KeyDown(const HostKey& key)
    {
        HostWindow* w = HostGetMainWindow();
        HostPostKey(w, key, false, false);
        if (key.character)
            HostPostMessage(w, WM_CHAR, key.character, HostKeyLParam(key, false, false));
    }

    void KeyUp(const HostKey& key) { HostPostKey(HostGetMainWindow(), key, true, false); }

    void Click(bool left, int x, int y)
    {
        HostWindow* w = HostGetMainWindow();
        m_cursorX = x;
        m_cursorY = y;
        HostPostMessage(w, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON, MakeLParam(x, y));
        HostPostMessage(w, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MakeLParam(x, y));
    }

    // The left button alone at a point: moves while it is held carry MK_LBUTTON.
    void LeftAt(bool down, int x, int y)
    {
        m_cursorX = x;
        m_cursorY = y;
        HostInputMouse(HOST_MOUSE_LEFT, down);
        m_buttons = down ? (m_buttons | MK_LBUTTON) : (m_buttons & ~WPARAM(MK_LBUTTON));
        HostPostMessage(HostGetMainWindow(), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, m_buttons, MakeLParam(x, y));
    }

    // A relative move: mouse records, and the move message at the moved cursor.
    void MoveMouse(int dx, int dy)
    {
        HostInputMouse(HOST_MOUSE_X, int32_t(dx));
        HostInputMouse(HOST_MOUSE_Y, int32_t(dy));
        m_cursorX = Clamp(m_cursorX + dx, m_screenWidth);
        m_cursorY = Clamp(m_cursorY + dy, m_screenHeight);
        HostPostMessage(HostGetMainWindow(), WM_MOUSEMOVE, m_buttons, MakeLParam(m_cursorX, m_cursorY));
    }

    void Button(bool left, bool down)
    {
        HostInputMouse(left ? HOST_MOUSE_LEFT : HOST_MOUSE_RIGHT, down);
        WPARAM bit = left ? MK_LBUTTON : MK_RBUTTON;
        m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
        uint32_t message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        HostPostMessage(HostGetMainWindow(), message, m_buttons, MakeLParam(m_cursorX, m_cursorY));
    }

    static void Activate(bool active)
    {
        HostWindow* w = HostGetMainWindow();
        HostInputFocus(active);
        HostPostMessage(w, WM_ACTIVATEAPP, active ? 1 : 0, 0);
        HostPostMessage(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        if (active)
            HostPostMessage(w, WM_SETFOCUS, 0, 0);
    }

    static const ScriptVerb kVerbs[];
    static const ScriptVerb* FindVerb(const std::string& name);

    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
    uint32_t m_held = 0;        // how long waits have held the script: later times are that much later
    bool m_waiting = false;     // the next event is a wait whose file is missing
    uint32_t m_runLimit = 0;
    uint32_t m_start = 0;       // the clock's time at start-up: script times and the limit count from it
    bool m_closeSent = false;

    static int Clamp(int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

    int m_cursorX = 0;
    int m_cursorY = 0;
    int m_screenWidth = 640;
    int m_screenHeight = 480;
    WPARAM m_buttons = 0;   // MK_LBUTTON and MK_RBUTTON while held
    bool m_frameShown = false;
    uint32_t m_nextFrameAt = 0;

    std::vector<uint32_t> m_captureFrames;
    bool m_captureAll = false;
    bool m_captureLast = false;
    std::string m_captureDir = "captures";
    uint32_t m_presented = 0;
    std::vector<uint8_t> m_lastFrame;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    HostColour m_lastPalette[256];
};

// The verbs of the input script; a new verb is one more row.
const ScriptVerb HeadlessBackend::kVerbs[] = {
    {"key", "<key>", [](HeadlessBackend& b, const ScriptEvent& e) {
         b.KeyDown(*e.key);
         b.KeyUp(*e.key);
     }},
    {"keydown", "<key>", [](HeadlessBackend& b, const ScriptEvent& e) { b.KeyDown(*e.key); }},
    {"keyup", "<key>", [](HeadlessBackend& b, const ScriptEvent& e) { b.KeyUp(*e.key); }},
    {"char", "<code>",
     [](HeadlessBackend&, const ScriptEvent& e) { HostPostMessage(HostGetMainWindow(), WM_CHAR, WPARAM(e.n[0]), 1); }},
    {"move", "<x> <y>",
     [](HeadlessBackend& b, const ScriptEvent& e) {
         b.m_cursorX = int(e.n[0]);
         b.m_cursorY = int(e.n[1]);
         HostPostMessage(HostGetMainWindow(), WM_MOUSEMOVE, b.m_buttons, MakeLParam(b.m_cursorX, b.m_cursorY));
     }},
    {"click", "<x> <y>", [](HeadlessBackend& b, const ScriptEvent& e) { b.Click(true, int(e.n[0]), int(e.n[1])); }},
    {"rclick", "<x> <y>", [](HeadlessBackend& b, const ScriptEvent& e) { b.Click(false, int(e.n[0]), int(e.n[1])); }},
    {"down", "<x> <y>", [](HeadlessBackend& b, const ScriptEvent& e) { b.LeftAt(true, int(e.n[0]), int(e.n[1])); }},
    {"up", "<x> <y>", [](HeadlessBackend& b, const ScriptEvent& e) { b.LeftAt(false, int(e.n[0]), int(e.n[1])); }},
    {"msg", "<number> <wParam> <lParam>",
     [](HeadlessBackend&, const ScriptEvent& e) {
         HostPostMessage(HostGetMainWindow(), uint32_t(e.n[0]), WPARAM(e.n[1]), LPARAM(e.n[2]));
     }},
    {"mouse", "<dx> <dy>", [](HeadlessBackend& b, const ScriptEvent& e) { b.MoveMouse(int(e.n[0]), int(e.n[1])); }},
    {"press", "left|right", [](HeadlessBackend& b, const ScriptEvent& e) { b.Button(e.n[0] == 0, true); }},
    {"release", "left|right", [](HeadlessBackend& b, const ScriptEvent& e) { b.Button(e.n[0] == 0, false); }},
    {"wheel", "<notches>",
     [](HeadlessBackend&, const ScriptEvent& e) { HostInputMouse(HOST_MOUSE_WHEEL, int32_t(e.n[0]) * HOST_WHEEL_NOTCH); }},
    {"activate", "0|1", [](HeadlessBackend&, const ScriptEvent& e) { Activate(e.n[0] != 0); }},
    {"quit", "", [](HeadlessBackend&, const ScriptEvent&) { HostPostMessage(HostGetMainWindow(), WM_CLOSE, 0, 0); }},
    {"wait", "<file>", nullptr},
    {"axis", "<n> <value>",
     [](HeadlessBackend&, const ScriptEvent& e) { HostScriptedStickAxis(uint32_t(e.n[0]), int32_t(e.n[1])); }},
    {"hat", "<n> <hundredths>|centre",
     [](HeadlessBackend&, const ScriptEvent& e) { HostScriptedStickHat(uint32_t(e.n[0]), int32_t(e.n[1])); }},
    {"button", "<n> down|up",
     [](HeadlessBackend&, const ScriptEvent& e) { HostScriptedStickButton(uint32_t(e.n[0]), e.n[1] != 0); }},
    {"fflose", "", [](HeadlessBackend&, const ScriptEvent&) { HostScriptedStickLoseEffects(); }},
    {"unplug", "", [](HeadlessBackend&, const ScriptEvent&) { HostScriptedStickUnplug(); }},
};

const ScriptVerb* HeadlessBackend::FindVerb(const std::string& name)
{
    for (const ScriptVerb& verb : kVerbs)
        if (name == verb.name)
            return &verb;
    return nullptr;
}

}  // namespace

HostBackendOps* HostMakeHeadlessBackend() { return new HeadlessBackend; }
