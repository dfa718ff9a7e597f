// The demo's tanks beside the heavy tank of the demo models: the Imperium's heavy tank
// ("sht1t", a twin gun) and the light tank ("plt1t"), with their bitmaps.
#include "content/demotanks.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demomodels.h"
#include "content/demovehicles.h"
#include "content/modelshapes.h"
#include "content/palette.h"
#include "content/sqcwriter.h"
#include "content/unitart.h"

#include <string>
#include <vector>

namespace kit {

namespace {

constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

}  // namespace

BdmNode TankHull(float hx, float height, float hz)
{
    BdmNode hull;
    const float track = hx * 0.24f;
    for (float side : {-1.0f, 1.0f}) {
        AppendBox(hull, {track / 2, height * 0.36f, hz}, {side * (hx - track / 2), height * 0.36f, 0}, 2);
        // The fender over the run.
        AppendBox(hull, {track / 2 + 2, height * 0.03f, hz * 0.97f}, {side * (hx - track / 2), height * 0.75f, 0}, 0);
    }
    AppendBox(hull, {hx - track, height * 0.27f, hz * 0.92f}, {0, height * 0.47f, 0}, 0);
    // The upper hull, its glacis sloping back to the driver's plate.
    AppendBlock(hull, hx * 0.94f, hz * 0.96f, height * 0.72f, hx * 0.86f, hz * 0.66f, height, -hz * 0.16f, 0);
    return hull;
}

BdmNode TankTurret(float hx, float height, float hz)
{
    BdmNode turret;
    AppendBlock(turret, hx, hz * 0.85f, 0, hx * 0.76f, hz * 0.62f, height * 0.84f, -hz * 0.1f, 1, 0, -hz * 0.05f);
    AppendBox(turret, {hx * 0.66f, height * 0.3f, hz * 0.16f}, {0, height * 0.38f, -hz * 0.98f}, 1);   // the bustle
    AppendBox(turret, {hx * 0.2f, height * 0.08f, hx * 0.2f}, {-hx * 0.35f, height * 0.92f, -hz * 0.25f}, 1);   // a hatch
    return turret;
}

BdmNode TankGun(float radius, float length, float spacing)
{
    BdmNode gun;
    const float half = spacing / 2;
    AppendBox(gun, {half + radius * 2.4f, radius * 1.8f, radius * 1.2f}, {0, 0, radius * 1.2f}, 3);   // the mantlet
    for (float x : spacing > 0 ? std::vector<float>{-half, half} : std::vector<float>{0.0f}) {
        const float from = radius * 2.4f, to = length - radius * 2.2f;
        AppendBox(gun, {radius * 0.8f, radius * 0.8f, (to - from) / 2}, {x, 0, (from + to) / 2}, 3);
        AppendBox(gun, {radius * 1.3f, radius * 1.3f, radius * 1.1f}, {x, 0, length - radius * 1.1f}, 3);
    }
    return gun;
}

namespace {

// The Imperium's heavy tank: a wide hull, a tall turret and a twin gun on its roof, firing
// from both barrels' ends. The muzzles stand 250 above the ground: the mind-gun ball's box
// reaches 200 below its centre as it leaves them, and a lower muzzle puts it into the ground
// on its first tick, so that it never reaches anything.
SizedModel ImperiumHeavyTank()
{
    BdmNode hull = TankHull(130, 80, 170);
    BdmNode turret = TankTurret(85, 90, 80);
    BdmNode gun = TankGun(10, 200, 50);
    BdmCollision collision;
    collision.radius = 220;
    collision.halfSize = {130, 70, 170};
    collision.spheres = {Sphere(0, 40, 85, 130), Sphere(0, 40, -85, 130), Sphere(0, 125, 0, 90),
                         Sphere(0, 180, 170, 40)};
    std::vector<BdmWreck> wrecks = {{{0, 40, 0}, MakeBox({120, 25, 160}, {0, 0, 0}, 0)},
                                         {{0, 125, 0}, MakeBox({75, 40, 70}, {0, 0, 0}, 1)}};
    return SizedTurreted(kModelVersion, {"dimptank.bmp", "dimpturret.bmp", "dtrack.bmp", "dwgun.bmp"}, hull,
                            turret, gun, collision, 2, 1, {Point{0, 80, 0}, Point{0, 100, 50}, Point{0, 0, 0}},
                            {{-25, 0, 200}, {25, 0, 200}}, wrecks);
}

// A light tank: small and quick, one barrel; the human side's and the swarm's in their own
// colours.
SizedModel LightTank(const char* hullBitmap, const char* turretBitmap)
{
    BdmNode hull = TankHull(80, 56, 120);
    BdmNode turret = TankTurret(45, 36, 45);
    BdmNode gun = TankGun(7, 140);
    BdmCollision collision;
    collision.radius = 150;
    collision.halfSize = {80, 46, 120};
    collision.spheres = {Sphere(0, 28, 60, 80), Sphere(0, 28, -60, 80), Sphere(0, 74, 0, 45), Sphere(0, 74, 110, 20)};
    std::vector<BdmWreck> wrecks = {{{0, 28, 0}, MakeBox({70, 18, 110}, {0, 0, 0}, 0)}};
    return SizedTurreted(kModelVersion, {hullBitmap, turretBitmap, "dtrack.bmp", "dwgun.bmp"}, hull, turret, gun,
                            collision, 2, 1, {Point{0, 56, 0}, Point{0, 18, 30}, Point{0, 0, 0}}, {{0, 0, 140}},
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

// The rebels' tanks' plates in the upper half of row 13 (the rebels' colours in the
// infantry level's palette), kept to its brightest four shades: darkened by the light as
// far as four steps, they stay in the half.
Picture RebelPlate()
{
    const Picture plate = SurfaceTexture(0, Surface::Plate);
    Picture p(32, 32);
    p.colours = DemoPalette();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            p.At(x, y) = uint8_t(kRebelInfantryFirst + 4 + (plate.At(x, y) & 15) / 4);
    return p;
}

}  // namespace

bool AddDemoTankModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
        bool stripes;
    };
    // Demo palette rows: 1 red for the Imperium, 0 grey, 12 olive; the tracks grey.
    const Tex textures[] = {{"dimptank.bmp", 1, true},    {"dimpturret.bmp", 0, true}, {"dlttank.bmp", 12, true},
                            {"dltturret.bmp", 12, false}, {"dswlttank.bmp", 1, true},  {"dswltturret.bmp", 1, false}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name,
                                 BuildBmp(DemoTexture(t.ramp, t.stripes, false)).Data()))
            return false;
    if (!game.AddStored("bitmaps\\drebeltank.bmp", BuildBmp(RebelPlate()).Data()))
        return false;
    // The tracks' and guns' bitmaps are the demo models' (kit::AddDemoModels).
    return AddSizedModel(game, "sht1t", ModelClass::HeavyTank, ImperiumHeavyTank()) &&
           AddSizedModel(game, "plt1t", ModelClass::LightTank, LightTank("dlttank.bmp", "dltturret.bmp")) &&
           AddSizedModel(game, "slt1t", ModelClass::LightTank, LightTank("dswlttank.bmp", "dswltturret.bmp")) &&
           // The rebels' tanks (variants 4 and 5 of the heavy tank's type): the placeholder's
           // boxes in the rebels' colours.
           game.AddStored("models\\ntnht.bdm", PlaceholderTurretedModel(100, "drebeltank.bmp").Data()) &&
           game.AddStored("models\\ntnst.bdm", PlaceholderTurretedModel(100, "drebeltank.bmp").Data()) &&
           game.AddStored("models\\pmaw.bdm", HiveMissile().Data()) &&
           game.AddStored("models\\pmaw1.bdm", HiveMissile().Data()) &&
           game.AddStored("sprites\\mind.sqc", MindBolt().Data()) && AddDemoVehicleModels(game);
}

}  // namespace kit
