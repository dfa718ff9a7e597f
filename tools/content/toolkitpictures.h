// The interface toolkit's own pictures in the front-end archive: the scroll thumbs, the
// slider thumb, the spin boxes' arrows and the audio panel's controls, 8-bit in the demo palette, their corners in the
// transparent colour 254.
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"

namespace kit {

// Sizes, for the tests that place them.
constexpr int kScrollThumbWidth = 12, kScrollThumbHeight = 24;        // scrollbar.bmp
constexpr int kScrollAcrossWidth = 24, kScrollAcrossHeight = 10;      // scrollsw.bmp
constexpr int kSliderThumbWidth = 12, kSliderThumbHeight = 16;        // quickslider.bmp
constexpr int kArrowSize = 14;                                        // up_n, up_a, dn_n, dn_a
constexpr int kModeButtonWidth = 24, kModeButtonHeight = 16;          // the audio panel's CD modes
constexpr int kVolumeLabelWidth = 64, kVolumeLabelHeight = 16;        // cdlabel.bmp, fxlabel.bmp
// The colours they are drawn in: the body of the thumbs, an arrow normal and lit.
constexpr uint8_t kThumbColour = 242, kArrowColour = 243, kArrowLitColour = 244;

Picture ScrollThumbPicture();
Picture ScrollAcrossPicture();
Picture SliderThumbPicture();
// up: the arrow points up; lit: the hover picture.
Picture ArrowPicture(bool up, bool lit);

// The seven pictures under "media\dibs\", and the audio panel's under
// "media\dibs\opts\sound\" (CD track arrows, CD mode buttons, volume slider thumbs and
// labels), stored.
bool AddToolkitPictures(ArchiveWriter& archive);

}  // namespace kit
