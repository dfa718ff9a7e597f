// Fuzz target: 8-bit BMP files, read whole from the disk (ReadBmpFile), parsed in memory
// (ParseBmp) and copied into a locked surface at an offset (CopyDibPixels).
#include "fuzz/fuzz.h"

#include "content/bmpwriter.h"
#include "platform/newnew.h"
#include "ui/image.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fuzz.bmp", data, size);
    int32_t width = 0, height = 0;
    uint8_t* pixels = nullptr;
    if (ReadBmpFile(&width, &height, &pixels, "fuzz.bmp")) {
        // Every row is read, so a block shorter than the size it claims shows.
        uint32_t sum = 0;
        size_t bytes = size_t((width + 3) & ~3) * size_t(height);
        for (size_t i = 0; i < bytes; ++i)
            sum += pixels[i];
        FuzzCheck(width > 0 && height > 0 && sum < 0xFFFFFFFFu);
        PoolFree(pixels);
    }
    BmpInfo info;
    if (ParseBmp(data, size, &info)) {
        std::vector<uint8_t> screen(64 * 48);
        HostSurfaceDesc desc;
        desc.width = 60;
        desc.height = 48;
        desc.pitch = 64;
        desc.bitsPerPixel = 8;
        desc.pixels = screen.data();
        CopyDibPixels(&desc, -3, 5, &info);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoArchiveEntries(".bmp", 16 * 1024);
    kit::Picture picture(5, 3, 9);
    picture.colours = {{255, 0, 0}, {0, 255, 0}};
    picture.At(1, 1) = 1;
    seeds.Add("small_bottom_up.bmp", kit::BuildBmp(picture).Data());
    seeds.Add("small_top_down.bmp", kit::BuildBmp(picture, true).Data());
}
