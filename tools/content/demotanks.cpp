// The demo's tanks beside the heavy tank of the demo models: the Imperium's heavy tank
// ("sht1t", a twin gun) and the light tank ("plt1t"), with their bitmaps.
#include "content/demotanks.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demomodels.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <string>
#include <vector>

namespace kit {

namespace {

constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

// The Imperium's heavy tank: a wide hull, a tall turret and a twin gun on its roof, firing
// from both barrels' ends. The muzzles stand 250 above the ground: the mind-gun ball's box
// reaches 200 below its centre as it leaves them, and a lower muzzle puts it into the ground
// on its first tick, so that it never reaches anything.
Bytes ImperiumHeavyTank()
{
    BdmNode hull = MakeBox({130, 40, 170}, {0, 40, 0}, 0);
    hull.radius = 220;
    BdmNode turret = MakeBox({85, 45, 80}, {0, 45, 0}, 1);
    BdmNode gun = MakeBox({40, 10, 100}, {0, 0, 100}, 1);
    BdmCollision collision;
    collision.radius = 220;
    collision.halfSize = {130, 70, 170};
    collision.spheres = {Sphere(0, 40, 85, 130), Sphere(0, 40, -85, 130), Sphere(0, 125, 0, 90),
                         Sphere(0, 180, 170, 40)};
    std::vector<BdmWreck> wrecks = {{{0, 40, 0}, MakeBox({120, 25, 160}, {0, 0, 0}, 0)},
                                         {{0, 125, 0}, MakeBox({75, 40, 70}, {0, 0, 0}, 1)}};
    return BuildTurretedBdm(kModelVersion, {"dimptank.bmp", "dimpturret.bmp"}, hull, turret, gun, collision, 2,
                                 1, {Point{0, 80, 0}, Point{0, 100, 50}, Point{0, 0, 0}},
                                 {{-25, 0, 200}, {25, 0, 200}}, wrecks);
}

// The light tank: small and quick, one barrel.
Bytes LightTank()
{
    BdmNode hull = MakeBox({80, 28, 120}, {0, 28, 0}, 0);
    hull.radius = 150;
    BdmNode turret = MakeBox({45, 18, 45}, {0, 18, 0}, 1);
    BdmNode gun = MakeBox({8, 8, 70}, {0, 0, 70}, 1);
    BdmCollision collision;
    collision.radius = 150;
    collision.halfSize = {80, 46, 120};
    collision.spheres = {Sphere(0, 28, 60, 80), Sphere(0, 28, -60, 80), Sphere(0, 74, 0, 45), Sphere(0, 74, 110, 20)};
    std::vector<BdmWreck> wrecks = {{{0, 28, 0}, MakeBox({70, 18, 110}, {0, 0, 0}, 0)}};
    return BuildTurretedBdm(kModelVersion, {"dlttank.bmp", "dltturret.bmp"}, hull, turret, gun, collision, 2, 1,
                                 {Point{0, 56, 0}, Point{0, 18, 30}, Point{0, 0, 0}}, {{0, 0, 140}},
                                 wrecks);
}

// The heavy tank's hive missile: a body with a tail fin across it.
Bytes HiveMissile()
{
    BdmNode body = MakeBox({10, 10, 45}, {0, 0, 0}, 0);
    body.radius = 50;
    body.Add({0, 0, -35}, MakeBox({24, 2, 8}, {0, 0, 0}, 0));
    BdmCollision collision;
    collision.radius = 50;
    collision.halfSize = {24, 10, 45};
    collision.spheres = {{{0, 0, 0}, 25}};
    return BuildPlainBdm(kModelVersion, {"dlttank.bmp"}, body, collision, {}, {});
}

// The Imperium heavy tank's mind-gun bolt: one frame of a violet ring.
Bytes MindBolt()
{
    const int s = 16;
    SequenceWriter sprite{s, s};
    std::vector<uint8_t> top(size_t(s * s), kDemoTransparent);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            int dx = 2 * x + 1 - s, dy = 2 * y + 1 - s;
            int d2 = dx * dx + dy * dy;
            if (d2 < s * s && d2 > s * s / 4)
                top[size_t(y * s + x)] = uint8_t(7 * 16 + 8 + (d2 * 7) / (s * s));
        }
    sprite.AddFrame(top);
    return sprite.Build();
}

}  // namespace

bool AddDemoTankModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
        bool stripes;
    };
    // Demo palette rows: 1 red for the Imperium, 0 grey, 12 olive.
    const Tex textures[] = {{"dimptank.bmp", 1, true}, {"dimpturret.bmp", 0, true}, {"dlttank.bmp", 12, true},
                            {"dltturret.bmp", 12, false}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name,
                                 BuildBmp(DemoTexture(t.ramp, t.stripes, false)).Data()))
            return false;
    return game.AddStored("models\\sht1t.bdm", ImperiumHeavyTank().Data()) &&
           game.AddStored("models\\plt1t.bdm", LightTank().Data()) &&
           game.AddStored("models\\pmaw.bdm", HiveMissile().Data()) &&
           game.AddStored("models\\pmaw1.bdm", HiveMissile().Data()) &&
           game.AddStored("sprites\\mind.sqc", MindBolt().Data());
}

}  // namespace kit
