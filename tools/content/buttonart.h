// The pictures on the demo's HUD buttons: a small drawing of what the button calls in or
// fires and, where the button is tall enough, its name, in the kit's 3 x 5 capitals.
#pragma once
#include "content/bmpwriter.h"

#include <string>
#include <utility>
#include <vector>

namespace kit {

enum class ButtonIcon {
    Soldier, LightTank, HeavyTank, Gunship, Bomber, Energy,                 // call-ins
    Laser, Missile, Probe, Health, Mole, Shroud, MineLayer, Nuke, Disruptor,  // weapons
    Ballistic, Mortar, Spline, Mine, Flame, Disc, Sizzle, Mind,
    Money, Points, Lives,                                                   // the HUD's figures
    Truck, Turret, Jammer,                                                  // identification only
};

// Draws text in 3 x 5 capitals (A-Z, 0-9, space, '-', '.'; others as blanks) with its top-left
// at (x, y), a pixel between letters; returns the width drawn.
int DrawTinyText(Picture& p, int x, int y, const std::string& text, uint8_t colour);
int TinyTextWidth(const std::string& text);

// Draws the icon into [x0, x1) x [y0, y1) in the ink colour; the drawing keeps its aspect and
// sits in the middle.
void DrawButtonIcon(Picture& p, int x0, int y0, int x1, int y1, ButtonIcon icon, uint8_t ink);

// Where a button's picture may draw: the HUD prints a count or the ammunition at its top
// right from iconRight on, and a progress bar along its bottom from labelBottom down.
struct ButtonRoom {
    int iconRight, labelBottom;
};

// The up, down and disabled pictures of a button as kit::BuildHudButtonPictures makes them
// (filled with the colour, framed in 246, in 245 shifted a pixel, in the colour on 0), with
// the icon drawn in the ink colour (the disabled one in 249) left of iconRight and, when the
// button is 28 or more high and the name fits, the name in a line just above labelBottom.
std::vector<std::pair<std::string, Picture>> BuildPicturedButton(const std::string& base, int style, int w, int h,
                                                                uint8_t colour, uint8_t ink, ButtonIcon icon,
                                                                const std::string& name, const ButtonRoom& room);

}  // namespace kit
