// The pockmark small hits leave on the terrain, in the game archive.
#include "content/demo.h"
#include "content/renderart.h"

#include <cstdio>

namespace {

bool MakeCraterArt(kit::DemoContent& demo)
{
    if (!demo.game.AddStored("data\\pockmark.bmp", kit::BuildBmp(kit::PockmarkPicture()).Data())) {
        fprintf(stderr, "mkdemo: the pockmark bitmap could not be added\n");
        return false;
    }
    return true;
}

}  // namespace

TESSAROK_DEMO_PART(20, "crater art", MakeCraterArt);
