// The demo's base content: the archives' first entries (texts, the display's and the
// loading screen's pictures, the fire sprites, the models), the eight string banks and the
// front end's fonts.
#include "content/bankwriter.h"
#include "content/bmpwriter.h"
#include "content/cstwriter.h"
#include "content/demo.h"
#include "content/overheadart.h"
#include "content/demomodels.h"
#include "content/kitfile.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {


std::vector<uint8_t> Of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void FillBox(kit::Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.At(x, y) = colour;
}

void Frame(kit::Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    FillBox(p, left, top, right, top, colour);
    FillBox(p, left, bottom, right, bottom, colour);
    FillBox(p, left, top, left, bottom, colour);
    FillBox(p, right, top, right, bottom, colour);
}

// The mission palette's base: a blue sky ramp over a green ramp, with a frame.
kit::Picture Background()
{
    kit::Picture p(640, 480);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < 480; ++y) {
        uint8_t colour = y < 300 ? uint8_t(96 + 15 - y * 16 / 300) : uint8_t(64 + (y - 300) * 16 / 180);
        FillBox(p, 0, y, 639, y, colour);
    }
    Frame(p, 0, 0, 639, 479, 242);
    return p;
}

// The loading screen's background: a dark panel with a frame and the bar's trough below.
kit::Picture LoadingBackground()
{
    kit::Picture p(640, 480, 240);
    p.colours = kit::DemoPalette();
    Frame(p, 8, 8, 631, 471, 241);
    Frame(p, 10, 10, 629, 469, 242);
    // A sky-to-ground picture in the middle.
    for (int y = 100; y < 340; ++y)
        FillBox(p, 120, y, 519, y, y < 250 ? uint8_t(96 + (y - 100) * 16 / 150) : uint8_t(64 + 15 - (y - 250) * 16 / 90));
    Frame(p, 119, 99, 520, 340, 243);
    FillBox(p, 225, 385, 414, 403, 246);
    Frame(p, 225, 385, 414, 403, 242);
    return p;
}

// The loading bar: 184 x 12, an orange ramp from left to right, drawn at (228, 388).
kit::Picture LoadingBar()
{
    kit::Picture p(184, 12);
    p.colours = kit::DemoPalette();
    for (int x = 0; x < 184; ++x)
        FillBox(p, x, 0, x, 11, uint8_t(32 + 4 + x * 12 / 184));
    FillBox(p, 0, 0, 183, 0, 47);
    FillBox(p, 0, 11, 183, 11, 33);
    return p;
}

// The sprite sequence "fire": 10 frames of one angle, 32 x 48, a flickering flame in the
// red, orange and yellow ramps on the transparent colour.
kit::SequenceWriter FireSprites()
{
    const int w = 32, h = 48, frames = 10;
    kit::SequenceWriter sprites{w, h};
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> top(size_t(w * h), kit::kDemoTransparent);
        for (int y = 0; y < h; ++y) {
            // From the base (y = h - 1) the flame narrows upward and sways from frame to frame.
            float up = float(h - 1 - y) / float(h - 1);
            float sway = 3.0f * std::sin(float(f) * 0.628f + up * 4.0f) * up;
            float half = 13.0f * (1.0f - up * up) + 1.0f;
            float centre = float(w) / 2.0f + sway;
            for (int x = 0; x < w; ++x) {
                float d = std::fabs(float(x) + 0.5f - centre) / half;
                if (d >= 1.0f)
                    continue;
                float heat = (1.0f - d) * (1.0f - up * 0.7f);
                int ramp = heat > 0.6f ? 3 : heat > 0.3f ? 2 : 1;   // yellow, orange, red
                int level = 6 + int(heat * 9.0f);
                top[size_t(y * w + x)] = uint8_t(ramp * 16 + (level > 15 ? 15 : level));
            }
        }
        sprites.AddFrame(top);
    }
    return sprites;
}

// The base entries of the two archives. Each holds a stored and a packed text; the game
// archive also holds the pictures the display and the loading screen read from it, and the models.
bool AddBaseArchiveEntries(kit::DemoContent& demo)
{
    kit::ArchiveWriter& game = demo.game;
    bool ok = game.AddStored("text\\about.txt", "Tessarok 2 demo content: the game data archive.\n") &&
              game.AddPacked("text\\packed.txt",
                             Of("A packed entry of the game data archive.\n" + std::string(40, '=') + "\n")) &&
              game.AddPacked("data\\bg.bmp", kit::BuildBmp(Background()).Data()) &&
              game.AddPacked("data\\loading\\loadsoft.bmp", kit::BuildBmp(LoadingBackground()).Data()) &&
              game.AddStored("data\\loading\\barsoft.bmp", kit::BuildBmp(LoadingBar()).Data()) &&
              game.AddStored("sprites\\fire.sqc", FireSprites().Build().Data()) && kit::AddDemoModels(game);
    kit::ArchiveWriter& shell = demo.shell;
    return ok && shell.AddStored("media\\about.txt", "Tessarok 2 demo content: the front-end archive.\n") &&
         shell.AddPacked("media\\dibs\\packed.txt",
                         Of("A packed entry of the front-end archive.\n" + std::string(40, '-') + "\n"));
}

// The taunt bank's texts the Imperium shows: a missile launched, a citadel chosen for a strike
// (a grid letter, then a number) and no launcher able to fire.
const char* TauntText(int index)
{
    switch (index) {
    case 0x0a: return "Imperium missile away. Take cover, rebel.";
    case 0x10: return "The Imperium has your citadel at %c%d in its sights.";
    case 0x11: return "Citadel %c%d: your walls will not save you.";
    case 0x12: return "Our missiles are looking for %c%d.";
    case 0x14: return "You are lucky: our launcher is silent.";
    default: return nullptr;
    }
}

// The campaign bank's texts that the campaign screens look up: the money formats, the map's
// palette, the default player name, and the three campaigns' captions and descriptions.
const char* CampaignBankText(int index)
{
    switch (index) {
    case 0: return "%d,%03d,%03d";
    case 1: return "%d,%03d";
    case 2: return "%d";
    case 3: return "media\\palettes\\shellpal.bmp";
    case 47: return "Commander";
    case 76: return "CAMPAIGN 1";
    case 77: return "CAMPAIGN 2";
    case 78: return "CAMPAIGN 3";
    case 79: return "Three missions on the home world.";
    case 80: return "Two missions beyond the river.";
    case 81: return "Two missions at the last citadel.";
    default: return nullptr;
    }
}

// The eight string banks, filled to their sizes with placeholder texts that say what they
// are, but for the campaign bank's texts that screens look up and the Imperium's taunts.
bool MakeStringBanks(kit::DemoContent& demo)
{
    const std::string& root = demo.root;
    struct Bank {
        const char* file;
        int size;
        const char* label;
    };
    const Bank banks[] = {
        {"strcamp.txt", 82, "Campaign text"},    {"strerror.txt", 3, "Error text"},
        {"strgame.txt", 18, "Game message"},     {"strhud.txt", 0, "Head-up display text"},
        {"strshell.txt", 32, "Front-end label"}, {"strtech.txt", 398, "Technology description"},
        {"strtaunt.txt", 21, "Taunt"},           {"strohm.txt", 65, "Further text"},
    };
    for (const Bank& b : banks) {
        kit::StringBankWriter w;
        w.Comment(std::string(" Demo placeholders: ") + b.label + "s, " + std::to_string(b.size) + " of them.");
        const bool campaign = std::string(b.file) == "strcamp.txt";
        const bool tech = std::string(b.file) == "strtech.txt";
        const bool taunts = std::string(b.file) == "strtaunt.txt";
        const bool overhead = std::string(b.file) == "strohm.txt";
        for (int i = 0; i < b.size; ++i) {
            const char* text = campaign ? CampaignBankText(i)
                               : taunts ? TauntText(i)
                               : overhead ? kit::OverheadBankText(i)
                                          : nullptr;
            std::string line = text ? std::string(text) : std::string(b.label) + " " + std::to_string(i);
            // A statistics record's name (even) and description (odd), as the research page
            // and the codex show them.
            if (tech)
                line = i % 2 == 0 ? "MARK " + std::to_string(i / 2 + 1)
                                  : "Technology level " + std::to_string(i / 2 + 1) +
                                        ": armour, speed and firepower as the tables give them.";
            if (!w.Add(line))
                return false;
        }
        if (!w.Write(root + "/fonts/" + b.file))
            return false;
    }
    return true;
}

void MissingFont(const std::string& root, const std::string& source)
{
    fprintf(stderr, "mkdemo: cannot make the fonts in %s from %s (tools/setup-deps installs it)\n", root.c_str(),
            source.c_str());
}

// The front end's fonts, made from the free fonts of the system: the three bitmap fonts
// rasterised, and the game's two TrueType files as copies of free faces.
bool MakeFonts(kit::DemoContent& demo)
{
    const std::string& root = demo.root;
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string liberation = "/usr/share/fonts/truetype/liberation2/";
    struct BitmapFont {
        const char* file;
        uint32_t height;
        std::vector<std::string> sources;
    };
    const BitmapFont bitmapFonts[] = {
        {"nasal8.cst", 8, {dejavu + "DejaVuSans.ttf", liberation + "LiberationSans-Regular.ttf"}},
        {"system12.cst", 12, {liberation + "LiberationSans-Regular.ttf", dejavu + "DejaVuSans.ttf"}},
        {"nasal14.cst", 14, {dejavu + "DejaVuSans-Bold.ttf", liberation + "LiberationSans-Bold.ttf"}},
    };
    for (const BitmapFont& f : bitmapFonts) {
        std::string source = kit::FindFirstFile(f.sources);
        kit::CharSetWriter font(f.height);
        if (source.empty() || !kit::RasteriseCharSet(source, f.height, &font) || !font.Write(root + "/fonts/" + f.file)) {
            MissingFont(root, f.sources[0]);
            return false;
        }
    }
    struct FaceFile {
        const char* file;
        std::vector<std::string> sources;
    };
    const FaceFile faces[] = {
        {"neuropol.ttf", {dejavu + "DejaVuSans.ttf", liberation + "LiberationSans-Regular.ttf"}},
        {"lauclp__.ttf", {dejavu + "DejaVuSans-Bold.ttf", liberation + "LiberationSans-Bold.ttf"}},
    };
    for (const FaceFile& f : faces) {
        std::string source = kit::FindFirstFile(f.sources);
        if (source.empty() || !kit::CopyFile(source, root + "/fonts/" + f.file)) {
            MissingFont(root, f.sources[0]);
            return false;
        }
    }
    return true;
}


}  // namespace

TESSAROK_DEMO_PART(0, "base archive entries", AddBaseArchiveEntries);
TESSAROK_DEMO_PART(0, "string banks", MakeStringBanks);
TESSAROK_DEMO_PART(0, "fonts", MakeFonts);
