// The front end's pictures, palettes and sprite sequences: the main menu's background,
// logo buttons and animated pieces, the publisher's and maker's logo stills, the title
// picture, the three closing slides, and the palettes they are shown with. Drawn in the
// shell palette: the demo palette whose interface colours suit the shell's dark screens
// (240 grid lines, 243 pressed and list frames, 245 and 246 texts and frames, 247 green
// text, 251 a bright green, 254 the transparent key).
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"

#include <string>
#include <vector>

namespace kit {

std::vector<Rgb> ShellPalette();
// A picture of the size in one colour, on the shell palette.
Picture Blank(int width, int height, uint8_t fill);
// A filled rectangle and an outline, both with their corners included, cut to the picture.
void Fill(Picture& p, int left, int top, int right, int bottom, uint8_t colour);
void Outline(Picture& p, int left, int top, int right, int bottom, uint8_t colour);

// The colours the main menu's background is painted in (its flat panel colour), and the
// sizes of its logo button.
constexpr uint8_t kShellBackdrop = 98;
constexpr int kShellLogoWidth = 140, kShellLogoHeight = 40;
// The colour that fills each logo still, the title picture and each slide, so that a
// test can tell which one is shown.
constexpr uint8_t kPublisherLogoColour = 34, kMakerLogoColour = 82, kTitleColour = 110;
constexpr uint8_t kSlideColours[3] = {20, 52, 116};

// The main menu's sprite sequences ("sprites\<name>.sqc"): mediumD, largeD, mmUpperS and
// mmLowerS (30 frames, sliding in), screen1 to screen6 (16 frames, opaque, indicator
// lights of 6 x 3 that fit between a button's frame and its label) and steam1 to steam3
// (16 frames, opaque), mmUpperPulse and mmLowerPulse (30 frames) and mmExitThingy (16 frames).
bool AddShellSequences(ArchiveWriter& archive);
// The pictures under "media\dibs\" (the main menu, the logos, the title, the slides, the
// controls screen's slider knob and the option lists' arrows) and the palettes under
// "media\palettes\".
bool AddShellPictures(ArchiveWriter& archive);
// A picture in the shell palette filled with one colour.
Picture ShellBlank(int width, int height, uint8_t fill);
// 5 x 7-cell block letters at (x, y) (cell pixels each), and filled and outlined rectangles.
void ShellLetters(Picture& p, const char* text, int x, int y, int cell, uint8_t colour);
void ShellFill(Picture& p, int left, int top, int right, int bottom, uint8_t colour);
void ShellOutline(Picture& p, int left, int top, int right, int bottom, uint8_t colour);
// A 30-frame sequence of a dot that swells and fades, stored as "sprites\<name>.sqc".
bool AddShellPulse(ArchiveWriter& archive, const std::string& name, uint8_t colour);

}  // namespace kit
