// The demo's HUD buttons and the energy ball: in each common folder of the HUD the call-in
// buttons ("inf", "ltk", "htk", "aav", "bmr", "erg2") and the weapon buttons
// ("wepbuttons\<name>"), three pictures each in the "-off", "-on", "-dis" style at the
// folder's button size, a colour per name; and "bitmaps\e_ball01.bmp".
#include "content/demo.h"
#include "content/hudbuttons.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct CommonFolder {
    const char* folder;
    int w, h;
};
const CommonFolder kFolders[] = {{"data\\chud\\320x240", 30, 20}, {"data\\chud\\640x480", 48, 28},
                                 {"data\\chud\\1024x768", 64, 38}};

const char* const kCallIns[] = {"inf", "ltk", "htk", "aav", "bmr", "erg2"};
const char* const kWeapons[] = {"laser",   "robo",  "recon",    "health", "helix",  "marauder", "mole",
                                "ds",      "minelayer", "tacNuke", "cpd", "tomahawk", "mortar", "spline",
                                "cupid",   "mine",  "flame",    "frisbee", "sizzleball", "minder"};

// A bright colour of ramp 1..14 per name.
uint8_t ColourOf(int index) { return uint8_t((1 + index % 14) * 16 + 10); }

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
    auto add = [&](const std::string& base, int w, int h, uint8_t colour) {
        for (auto& [path, picture] : kit::BuildHudButtonPictures(base, 2, w, h, colour))
            ok = ok && demo.game.AddStored(path, kit::BuildBmp(picture).Data());
    };
    for (const CommonFolder& f : kFolders) {
        int i = 0;
        for (const char* name : kCallIns)
            add(std::string(f.folder) + "\\" + name, f.w, f.h, ColourOf(i++));
        for (const char* name : kWeapons)
            add(std::string(f.folder) + "\\wepbuttons\\" + name, f.w, f.h, ColourOf(i++));
    }
    ok = ok && demo.game.AddStored("bitmaps\\e_ball01.bmp", kit::BuildBmp(EnergyBall()).Data());
    if (!ok)
        fprintf(stderr, "mkdemo: the HUD buttons could not be added\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(0, "hudbuttons", MakeHudButtons);
