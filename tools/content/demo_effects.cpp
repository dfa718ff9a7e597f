// The demo's effect content: the debris art (tumbling clods of earth "ea01", snow chunks
// "chnk", the bright steel shards of shattered objects "da01", "db01" and "dc01", in colours
// 185..191 that nothing else of the demo shows, the remains "chunk"), the effect settings
// "text\flash.stg" (a sprite shape and a reserve sphere of nine, a static, a rotating and a
// shockwave flash, and the bomb's multi-effect lists at tech levels 0 and 2) and
// "text\smoke.stg" (all eight smoke types, every variable set), and the level
// "grids\effects.lfl": a lava strip and a lake ahead of the start, Imperium tanks by the
// shore and an Imperium building behind them. What mkdemo writes is read back by the game's
// own reader; a message from it stops mkdemo.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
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

// The eight smoke types: the plain smoke near the defaults, building smoke slower and
// larger, the nuke's fireball looping twice, the trails on the missile and Tomahawk art,
// dust low and wide.
std::string SmokeText()
{
    struct Type {
        const char* name;
        const char* art;
        int minDuration, maxDuration, loops, horizontal, vertical;
        float startSize, horizontalIncrease, verticalIncrease;
        int rotationMin, rotationMax;
        float fadeDelay;
    };
    const Type types[] = {
        {"BASIC", "ART_BLACK_SMOKE", 20, 70, 0, 30, 60, 18.0f, 3.6f, 4.0f, 5, 20, 0.1f},
        {"BLDG", "ART_BLACK_SMOKE", 30, 80, 0, 40, 50, 40.0f, 4.5f, 5.0f, 4, 16, 0.2f},
        {"FLARE", "ART_BLACK_SMOKE", 10, 30, 0, 12, 24, 10.0f, 1.5f, 1.5f, 10, 30, 0.1f},
        {"NUKE", "ART_NUKE_FIREBALL", 30, 45, 2, 80, 90, 250.0f, 12.0f, 12.0f, 2, 8, 0.3f},
        {"PROJL_A", "ART_MISSILE_SMOKE", 8, 16, 0, 6, 8, 14.0f, 2.0f, 2.0f, 10, 40, 0.0f},
        {"PROJL_B", "ART_TOMAHAWK_SMOKE", 12, 24, 0, 8, 10, 20.0f, 2.5f, 2.5f, 10, 40, 0.0f},
        {"PROJL_C", "ART_MISSILE_SMOKE", 6, 12, 0, 4, 6, 10.0f, 1.5f, 1.5f, 10, 40, 0.0f},
        {"GROUND", "ART_DUST_SMOKE", 20, 40, 0, 60, 12, 60.0f, 6.0f, 2.0f, 2, 10, 0.1f},
    };
    kit::StgWriter stg("Tessarok 2 demo smoke: the eight smoke types.");
    for (const Type& t : types) {
        const kit::StgSmoke smoke{t.name,
                                  {{"ARTTYPE", t.art},
                                   {"MINDURATION", std::to_string(t.minDuration)},
                                   {"MAXDURATION", std::to_string(t.maxDuration)},
                                   {"NUMBEROFLOOPS", std::to_string(t.loops)},
                                   {"HORIZONTALCHANGE", std::to_string(t.horizontal)},
                                   {"VERTICALCHANGE", std::to_string(t.vertical)},
                                   {"STARTSIZE", kit::StgNumber(t.startSize)},
                                   {"HORIZONTALINCREASE", kit::StgNumber(t.horizontalIncrease)},
                                   {"VERTICALINCREASE", kit::StgNumber(t.verticalIncrease)},
                                   {"ROTATIONMIN", std::to_string(t.rotationMin)},
                                   {"ROTATIONMAX", std::to_string(t.rotationMax)},
                                   {"FADEDELAY", kit::StgNumber(t.fadeDelay)}}};
        if (!stg.Add(smoke)) {
            fprintf(stderr, "mkdemo: smoke.stg: %s\n", stg.Error().c_str());
            return "";
        }
    }
    return stg.Build();
}

// A settings text checked by the game's own reader and stored in the game archive.
bool AddSettingsFile(kit::DemoContent& demo, const char* name, const std::string& text)
{
    if (text.empty())
        return false;
    const std::vector<std::string> messages = kit::CheckEffectSettings(name, text);
    for (const std::string& m : messages)
        fprintf(stderr, "mkdemo: %s", m.c_str());
    if (!messages.empty())
        return false;
    if (!demo.game.AddStored(std::string("text\\") + name, text)) {
        fprintf(stderr, "mkdemo: %s could not be archived\n", name);
        return false;
    }
    return true;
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

    return AddSettingsFile(demo, "flash.stg", SettingsText()) && AddSettingsFile(demo, "smoke.stg", SmokeText());
}

// The level "grids\effects.lfl" on flat ground, the start facing north (+z) over a lava strip
// 2 to 3 cells ahead, a lake 5 to 7 cells ahead, two Imperium heavy tanks on its far shore
// and an Imperium heavy tank upgrade building straight ahead behind them, each in the
// laser's reach; the Imperium in play (its objects are on the map only then).
bool MakeEffectsLevel(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::AddDemoLiquid(block, 108, 95, 148, 96, 0x40);
    kit::AddDemoLiquid(block, 112, 98, 144, 100, 0x10);
    kit::MapFile map;
    map.comments = {"The demo's effects: a lava strip, a lake, tanks by its shore and a building to burn."};
    // The Imperium's start far to the north, then the human start.
    map.starts = {{128.5f, 220.5f, 180}, {128.5f, 93.5f, 0}};
    for (float x : {124.5f, 132.5f})
        map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, x, 101.5f, 180));
    kit::MapObjectDef building;
    building.typeIndex = 129;   // the heavy tank upgrade building
    building.owner = kit::kDemoImperiumOwner;
    building.x = 128.5f;
    // Its front wall where the laser bolts and the missiles fired from the start stand at
    // a tick: they move 240 to 300 a tick, further than their length, and are tested
    // where they are each tick, so a wall between two of their steps is never struck.
    building.z = 102.7f;
    building.heading = 180;
    map.objects.push_back(building);

    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Comment("Water and lava splashes, smoke from the Wraith burning on the lava, a building to set alight.")
        .Set("SLK_FILE", std::string("effects.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("LAVA_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "effects", map, block) &&
           kit::WriteTextFile(demo.root + "/grids/effects.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(0, "effects", MakeEffectContent);
TESSAROK_DEMO_PART(20, "effects level", MakeEffectsLevel);
