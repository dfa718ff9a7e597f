// The demo's effect content: the debris art (tumbling clods of earth "ea01", snow chunks
// "chnk", the bright steel shards of shattered objects "da01", "db01" and "dc01", in colours
// 185..191 that nothing else of the demo shows, the remains "chunk") and the effect settings "text\flash.stg": a sprite shape and a reserve sphere of
// nine, a static, a rotating and a shockwave flash, and the bomb's multi-effect lists at
// tech levels 0 and 2. What mkdemo writes is read back by the game's own reader; a message
// from it stops mkdemo.
#include "content/demo.h"
#include "content/palette.h"
#include "content/sqcwriter.h"
#include "content/stgcheck.h"
#include "content/stgwriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kDebrisSize = 16;

// A shard of the outline (radii round the centre) turning a full turn over the frames,
// lit from above: colours first .. first + levels - 1, the brightest at the top.
kit::SequenceWriter Tumbling(int frames, const std::vector<float>& radii, int first, int levels)
{
    const int s = kDebrisSize;
    const float pi = 3.14159265f;
    kit::SequenceWriter sprites{uint32_t(s), uint32_t(s)};
    const int n = int(radii.size());
    for (int f = 0; f < frames; ++f) {
        const float turn = 2.0f * pi * float(f) / float(frames);
        std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float a = turn + 2.0f * pi * float(i) / float(n);
            xs[size_t(i)] = float(s) / 2.0f + radii[size_t(i)] * float(s) / 2.0f * std::cos(a);
            ys[size_t(i)] = float(s) / 2.0f + radii[size_t(i)] * float(s) / 2.0f * std::sin(a);
        }
        std::vector<uint8_t> top(size_t(s * s), kit::kDemoTransparent);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                bool inside = false;
                for (int i = 0, j = n - 1; i < n; j = i++)
                    if ((ys[size_t(i)] > py) != (ys[size_t(j)] > py) &&
                        px < (xs[size_t(j)] - xs[size_t(i)]) * (py - ys[size_t(i)]) / (ys[size_t(j)] - ys[size_t(i)]) +
                                 xs[size_t(i)])
                        inside = !inside;
                if (inside)
                    top[size_t(y * s + x)] = uint8_t(first + levels - 1 - (y * levels) / s);
            }
        sprites.AddFrame(top);
    }
    return sprites;
}

std::string SettingsText()
{
    kit::StgWriter stg("Tessarok 2 demo effects: flash shapes, flashes and multi-effect lists.");
    kit::StgShape glow{"GLOW", 1, false, {{"SPRITE", {}}, {"CENTER", {"0", "0", "0", "1"}}, {"TEXTURE", {"glow"}}}};
    kit::StgShape stash{"STASH", 9, true, {{"SPHERE", {}}, {"INNER", {"1", "0.9", "0.6", "1"}},
                                         {"CENTER", {"1", "0.6", "0.2", "0.8"}}, {"OUTER", {"0.8", "0.2", "0", "0"}}}};
    kit::StgFlash blast{"BLAST", "STATIC_SHAPE", "GLOW",
                        {{"STARTSIZE", "300"}, {"DELTASIZE", "40"}, {"ACCELERATION", "-2"}, {"ALPHA", "0.9"},
                         {"ATTACK", "2"}, {"SUSTAIN", "4"}, {"DECAY", "10"}},
                        {{"PULSE_ALPHA", {"0.1", "2"}}}};
    kit::StgFlash spin{"SPIN", "ROTATING_SHAPE", "GLOW",
                       {{"STARTSIZE", "200"}, {"ROTATIONSPEED", "48"}, {"ATTACK", "1"}, {"SUSTAIN", "6"},
                        {"DECAY", "6"}},
                       {{"RANDOMIZE_SPIN", {"1"}}, {"RANDOMIZE_SIZE", {"60"}}, {"MOVE", {"0", "12", "0"}},
                        {"GRAVITY", {"0", "-1", "0"}}}};
    kit::StgFlash wave{"WAVE", "SHOCKWAVE_SHAPE", "STASH",
                       {{"STARTSIZE", "100"}, {"DELTASIZE", "80"}, {"ALPHA", "0.6"}, {"DECAY", "16"}},
                       {{"GROUND_ALIGNED", {}}, {"POSITION", {"0", "10", "0"}}}};
    kit::StgMulti bomb{"BOMB", 0, {{"FLASH", "BLAST", "0"}, {"FLASH", "WAVE", "0"}}};
    kit::StgMulti bigBomb{"BOMB", 2, {{"FLASH", "BLAST", "0"}, {"FLASH", "SPIN", "1"}, {"MOVER", "WAVE", "2"}}};
    const bool ok = stg.Add(glow) && stg.Add(stash) && stg.Add(blast) && stg.Add(spin) && stg.Add(wave) &&
                    stg.Add(bomb) && stg.Add(bigBomb);
    if (!ok) {
        fprintf(stderr, "mkdemo: flash.stg: %s\n", stg.Error().c_str());
        return "";
    }
    return stg.Build();
}

bool MakeEffectContent(kit::DemoContent& demo)
{
    struct Art {
        const char* name;
        int frames;
        std::vector<float> outline;
        int first, levels;   // of the demo palette: brown, grey, bright steel, red
    };
    const Art art[] = {
        {"ea01", 10, {0.9f, 0.6f, 0.8f, 0.5f, 0.85f, 0.55f}, 133, 8},
        {"chnk", 8, {0.8f, 0.7f, 0.9f, 0.6f, 0.75f}, 6, 8},
        {"da01", 10, {1.0f, 0.3f, 0.9f, 0.4f}, kit::kDemoShardFirst, kit::kDemoShardLevels},
        {"db01", 10, {0.9f, 0.5f, 0.7f, 0.95f, 0.4f}, kit::kDemoShardFirst, kit::kDemoShardLevels},
        {"dc01", 10, {0.6f, 1.0f, 0.35f}, kit::kDemoShardFirst, kit::kDemoShardLevels},
        {"chunk", 4, {0.7f, 0.5f, 0.8f, 0.6f, 0.7f}, 22, 8},
    };
    bool ok = true;
    for (const Art& a : art)
        ok = ok && demo.game.AddStored(std::string("sprites\\") + a.name + ".sqc",
                                       Tumbling(a.frames, a.outline, a.first, a.levels).Build().Data());
    if (!ok) {
        fprintf(stderr, "mkdemo: the debris art could not be archived\n");
        return false;
    }

    const std::string flash = SettingsText();
    if (flash.empty())
        return false;
    const std::vector<std::string> messages = kit::CheckEffectSettings("flash.stg", flash);
    for (const std::string& m : messages)
        fprintf(stderr, "mkdemo: %s", m.c_str());
    if (!messages.empty())
        return false;
    if (!demo.game.AddStored("text\\flash.stg", flash)) {
        fprintf(stderr, "mkdemo: flash.stg could not be archived\n");
        return false;
    }
    return true;
}

}  // namespace

TESSAROK_DEMO_PART(0, "effects", MakeEffectContent);
