// Fuzz target: bitmap fonts (".cst") loaded with CharSet::Load, then every character code
// measured and drawn with them, solid and translucent, into a small bounded picture.
#include "fuzz/fuzz.h"

#include "content/cstwriter.h"
#include "ui/charset.h"
#include "ui/text.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fuzz.cst", data, size);
    CharSet font;
    if (!font.Load("fuzz.cst")) {
        FuzzCheck(font.IsEmpty());
        return 0;
    }
    char every[256];
    for (int c = 1; c < 256; ++c)
        every[c - 1] = char(c);
    every[255] = '\0';
    int32_t width = 0, height = 0;
    font.MeasureText(every, &width, &height);
    CharSet* previous = SetFont(&font);
    std::vector<uint8_t> picture(96 * 40);
    DrawGlyphsInto(picture.data(), 96, 96, 40, every);
    std::string solid = std::string("\b") + every;
    DrawGlyphsInto(picture.data(), 96, 96, 40, solid.c_str());
    SetFont(previous);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    for (const char* font : {"fonts/nasal8.cst", "fonts/system12.cst", "fonts/nasal14.cst"})
        seeds.AddDemoFile(font);
    kit::CharSetWriter small(3);
    int blank = small.AddGlyph(1, {0, 0, 0});
    int bar = small.AddGlyph(2, {64, 1, 200, 3, 9, 9});
    small.MapAll(blank);
    small.Map('A', bar);
    seeds.Add("small.cst", small.Build().Data());
}
