// The pictures of the credits, the debriefing and the codex, and the codex's own model: their backgrounds, each in a
// colour of its own so that a test can tell which is shown, and the debriefing's nine column
// pictures (keyed on 254).
#pragma once
#include "content/archivewriter.h"

#include <cstdint>

namespace kit {

constexpr uint8_t kCreditsBackdrop = 58, kDebriefBackdrop = 74, kCodexBackdrop = 90;
// The colour that fills the middle of each column picture, in column order: the Wraith,
// infantry, light tank, heavy tank, AAV, bomber, citadel, building, turret.
constexpr uint8_t kDebriefColumnColours[9] = {100, 36, 196, 180, 132, 164, 228, 148, 116};

// "media\dibs\opts\credits\credits.bmp", "media\dibs\debrief\debrief.bmp" with "wraith.bmp"
// ... "turret.bmp", "media\dibs\mainmenu\codexBkg.bmp".
bool AddFrontEndPictures(ArchiveWriter& archive);
// The codex's model of the player's missile launcher, "models\tech\Pbmbt.bdm" (the other
// kinds show the models the game draws them with): a launch rail on a base, in the wall
// bitmap. Kept when the archive already has it.
bool AddCodexModels(ArchiveWriter& game);

}  // namespace kit
