// The overhead map's art and texts: the tank icon, the two templates of a display mode's
// overhead folder, the platform, pad and upgrade button pictures sized by their rectangles,
// and the wording of the map's tooltips and messages in the string bank "fonts\strohm.txt".
#pragma once
#include "content/bmpwriter.h"

#include <string>
#include <utility>
#include <vector>

namespace kit {

// The text of bank 7's index (0x7NNNN's low half) that the overhead map uses, else null.
const char* OverheadBankText(int index);

// "data\overhead\tankicon.bmp": an arrow pointing up, keyed on colour 0.
Picture OverheadTankIcon();

// The pictures of an overhead folder for a display mode 0-4, each with its path under the
// folder ("buttonbox.bmp", "textbox.bmp", "buttons_platform\...", "buttons_upgrade\..."):
// the templates sized by their layout rows and keyed on 254 outside their panels, every
// button set in the "_norm", "_down", "_dis" style at its rectangle's size.
std::vector<std::pair<std::string, Picture>> BuildOverheadFolderPictures(int mode);

}  // namespace kit
