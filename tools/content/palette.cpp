#include "content/palette.h"

namespace kit {

namespace {

// Index 16 row + k is base x (k + 1) / 16: the row's first index is its darkest.
void Ramp(std::vector<Rgb>& p, int row, Rgb base)
{
    for (int k = 0; k < 16; ++k)
        p[size_t(row * 16 + k)] = Rgb{uint8_t(base.red * (k + 1) / 16), uint8_t(base.green * (k + 1) / 16),
                                      uint8_t(base.blue * (k + 1) / 16)};
}

// Eight shades from just over half the base up to the base at index first + 7.
void HalfRamp(std::vector<Rgb>& p, int first, Rgb base)
{
    for (int k = 0; k < 8; ++k)
        p[size_t(first + k)] = Rgb{uint8_t(base.red * (k + 9) / 16), uint8_t(base.green * (k + 9) / 16),
                                   uint8_t(base.blue * (k + 9) / 16)};
}

}  // namespace

std::vector<Rgb> DemoPalette()
{
    std::vector<Rgb> p(256, Rgb{0, 0, 0});
    for (int k = 0; k < 16; ++k)
        p[size_t(k)] = Rgb{uint8_t(k * 17), uint8_t(k * 17), uint8_t(k * 17)};
    Ramp(p, 1, {255, 64, 48});     // red
    Ramp(p, 2, {255, 160, 48});    // orange
    Ramp(p, 3, {255, 240, 96});    // yellow
    Ramp(p, 4, {96, 224, 80});     // green (the level's)
    Ramp(p, 5, {80, 224, 224});    // cyan
    Ramp(p, 6, {72, 112, 255});    // blue
    Ramp(p, 7, {200, 96, 255});    // purple
    Ramp(p, 8, {200, 150, 100});   // brown
    for (int k = 0; k < 16; ++k) {
        // 144..159 earth tones and 176..191 steel, never shaded
        p[size_t(144 + k)] = Rgb{uint8_t(90 + k * 8), uint8_t(70 + k * 7), uint8_t(40 + k * 5)};
        p[size_t(176 + k)] = Rgb{uint8_t(60 + k * 10), uint8_t(80 + k * 10), uint8_t(100 + k * 9)};
        // 160..175 the default font's ramp, dark gold to bright
        p[size_t(160 + k)] = Rgb{uint8_t(120 + k * 8), uint8_t(90 + k * 10), uint8_t(20 + k * 6)};
    }
    // The enemy target marker flashes between 153 and 148: a near-white and a deep red, one
    // of which stands out on every ground (grass, rock, earth, sand, water).
    p[148] = Rgb{200, 16, 24};
    p[153] = Rgb{255, 255, 224};
    Ramp(p, 12, {176, 176, 96});   // olive
    Ramp(p, 13, {232, 200, 140});  // sand (the level's)
    Ramp(p, 14, {140, 190, 255});  // sky (the level's)
    const Rgb ui[10] = {
        {16, 24, 40},     // 240 panel
        {40, 64, 96},     // 241 frame dark
        {90, 130, 180},   // 242 frame light
        {200, 220, 255},  // 243 text light
        {255, 200, 64},   // 244 text highlight
        {150, 255, 200},  // 245 blend target and mode-font text (bright mint)
        {255, 240, 100},  // 246 blend target and HUD text (bright yellow)
        {160, 200, 160},  // 247 text green
        {255, 96, 64},    // 248 text warning
        {128, 128, 144},  // 249 text disabled
    };
    for (int i = 0; i < 10; ++i)
        p[size_t(240 + i)] = ui[i];
    p[250] = Rgb{64, 64, 64};
    p[251] = Rgb{0, 255, 0};
    p[252] = Rgb{0, 160, 255};
    p[253] = Rgb{24, 40, 88};     // the banner's fill, dark under its 246 text
    p[254] = Rgb{255, 0, 255};
    p[255] = Rgb{255, 255, 255};
    return p;
}

std::vector<Rgb> DemoLevelPalette()
{
    std::vector<Rgb> p = DemoPalette();
    Ramp(p, 4, {150, 230, 60});    // a yellower green
    Ramp(p, 13, {210, 170, 110});  // darker sand
    Ramp(p, 14, {255, 170, 120});  // a dusk sky
    return p;
}

std::vector<Rgb> InfantryLevelPalette()
{
    std::vector<Rgb> p = DemoPalette();
    HalfRamp(p, kImperiumInfantryFirst, {255, 64, 128});   // rose
    HalfRamp(p, kRebelInfantryFirst, {0, 200, 160});       // teal
    return p;
}

}  // namespace kit
