// The pause menus' pictures, 8-bit in the demo palette, their transparent parts (the top-left
// pixel among them) in colour 254, sized to the places the menus give them: the panel's
// emitters, the graphics page's carousel arrows, the allies and messages pages' check boxes,
// and the sound options' pictures under "media\dibs\opts\sound\" that the front end's audio
// panel and the pause menu's audio page share.
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"

#include <string>

namespace kit {

// Sizes, for the tests that place them.
constexpr int kEmitterWidth320 = 26, kEmitterHeight320 = 9;      // emitterLeft320, emitterRight320
constexpr int kEmitterWidth640 = 52, kEmitterHeight640 = 19;     // emitterLeft640, emitterRight640
constexpr int kCarouselArrowWidth = 16, kCarouselArrowHeight = 24;
constexpr int kCheckBoxSize = 10;
constexpr int kCdModeWidth = 40, kCdModeHeight = 18;              // loop, loop1, random
constexpr int kTrackArrowWidth = 16, kTrackArrowHeight = 12;      // uparrow, downarrow
constexpr int kVolumeThumbWidth320 = 8, kVolumeThumbHeight320 = 10;   // slider320
constexpr int kVolumeThumbWidth = 12, kVolumeThumbHeight = 16;        // musicSlider, fxSlider
constexpr int kVolumeCaptionWidth320 = 50, kVolumeCaptionHeight320 = 10;   // cdlabel320, fxlabel320
constexpr int kVolumeCaptionWidth = 56, kVolumeCaptionHeight = 16;         // cdlabel, fxlabel
// The colours: an emitter's body, its rim and its lens, a picture normal, lit and pressed.
constexpr uint8_t kEmitterColour = 241, kEmitterRimColour = 243, kEmitterLensColour = 246;
constexpr uint8_t kPauseArtColour = 243, kPauseArtLitColour = 244, kPauseArtOnColour = 246;

// right: the emitter above the panel's right edge (its lens on the left).
Picture EmitterPicture(bool right, bool small);
// left: pointing left; state 0 normal, 1 lit.
Picture CarouselArrowPicture(bool left, int state);
// state 0 unchecked, 1 hovered, 2 checked.
Picture CheckBoxPicture(int state);
// mode 0 "loop", 1 "loop1", 2 "random"; state 0 off, 1 rolled over, 2 on.
Picture CdModePicture(int mode, int state);
Picture TrackArrowPicture(bool up, int state);
Picture VolumeThumbPicture(bool small);
// cd: the CD music caption, else the effects one.
Picture VolumeCaptionPicture(bool cd, bool small);

// The emitters, the carousel arrows and the check boxes, stored.
bool AddPauseMenuPictures(ArchiveWriter& archive);
// Every picture of "media\dibs\opts\sound\", stored.
bool AddSoundOptionPictures(ArchiveWriter& archive);

}  // namespace kit
