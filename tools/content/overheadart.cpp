// The overhead map's art and texts.
#include "content/overheadart.h"

#include "content/hudbuttons.h"
#include "content/palette.h"

#include <algorithm>

namespace {

// Keeps the screen rectangles of the overhead map's parts for five display modes and draws the
// pictures sized from them. BuildOverheadFolderPictures takes one mode's column from the tables,
// makes the two templates through Template, then passes each button's width and height to
// BuildHudButtonPictures. A rectangle's right and bottom are its last pixels, not one past them,
// so its size is the difference plus one. OverheadBankText and OverheadTankIcon work alone and use
// none of the tables.
struct Rect {
    int left, top, right, bottom;
    // The sell button in mode 0 runs from 83 to 97, so it is 97 - 83 + 1 = 15 pixels wide.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Layout rows 0 (the map area), 10 (the button box) and 11 (the text box) per mode.
const Rect kMapArea[5] = {{100, 1, 320, 223}, {175, 2, 638, 460}, {175, 2, 638, 460}, {212, 2, 798, 580},
                          {281, 2, 1022, 742}};
// From mode 2 on the box is far wider than the panel drawn in it, and Template leaves the rest in
// the key colour.
const Rect kButtonBox[5] = {{0, 0, 99, 239}, {0, 0, 173, 479}, {0, 0, 640, 480}, {0, 0, 800, 600}, {0, 0, 1024, 768}};
const Rect kTextBox[5] = {{100, 223, 319, 239}, {174, 460, 639, 479}, {174, 460, 639, 479}, {0, 0, 640, 368},
                          {0, 0, 640, 368}};

// The rectangles are indexed by display mode; the name becomes the last part of the picture's
// path.
struct ButtonSet {
    const char* name;
    Rect rects[5];
};
const ButtonSet kPlatform[3] = {
    {"sell", {{83, 116, 97, 130}, {143, 208, 171, 232}, {143, 208, 171, 232}, {170, 264, 198, 288}, {218, 334, 252, 366}}},
    {"fx1", {{30, 114, 55, 133}, {53, 205, 97, 236}, {53, 205, 97, 236}, {74, 261, 118, 292}, {95, 331, 150, 371}}},
    {"fxall", {{57, 114, 82, 133}, {98, 205, 142, 236}, {98, 205, 142, 236}, {120, 261, 164, 292}, {154, 331, 209, 371}}},
};
// The tower pad's rectangle and the other pads'.
const Rect kTowerPad[5] = {{3, 86, 27, 132}, {6, 156, 50, 236}, {6, 156, 50, 236}, {22, 212, 66, 292}, {28, 268, 87, 371}};
const Rect kPad[5] = {{30, 86, 50, 112}, {53, 156, 89, 201}, {53, 156, 89, 201}, {74, 212, 112, 257}, {95, 268, 142, 326}};
// The first two names get kTowerPad and the rest kPad, so "CIT" and "emptycitadel" must stay in
// front. The position also picks the set's colour.
const char* const kPadSets[15] = {"CIT",    "emptycitadel", "emptyslot", "ERG_L1", "INF_L1", "LTK_L1", "HTK_L1", "AAV_L1",
                                  "BMR_L1", "INF_L2",       "LTK_L2",    "HTK_L2", "AAV_L2", "BMR_L2", "ERG_L2"};
// Only the sizes reach the pictures, not the positions. Modes 1 and 2 differ by a column here (32
// to 75 is 44 wide, 32 to 76 is 45), so their entries cannot be merged.
const ButtonSet kUpgrades[12] = {
    {"ERG_L1", {{8, 141, 31, 160}, {32, 248, 75, 276}, {32, 248, 76, 276}, {42, 305, 96, 335}, {53, 383, 124, 425}}},
    {"INF_L1", {{38, 141, 61, 160}, {32, 280, 75, 308}, {32, 280, 76, 308}, {42, 341, 96, 369}, {53, 432, 124, 474}}},
    {"LTK_L1", {{67, 141, 90, 160}, {32, 312, 75, 340}, {32, 312, 76, 340}, {42, 377, 96, 407}, {53, 482, 124, 524}}},
    {"HTK_L1", {{8, 163, 31, 182}, {32, 344, 75, 372}, {32, 344, 76, 372}, {42, 413, 96, 443}, {53, 531, 124, 573}}},
    {"AAV_L1", {{38, 163, 61, 182}, {32, 376, 75, 404}, {32, 376, 76, 404}, {42, 449, 96, 479}, {53, 581, 124, 623}}},
    {"BMR_L1", {{67, 163, 90, 182}, {32, 408, 75, 436}, {32, 408, 76, 436}, {42, 485, 96, 515}, {53, 631, 124, 673}}},
    {"INF_L2", {{38, 184, 61, 203}, {101, 280, 144, 308}, {101, 280, 145, 308}, {122, 341, 176, 371}, {156, 432, 227, 474}}},
    {"LTK_L2", {{67, 184, 90, 203}, {101, 312, 144, 340}, {101, 312, 145, 340}, {122, 377, 176, 407}, {156, 482, 227, 524}}},
    {"HTK_L2", {{8, 207, 31, 226}, {101, 344, 144, 372}, {101, 344, 145, 372}, {122, 413, 176, 443}, {156, 531, 227, 573}}},
    {"AAV_L2", {{38, 207, 61, 226}, {101, 376, 144, 404}, {101, 376, 145, 404}, {122, 449, 176, 479}, {156, 581, 227, 623}}},
    {"BMR_L2", {{67, 207, 90, 226}, {101, 408, 144, 436}, {101, 408, 145, 436}, {122, 485, 176, 515}, {156, 631, 227, 673}}},
    {"ERG_L2", {{8, 184, 31, 203}, {101, 248, 144, 276}, {101, 248, 145, 276}, {122, 305, 176, 335}, {156, 383, 227, 425}}},
};

constexpr uint8_t kKey = 254;
// Two shades of the brown row 8: index 131 is 4/16 of the base colour and 137 is 10/16, which sets
// the frame off from the fill.
constexpr uint8_t kPanel = 8 * 16 + 3, kPanelEdge = 8 * 16 + 9;

// A bright colour of ramp 1..14 per set.
uint8_t SetColour(int index) { return uint8_t((1 + index % 14) * 16 + 9); }

// The template: keyed everywhere but the panel, which is filled and framed.
kit::Picture Template(const Rect& size, const Rect& panel)
{
    kit::Picture p(size.Width(), size.Height(), kKey);
    p.colours = kit::DemoPalette();
    // The panel is in the picture's own coordinates and is clipped to it. A panel with all four
    // sides at -1 makes this loop run from 0 to -1, so nothing is drawn.
    for (int y = std::max(panel.top, 0); y <= std::min(panel.bottom, p.height - 1); ++y)
        for (int x = std::max(panel.left, 0); x <= std::min(panel.right, p.width - 1); ++x) {
            // The test uses the unclipped sides, so a side lying outside the picture leaves no
            // frame line at the border.
            bool edge = y == panel.top || y == panel.bottom || x == panel.left || x == panel.right;
            p.At(x, y) = edge ? kPanelEdge : kPanel;
        }
    return p;
}

}  // namespace

const char* kit::OverheadBankText(int index)
{
    // The texts are literals, so the caller must not free them. Odd indices up to 0x25 and the
    // range 0x31 to 0x3c give null.
    switch (index) {
    case 0x00: return "Sell the building on the pad";
    case 0x02: return "Repair the building on the pad";
    case 0x04: return "Repair every building of the citadel";
    case 0x06: return "Citadel tower";
    case 0x08: return "Pad 1";
    case 0x0a: return "Pad 2";
    case 0x0c: return "Pad 3";
    case 0x0e: return "Energy converter";
    case 0x10: return "Infantry barracks";
    case 0x12: return "Light tank factory";
    case 0x14: return "Heavy tank factory";
    case 0x16: return "Anti-air vehicle factory";
    case 0x18: return "Bomber airfield";
    case 0x1a: return "Infantry training";
    case 0x1c: return "Light tank workshop";
    case 0x1e: return "Heavy tank workshop";
    case 0x20: return "Anti-air workshop";
    case 0x22: return "Bomber hangar";
    case 0x24: return "Missile launcher";
    case 0x26: return "Overhead map";
    case 0x27: return "Citadel selected";
    case 0x28: return "Citadel";
    case 0x29: return "Select a citadel first";
    case 0x2a: return "That citadel is not yours";
    case 0x2b: return "The citadel tower cannot be sold";
    case 0x2c: return "Select a pad first";
    case 0x2d: return "You have no money";
    case 0x2e: return "Select a pad to repair";
    case 0x2f: return "You can only build on your own citadels";
    case 0x30: return "Every pad of this citadel is in use";
    case 0x3d: return "No free pad on this citadel";
    case 0x3e: return "This citadel has no tower";
    case 0x3f: return "Not enough money";
    default: return nullptr;
    }
}

kit::Picture kit::OverheadTankIcon()
{
    kit::Picture p(16, 16, 0);
    p.colours = kit::DemoPalette();
    for (int y = 1; y < 15; ++y) {
        // The head widens by a pixel on each side every second row: row 2 fills columns 7 to 8,
        // row 8 columns 4 to 11. At row 1 half is 0 and the inner loop does not run. From row 9 on
        // the shaft keeps columns 6 to 9.
        int half = y < 9 ? y / 2 : 2;
        for (int x = 8 - half; x <= 7 + half; ++x)
            p.At(x, y) = y < 9 ? 246 : 245;
    }
    return p;
}

std::vector<std::pair<std::string, kit::Picture>> kit::BuildOverheadFolderPictures(int mode)
{
    std::vector<std::pair<std::string, Picture>> out;
    // The mode indexes every table below, so a bad one must leave here, with an empty list.
    if (mode < 0 || mode > 4)
        return out;
    // The button box frames the panel left of the map area; the text box the strip under it.
    const Rect map = kMapArea[mode];
    // The panel stops two columns short of the map area: in mode 0 the map starts at 100, so the
    // panel fills columns 0 to 98 and column 99 stays keyed.
    out.emplace_back("buttonbox.bmp", Template(kButtonBox[mode], {0, 0, map.left - 2, kButtonBox[mode].Height() - 1}));
    const Rect& text = kTextBox[mode];
    // Up to mode 2 the strip covers the whole text picture; in modes 3 and 4 the rectangle off the
    // picture leaves it entirely transparent.
    Rect strip = mode <= 2 ? Rect{0, 0, text.Width() - 1, text.Height() - 1} : Rect{-1, -1, -1, -1};
    out.emplace_back("textbox.bmp", Template(text, strip));
    auto add = [&](const std::string& base, const Rect& r, uint8_t colour) {
        for (auto& picture : kit::BuildHudButtonPictures(base, 0, r.Width(), r.Height(), colour)) {
            // The colour passed in is an index into the demo palette, so each picture must carry
            // that palette.
            picture.second.colours = kit::DemoPalette();
            out.push_back(std::move(picture));
        }
    };
    // One counter runs through all three loops: platform sets take 0 to 2, pads 3 to 17, upgrades
    // 18 to 29. Adding or moving an entry recolours the sets after it.
    int index = 0;
    for (const ButtonSet& b : kPlatform)
        add(std::string("buttons_platform\\") + b.name, b.rects[mode], SetColour(index++));
    for (int set = 0; set < 15; ++set)
        add(std::string("buttons_platform\\") + kPadSets[set], set < 2 ? kTowerPad[mode] : kPad[mode], SetColour(index++));
    // Names such as "ERG_L1" also occur among the pads; only the folder in front keeps the paths
    // apart.
    for (const ButtonSet& b : kUpgrades)
        add(std::string("buttons_upgrade\\") + b.name, b.rects[mode], SetColour(index++));
    return out;
}
