// The demo's citadel models; see democitadels.h.
#include "content/democitadels.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demodefences.h"
#include "content/demomodels.h"

#include <string>
#include <vector>

namespace kit {

namespace {

constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

// A tower: a plinth on the pad, a body 400 high that rises out of it through the rise's
// frames (its rest place the risen one, so a carried or loaded tower stands whole), a turret
// on top and a twin gun; 300 either side of the centre, so that it stands on its pad at the
// pad's height + 300.
Bytes Tower(const char* baseBitmap, const char* gunBitmap)
{
    BdmNode base = MakeBox({240, 20, 240}, {0, -280, 0}, 0);
    base.radius = 380;
    BdmNode body = MakeBox({200, 200, 200}, {0, 0, 0}, 2);
    constexpr int kRiseKeys = 12;
    for (int k = 0; k <= kRiseKeys; ++k)
        body.translationKeys.push_back({0, -460.0f + 400.0f * float(k) / float(kRiseKeys), 0});
    base.Add({0, -60, 0}, body);
    BdmNode turret = MakeBox({110, 50, 110}, {0, 50, 0}, 1);
    BdmNode gun = MakeBox({18, 18, 160}, {-30, 0, 160}, 1);
    gun.Add({60, 0, 0}, MakeBox({18, 18, 160}, {0, 0, 160}, 1));
    BdmCollision collision;
    collision.radius = 380;
    collision.halfSize = {220, 300, 220};
    // Hull, turret (the second inside the first) and gun spheres.
    collision.spheres = {Sphere(0, -180, 0, 220), Sphere(0, 20, 0, 220), Sphere(0, 190, 0, 110),
                         Sphere(40, 190, 0, 70), Sphere(0, 240, 200, 40)};
    std::vector<BdmWreck> wrecks = {{{0, -80, 0}, MakeBox({200, 200, 200}, {0, 0, 0}, 2)},
                                    {{0, 190, 0}, MakeBox({100, 45, 100}, {0, 0, 0}, 1)}};
    return BuildTurretedBdm(kModelVersion, {baseBitmap, gunBitmap, "dtowerbody.bmp"}, base, turret, gun, collision, 2,
                            2, {Point{0, 140, 0}, Point{0, 50, 60}, Point{0, 0, 0}}, {{-30, 0, 330}, {30, 0, 330}},
                            wrecks);
}

// A pad building: a hall 500 high with a flat roof, faces for the precise collisions, aim
// points at its middle and its roof, and four fire points on the roof's corners.
Bytes PadBuilding(const char* wallBitmap, const char* roofBitmap, float hx, float hz)
{
    const float half = 250.0f;
    BdmNode walls = MakeBox({hx, 230, hz}, {0, -20, 0}, 0);
    walls.radius = 560;
    walls.fireHeight = 200;
    walls.Add({0, 230, 0}, MakeBox({hx + 20, 20, hz + 20}, {0, 0, 0}, 1));   // the roof
    BdmCollision collision;
    collision.radius = 560;
    collision.halfSize = {hx, half, hz};
    collision.spheres = {Sphere(0, 0, 0, 500)};
    std::vector<BdmWreck> wrecks = {{{-hx / 2, -50, 0}, MakeBox({hx / 2 - 10, 180, hz - 10}, {0, 0, 0}, 0)},
                                    {{hx / 2, -50, 0}, MakeBox({hx / 2 - 10, 180, hz - 10}, {0, 0, 0}, 0)}};
    const float roof = half - 10.0f;
    return BuildStructureBdm(kModelVersion, {wallBitmap, roofBitmap}, walls, collision,
                             DemoBoxHull(hx, 2.0f * half, hz, -half), {{0, 0, 0}, {0, half - 50, 0}},
                             {{-hx + 60, roof, -hz + 60}, {hx - 60, roof, -hz + 60}, {hx - 60, roof, hz - 60},
                              {-hx + 60, roof, hz - 60}},
                             wrecks);
}

// A transport ship: a flat hull with two engine pods.
Bytes Ship(const char* bitmap)
{
    BdmNode hull = MakeBox({300, 60, 500}, {0, 0, 0}, 0);
    hull.radius = 620;
    hull.Add({-340, -20, -200}, MakeBox({60, 50, 150}, {0, 0, 0}, 0));
    hull.Add({340, -20, -200}, MakeBox({60, 50, 150}, {0, 0, 0}, 0));
    BdmCollision collision;
    collision.radius = 620;
    collision.halfSize = {400, 70, 500};
    // Spheres along the flat hull: what hangs below it does not touch them.
    collision.spheres = {Sphere(0, 0, 350, 60), Sphere(0, 0, 0, 60), Sphere(0, 0, -350, 60)};
    return BuildPlainBdm(kModelVersion, {bitmap}, hull, collision, {}, {});
}

}  // namespace

bool AddDemoCitadelModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
        bool stripes;
    };
    // Demo palette rows: 0 grey, 1 red for the Imperium, 6 blue, 8 brown, 12 olive; the towers'
    // rising body in its own row.
    const Tex textures[] = {{"dtowerbody.bmp", kDemoTowerRamp, false},
                            {"dtower.bmp", 6, true},     {"dtowergun.bmp", 0, false}, {"dimptower.bmp", 1, true},
                            {"dimpgun.bmp", 0, true},    {"dhall.bmp", 8, true},      {"dhallroof.bmp", 12, false},
                            {"dimphall.bmp", 1, true},   {"dimproof.bmp", 0, false},  {"dship.bmp", 6, true},
                            {"dimpship.bmp", 1, true}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, t.stripes, false)).Data()))
            return false;
    return game.AddStored("models\\pcy1t.bdm", Tower("dtower.bmp", "dtowergun.bmp").Data()) &&
           game.AddStored("models\\pcy2t.bdm", Tower("dtower.bmp", "dtowergun.bmp").Data()) &&
           game.AddStored("models\\sctb1t.bdm", Tower("dimptower.bmp", "dimpgun.bmp").Data()) &&
           game.AddStored("models\\phtb.bdm", PadBuilding("dhall.bmp", "dhallroof.bmp", 400, 350).Data()) &&
           game.AddStored("models\\sltb.bdm", PadBuilding("dimphall.bmp", "dimproof.bmp", 400, 350).Data()) &&
           game.AddStored("models\\pltb.bdm", PadBuilding("dhall.bmp", "dhallroof.bmp", 320, 300).Data()) &&
           game.AddStored("models\\pdrs.bdm", Ship("dship.bmp").Data()) &&
           game.AddStored("models\\sdrs.bdm", Ship("dimpship.bmp").Data());
}

}  // namespace kit
