// The demo's aircraft models and their bitmaps.
#include "content/demoaircraft.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demomodels.h"

#include <cmath>
#include <string>
#include <vector>

namespace kit {

namespace {

// Builds the gunships and bombers out of boxes and puts them in the game archive with the two
// bitmaps they wear. AddDemoAircraftModels stores the bitmaps first, then has Gunship or Bomber
// build a model for each entry, and gives up at the first one that fails. A model refers to its
// bitmap by bare file name, so the name handed to a builder has to match one in the texture table.
constexpr uint32_t kModelVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

// A gunship: a fuselage with stub wings and, for the hover kind, a rotor on top that turns
// back and forth through the hover frames.
Bytes Gunship(const char* bitmap, bool hover)
{
    // MakeBox takes half sizes: the fuselage is 440 long with its nose at z 220, and the muzzles
    // at z 230 sit 10 in front of it.
    BdmNode body = MakeBox({70, 50, 220}, {0, 0, 0}, 0);
    body.radius = 300;
    body.Add({0, -10, -20}, MakeBox({260, 10, 50}, {0, 0, 0}, 0));
    if (hover) {
        BdmNode rotor = MakeBox({300, 6, 30}, {0, 0, 0}, 0);
        // A quaternion holds half the turning angle, so running a up to pi makes one whole turn:
        // frame 25 is half a turn (y 1) and frame 50 gives w -1, the same pose as frame 0. The
        // last frame is included so that the loop closes without a jump.
        for (int f = 0; f <= kDemoHoverFrames; ++f) {
            float a = float(f) * 3.14159265f / float(kDemoHoverFrames);
            rotor.rotationKeys.push_back({0, std::sin(a), 0, std::cos(a)});   // x, y, z, w: about y
        }
        body.Add({0, 70, 0}, rotor);
    }
    BdmCollision collision;
    collision.radius = 300;
    collision.halfSize = {260, 60, 220};
    collision.spheres = {Sphere(0, 0, 110, 90), Sphere(0, 0, -110, 90)};
    std::vector<BdmWreck> wrecks = {{{0, 0, 60}, MakeBox({60, 40, 120}, {0, 0, 0}, 0)},
                                    {{0, -10, -20}, MakeBox({200, 8, 40}, {0, 0, 0}, 0)}};
    return BuildPlainBdm(kModelVersion, {bitmap}, body, collision, {{-40, -40, 230}, {40, -40, 230}}, wrecks);
}

// A bomber: a long fuselage, broad wings and a tail fin.
Bytes Bomber(const char* bitmap)
{
    BdmNode body = MakeBox({110, 80, 500}, {0, 0, 0}, 0);
    body.radius = 800;
    body.Add({0, 0, 0}, MakeBox({700, 15, 140}, {0, 0, 0}, 0));
    body.Add({0, 120, -420}, MakeBox({15, 90, 70}, {0, 0, 0}, 0));
    BdmCollision collision;
    collision.radius = 800;
    collision.halfSize = {700, 140, 500};
    // The outer pair covers the wings from 300 to 600 of their 700 either side.
    collision.spheres = {Sphere(0, 0, 300, 150), Sphere(0, 0, -300, 150), Sphere(-450, 0, 0, 150),
                         Sphere(450, 0, 0, 150)};
    std::vector<BdmWreck> wrecks = {{{0, 0, 0}, MakeBox({100, 70, 420}, {0, 0, 0}, 0)}};
    return BuildPlainBdm(kModelVersion, {bitmap}, body, collision, {{0, -90, 0}}, wrecks);
}

}  // namespace

bool AddDemoAircraftModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
    };
    const Tex textures[] = {{"daav.bmp", kDemoAavRamp}, {"dbomber.bmp", kDemoBomberRamp}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, true, false)).Data()))
            return false;
    // pav1 and sav1 differ in name alone, as do the three bombers.
    return game.AddStored("models\\pav1.bdm", Gunship("daav.bmp", false).Data()) &&
           game.AddStored("models\\sav1.bdm", Gunship("daav.bmp", false).Data()) &&
           game.AddStored("models\\navh.bdm", Gunship("daav.bmp", true).Data()) &&
           game.AddStored("models\\pbob1.bdm", Bomber("dbomber.bmp").Data()) &&
           game.AddStored("models\\sbo1.bdm", Bomber("dbomber.bmp").Data()) &&
           game.AddStored("models\\nboh.bdm", Bomber("dbomber.bmp").Data());
}

}  // namespace kit
