// The demo's HUD buttons and the energy ball: in each common folder of the HUD the call-in
// buttons ("inf", "ltk", "htk", "aav", "bmr", "erg2") and the weapon buttons
// ("wepbuttons\<name>"), three pictures each in the "-off", "-on", "-dis" style at the
// folder's button size, a colour per name, each with a drawing of what it calls in or fires
// and, on the larger sizes, its name; and "bitmaps\e_ball01.bmp".
#include "content/buttonart.h"
#include "content/demo.h"
#include "content/hudbuttons.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct CommonFolder {
    const char* folder;
    int w, h;
    kit::ButtonRoom room;   // left of the count's column, above the progress bar
};
const CommonFolder kFolders[] = {{"data\\chud\\320x240", 30, 20, {18, 13}},
                                 {"data\\chud\\640x480", 48, 28, {33, 21}},
                                 {"data\\chud\\1024x768", 64, 38, {44, 23}}};

struct Button {
    const char* name;    // the picture's file name
    kit::ButtonIcon icon;
    const char* label;   // what the picture says where it has room
};
const Button kCallIns[] = {
    {"inf", kit::ButtonIcon::Soldier, "SOLDIERS"},      {"ltk", kit::ButtonIcon::LightTank, "LIGHT TANK"},
    {"htk", kit::ButtonIcon::HeavyTank, "HEAVY TANK"},  {"aav", kit::ButtonIcon::Gunship, "GUNSHIP"},
    {"bmr", kit::ButtonIcon::Bomber, "BOMBER"},         {"erg2", kit::ButtonIcon::Energy, "ENERGY"},
};
const Button kWeapons[] = {
    {"laser", kit::ButtonIcon::Laser, "LASER"},           {"robo", kit::ButtonIcon::Missile, "ROBO"},
    {"recon", kit::ButtonIcon::Probe, "RECON"},           {"health", kit::ButtonIcon::Health, "HEALTH"},
    {"helix", kit::ButtonIcon::Missile, "HELIX"},         {"marauder", kit::ButtonIcon::Missile, "MARAUDER"},
    {"mole", kit::ButtonIcon::Mole, "MOLE"},              {"ds", kit::ButtonIcon::Shroud, "SHROUD"},
    {"minelayer", kit::ButtonIcon::MineLayer, "MINELAYER"}, {"tacNuke", kit::ButtonIcon::Nuke, "NUKE"},
    {"cpd", kit::ButtonIcon::Disruptor, "DISRUPTOR"},     {"tomahawk", kit::ButtonIcon::Ballistic, "TOMAHAWK"},
    {"mortar", kit::ButtonIcon::Mortar, "MORTAR"},        {"spline", kit::ButtonIcon::Spline, "SPLINE"},
    {"cupid", kit::ButtonIcon::Missile, "CUPID"},         {"mine", kit::ButtonIcon::Mine, "MINE"},
    {"flame", kit::ButtonIcon::Flame, "FLAME"},           {"frisbee", kit::ButtonIcon::Disc, "DISC"},
    {"sizzleball", kit::ButtonIcon::Sizzle, "SIZZLE"},    {"minder", kit::ButtonIcon::Mind, "MINDER"},
};

// A bright colour of ramp 1..14 per name.
uint8_t ColourOf(int index) { return uint8_t((1 + index % 14) * 16 + 10); }
// The drawings and names in the panels' dark colour over the bright fill.
constexpr uint8_t kInk = 240;

kit::Picture EnergyBall()
{
    kit::Picture p(32, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
            if (d < 15.0f)
                p.At(x, y) = uint8_t(4 * 16 + 15 - int(d) / 2);
        }
    return p;
}

bool MakeHudButtons(kit::DemoContent& demo)
{
    bool ok = true;
    auto add = [&](const std::string& base, const CommonFolder& f, uint8_t colour, const Button& b) {
        for (auto& [path, picture] : kit::BuildPicturedButton(base + b.name, 2, f.w, f.h, colour, kInk, b.icon, b.label, f.room))
            ok = ok && demo.game.AddStored(path, kit::BuildBmp(picture).Data());
    };
    for (const CommonFolder& f : kFolders) {
        int i = 0;
        for (const Button& b : kCallIns)
            add(std::string(f.folder) + "\\", f, ColourOf(i++), b);
        for (const Button& b : kWeapons)
            add(std::string(f.folder) + "\\wepbuttons\\", f, ColourOf(i++), b);
    }
    ok = ok && demo.game.AddStored("bitmaps\\e_ball01.bmp", kit::BuildBmp(EnergyBall()).Data());
    if (!ok)
        fprintf(stderr, "mkdemo: the HUD buttons could not be added\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(0, "hudbuttons", MakeHudButtons);
