// The content the fuzz targets keep present: a model's bitmap that neither the archives
// nor the disk hold is answered with a plain 4 x 4 bitmap, so that a fuzzed model may name
// any bitmap without reaching the game's deliberate exit for a missing one. The fuzz
// executables link with --wrap for it (tests/fuzz/CMakeLists.txt).
#include "platform/newnew.h"
#include "ui/image.h"
#include "world/objects/levelblocks.h"

#include <cstring>

extern "C" int __real__Z20LoadLevelBitmapImageP11BitmapImagePKc(BitmapImage* image, const char* path);

extern "C" int __wrap__Z20LoadLevelBitmapImageP11BitmapImagePKc(BitmapImage* image, const char* path)
{
    if (__real__Z20LoadLevelBitmapImageP11BitmapImagePKc(image, path))
        return 1;
    auto* pixels = static_cast<uint8_t*>(PoolAlloc(16));
    if (!pixels)
        return 0;
    memset(pixels, 7, 16);
    TrackLevelBlock(pixels);
    image->width = image->height = image->pitch = 4;
    image->pixels = pixels;
    return 1;
}
