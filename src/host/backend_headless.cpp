// The headless backend: no window and no devices. Input comes from a script
// (TESSAROK_INPUT), the run ends at TESSAROK_RUN_LIMIT_MS of virtual time, and message
// boxes go to standard error.
#include "host/host.h"
#include "host/hostbackend.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
        return true;
    }
    void Shutdown() override {}

    void PumpEvents() override
    {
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

private:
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
            HostPostMessage(w, WM_MOUSEMOVE, 0, MakeLParam(int(e.a), int(e.b)));
        } else if (e.command == "click" || e.command == "rclick") {
            bool left = e.command == "click";
            HostPostMessage(w, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON,
                            MakeLParam(int(e.a), int(e.b)));
            HostPostMessage(w, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MakeLParam(int(e.a), int(e.b)));
        } else if (e.command == "msg") {
            HostPostMessage(w, uint32_t(e.a), WPARAM(e.b), LPARAM(e.c));
        } else if (e.command == "activate") {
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
};

}  // namespace

HostBackendOps* HostMakeHeadlessBackend() { return new HeadlessBackend; }
