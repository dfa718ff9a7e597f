// The demo's models: boxes on textures in the demo palette's ramps, put together as the
// type table's model kinds (turreted, structure, plain with wreck pieces).
#include "content/demomodels.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demobuildings.h"
#include "content/demotanks.h"
#include "content/modelshapes.h"
#include "content/palette.h"

#include <cmath>
#include <string>
#include <vector>

namespace kit {

// A 32 x 32 texture: armour plates in the palette row, (player colour) key stripes and
// transparent holes where asked.
Picture DemoTexture(int ramp, bool stripes, bool holes)
{
    Picture p = SurfaceTexture(ramp, Surface::Plate, stripes);
    if (holes)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((x / 8 + y / 8) % 2)
                    p.At(x, y) = kDemoTransparent;
    return p;
}

namespace {

constexpr uint32_t kVersion = 300;

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point Cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Unit(const Point& v)
{
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0 ? Point{v[0] / length, v[1] / length, v[2] / length} : v;
}

// A convex face of a structure's hull: corners counter-clockwise seen from outside.
BdmPart Face(const std::vector<Point>& corners)
{
    BdmPart part;
    part.corners = corners;
    part.vector = Unit(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])));
    for (size_t j = 0; j < corners.size(); ++j)
        part.edgeNormals.push_back(Unit(Cross(Sub(corners[(j + 1) % corners.size()], corners[j]), part.vector)));
    return part;
}


BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

SizedModel Tank()
{
    BdmNode hull = TankHull(110, 70, 160);
    BdmNode turret = TankTurret(70, 50, 70);
    BdmNode gun = TankGun(10, 180);
    // A recoil: back and home again.
    gun.translationKeys = {{0, 0, 0}, {0, 0, -25}, {0, 0, -10}, {0, 0, 0}};
    BdmCollision collision;
    collision.radius = 200;
    collision.halfSize = {110, 60, 160};
    collision.spheres = {Sphere(0, 35, 80, 110), Sphere(0, 35, -80, 110), Sphere(0, 100, 0, 70),
                         Sphere(0, 100, 150, 30)};
    std::vector<BdmWreck> wrecks = {{{0, 35, 0}, MakeBox({100, 20, 150}, {0, 0, 0}, 0)},
                                    {{0, 100, 0}, MakeBox({60, 20, 60}, {0, 0, 0}, 1)}};
    return SizedTurreted(kVersion, {"dtank.bmp", "dturret.bmp", "dtrack.bmp", "dwgun.bmp"}, hull, turret, gun,
                            collision, 2, 1, {Point{0, 70, 0}, Point{0, 25, 40}, Point{0, 0, 0}}, {{0, 100, 220}},
                            wrecks);
}

// The Wraith: a hover tank, its skirt clear of the ground, a wedge of a body with the
// missile pods on its shoulders (muzzles 2-3 at their mouths), the canopy, a low turret and
// the twin cannon (muzzles 0-1).
SizedModel Wraith()
{
    BdmNode hull;
    AppendBlock(hull, 90, 140, 10, 84, 122, 34, 0, 0);
    AppendBlock(hull, 84, 126, 34, 62, 84, 70, -14, 0);
    for (float x : {-40.0f, 40.0f})
        AppendBox(hull, {14, 10, 42}, {x, 78, 78}, 1);
    hull.radius = 170;
    hull.fireHeight = 20;
    hull.Add({0, 70, 40}, MakeBox({40, 15, 50}, {0, 0, 0}, 2));   // the canopy
    BdmNode turret = TankTurret(50, 40, 50);
    BdmNode gun = TankGun(6, 170, 40);
    for (BdmFace& f : gun.faces)
        f.bitmap = 1;
    BdmCollision collision;
    collision.radius = 170;
    collision.halfSize = {90, 55, 140};
    collision.spheres = {Sphere(0, 40, 60, 95), Sphere(0, 40, -60, 95), Sphere(0, 95, 0, 55), Sphere(0, 95, 110, 25)};
    std::vector<BdmWreck> wrecks = {{{0, 40, 0}, MakeBox({80, 20, 120}, {0, 0, 0}, 0)},
                                    {{0, 95, 0}, MakeBox({45, 15, 45}, {0, 0, 0}, 1)},
                                    {{0, 110, 40}, MakeBox({35, 10, 45}, {0, 0, 0}, 2)}};
    return SizedTurreted(kVersion, {"dwraith.bmp", "dwgun.bmp", "dcanopy_trans.bmp"}, hull, turret, gun,
                            collision, 2, 1, {Point{0, 70, 0}, Point{0, 20, 30}, Point{0, 0, 0}},
                            {{-20, 95, 200}, {20, 95, 200}, {-40, 80, 120}, {40, 80, 120}}, wrecks);
}

// The Wraith's cockpit gun "wra1", drawn at the eye: a breech low in the view, its first
// child the gun node (the barrel), which pitches with the view.
Bytes CockpitGun()
{
    BdmNode breech = MakeBox({22, 16, 45}, {34, -58, 70}, 0);
    breech.radius = 120;
    BdmNode barrel = MakeBox({6, 6, 80}, {0, 0, 80}, 1);
    breech.Add({34, -50, 110}, barrel);
    BdmCollision collision;
    collision.radius = 120;
    collision.halfSize = {40, 20, 120};
    collision.spheres = {Sphere(34, -55, 100, 60)};
    return BuildPlainBdm(kVersion, {"dwraith.bmp", "dwgun.bmp"}, breech, collision, {}, {});
}

// The citadel gun "citadel_guns_anim" round the eye of the manned tower: two barrels either
// side whose recoil is its animation (back and home again over the key frames).
Bytes CitadelCockpitGun()
{
    BdmNode mount = MakeBox({110, 12, 30}, {0, -90, 60}, 0);
    mount.radius = 180;
    for (float side : {-80.0f, 80.0f}) {
        BdmNode barrel = MakeBox({10, 10, 120}, {0, 0, 120}, 1);
        barrel.translationKeys = {{0, 0, 0}, {0, 0, -40}, {0, 0, -25}, {0, 0, -10}, {0, 0, 0}};
        mount.Add({side, -70, 40}, barrel);
    }
    BdmCollision collision;
    collision.radius = 180;
    collision.halfSize = {110, 20, 160};
    collision.spheres = {Sphere(0, -80, 100, 120)};
    return BuildPlainBdm(kVersion, {"dturret.bmp", "dwgun.bmp"}, mount, collision, {}, {});
}

// The utility building: walls with windows, a door on its front, a gable roof with eaves.
SizedModel Building()
{
    BdmNode walls;
    AppendBox(walls, {300, 120, 250}, {0, 120, 0}, 0);
    AppendBox(walls, {70, 80, 6}, {0, 80, 254}, 2);   // the door
    walls.fireHeight = 150;
    BdmNode roof;
    AppendBlock(roof, 320, 270, 0, 320, 0, 80, 0, 1);   // ridge along x
    walls.Add({0, 240, 0}, roof);
    walls.radius = 430;
    BdmCollision collision;
    collision.radius = 430;
    collision.halfSize = {300, 160, 250};
    collision.spheres = {Sphere(0, 150, 0, 400)};
    std::vector<BdmWreck> wrecks = {{{-150, 100, 0}, MakeBox({140, 100, 240}, {0, 0, 0}, 0)},
                                    {{150, 100, 0}, MakeBox({140, 100, 240}, {0, 0, 0}, 0)},
                                    {{0, 280, 0}, MakeBox({300, 15, 250}, {0, 0, 0}, 1)}};
    return SizedStructure(kVersion, {"dwall.bmp", "droof.bmp", "ddoor.bmp"}, walls, collision,
                             DemoBoxHull(300, 320, 250), {{0, 160, 0}, {0, 300, 0}},
                             {{-200, 320, -150}, {200, 320, -150}, {200, 320, 150}, {-200, 320, 150}}, wrecks);
}

// A model the research page and the codex show: a body box on the bitmap with a smaller
// box on top and one in front, sized by scale.
Bytes TechModel(float scale, uint16_t bitmap)
{
    BdmNode body = MakeBox({60 * scale, 25 * scale, 90 * scale}, {0, 0, 0}, bitmap);
    body.radius = 120 * scale;
    body.Add({0, 40 * scale, -10 * scale}, MakeBox({30 * scale, 15 * scale, 40 * scale}, {0, 0, 0}, bitmap));
    body.Add({0, 10 * scale, 110 * scale}, MakeBox({10 * scale, 10 * scale, 30 * scale}, {0, 0, 0}, bitmap));
    BdmCollision collision;
    collision.radius = 120 * scale;
    collision.halfSize = {60 * scale, 40 * scale, 90 * scale};
    collision.spheres = {Sphere(0, 0, 0, 100 * scale)};
    return BuildPlainBdm(kVersion, {"dwraith.bmp", "dtank.bmp", "dwall.bmp"}, body, collision, {}, {});
}

// The technology viewer's models: the Wraith chassis, the placeholder for a weapon without
// a model, each offered weapon's model and the still soldier pictures.
bool AddTechModels(ArchiveWriter& game)
{
    bool ok = game.AddStored("models\\pcv4.bdm", TechModel(1.0f, 0).Data()) &&
              game.AddStored("models\\hahahack.bdm", TechModel(0.5f, 2).Data());
    const char* weapons[] = {"laser_cannon", "robo", "wrp1", "wpu1", "Helix", "Marauder", "pmtw_main1",
                             "death_shroud_generator", "wml1", "ptnw", "charged_partical_disruptor"};
    uint16_t bitmap = 0;
    for (const char* w : weapons)
        ok = ok && game.AddStored(std::string("models\\tech\\") + w + ".bdm",
                                  TechModel(0.6f, uint16_t(bitmap++ % 3)).Data());
    for (const char* still : {"atpr", "ttpr", "nhtr", "ntpr"})
        ok = ok && game.AddStored(std::string("models\\tech\\nofreelook\\") + still + ".bdm",
                                  TechModel(0.4f, 1).Data());
    return ok;
}

}  // namespace

std::vector<BdmPart> DemoBoxHull(float hx, float height, float hz, float base)
{
    const float top = base + height;
    Point a{-hx, base, -hz}, b{hx, base, -hz}, c{hx, base, hz}, d{-hx, base, hz};
    Point A{-hx, top, -hz}, B{hx, top, -hz}, C{hx, top, hz}, D{-hx, top, hz};
    return {Face({a, A, B, b}), Face({b, B, C, c}), Face({c, C, D, d}), Face({d, D, A, a}), Face({A, D, C, B})};
}

bool AddDemoModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
        bool stripes, holes;
    };
    // Demo palette rows: 0 grey, 1 red, 6 blue, 8 brown, 12 olive (rows the level's palette
    // replaces are left alone).
    const Tex textures[] = {
        {"dtank.bmp", 12, true, false}, {"dturret.bmp", 12, true, false}, {"dwraith.bmp", 6, false, false},
        {"dwgun.bmp", 0, false, false}, {"dcanopy_trans.bmp", 6, false, true},
    };
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, t.stripes, t.holes)).Data()))
            return false;
    if (!game.AddStored("bitmaps\\dwall.bmp", BuildBmp(SurfaceTexture(8, Surface::Wall)).Data()) ||
        !game.AddStored("bitmaps\\droof.bmp", BuildBmp(SurfaceTexture(1, Surface::Roof)).Data()))
        return false;
    return game.AddStored("bitmaps\\ddoor.bmp", BuildBmp(SurfaceTexture(0, Surface::Door)).Data()) &&
           game.AddStored("bitmaps\\dtrack.bmp", BuildBmp(SurfaceTexture(0, Surface::Track)).Data()) &&
           AddSizedModel(game, "pht1t", ModelClass::HeavyTank, Tank()) && AddSizedModel(game, "ppt1t", ModelClass::Wraith, Wraith()) &&
           AddSizedModel(game, "ABLDG", ModelClass::UtilityBuilding, Building()) && AddDemoNeutralBuildings(game) &&
           game.AddStored("models\\wra1.bdm", CockpitGun().Data()) &&
           game.AddStored("models\\citadel_guns_anim.bdm", CitadelCockpitGun().Data()) && AddDemoMapObjectModels(game) &&
           AddTechModels(game);
}

}  // namespace kit
