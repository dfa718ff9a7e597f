// The headless backend: no window and no devices. Input comes from a script
// (TESSAROK_INPUT), the run ends at TESSAROK_RUN_LIMIT_MS of virtual time, message
// boxes go to standard error, and shown frames are written as TGA files on request
// (TESSAROK_CAPTURE). A shown frame lasts one frame's time: the next message pump waits
// for the rest of it, as a display's refresh would.
#include "host/host.h"
#include "host/hostbackend.h"
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Writes one frame as an uncompressed colour-mapped TGA, bottom row first.
bool WriteCaptureTga(const std::string& path, const uint8_t* pixels, int width, int height, const HostColour* palette)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0,
                          uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 8, 0};
    bool ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    for (int i = 0; i < 256 && ok; ++i) {
        uint8_t bgr[3] = {palette[i].blue, palette[i].green, palette[i].red};
        ok = fwrite(bgr, 1, 3, f) == 3;
    }
    for (int y = height - 1; y >= 0 && ok; --y)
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

struct ScriptEvent {
    uint32_t at;
    std::string command;
    long a = 0, b = 0, c = 0;
    std::string word;
};

class HeadlessBackend : public HostBackendOps {
public:
    bool Init() override
    {
        if (const char* path = HostGetEnv("TESSAROK_INPUT"))
            if (!LoadScript(path))
                return false;
        if (const char* limit = HostGetEnv("TESSAROK_RUN_LIMIT_MS"))
            m_runLimit = uint32_t(strtoul(limit, nullptr, 0));
        if (const char* capture = HostGetEnv("TESSAROK_CAPTURE"))
            if (!SetCaptureRequest(capture)) {
                fprintf(stderr, "TESSAROK_CAPTURE: expected \"frames=<n>,...,last|all;dir=<folder>\"\n");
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
        uint32_t now = HostTimeMs();
        while (m_next < m_events.size() && m_events[m_next].at <= now)
            Deliver(m_events[m_next++]);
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
                    char* stop = nullptr;
                    unsigned long n = strtoul(item.c_str(), &stop, 10);
                    if (item == "all")
                        all = true;
                    else if (item == "last")
                        last = true;
                    else if (!item.empty() && *stop == '\0' && n > 0 && n <= 0xFFFFFFFFul)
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
    void WriteCapture(const std::string& path, const uint8_t* pixels, int width, int height,
                      const HostColour* palette)
    {
        MakeFolders(m_captureDir);
        if (!WriteCaptureTga(path, pixels, width, height, palette))
            fprintf(stderr, "TESSAROK_CAPTURE: cannot write %s\n", path.c_str());
    }

    bool LoadScript(const char* path)
    {
        FILE* f = fopen(path, "r");
        if (!f) {
            fprintf(stderr, "TESSAROK_INPUT: cannot open %s\n", path);
            return false;
        }
        char line[256];
        int lineNo = 0;
        while (fgets(line, sizeof line, f)) {
            ++lineNo;
            char* hash = strchr(line, '#');
            if (hash)
                *hash = '\0';
            char cmd[32] = "", word[64] = "";
            unsigned long at = 0;
            long a = 0, b = 0, c = 0;
            int n = sscanf(line, "%lu %31s", &at, cmd);
            if (n <= 0)
                continue;
            if (n != 2) {
                fprintf(stderr, "TESSAROK_INPUT:%d: expected \"<ms> <command> ...\"\n", lineNo);
                fclose(f);
                return false;
            }
            ScriptEvent e;
            e.at = uint32_t(at);
            e.command = cmd;
            const char* rest = line;
            for (int skip = 0; skip < 2; ++skip) {   // step past the time and the command
                while (*rest == ' ' || *rest == '\t')
                    ++rest;
                while (*rest && *rest != ' ' && *rest != '\t')
                    ++rest;
            }
            if (e.command == "key" || e.command == "keydown" || e.command == "keyup") {
                if (sscanf(rest, "%63s", word) != 1 || !HostFindKeyByName(word)) {
                    fprintf(stderr, "TESSAROK_INPUT:%d: unknown key\n", lineNo);
                    fclose(f);
                    return false;
                }
                e.word = word;
            } else if (e.command == "press" || e.command == "release") {
                if (sscanf(rest, "%63s", word) != 1 || (strcmp(word, "left") != 0 && strcmp(word, "right") != 0)) {
                    fprintf(stderr, "TESSAROK_INPUT:%d: expected left or right\n", lineNo);
                    fclose(f);
                    return false;
                }
                e.word = word;
            } else {
                sscanf(rest, "%li %li %li", &a, &b, &c);
                e.a = a;
                e.b = b;
                e.c = c;
            }
            m_events.push_back(e);
        }
        fclose(f);
        return true;
    }

    void Deliver(const ScriptEvent& e)
    {
        HostWindow* w = HostGetMainWindow();
        if (e.command == "key" || e.command == "keydown" || e.command == "keyup") {
            const HostKey* key = HostFindKeyByName(e.word.c_str());
            if (e.command != "keyup") {
                HostPostKey(w, *key, false, false);
                if (key->character)
                    HostPostMessage(w, WM_CHAR, key->character, HostKeyLParam(*key, false, false));
            }
            if (e.command != "keydown")
                HostPostKey(w, *key, true, false);
        } else if (e.command == "char") {
            HostPostMessage(w, WM_CHAR, WPARAM(e.a), 1);
        } else if (e.command == "move") {
            m_cursorX = int(e.a);
            m_cursorY = int(e.b);
            HostPostMessage(w, WM_MOUSEMOVE, m_buttons, MakeLParam(int(e.a), int(e.b)));
        } else if (e.command == "click" || e.command == "rclick") {
            bool left = e.command == "click";
            m_cursorX = int(e.a);
            m_cursorY = int(e.b);
            HostPostMessage(w, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON,
                            MakeLParam(int(e.a), int(e.b)));
            HostPostMessage(w, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MakeLParam(int(e.a), int(e.b)));
        } else if (e.command == "down" || e.command == "up") {
            // The left button alone at a point: moves while it is held carry MK_LBUTTON.
            bool down = e.command == "down";
            m_cursorX = int(e.a);
            m_cursorY = int(e.b);
            HostInputMouse(HOST_MOUSE_LEFT, down);
            m_buttons = down ? (m_buttons | MK_LBUTTON) : (m_buttons & ~WPARAM(MK_LBUTTON));
            HostPostMessage(w, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, m_buttons, MakeLParam(int(e.a), int(e.b)));
        } else if (e.command == "msg") {
            HostPostMessage(w, uint32_t(e.a), WPARAM(e.b), LPARAM(e.c));
        } else if (e.command == "mouse") {
            // A relative move: mouse records, and the move message at the moved cursor.
            HostInputMouse(HOST_MOUSE_X, int32_t(e.a));
            HostInputMouse(HOST_MOUSE_Y, int32_t(e.b));
            m_cursorX = Clamp(m_cursorX + int(e.a), m_screenWidth);
            m_cursorY = Clamp(m_cursorY + int(e.b), m_screenHeight);
            HostPostMessage(w, WM_MOUSEMOVE, m_buttons, MakeLParam(m_cursorX, m_cursorY));
        } else if (e.command == "press" || e.command == "release") {
            bool left = e.word == "left", down = e.command == "press";
            HostInputMouse(left ? HOST_MOUSE_LEFT : HOST_MOUSE_RIGHT, down);
            WPARAM bit = left ? MK_LBUTTON : MK_RBUTTON;
            m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
            uint32_t message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
            HostPostMessage(w, message, m_buttons, MakeLParam(m_cursorX, m_cursorY));
        } else if (e.command == "wheel") {
            HostInputMouse(HOST_MOUSE_WHEEL, int32_t(e.a) * HOST_WHEEL_NOTCH);
        } else if (e.command == "activate") {
            HostInputFocus(e.a != 0);
            HostPostMessage(w, WM_ACTIVATEAPP, e.a ? 1 : 0, 0);
            HostPostMessage(w, WM_ACTIVATE, e.a ? WA_ACTIVE : WA_INACTIVE, 0);
            if (e.a)
                HostPostMessage(w, WM_SETFOCUS, 0, 0);
        } else if (e.command == "quit") {
            HostPostMessage(w, WM_CLOSE, 0, 0);
        } else {
            fprintf(stderr, "TESSAROK_INPUT: unknown command \"%s\" ignored\n", e.command.c_str());
        }
    }

    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
    uint32_t m_runLimit = 0;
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

}  // namespace

HostBackendOps* HostMakeHeadlessBackend() { return new HeadlessBackend; }
