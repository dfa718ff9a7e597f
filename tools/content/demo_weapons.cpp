// The demo's weapon content: the explosion art (fireballs, the bomb burst, the dark blasts,
// the teleport flash, the soldier's burst and the nuke), the smoke art, and the models and
// sprites of the shots, missiles and bomber ordnance the weapons fire.
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demo.h"
#include "content/demoweapons.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kModelVersion = 300;
constexpr int kSpriteSize = 32;

// A blast of n frames: a disc that swells to the sprite's edge and cools from the hot ramp
// to the cool one, thinning into a ring as it goes.
kit::SequenceWriter Blast(int frames, int hotRamp, int coolRamp)
{
    const int s = kSpriteSize;
    kit::SequenceWriter sprites{uint32_t(s), uint32_t(s)};
    for (int f = 0; f < frames; ++f) {
        float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
        float outer = (0.25f + 0.75f * t) * float(s) / 2.0f;
        float inner = t > 0.5f ? (t - 0.5f) * 2.0f * outer * 0.8f : 0.0f;
        std::vector<uint8_t> top(size_t(s * s), kit::kDemoTransparent);
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                float dx = float(x) + 0.5f - float(s) / 2.0f, dy = float(y) + 0.5f - float(s) / 2.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d >= outer || d < inner)
                    continue;
                float heat = (1.0f - d / outer) * (1.0f - 0.6f * t);
                int ramp = heat > 0.35f ? hotRamp : coolRamp;
                int level = 5 + int(heat * 10.0f);
                top[size_t(y * s + x)] = uint8_t(ramp * 16 + (level > 15 ? 15 : level));
            }
        }
        sprites.AddFrame(top);
    }
    return sprites;
}

// One grey puff for the smoke art.
kit::SequenceWriter Puff(int ramp)
{
    const int s = kSpriteSize;
    kit::SequenceWriter sprites{uint32_t(s), uint32_t(s)};
    std::vector<uint8_t> top(size_t(s * s), kit::kDemoTransparent);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            float dx = float(x) + 0.5f - float(s) / 2.0f, dy = float(y) + 0.5f - float(s) / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (float(s) / 2.0f);
            if (d < 1.0f)
                top[size_t(y * s + x)] = uint8_t(ramp * 16 + 4 + int((1.0f - d) * 8.0f));
        }
    sprites.AddFrame(top);
    return sprites;
}

// A shot's model: a slim box along z on a plain texture, with its collision sphere.
kit::Bytes ShotModel(float halfLength, float halfWidth, const char* bitmap)
{
    kit::BdmNode body = kit::MakeBox({halfWidth, halfWidth, halfLength}, {0, 0, 0}, 0);
    body.radius = halfLength;
    kit::BdmCollision collision;
    collision.radius = halfLength;
    collision.halfSize = {halfWidth, halfWidth, halfLength};
    collision.spheres = {{{0, 0, 0}, halfWidth * 2.0f}};
    return kit::BuildPlainBdm(kModelVersion, {bitmap}, body, collision, {}, {});
}

kit::Picture ShotTexture(int ramp)
{
    kit::Picture p(8, 8, uint8_t(ramp * 16 + 14));
    p.colours = kit::DemoPalette();
    return p;
}

bool MakeWeaponContent(kit::DemoContent& demo)
{
    struct Art {
        const char* name;
        int frames;
        int hot, cool;
    };
    // Demo palette rows: 3 yellow, 2 orange, 1 red, 0 grey, 6 blue.
    const Art art[] = {{"exp2", 20, 3, 1},
                       {"bmb", 8, 3, 2},
                       {"Ndrk", 24, 2, 0},
                       {"Nndrk", 21, 1, 0},
                       {"tele", 21, kit::kDemoTeleportHotRamp, kit::kDemoTeleportCoolRamp},
                       {"bl", 9, 1, 0},
                       {"pwe3c", 20, 3, 2}};
    bool ok = true;
    for (const Art& a : art)
        ok = ok && demo.game.AddStored(std::string("sprites\\") + a.name + ".sqc", Blast(a.frames, a.hot, a.cool).Build().Data());
    for (const char* smoke : {"smke", "taila", "tailb"})
        ok = ok && demo.game.AddStored(std::string("sprites\\") + smoke + ".sqc", Puff(0).Build().Data());
    ok = ok && demo.game.AddStored("sprites\\bex.sqc", Puff(2).Build().Data());

    // Laser bolts: the Wraith's, their beam parts, the human and the Imperium sides' by
    // shooter; heat-seeking missiles of both sides.
    ok = ok && demo.game.AddStored("bitmaps\\dlaser.bmp", kit::BuildBmp(ShotTexture(3)).Data()) &&
         demo.game.AddStored("bitmaps\\dmissile.bmp", kit::BuildBmp(ShotTexture(0)).Data());
    const char* const lasers[] = {"wls1", "wls2", "wls3", "wls4", "wlx1",      "wlx2",     "wlx3",      "wlx4",
                                  "pls1", "pls1_sol", "pls1_bomb", "pls1_cit", "sls1", "sls1_sol", "sls1_bomb", "sls1_cit"};
    for (const char* name : lasers)
        ok = ok && demo.game.AddStored(std::string("models\\") + name + ".bdm", ShotModel(60, 6, "dlaser.bmp").Data());
    for (const char* name : {"prmw", "srmw"})
        ok = ok && demo.game.AddStored(std::string("models\\") + name + ".bdm", ShotModel(50, 12, "dmissile.bmp").Data());

    // The other projectiles and the bomber's ordnance: missiles as long boxes, the mortar
    // grenade, probe, disc and bombs as squat ones, the anvil as a big block.
    ok = ok && demo.game.AddStored("bitmaps\\dshell.bmp", kit::BuildBmp(ShotTexture(2)).Data()) &&
         demo.game.AddStored("bitmaps\\dmetal.bmp", kit::BuildBmp(ShotTexture(6)).Data());
    struct Shape {
        const char* name;
        float halfLength, halfWidth;
        const char* bitmap;
    };
    const Shape shapes[] = {{"ptom", 80, 16, "dmissile.bmp"},  {"stom", 80, 16, "dmissile.bmp"},
                            {"phmw", 55, 12, "dmissile.bmp"},  {"shmw", 55, 12, "dmissile.bmp"},
                            {"wms1", 45, 10, "dmissile.bmp"},  {"ptam2", 200, 40, "dmissile.bmp"},
                            {"wlb1", 30, 30, "dshell.bmp"},    {"wrp1", 60, 30, "dmetal.bmp"},
                            {"frisbee", 40, 40, "dmetal.bmp"}, {"foot", 150, 120, "dmetal.bmp"},
                            {"wbo1", 50, 25, "dshell.bmp"},    {"wka1", 60, 30, "dshell.bmp"}};
    for (const Shape& shape : shapes)
        ok = ok && demo.game.AddStored(std::string("models\\") + shape.name + ".bdm",
                                       ShotModel(shape.halfLength, shape.halfWidth, shape.bitmap).Data());
    // The spline gun's cable: bands of green along the tube.
    kit::Picture cable(16, 16, 0);
    cable.colours = kit::DemoPalette();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            cable.pixels[size_t(y * 16 + x)] = uint8_t(4 * 16 + 6 + ((x + y) / 2 % 2) * 6);
    ok = ok && demo.game.AddStored("bitmaps\\spline.bmp", kit::BuildBmp(cable).Data());
    // The sprite shots: the flachette's darts, the disruptor's ball and the neuro cannon's.
    ok = ok && demo.game.AddStored("sprites\\pefw.sqc", Blast(5, 0, 0).Build().Data()) &&
         demo.game.AddStored("sprites\\disr.sqc", Blast(1, 6, 6).Build().Data());
    if (!ok)
        fprintf(stderr, "mkdemo: the weapon content could not be archived\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(0, "weapons", MakeWeaponContent);
