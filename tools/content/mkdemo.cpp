// Generates the demo content folder: mkdemo <folder>. Everything is made from code, the
// same way on every run.
#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/kitfile.h"
#include "content/palette.h"

#include <cstdio>
#include <string>

namespace {

void FillBox(kit::Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.At(x, y) = colour;
}

void Frame(kit::Picture& p, int left, int top, int right, int bottom, uint8_t colour)
{
    FillBox(p, left, top, right, top, colour);
    FillBox(p, left, bottom, right, bottom, colour);
    FillBox(p, left, top, left, bottom, colour);
    FillBox(p, right, top, right, bottom, colour);
}

// The mission palette's base: a blue sky ramp over a green ramp, with a frame.
kit::Picture Background()
{
    kit::Picture p(640, 480);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < 480; ++y) {
        uint8_t colour = y < 300 ? uint8_t(96 + 15 - y * 16 / 300) : uint8_t(64 + (y - 300) * 16 / 180);
        FillBox(p, 0, y, 639, y, colour);
    }
    Frame(p, 0, 0, 639, 479, 242);
    return p;
}

// The loading screen's background: a dark panel with a frame and the bar's trough below.
kit::Picture LoadingBackground()
{
    kit::Picture p(640, 480, 240);
    p.colours = kit::DemoPalette();
    Frame(p, 8, 8, 631, 471, 241);
    Frame(p, 10, 10, 629, 469, 242);
    // A sky-to-ground picture in the middle.
    for (int y = 100; y < 340; ++y)
        FillBox(p, 120, y, 519, y, y < 250 ? uint8_t(96 + (y - 100) * 16 / 150) : uint8_t(64 + 15 - (y - 250) * 16 / 90));
    Frame(p, 119, 99, 520, 340, 243);
    FillBox(p, 225, 385, 414, 403, 246);
    Frame(p, 225, 385, 414, 403, 242);
    return p;
}

// The loading bar: 184 x 12, an orange ramp from left to right, drawn at (228, 388).
kit::Picture LoadingBar()
{
    kit::Picture p(184, 12);
    p.colours = kit::DemoPalette();
    for (int x = 0; x < 184; ++x)
        FillBox(p, x, 0, x, 11, uint8_t(32 + 4 + x * 12 / 184));
    FillBox(p, 0, 0, 183, 0, 47);
    FillBox(p, 0, 11, 183, 11, 33);
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkdemo <folder>\n");
        return 2;
    }
    std::string root = argv[1];
    if (!kit::MakeFolders(root)) {
        fprintf(stderr, "mkdemo: cannot make %s\n", root.c_str());
        return 1;
    }

    kit::ArchiveWriter game;
    bool ok = game.AddPacked("data\\bg.bmp", kit::BuildBmp(Background()).Data()) &&
              game.AddPacked("data\\loading\\loadsoft.bmp", kit::BuildBmp(LoadingBackground()).Data()) &&
              game.AddStored("data\\loading\\barsoft.bmp", kit::BuildBmp(LoadingBar()).Data());
    if (!ok || !game.Write(root + "/tessarok.cln")) {
        fprintf(stderr, "mkdemo: cannot write %s/tessarok.cln\n", root.c_str());
        return 1;
    }
    return 0;
}
