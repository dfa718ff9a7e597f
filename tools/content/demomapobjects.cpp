// The demo's map objects: the gate segment, the checkpoint markers with their running
// lights, the teleport pad, the nineteen scenery models and the two artifacts. Each object
// class draws in a ramp of its own, and every model stands centred on its origin, as the
// game sets them on the ground by their half heights.
#include "content/demomodels.h"

#include "content/bdmwriter.h"
#include "content/bmpwriter.h"

#include <string>
#include <vector>

namespace kit {

namespace {

// Builds box models in memory and stores them in the archive handed in, after the bitmaps they
// name. Each builder shapes a tree of boxes, sets a bounding radius by hand and passes both with a
// collision volume to BuildPlainBdm. Box sizes are half extents, so a part's centre is its lower
// edge plus its own half height. The last argument of MakeBox picks a texture from the list given
// to BuildPlainBdm, so the order of that list matters.
constexpr uint32_t kVersion = 300;

BdmSphere Sphere(float x, float y, float z, float r) { return {{x, y, z}, r}; }

BdmCollision Collision(const Point& half, float radius, std::vector<BdmSphere> spheres)
{
    BdmCollision c;
    c.radius = radius;
    c.halfSize = half;
    c.spheres = std::move(spheres);
    return c;
}

// A thin wall: neighbours 502 apart meet, two spheres of which the gate keeps the upper.
Bytes GateSegment()
{
    BdmNode wall = MakeBox({251, 150, 30}, {0, 0, 0}, 0);
    // The radius has to reach the farthest corner: (251, 150, 30) lies about 294 from the origin,
    // and the trim's upper corner (240, 162, 40) about 292.
    wall.radius = 300;
    wall.Add({0, 150, 0}, MakeBox({240, 12, 40}, {0, 0, 0}, 0));
    return BuildPlainBdm(kVersion, {"dgate.bmp"}, wall,
                         Collision({251, 150, 30}, 300, {Sphere(0, -75, 0, 200), Sphere(0, 75, 0, 200)}), {}, {});
}

// A post with a light that climbs and drops back over 16 frames.
Bytes Marker(float height)
{
    BdmNode post = MakeBox({25, height, 25}, {0, 0, 0}, 0);
    post.radius = height + 20;
    BdmNode light = MakeBox({35, 15, 35}, {0, 0, 0}, 1);
    // The loop includes the last frame, so there is one key more than frames and the first and
    // last keys are equal, which lets the light repeat without a jump.
    for (int f = 0; f <= kDemoMarkerFrames; ++f) {
        float up = f <= kDemoMarkerFrames / 2 ? float(f) : float(kDemoMarkerFrames - f);
        // The light starts at the foot of the post, and the extra 1 in the divisor stops it short
        // of the top. With height 160 and 16 frames the peak is -160 + 320 * 8 / 9, about 124.
        light.translationKeys.push_back({0, -height + 2 * height * up / (kDemoMarkerFrames / 2 + 1), 0});
    }
    post.Add({0, 0, 0}, light);
    return BuildPlainBdm(kVersion, {"dmarker.bmp", "dmarklight.bmp"}, post,
                         Collision({35, height, 35}, height + 20, {Sphere(0, 0, 0, 60)}), {}, {});
}

Bytes Pad()
{
    BdmNode pad = MakeBox({320, 40, 320}, {0, 0, 0}, 0);
    pad.radius = 460;
    pad.Add({0, 40, 0}, MakeBox({200, 8, 200}, {0, 0, 0}, 0));
    // The collision half height of 48 is the pad's 40 plus the 8 by which the slab centred on its
    // upper face rises above it.
    return BuildPlainBdm(kVersion, {"dpad.bmp"}, pad, Collision({320, 48, 320}, 460, {Sphere(0, 0, 0, 330)}), {},
                         {});
}

// One scenery model: a base box and a top box, both broken up into two wreck parts.
struct SceneryShape {
    const char* name;
    // Half extents; the top stands directly on the base.
    Point base, top;
    int frames;   // the animated one's part animation, 0 for none
};

Bytes Scenery(const SceneryShape& s)
{
    // Half the height of the stack, as both sizes are halves already. For DECIDTREE it is 150 +
    // 120 = 270: the base is centred at -120 and spans -270 to 30, the top is centred at 150 and
    // spans 30 to 270.
    const float half = s.base[1] + s.top[1];
    BdmNode root = MakeBox(s.base, {0, -half + s.base[1], 0}, 0);
    float wide = s.base[0] > s.top[0] ? s.base[0] : s.top[0];
    float deep = s.base[2] > s.top[2] ? s.base[2] : s.top[2];
    // A plain sum instead of a square root; it is never less than the distance to a corner of the
    // stack at rest. DECIDTREE gets 590 where its corner is about 352 away.
    root.radius = wide + deep + half;
    BdmNode top = MakeBox(s.top, {0, 0, 0}, 1);
    // With frames at 0 the loop ends at once and the top gets no keys, so it stays still.
    for (int f = 0; s.frames && f <= s.frames; ++f) {
        // A sawtooth with a period of 25 frames: lean runs from -12 to 12, moving the top from -36
        // to 36 along x, then jumps back.
        float lean = float(f % 25) - 12.0f;
        top.translationKeys.push_back({lean * 3.0f, 0, 0});
    }
    root.Add({0, -half + 2 * s.base[1] + s.top[1], 0}, top);
    // The wreck parts repeat the two boxes at the places they hold in the whole model. The base is
    // built round its own origin here and moved by the offset, whereas in the root the shift is
    // part of the box.
    std::vector<BdmWreck> wrecks = {{{0, -half + s.base[1], 0}, MakeBox(s.base, {0, 0, 0}, 0)},
                                    {{0, -half + 2 * s.base[1] + s.top[1], 0}, MakeBox(s.top, {0, 0, 0}, 1)}};
    return BuildPlainBdm(kVersion, {"dscenery.bmp", "dscenerytop.bmp"}, root,
                         Collision({wide, half, deep}, root.radius,
                                   {Sphere(0, -half + s.base[1], 0, s.base[0] + s.base[2]),
                                    Sphere(0, half - s.top[1], 0, s.top[0] + s.top[2])}),
                         {}, wrecks);
}

Bytes ArtifactModel(float size)
{
    BdmNode core = MakeBox({size, size, size}, {0, 0, 0}, 0);
    // Twice the size covers the cube's corner, about 1.73 times the size away, and the ends of the
    // crossbar at 1.5 times.
    core.radius = 2 * size;
    core.Add({0, 0, 0}, MakeBox({size * 1.5f, size / 3, size / 3}, {0, 0, 0}, 0));
    return BuildPlainBdm(kVersion, {"dartifact.bmp"}, core,
                         Collision({size * 1.5f, size, size}, 2 * size, {Sphere(0, 0, 0, 1.5f * size)}), {}, {});
}

}  // namespace

// Returns false at the first entry that cannot be added; the ones before it have already been
// handed to the archive.
bool AddDemoMapObjectModels(ArchiveWriter& game)
{
    struct Tex {
        const char* name;
        int ramp;
    };
    // These names must match the texture lists in the builders above.
    const Tex textures[] = {{"dgate.bmp", kDemoGateRamp},       {"dmarker.bmp", kDemoCheckpointRamp},
                            {"dmarklight.bmp", kDemoCheckpointRamp}, {"dpad.bmp", kDemoPadRamp},
                            {"dscenery.bmp", kDemoSceneryRamp}, {"dscenerytop.bmp", kDemoSceneryRamp},
                            {"dartifact.bmp", kDemoArtifactRamp}};
    for (const Tex& t : textures)
        if (!game.AddStored(std::string("bitmaps\\") + t.name, BuildBmp(DemoTexture(t.ramp, false, false)).Data()))
            return false;
    const SceneryShape shapes[] = {
        {"DECIDTREE", {20, 150, 20}, {160, 120, 160}, 0}, {"EVRGRNTREE", {20, 120, 20}, {120, 200, 120}, 0},
        {"PLMTR1", {15, 220, 15}, {180, 30, 180}, 0},     {"ROKPTCH", {200, 20, 180}, {120, 20, 100}, 0},
        {"LRGBLDR", {220, 110, 200}, {140, 60, 130}, 0},  {"SMLBLDR", {90, 45, 80}, {50, 25, 45}, 0},
        {"SMLBUSH", {80, 30, 80}, {60, 30, 60}, 0},       {"TAVW", {200, 120, 150}, {210, 40, 160}, 0},
        {"TBMRW", {180, 60, 120}, {60, 60, 60}, 0},       {"THOS", {220, 140, 200}, {230, 60, 210}, 0},
        {"TLTW", {20, 200, 20}, {60, 40, 20}, 0},         {"GARB", {60, 40, 60}, {40, 20, 40}, 0},
        {"CACTUS", {25, 120, 25}, {70, 20, 20}, 0},       {"NCRT", {80, 60, 80}, {60, 20, 60}, 0},
        {"NLDG", {240, 100, 180}, {250, 30, 190}, 0},     {"NLIT", {15, 250, 15}, {40, 20, 40}, 0},
        {"TBRL", {50, 70, 50}, {55, 10, 55}, 0},          {"TTNK", {110, 60, 160}, {70, 25, 70}, 0},
        {"TBRN", {120, 160, 120}, {90, 90, 90}, kDemoSceneryFrames},
    };
    // The shape's name becomes the file name, so it must stay unique within the table.
    for (const SceneryShape& s : shapes)
        if (!game.AddStored(std::string("models\\") + s.name + ".bdm", Scenery(s).Data()))
            return false;
    return game.AddStored("models\\tgat.bdm", GateSegment().Data()) &&
           game.AddStored("models\\rgt1.bdm", Marker(160).Data()) &&
           game.AddStored("models\\rgt2.bdm", Marker(110).Data()) && game.AddStored("models\\wte1.bdm", Pad().Data()) &&
           game.AddStored("models\\waf1.bdm", ArtifactModel(60).Data()) &&
           game.AddStored("models\\waf2.bdm", ArtifactModel(80).Data());
}

}  // namespace kit
