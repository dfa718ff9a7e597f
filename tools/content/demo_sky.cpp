// The level sky "tempsky" in the grids folder: the dome's two bitmaps and the horizon band.
#include "content/demo.h"
#include "content/kitfile.h"
#include "content/renderart.h"

#include <cstdio>

namespace {

bool MakeSky(kit::DemoContent& demo)
{
    const std::string skies = demo.root + "/grids/skies";
    bool ok = kit::MakeFolders(skies) && kit::WriteBmp(skies + "/tempsky.bmp", kit::SkyDomePicture(false)) &&
              kit::WriteBmp(skies + "/tempsky2.bmp", kit::SkyDomePicture(true)) &&
              kit::WriteBmp(skies + "/tempskyt.bmp", kit::SkyHorizonPicture());
    if (!ok)
        fprintf(stderr, "mkdemo: the sky bitmaps could not be written\n");
    return ok;
}

}  // namespace

TESSAROK_DEMO_PART(20, "sky", MakeSky);
