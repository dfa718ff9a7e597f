// The demo's citadel models; see democitadels.h.
#include "content/democitadels.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demodefences.h"
#include "content/demomodels.h"
#include "content/modelshapes.h"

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

// The looks of the upgrade buildings: what each one upgrades shows in its shape.
enum class Hall { Barracks, TankShop, Hangar, BomberHangar };

// An upgrade building on its pad: walls with windows to the eaves, a band of the owner's
// colour under them, a roof of the hall's kind and doors on its front (+z) sized for what
// comes out: two small ones for soldiers, a wide roller door for tanks, a hangar door for
// aircraft. 500 high round its centre, faces for the precise collisions, aim points at its
// middle and its roof, and four fire points on the roof's corners.
SizedModel PadBuilding(const char* wallBitmap, const char* roofBitmap, const char* trimBitmap, float hx, float hz,
                  Hall look)
{
    const float half = 250.0f;
    const float eaves = look == Hall::Barracks ? 80.0f : look == Hall::TankShop ? 150.0f : 10.0f;
    BdmNode walls;
    AppendBox(walls, {hx, (eaves + half) / 2, hz}, {0, (eaves - half) / 2, 0}, 0);
    AppendBox(walls, {hx + 4, 12, hz + 4}, {0, eaves - 12, 0}, 3);
    switch (look) {
    case Hall::Barracks:
        AppendBlock(walls, hx + 30, hz + 30, eaves, hx + 30, 0, half, 0, 1);
        for (float x : {-hx / 2, hx / 2})
            AppendBox(walls, {45, 70, 6}, {x, -half + 70, hz + 2}, 2);
        break;
    case Hall::TankShop:
        AppendBlock(walls, hx + 20, hz + 20, eaves, hx * 0.7f, hz * 0.8f, half - 20, 0, 1);
        AppendBox(walls, {40, 10, 40}, {hx * 0.4f, half - 10, -hz * 0.3f}, 1);   // a vent on the roof
        AppendBox(walls, {hx * 0.55f, 130, 6}, {0, -half + 130, hz + 2}, 2);
        break;
    case Hall::Hangar:
    case Hall::BomberHangar: {
        // A vaulted roof of two stages along z.
        const float mid = eaves + (half - eaves) * 0.6f;
        AppendBlock(walls, hx, hz, eaves, hx * 0.82f, hz, mid, 0, 1);
        AppendBlock(walls, hx * 0.82f, hz, mid, hx * 0.36f, hz, half, 0, 1);
        AppendBox(walls, {hx * 0.7f, 120, 6}, {0, -half + 120, hz + 2}, 2);
        if (look == Hall::BomberHangar)   // the control room beside the doors
            AppendBox(walls, {60, 60, 60}, {hx - 60, half - 60, -hz + 60}, 0);
        break;
    }
    }
    walls.radius = 560;
    walls.fireHeight = 200;
    BdmCollision collision;
    collision.radius = 560;
    collision.halfSize = {hx, half, hz};
    collision.spheres = {Sphere(0, 0, 0, 500)};
    std::vector<BdmWreck> wrecks = {{{-hx / 2, -50, 0}, MakeBox({hx / 2 - 10, 180, hz - 10}, {0, 0, 0}, 0)},
                                    {{hx / 2, -50, 0}, MakeBox({hx / 2 - 10, 180, hz - 10}, {0, 0, 0}, 0)}};
    const float roof = half - 10.0f;
    return SizedStructure(kModelVersion, {wallBitmap, roofBitmap, "ddoor.bmp", trimBitmap}, walls, collision,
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
                            {"dimpgun.bmp", 0, true},    {"dhalltrim.bmp", 8, true},  {"dimptrim.bmp", 1, true},
                            {"dship.bmp", 6, true},      {"dimpship.bmp", 1, true}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, t.stripes, false)).Data()))
            return false;
    // The halls' walls and roofs: the human side's brown with olive roofs, the Imperium's red
    // with grey ones.
    const struct {
        const char* name;
        int ramp;
        Surface surface;
    } halls[] = {{"dhall.bmp", 8, Surface::Wall},
                 {"dhallroof.bmp", 12, Surface::Roof},
                 {"dimphall.bmp", 1, Surface::Wall},
                 {"dimproof.bmp", 0, Surface::Roof}};
    for (const auto& t : halls)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(SurfaceTexture(t.ramp, t.surface)).Data()))
            return false;
    struct Building {
        const char* model;
        bool imperium;
        float hx, hz;
        Hall look;
    };
    const Building buildings[] = {
        {"pib1", false, 360, 260, Hall::Barracks},    {"sinb1", true, 360, 260, Hall::Barracks},
        {"phtb", false, 400, 350, Hall::TankShop},    {"sltb", true, 400, 350, Hall::TankShop},
        {"pltb", false, 320, 300, Hall::TankShop},    {"pavb1", false, 420, 380, Hall::Hangar},
        {"savb1", true, 420, 380, Hall::Hangar},      {"pbb1", false, 440, 400, Hall::BomberHangar},
        {"sbb1", true, 440, 400, Hall::BomberHangar},
    };
    for (const Building& b : buildings) {
        const SizedModel model = b.imperium ? PadBuilding("dimphall.bmp", "dimproof.bmp", "dimptrim.bmp", b.hx, b.hz, b.look)
                                       : PadBuilding("dhall.bmp", "dhallroof.bmp", "dhalltrim.bmp", b.hx, b.hz, b.look);
        if (!AddSizedModel(game, b.model, ModelClass::UpgradeBuilding, model))
            return false;
    }
    return game.AddStored("models\\pcy1t.bdm", Tower("dtower.bmp", "dtowergun.bmp").Data()) &&
           game.AddStored("models\\pcy2t.bdm", Tower("dtower.bmp", "dtowergun.bmp").Data()) &&
           game.AddStored("models\\sctb1t.bdm", Tower("dimptower.bmp", "dimpgun.bmp").Data()) &&
           game.AddStored("models\\pdrs.bdm", Ship("dship.bmp").Data()) &&
           game.AddStored("models\\sdrs.bdm", Ship("dimpship.bmp").Data());
}

}  // namespace kit
