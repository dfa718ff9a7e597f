// The frames a headless run captured (TESSAROK_CAPTURE), read back as they were shown, and
// the run of a test screen in a child of the test binary itself.
#pragma once
#include "platform/newnew.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "support/process.h"
#include "ui/image.h"
#include "ui/widget.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

struct CapturedFrame {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rows;   // as ReadTgaFile gives them, bottom row first
    // The pixel at (x, y), top row first.
    uint8_t At(int32_t x, int32_t y) const { return rows[size_t(height - 1 - y) * size_t(width) + size_t(x)]; }
    // Whether any pixel of the rectangle (inclusive) differs from colour.
    bool AnyBut(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) const
    {
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                if (At(x, y) != colour)
                    return true;
        return false;
    }
    // Whether the rectangle (inclusive) holds the same pixels in both frames.
    bool Same(const CapturedFrame& other, const UiRect& r) const
    {
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x)
                if (At(x, y) != other.At(x, y))
                    return false;
        return true;
    }
};

// Whether the frame shows the demo mission's world: its upper quarter more than half sky
// round the head-up display's panels and radar (the demo sky's clouds and the fog colour the
// far terrain fades to are all of the ramp 224 .. 239) and its lower quarter mostly terrain
// (the demo's tiles use none of that ramp).
inline bool ShowsDemoWorld(const CapturedFrame& f)
{
    const int32_t quarter = f.height / 4;
    int64_t skyAbove = 0, skyBelow = 0;
    for (int32_t y = 0; y < quarter; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            skyAbove += f.At(x, y) >= 224 && f.At(x, y) < 240;
            skyBelow += f.At(x, f.height - 1 - y) >= 224 && f.At(x, f.height - 1 - y) < 240;
        }
    const int64_t area = int64_t(quarter) * f.width;
    return skyAbove > area / 2 && skyBelow < area / 4;
}

// Whether the frame shows the pause menu's panel at 640 x 480: its grid (colour 100, a line
// every 10 pixels from its corner at (409, 19)) on black.
inline bool ShowsPausePanel(const CapturedFrame& f)
{
    return f.width == 640 && f.At(409, 19) == 100 && f.At(629, 249) == 100 && f.At(509, 19) == 100 &&
           f.At(414, 24) == 0 && f.At(624, 244) == 0;
}

// The demo content copied into the folder, for a run that may write into it; false (with the
// reason, when asked for) on failure.
inline bool CopyDemoContent(const TempDir& dir, std::string* why = nullptr)
{
    std::error_code ec;
    std::filesystem::copy(TESSAROK_DEMO_DIR, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    if (ec && why)
        *why = ec.message();
    return !ec;
}

inline bool ReadCapturedFrame(const std::string& path, CapturedFrame* frame)
{
    uint8_t* pixels = nullptr;
    if (!ReadTgaFile(&frame->width, &frame->height, &pixels, path.c_str()))
        return false;
    frame->rows.assign(pixels, pixels + size_t(frame->width) * size_t(frame->height));
    PoolFree(pixels);
    return true;
}

inline std::string SelfPath()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Every frame_NNNN.tga of the folder, from the first on, up to the first missing one.
inline std::vector<CapturedFrame> ReadCapturedFrames(const std::string& folder)
{
    std::vector<CapturedFrame> frames;
    for (int n = 1;; ++n) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        if (!ReadCapturedFrame(folder + name, &f))
            return frames;
        frames.push_back(std::move(f));
    }
}

// The program run in the folder with the script as "input.txt" (and the variables of env) and
// every step-th frame from first up to last captured in "shots"; each capture that was written
// is handed to look (with its frame number) in order, up to the first missing one, and removed
// once looked at. The run's result.
inline ProcessResult RunGameCapturingFrames(const TempDir& dir, const std::vector<std::string>& args,
                                            const std::string& script, int first, int last, int step,
                                            std::vector<std::pair<std::string, std::string>> env,
                                            const std::function<void(int, const CapturedFrame&)>& look)
{
    std::ofstream(dir.File("input.txt")) << script;
    std::string list;
    for (int n = first; n <= last; n += step)
        list += (list.empty() ? "" : ",") + std::to_string(n);
    env.push_back({"TESSAROK_INPUT", dir.File("input.txt")});
    env.push_back({"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"});
    ProcessResult r = RunGame(dir.Path(), args, env);
    for (int n = first; n <= last; n += step) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        if (!ReadCapturedFrame(dir.File("shots") + name, &f))
            break;
        look(n, f);
        std::filesystem::remove(dir.File("shots") + name);
    }
    return r;
}

// The front end run in the folder without its intro, the script as "input.txt", the debug text
// on and the sound captured to "mix.wav" (and the extra environment); the frames shown at the
// times (milliseconds, a frame every 16) in their order. The run's result.
inline ProcessResult RunFrontEndAt(const TempDir& dir, const std::string& script, const std::vector<uint32_t>& times,
                                   std::vector<CapturedFrame>* frames,
                                   std::vector<std::pair<std::string, std::string>> env = {})
{
    constexpr uint32_t kFrameMs = 16;
    std::string list;
    for (uint32_t ms : times)
        list += (list.empty() ? "" : ",") + std::to_string(ms / kFrameMs);
    std::filesystem::remove_all(dir.File("shots"));
    std::ofstream(dir.File("input.txt")) << script;
    env.push_back({"TESSAROK_INPUT", dir.File("input.txt")});
    env.push_back({"TESSAROK_CAPTURE", "frames=" + list + ";dir=shots"});
    env.push_back({"TESSAROK_AUDIO_CAPTURE", dir.File("mix.wav")});
    env.push_back({"TESSAROK_DEBUG", "1"});
    ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, env);
    frames->clear();
    for (uint32_t ms : times) {
        char name[32];
        snprintf(name, sizeof name, "/frame_%04u.tga", ms / kFrameMs);
        CapturedFrame f;
        EXPECT_TRUE(ReadCapturedFrame(dir.File("shots") + name, &f)) << ms;
        frames->push_back(std::move(f));
    }
    return r;
}

// The program run in the folder with the script as "input.txt" and every step-th of the first
// frames captured in "shots"; each capture that was written is handed to look (with its frame
// number) in order, up to the first missing one. The run's result.
inline ProcessResult RunGameCapturing(const TempDir& dir, const std::vector<std::string>& args,
                                      const std::string& script, int frames, int step,
                                      const std::function<void(int, const CapturedFrame&)>& look)
{
    return RunGameCapturingFrames(dir, args, script, 1, frames, step, {}, look);
}

// In the child test: the program's main run with the screen as the shell's first and no
// intro; 1 when it ended normally.
inline int RunShellLoopOn(const ShellScreen& screen)
{
    gShellFirstScreen = &screen;
    char name[] = "tessarok2", option[] = "-dontshowintro";
    char* argv[] = {name, option, nullptr};
    return ProgramMain(nullptr, 2, argv);
}

// The disabled child test (a screen on the shell loop) of this binary, run headless in the
// folder with the folder's "input.txt" as its script and every frame captured in "shots".
inline ProcessResult RunScreenChild(const TempDir& dir, const std::string& childTests)
{
    return RunProcess(SelfPath(), {"--gtest_filter=" + childTests, "--gtest_also_run_disabled_tests"},
                      {{"TESSAROK_HOST", "headless"},
                       {"TESSAROK_INPUT", dir.File("input.txt")},
                       {"TESSAROK_CAPTURE", "frames=all;dir=shots"},
                       {"TESSAROK_LOCK_DIR", dir.Path()}},
                      dir.Path());
}
