// The demo's defence turrets and buildings; see demodefences.h.
#include "content/demodefences.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demomodels.h"

#include <cmath>
#include <string>
#include <vector>

namespace kit {

namespace {

constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

// Rotation keys about y: one whole turn over the keys.
std::vector<Quaternion> TurnKeys(int keys)
{
    std::vector<Quaternion> out;
    for (int k = 0; k <= keys; ++k) {
        const float half = float(k) * 3.14159265f / float(keys);
        out.push_back({0, std::sin(half), 0, std::cos(half)});   // x, y, z, w
    }
    return out;
}

// A defence turret of the scale: a squat hull 300 high standing on y = -150, a turret on it
// and a gun with one barrel or two side by side; spheres in hull, turret and gun groups; a
// hull and a turret piece to fling off. A spinner on the hull turns when the class starts the
// model's animation.
Bytes DefenceTurret(float s, bool twin, bool spinner)
{
    BdmNode hull = MakeBox({200 * s, 90 * s, 200 * s}, {0, -60 * s, 0}, 0);
    hull.radius = 320 * s;
    if (spinner) {
        BdmNode vane = MakeBox({150 * s, 8 * s, 20 * s}, {0, 0, 0}, 1);
        vane.rotationKeys = TurnKeys(16);
        hull.Add({0, -140 * s, 0}, vane);
    }
    BdmNode turret = MakeBox({120 * s, 45 * s, 120 * s}, {0, 45 * s, 0}, 0);
    BdmNode gun = MakeBox({20 * s, 20 * s, 150 * s}, {twin ? -45 * s : 0.0f, 0, 150 * s}, 1);
    if (twin)
        gun.Add({90 * s, 0, 0}, MakeBox({20 * s, 20 * s, 150 * s}, {0, 0, 150 * s}, 1));
    BdmCollision collision;
    collision.radius = 320 * s;
    collision.halfSize = {200 * s, 150 * s, 200 * s};
    collision.spheres = {Sphere(0, -100 * s, 0, 150 * s), Sphere(0, -20 * s, 0, 150 * s), Sphere(0, 75 * s, 0, 110 * s),
                         Sphere(0, 80 * s, 200 * s, 40 * s)};
    std::vector<Point> muzzles = twin ? std::vector<Point>{{-45 * s, 0, 300 * s}, {45 * s, 0, 300 * s}}
                                      : std::vector<Point>{{0, 0, 300 * s}};
    std::vector<BdmWreck> wrecks = {{{0, -60 * s, 0}, MakeBox({180 * s, 80 * s, 180 * s}, {0, 0, 0}, 0)},
                                    {{0, 75 * s, 0}, MakeBox({110 * s, 40 * s, 110 * s}, {0, 0, 0}, 0)}};
    return BuildTurretedBdm(kModelVersion, {"ddefence.bmp", "ddefencegun.bmp"}, hull, turret, gun, collision, 2, 1,
                            {Point{0, 30 * s, 0}, Point{0, 50 * s, 40 * s}, Point{0, 0, 0}}, muzzles, wrecks);
}

// A building standing on y = -hy: walls, a roof, and optionally a part on the roof that
// turns through the given frames; hull faces, aim points at its middle and roof, fire points
// on the roof's corners, two halves to fling off.
Bytes Building(const char* walls, const char* roof, float hx, float hy, float hz, int turnKeys)
{
    BdmNode body = MakeBox({hx, hy - 20, hz}, {0, -20, 0}, 0);
    body.radius = std::sqrt(hx * hx + hy * hy + hz * hz);
    body.fireHeight = hy * 0.8f;
    body.Add({0, hy - 20, 0}, MakeBox({hx + 20, 20, hz + 20}, {0, 0, 0}, 1));
    if (turnKeys > 0) {
        BdmNode part = MakeBox({hx * 0.8f, 15, 30}, {0, 0, 0}, 1);
        part.rotationKeys = TurnKeys(turnKeys);
        body.Add({0, hy + 40, 0}, part);
    }
    BdmCollision collision;
    collision.radius = body.radius;
    collision.halfSize = {hx, hy, hz};
    collision.spheres = {Sphere(0, 0, 0, std::fmin(hx, hz))};
    std::vector<BdmWreck> wrecks = {{{-hx / 2, -hy / 3, 0}, MakeBox({hx / 2 - 10, hy * 0.6f, hz - 10}, {0, 0, 0}, 0)},
                                    {{hx / 2, -hy / 3, 0}, MakeBox({hx / 2 - 10, hy * 0.6f, hz - 10}, {0, 0, 0}, 0)}};
    const float top = hy - 10.0f;
    return BuildStructureBdm(kModelVersion, {walls, roof}, body, collision, DemoBoxHull(hx, 2.0f * hy, hz, -hy),
                             {{0, 0, 0}, {0, hy - 50, 0}},
                             {{-hx + 60, top, -hz + 60}, {hx - 60, top, -hz + 60}, {hx - 60, top, hz - 60},
                              {-hx + 60, top, hz - 60}},
                             wrecks);
}

// The jammer: a low box with a mast; two pieces to fling off.
Bytes JammerModel()
{
    BdmNode body = MakeBox({120, 60, 160}, {0, 0, 0}, 0);
    body.radius = 260;
    body.Add({0, 60, -60}, MakeBox({12, 120, 12}, {0, 120, 0}, 1));
    BdmCollision collision;
    collision.radius = 260;
    collision.halfSize = {120, 60, 160};
    collision.spheres = {Sphere(0, 0, 80, 100), Sphere(0, 0, -80, 100)};
    std::vector<BdmWreck> wrecks = {{{0, 0, 0}, MakeBox({110, 50, 150}, {0, 0, 0}, 0)},
                                    {{0, 120, -60}, MakeBox({10, 100, 10}, {0, 0, 0}, 1)}};
    return BuildPlainBdm(kModelVersion, {"dfixed.bmp", "dfixedroof.bmp"}, body, collision, {}, wrecks);
}

}  // namespace

bool AddDemoDefenceModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
        bool stripes;
    };
    const Tex textures[] = {{"ddefence.bmp", kDemoTurretRamp, true},     {"ddefencegun.bmp", kDemoTurretRamp, false},
                            {"dunitbldg.bmp", kDemoUnitBuildingRamp, true}, {"dunitroof.bmp", kDemoUnitBuildingRamp, false},
                            {"denergy.bmp", kDemoEnergyRamp, true},       {"denergyroof.bmp", kDemoEnergyRamp, false},
                            {"dfixed.bmp", kDemoFixedBuildingRamp, false}, {"dfixedroof.bmp", kDemoFixedBuildingRamp, false}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, t.stripes, false)).Data()))
            return false;

    struct Turret {
        const char* name;
        float scale;
        bool twin, spinner;
    };
    // The human gatling and the SAM sites have two muzzles; the Imperium's heavy turret
    // ("TBRN") turns its spinner.
    const Turret turrets[] = {{"ptt1", 1.0f, true, false},  {"sgat1", 1.0f, false, false}, {"psa", 0.9f, true, false},
                              {"ssa", 0.9f, true, false},   {"nsh", 0.9f, true, false},    {"ppat1", 0.8f, false, false},
                              {"spat1", 0.8f, false, false}, {"ngh", 0.8f, false, false},  {"nhs", 1.3f, false, false},
                              {"nhh", 1.3f, false, false},  {"TBRN", 1.3f, false, true}};
    bool ok = true;
    for (const Turret& t : turrets)
        ok = ok && game.AddStored(std::string("models\\") + t.name + "t.bdm", DefenceTurret(t.scale, t.twin, t.spinner).Data());

    struct Structure {
        const char* name;
        const char* walls;
        const char* roof;
        float hx, hy, hz;
        int turnKeys;
    };
    const Structure buildings[] = {
        {"nihb", "dunitbldg.bmp", "dunitroof.bmp", 450, 250, 350, 0},
        {"nisb", "dunitbldg.bmp", "dunitroof.bmp", 450, 250, 350, 0},
        {"nthb", "dunitbldg.bmp", "dunitroof.bmp", 500, 280, 400, 0},
        {"ntsb", "dunitbldg.bmp", "dunitroof.bmp", 500, 280, 400, 0},
        {"nahb", "dunitbldg.bmp", "dunitroof.bmp", 500, 250, 500, 0},
        {"nasb", "dunitbldg.bmp", "dunitroof.bmp", 500, 250, 500, 0},
        {"nbhb", "dunitbldg.bmp", "dunitroof.bmp", 600, 250, 500, 0},
        {"nbsb", "dunitbldg.bmp", "dunitroof.bmp", 600, 250, 500, 0},
        {"pbbb", "denergy.bmp", "denergyroof.bmp", 320, 220, 300, 0},
        {"sbbb", "denergy.bmp", "denergyroof.bmp", 320, 220, 300, 0},
        {"ppob", "denergy.bmp", "denergyroof.bmp", 300, 200, 300, 16},
        {"spob", "denergy.bmp", "denergyroof.bmp", 300, 200, 300, 16},
        {"rhb1", "dfixed.bmp", "dfixedroof.bmp", 260, 180, 260, 0},
        {"rhb2", "dfixed.bmp", "dfixedroof.bmp", 300, 200, 300, 0},
        {"rhb3", "dfixed.bmp", "dfixedroof.bmp", 340, 220, 340, 0},
        {"ARDT", "dfixed.bmp", "dfixedroof.bmp", 180, 450, 180, 32},
        {"ATEC", "dfixed.bmp", "dfixedroof.bmp", 380, 220, 380, 0},
        {"TRDT", "dfixed.bmp", "dfixedroof.bmp", 180, 450, 180, 32},
    };
    for (const Structure& b : buildings)
        ok = ok && game.AddStored(std::string("models\\") + b.name + ".bdm",
                                  Building(b.walls, b.roof, b.hx, b.hy, b.hz, b.turnKeys).Data());
    return ok && game.AddStored("models\\wt12.bdm", JammerModel().Data());
}

}  // namespace kit
