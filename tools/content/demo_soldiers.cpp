// The soldiers' sprites, variant 0: run, shoot, go down, crouched, get up, stand and die
// ("inrn" to "indi") with the frames and angles their table gives, each a small figure in
// olive drab on the transparent colour, turned by its angle, in a square frame: the sprite's
// size (280) is its width and its height, and the model stands at half of it above the
// ground, so the feet are at the frame's bottom.
#include "content/demo.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 32, kHeight = 32;
constexpr int kLeft = 8;   // the figure's 16 columns in the middle

struct Pose {
    const char* name;
    int frames, angles;
};
const Pose kPoses[] = {{"inrn", 10, 8}, {"insh", 6, 8}, {"insit", 3, 4}, {"incrc", 1, 4},
                       {"insta", 3, 4}, {"inst", 2, 8}, {"indi", 10, 4}};

void Box(std::vector<uint8_t>& top, int x0, int y0, int x1, int y1, uint8_t colour)
{
    x0 += kLeft, x1 += kLeft;
    for (int y = y0 < 0 ? 0 : y0; y <= y1 && y < kHeight; ++y)
        for (int x = x0 < 0 ? 0 : x0; x <= x1 && x < kWidth; ++x)
            top[size_t(y * kWidth + x)] = colour;
}

// One frame: t is the frame's place in its sequence (0 .. 1), the angle turns the figure
// (its pack on one side), crouch lowers it and fallen lays it down.
std::vector<uint8_t> Figure(float t, int angle, int angles, float crouch, float fallen, bool firing)
{
    std::vector<uint8_t> top(size_t(kWidth * kHeight), kit::kDemoTransparent);
    const uint8_t skin = 0x8B, cloth = 0xC5, dark = 0xC2, gun = 0x03;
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
        Box(top, 14, body + 1, 15, body + 4, 0x3F);   // the muzzle flash, yellow
    return top;
}

bool MakeSoldiers(kit::DemoContent& demo)
{
    bool ok = true;
    for (const Pose& pose : kPoses) {
        kit::SequenceWriter sprites{kWidth, kHeight};
        const std::string name = pose.name;
        for (int a = 0; a <= pose.angles / 2; ++a)
            for (int f = 0; f < pose.frames; ++f) {
                float t = pose.frames > 1 ? float(f) / float(pose.frames - 1) : 0.0f;
                float crouch = name == "insit" ? t : name == "insta" ? 1.0f - t : name == "incrc" ? 1.0f : 0.0f;
                float fallen = name == "indi" ? t : 0.0f;
                sprites.AddFrame(Figure(t, a, pose.angles, crouch, fallen, name == "insh"));
            }
        ok = ok && demo.game.AddStored("sprites\\" + name + ".sqc", sprites.Build().Data());
    }
    if (!ok)
        fprintf(stderr, "mkdemo: the soldier sprites could not be archived\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(0, "soldier sprites", MakeSoldiers);
