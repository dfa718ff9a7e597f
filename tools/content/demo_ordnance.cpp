// The demo's ordnance content: the models of the mole mine (two bodies, their blades and the
// hump it raises), the mine layer, the tactical nuke, the mine and its canister, the ten
// power-ups, and the flame gun's texture; and the level "grids\ordnance.lfl" with its map, where
// they are seen: a row of mines across the road ahead of the human start, Imperium heavy tanks
// on the far side that drive onto them, random power-ups that fall, rest and teleport out
// within a minute, and an Imperium citadel whose tower's turret teleports in on its pad.
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/demoplaces.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/palette.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kModelVersion = 300;
// Demo palette rows: 0 grey, 1 red, 2 orange, 3 yellow, 6 blue, 8 brown, 12 olive.
constexpr int kGrey = 0, kRed = 1, kOrange = 2, kYellow = 3, kBlue = 6, kBrown = 8, kOlive = 12;

kit::Picture Plain(int ramp, int level)
{
    kit::Picture p(8, 8, uint8_t(ramp * 16 + level));
    p.colours = kit::DemoPalette();
    return p;
}

// A model of one box on the bitmap, with its collision sphere.
kit::Bytes BoxModel(kit::Point half, const char* bitmap)
{
    kit::BdmNode body = kit::MakeBox(half, {0, 0, 0}, 0);
    const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    body.radius = radius;
    kit::BdmCollision collision;
    collision.radius = radius;
    collision.halfSize = half;
    collision.spheres = {kit::BdmSphere{{0, 0, 0}, std::fmax(half[0], std::fmax(half[1], half[2]))}};
    return kit::BuildPlainBdm(kModelVersion, {bitmap}, body, collision, {}, {});
}

// Two flat crossed bars: a mole mine's blades or a mine's spikes.
kit::Bytes CrossModel(float reach, float thickness, const char* bitmap)
{
    kit::BdmNode body = kit::MakeBox({reach, thickness, thickness}, {0, 0, 0}, 0);
    body.radius = reach;
    body.Add({0, 0, 0}, kit::MakeBox({thickness, thickness, reach}, {0, 0, 0}, 0));
    kit::BdmCollision collision;
    collision.radius = reach;
    collision.halfSize = {reach, thickness, reach};
    collision.spheres = {kit::BdmSphere{{0, 0, 0}, reach}};
    return kit::BuildPlainBdm(kModelVersion, {bitmap}, body, collision, {}, {});
}

// The flame gun's texture, 100 x 128: the texture rows run along the flame (row 0 at the gun)
// and scroll by 64 rows over a link's life, so the lower half is the young flame (white-hot
// to yellow and orange out along it) and the upper half the same flame burning out (orange to
// red and smoke), ragged with more holes (the colour key) as it ages.
kit::Picture FlameTexture()
{
    constexpr int kWidth = 100, kHeight = 128;
    kit::Picture p(kWidth, kHeight, kit::kDemoTransparent);
    p.colours = kit::DemoPalette();
    uint32_t noise = 12345;
    auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 16) & 0x7FFF;
    };
    for (int v = 0; v < kHeight; ++v) {
        const float t = float(v) / float(kHeight - 1);   // 0 at the gun, young; 1 burnt out
        const int holes = int(4.0f + 60.0f * t * t);      // in 256
        for (int u = 0; u < kWidth; ++u) {
            if (int(next() & 255) < holes)
                continue;
            const float flicker = float(next() % 100) / 100.0f * 0.15f;
            const float heat = 1.0f - t + flicker;
            int ramp, level;
            if (heat > 0.8f)
                ramp = kYellow, level = 15;
            else if (heat > 0.55f)
                ramp = kYellow, level = 8 + int((heat - 0.55f) * 28.0f);
            else if (heat > 0.35f)
                ramp = kOrange, level = 8 + int((heat - 0.35f) * 35.0f);
            else if (heat > 0.15f)
                ramp = kRed, level = 6 + int((heat - 0.15f) * 40.0f);
            else
                ramp = kGrey, level = 3 + int(heat * 30.0f);
            level = level < 0 ? 0 : level > 15 ? 15 : level;
            // The picture's rows are top first; texture row v counts from the bottom.
            p.pixels[size_t((kHeight - 1 - v) * kWidth + u)] = uint8_t(ramp * 16 + level);
        }
    }
    return p;
}

bool AddOrdnanceModels(kit::DemoContent& demo)
{
    kit::ArchiveWriter& game = demo.game;
    struct Tex {
        const char* name;
        int ramp, level;
    };
    const Tex textures[] = {{"dmole.bmp", kBrown, 10}, {"dblade.bmp", kGrey, 13},   {"dhump.bmp", kBrown, 6},
                            {"dlayer.bmp", kOlive, 11}, {"dnuke.bmp", kYellow, 12}, {"dmine.bmp", kRed, 11}};
    bool ok = true;
    for (const Tex& t : textures)
        ok = ok && game.AddStored(std::string("bitmaps\\") + t.name, kit::BuildBmp(Plain(t.ramp, t.level)).Data());
    ok = ok && game.AddStored("bitmaps\\flame.bmp", kit::BuildBmp(FlameTexture()).Data());

    struct Model {
        const char* name;
        kit::Bytes bytes;
    };
    const Model models[] = {
        // The mole mine: its body in two sizes, its blades, and the hump of earth it raises.
        {"pmtw_main1", BoxModel({40, 25, 70}, "dmole.bmp")},
        {"pmtw_main2", BoxModel({55, 30, 90}, "dmole.bmp")},
        {"pmtw_blades2", CrossModel(60, 4, "dblade.bmp")},
        {"pmtw_blades3", CrossModel(80, 5, "dblade.bmp")},
        {"wmm1", BoxModel({90, 35, 140}, "dhump.bmp")},
        // The mine layer (type 7), the tactical nuke (8), the mine and its canister (16, 70).
        {"wml1", BoxModel({60, 30, 110}, "dlayer.bmp")},
        {"ptnw", BoxModel({50, 50, 150}, "dnuke.bmp")},
        {"wmn1", CrossModel(60, 14, "dmine.bmp")},
    };
    for (const Model& m : models)
        ok = ok && game.AddStored(std::string("models\\") + m.name + ".bdm", m.bytes.Data());

    // The ten power-ups, each its own colour; the health power-up's "wpu1" is also the model
    // of the bomber's upgraded missile and of the remote health in the technology viewer.
    const int rampOf[10] = {kRed, kYellow, kBlue, kOlive, kOrange, kBrown, kGrey, 5, 7, 9};
    for (int i = 0; i < 10; ++i) {
        char bitmap[32], name[32];
        snprintf(bitmap, sizeof bitmap, "dpu%d.bmp", i + 1);
        snprintf(name, sizeof name, "models\\wpu%d.bdm", i + 1);
        ok = ok && game.AddStored(std::string("bitmaps\\") + bitmap, kit::BuildBmp(Plain(rampOf[i], 13)).Data());
        if (!game.Has(name))
            ok = ok && game.AddStored(name, BoxModel({45, 45, 45}, bitmap).Data());
    }
    if (!ok)
        fprintf(stderr, "mkdemo: the ordnance models could not be archived\n");
    return ok;
}

// The level: the human start at the south end of a road running north; ten cells ahead a row
// of mines across it; the Imperium's heavy tanks beyond, facing south; its citadel on the far
// side with its tower pad.
constexpr float kStartX = 128.5f, kStartZ = 40.5f;
constexpr float kMineRowZ = 50.5f;
constexpr int kMapMineCode = 9;   // the mine (type 16)

kit::MapFile OrdnanceMap()
{
    kit::MapFile map;
    map.comments = {"The demo's ordnance level: a row of mines across the road, Imperium heavy tanks beyond it, "
                    "random power-ups, an Imperium citadel whose turret teleports in."};
    map.starts = {{kStartX, 100.5f, 180}, {kStartX, kStartZ, 0}};
    // The Imperium's citadel, its tower at the centre pad.
    map.citadels = {kit::DemoSite(kit::kDemoImperiumOwner, 128, 72, 0)};
    for (int i = -4; i <= 4; ++i) {
        kit::MapObjectDef mine;
        mine.typeIndex = kMapMineCode;
        mine.owner = 0;   // the human start's
        mine.x = kStartX + 0.75f * float(i);
        mine.z = kMineRowZ;
        map.objects.push_back(mine);
    }
    for (float dx : {-1.5f, 0.0f, 1.5f})
        map.objects.push_back(kit::DemoHeavyTank(kit::kDemoImperiumOwner, kStartX + dx, kMineRowZ + 6.0f, 180));
    return map;
}

bool MakeOrdnance(kit::DemoContent& demo)
{
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("ordnance.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_CLAN_AI", 1)
        .Set("USE_RABBLE", 0)
        .Set("USE_RANDOM_POWERUPS", 1)
        .Range("POWERUP_RADIUS_RANGE", 800, 1500)
        .Range("POWERUP_FREQ_RANGE", 4, 8)
        .Set("POWERUP_LIFESPAN", 20)
        .Set("INIT_LIVES", 3)
        .Set("INIT_ENERGY", 5000);
    return kit::WriteDemoMap(demo.root, "ordnance", OrdnanceMap(), kit::FlatDemoTerrain(0.0f)) &&
           kit::WriteTextFile(demo.root + "/grids/ordnance.lfl", level.Text());
}

}  // namespace

TESSAROK_DEMO_PART(1, "ordnance models", AddOrdnanceModels);
TESSAROK_DEMO_PART(20, "ordnance level", MakeOrdnance);
