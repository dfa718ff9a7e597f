// The demo's launchers, convoy trucks, collector and mound; see demovehicles.h.
#include "content/demovehicles.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demotanks.h"
#include "content/modelshapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace kit {

namespace {

constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

// The launcher: a tracked carrier, a turntable and the missile arm. Pitches are in the
// game's angle units (2048 to a turn), negative up.
SizedModel Launcher(const char* bodyBitmap)
{
    BdmNode hull = TankHull(120, 70, 200);
    BdmNode turret;
    AppendBlock(turret, 75, 75, 0, 65, 65, 30, 0, 1);
    AppendBox(turret, {40, 15, 15}, {0, 42, -55}, 3);   // the arm's hinge
    BdmNode arm;
    AppendBox(arm, {46, 12, 110}, {0, 0, 110}, 3);   // the rack
    for (float x : {-28.0f, 28.0f}) {
        AppendBox(arm, {18, 18, 125}, {x, 30, 125}, 1);   // a tube
        AppendBox(arm, {21, 21, 6}, {x, 30, 252}, 3);     // its mouth
    }
    const Point turretPivot = {0, 70, -50}, armPivot = {0, 40, -55};
    constexpr float kRise = 35.0f, kFoldPitch = -153.0f, kLaunchPitch = -369.0f;
    const int last = kDemoLauncherKeys - 1, mid = last / 2;
    for (int k = 0; k <= last; ++k) {
        const float unfolded = float(k <= mid ? k : last - k) / float(mid);
        turret.translationKeys.push_back({turretPivot[0], turretPivot[1] + kRise * unfolded, turretPivot[2]});
        // Pitch p turns the arm's front up by -p: a turn of half that about x.
        const float theta = -kFoldPitch * unfolded * 3.14159265f / 1024.0f;
        arm.rotationKeys.push_back({std::sin(theta / 2), 0, 0, std::cos(theta / 2)});
        arm.translationKeys.push_back(armPivot);
    }
    // The launch fires through the carrier's own frame, not the arm's: its muzzles are the
    // tubes' mouths (30 up and 258 out along the arm) with the turntable up and the arm raised
    // to the launch pitch, the turntable facing forward. Taken from the folded arm they would
    // lie inside the hull, and a missile pitched up from there meets the ground on its first tick.
    const float launch = -kLaunchPitch * 3.14159265f / 1024.0f;
    const float mouthY = turretPivot[1] + kRise + armPivot[1] + 30.0f * std::cos(launch) + 258.0f * std::sin(launch);
    const float mouthZ = turretPivot[2] + armPivot[2] + 258.0f * std::cos(launch) - 30.0f * std::sin(launch);
    BdmCollision collision;
    collision.radius = 260;
    collision.halfSize = {120, 70, 200};
    // Two hull spheres, the turntable's and the arm's two.
    collision.spheres = {Sphere(0, 35, 100, 120), Sphere(0, 35, -100, 120), Sphere(0, 85, -50, 75),
                         Sphere(0, 110, 50, 60), Sphere(0, 130, 150, 50)};
    std::vector<BdmWreck> wrecks = {{{0, 35, 0}, MakeBox({110, 25, 190}, {0, 0, 0}, 0)},
                                    {{0, 90, -50}, MakeBox({70, 15, 70}, {0, 0, 0}, 1)}};
    return SizedTurreted(kModelVersion, {bodyBitmap, bodyBitmap, "dtrack.bmp", "dwgun.bmp"}, hull, turret, arm,
                            collision, 2, 1, {turretPivot, armPivot, Point{0, 0, 0}},
                            {{-28, mouthY, mouthZ}, {28, mouthY, mouthZ}}, wrecks);
}

enum class Load { Canvas, Crates, Tank, Van };

// A convoy truck, 400 long: the cab at the front (+z) with its windscreen, six wheels, the
// bed and its load (bitmap 3).
SizedModel Truck(Load load)
{
    BdmNode body;
    for (float z : {150.0f, -40.0f, -140.0f})
        for (float x : {-74.0f, 74.0f})
            AppendBox(body, {14, 24, 24}, {x, 24, z}, 2);
    AppendBox(body, {62, 8, 195}, {0, 36, 0}, 0);           // the chassis
    AppendBox(body, {70, 42, 44}, {0, 86, 152}, 0);         // the cab
    AppendBox(body, {58, 16, 3}, {0, 100, 197}, 1);         // its windscreen
    AppendBox(body, {72, 6, 98}, {0, 48, -92}, 0);          // the bed
    switch (load) {
    case Load::Canvas:
        AppendBlock(body, 72, 96, 54, 58, 96, 140, 0, 3, 0, -92);
        break;
    case Load::Crates:
        for (float z : {-150.0f, -92.0f, -34.0f})
            AppendBox(body, {60, 34, 26}, {0, 88, z}, 3);
        AppendBox(body, {40, 22, 22}, {0, 144, -120}, 3);
        break;
    case Load::Tank:
        AppendBlock(body, 44, 94, 54, 68, 94, 96, 0, 3, 0, -92);
        AppendBlock(body, 68, 94, 96, 44, 94, 138, 0, 3, 0, -92);
        break;
    case Load::Van:
        AppendBox(body, {72, 46, 98}, {0, 100, -92}, 3);
        break;
    }
    BdmCollision collision;
    collision.radius = 230;
    collision.halfSize = {88, 72, 200};
    collision.spheres = {Sphere(0, 70, 110, 90), Sphere(0, 70, -100, 95)};
    const char* loadBitmap = load == Load::Canvas ? "dcanvas.bmp" : load == Load::Crates ? "dcrate.bmp" : "dtanker.bmp";
    std::vector<BdmWreck> wrecks = {{{0, 60, 100}, MakeBox({68, 40, 60}, {0, 0, 0}, 0)},
                                    {{0, 60, -90}, MakeBox({68, 30, 90}, {0, 0, 0}, 3)}};
    return SizedPlain(kModelVersion, {"dtruckcab.bmp", "dwgun.bmp", "dtrack.bmp", loadBitmap}, body, collision, wrecks);
}

// The swarm collector: a tracked digger, its cab set back, a boom reaching forward to a
// scoop.
SizedModel Collector()
{
    BdmNode body = TankHull(100, 60, 120);
    for (BdmFace& f : body.faces)
        f.bitmap = f.bitmap == 2 ? 1 : 0;
    AppendBox(body, {60, 36, 50}, {-20, 96, -50}, 0);        // the cab
    AppendBlock(body, 18, 18, 60, 14, 14, 150, 60, 0, 40, 20);   // the boom
    AppendBox(body, {70, 30, 26}, {40, 60, 132}, 0);         // the scoop
    BdmCollision collision;
    collision.radius = 200;
    collision.halfSize = {110, 80, 155};
    collision.spheres = {Sphere(0, 50, 50, 110), Sphere(0, 50, -70, 110)};
    std::vector<BdmWreck> wrecks = {{{0, 40, 0}, MakeBox({90, 25, 110}, {0, 0, 0}, 0)}};
    return SizedPlain(kModelVersion, {"dcollector.bmp", "dtrack.bmp"}, body, collision, wrecks);
}

// The collector mound: a heap of three tapering tiers.
SizedModel Mound()
{
    BdmNode heap;
    AppendBlock(heap, 200, 190, 0, 150, 140, 70, 0, 0);
    AppendBlock(heap, 150, 140, 70, 90, 80, 130, 10, 0);
    AppendBlock(heap, 90, 80, 130, 30, 26, 170, -10, 0);
    BdmCollision collision;
    collision.radius = 260;
    collision.halfSize = {200, 85, 190};
    collision.spheres = {Sphere(0, 40, 0, 200)};
    return SizedPlain(kModelVersion, {"dmound.bmp"}, heap, collision, {});
}

}  // namespace

bool AddDemoVehicleModels(ArchiveWriter& game)
{
    const struct {
        const char* name;
        int ramp;
        Surface surface;
        bool stripes;
    } textures[] = {
        {"dlauncher.bmp", 6, Surface::Plate, true},    {"dimplauncher.bmp", 1, Surface::Plate, true},
        {"dtruckcab.bmp", 0, Surface::Plate, true},    {"dcanvas.bmp", 8, Surface::Roof, false},
        {"dcrate.bmp", 8, Surface::Plate, false},      {"dtanker.bmp", 12, Surface::Plate, false},
        {"dcollector.bmp", kDemoCollectorRamp, Surface::Plate, true},
        {"dmound.bmp", kDemoMoundRamp, Surface::Roof, false},
    };
    for (const auto& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name,
                            BuildBmp(SurfaceTexture(t.ramp, t.surface, t.stripes)).Data()))
            return false;
    const struct {
        const char* name;
        Load load;
    } trucks[] = {{"atrp", Load::Canvas}, {"atrn", Load::Crates}, {"trns", Load::Tank}, {"tcgo", Load::Van},
                  {"ntnk", Load::Tank}};
    for (const auto& t : trucks)
        if (!AddSizedModel(game, t.name, ModelClass::Truck, Truck(t.load)))
            return false;
    return AddSizedModel(game, "Pbmbt", ModelClass::Launcher, Launcher("dlauncher.bmp")) &&
           AddSizedModel(game, "sbmt1t", ModelClass::Launcher, Launcher("dimplauncher.bmp")) &&
           AddSizedModel(game, "icl1", ModelClass::Collector, Collector()) &&
           AddSizedModel(game, "icm1", ModelClass::Mound, Mound());
}

}  // namespace kit
