// Fuzz target: colour-mapped TGA files (screenshots) read back with ReadTgaFile.
#include "fuzz/fuzz.h"

#include "content/tgawriter.h"
#include "platform/newnew.h"
#include "ui/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fuzz.tga", data, size);
    int32_t width = 0, height = 0;
    uint8_t* pixels = nullptr;
    if (ReadTgaFile(&width, &height, &pixels, "fuzz.tga")) {
        // The pixels were in the file: never more of them than it holds.
        FuzzCheck(size_t(width) * size_t(height) <= size);
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            sum += pixels[i];
        FuzzCheck(sum < 0xFFFFFFFFu);
        PoolFree(pixels);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    kit::Picture picture(7, 5, 3);
    picture.colours = {{10, 20, 30}, {40, 50, 60}};
    picture.At(2, 3) = 1;
    seeds.Add("screenshot.tga", kit::BuildTga(picture).Data());
    seeds.Add("topfirst.tga", kit::BuildTga(picture, 0x20).Data());
    seeds.Add("inverted.tga", kit::BuildTga(picture, 0x08).Data());
}
