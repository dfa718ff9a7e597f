// The demo's head-up display art for the game archive: for every screen size the Wraith's,
// the citadel gun's and the remote camera's frame pictures ("data\whud\<size>",
// "data\chud\<size>", "data\rchud\<size>"), each sized to stay on screen from the point the
// HUD places it at; in each common folder the reticle ("Redical.bmp", "RedicalOn.bmp"), the
// radar frame ("radar.bmp", square, its side a multiple of 4) and the health bars
// ("healthbar.bmp", "healthbarnme.bmp"); and in the 320x240 and 640x480 citadel folders an
// identification icon "IdIcons\id<name>.bmp" for every icon name of the object type table.
#pragma once
#include "content/archivewriter.h"

namespace kit {

bool AddDemoHudArt(ArchiveWriter& game);

}  // namespace kit
