// The soldiers' sprites in their four looks: run, shoot, go down, crouched, get up, stand
// and die ("inrn" to "indi", "sirun" to "sidie", "nhrun" to "nhdie", "ntrun" to "ntdie")
// with the frames and angles their table gives, each a small figure on the transparent
// colour, turned by its angle, in a square frame: the sprite's size (280) is its width and
// its height, and the model stands at half of it above the ground, so the feet are at the
// frame's bottom. The clothes take two shades three steps apart: the human look's in row
// 12, the Imperium's look (1) at the top of the lower half of row 13, the rebels' looks (2
// and 3) at the top of its upper half, so that darkened by up to four steps (as sprites are)
// each stays in its half (palette.h: the infantry level gives each half its own colours).
// The muzzle flash is white (255), a colour no ramp darkens.
#include "content/demo.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 32, kHeight = 32;
constexpr int kLeft = 8;   // the figure's 16 columns in the middle

// The roles of the seven sequences, in table order.
enum Role { kRun, kFire, kDown, kCrawl, kUp, kStand, kDie };

struct Pose {
    const char* name;
    int frames, angles;
};
struct Look {
    uint8_t cloth;   // the clothes' colour; the darker parts are three steps below it
    Pose poses[7];
};
constexpr uint8_t kHumanCloth = 16 * 12 + 5;
constexpr uint8_t kImperiumCloth = kit::kImperiumInfantryFirst + kit::kInfantryHalfRamp - 1;
constexpr uint8_t kRebelCloth = kit::kRebelInfantryFirst + kit::kInfantryHalfRamp - 1;
constexpr uint8_t kMuzzleFlash = 255;
// The third look's up sequence is its down sequence ("nhdwn"), as its table has it.
const Look kLooks[] = {
    {kHumanCloth, {{"inrn", 10, 8}, {"insh", 6, 8}, {"insit", 3, 4}, {"incrc", 1, 4}, {"insta", 3, 4}, {"inst", 2, 8},
          {"indi", 10, 4}}},
    {kImperiumCloth, {{"sirun", 10, 8}, {"sisht", 7, 8}, {"sidwn", 3, 4}, {"sicrh", 1, 4}, {"siup", 3, 4}, {"sistd", 2, 8},
         {"sidie", 10, 4}}},
    {kRebelCloth, {{"nhrun", 10, 8}, {"nhsht", 7, 8}, {"nhdwn", 3, 4}, {"nhcrh", 1, 4}, {"nhdwn", 3, 4}, {"nhstd", 2, 8},
          {"nhdie", 10, 4}}},
    {kRebelCloth, {{"ntrun", 10, 8}, {"ntsht", 7, 8}, {"ntdwn", 3, 4}, {"ntcrh", 1, 4}, {"ntup", 3, 4}, {"ntstd", 2, 8},
          {"ntdie", 10, 4}}},
};

void Box(std::vector<uint8_t>& top, int x0, int y0, int x1, int y1, uint8_t colour)
{
    x0 += kLeft, x1 += kLeft;
    for (int y = y0 < 0 ? 0 : y0; y <= y1 && y < kHeight; ++y)
        for (int x = x0 < 0 ? 0 : x0; x <= x1 && x < kWidth; ++x)
            top[size_t(y * kWidth + x)] = colour;
}

// One frame: t is the frame's place in its sequence (0 .. 1), the angle turns the figure
// (its pack on one side), crouch lowers it and fallen lays it down.
std::vector<uint8_t> Figure(uint8_t clothColour, float t, int angle, int angles, float crouch, float fallen, bool firing)
{
    std::vector<uint8_t> top(size_t(kWidth * kHeight), kit::kDemoTransparent);
    const uint8_t skin = 0x8B, cloth = clothColour, dark = uint8_t(clothColour - 3), gun = 0x03;
    const int drop = int(crouch * 8.0f);
    if (fallen > 0.5f) {
        Box(top, 1, 26, 14, 29, cloth);   // lying
        Box(top, 12, 25, 14, 27, skin);
        return top;
    }
    const int head = 4 + drop, body = 9 + drop;
    Box(top, 6, head, 9, head + 3, skin);
    Box(top, 5, body, 10, body + 9 - drop / 2, cloth);
    const int side = angle * 4 / angles < 2 ? 10 : 4;   // the pack shows on the side turned away
    Box(top, side, body + 1, side + 1, body + 5, dark);
    const int stride = int(3.0f * std::sin(t * 6.2831853f));
    Box(top, 5, body + 10, 6, 30, dark);
    Box(top, 9, body + 10, 10, 30, dark);
    Box(top, 5 + stride / 2, 28, 6 + stride / 2, 30, cloth);
    Box(top, 9 - stride / 2, 28, 10 - stride / 2, 30, cloth);
    Box(top, 10, body + 2, 15, body + 3, gun);
    if (firing && t < 0.3f)
        Box(top, 14, body + 1, 15, body + 4, kMuzzleFlash);
    return top;
}

bool MakeSoldiers(kit::DemoContent& demo)
{
    bool ok = true;
    for (const Look& look : kLooks)
        for (int role = kRun; role <= kDie; ++role) {
            const Pose& pose = look.poses[role];
            // The third look's up sequence is its down sequence, already written.
            if (role == kUp && std::string(pose.name) == look.poses[kDown].name)
                continue;
            kit::SequenceWriter sprites{kWidth, kHeight};
            for (int a = 0; a <= pose.angles / 2; ++a)
                for (int f = 0; f < pose.frames; ++f) {
                    float t = pose.frames > 1 ? float(f) / float(pose.frames - 1) : 0.0f;
                    float crouch = role == kDown ? t : role == kUp ? 1.0f - t : role == kCrawl ? 1.0f : 0.0f;
                    float fallen = role == kDie ? t : 0.0f;
                    sprites.AddFrame(Figure(look.cloth, t, a, pose.angles, crouch, fallen, role == kFire));
                }
            ok = ok && demo.game.AddStored("sprites\\" + std::string(pose.name) + ".sqc", sprites.Build().Data());
        }
    if (!ok)
        fprintf(stderr, "mkdemo: the soldier sprites could not be archived\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(0, "soldier sprites", MakeSoldiers);
