// The demo's models and their bitmaps, for the game archive: the Wraith ("ppt1t"), a
// heavy tank with hull, turret and gun ("pht1t"), a utility building ("ABLDG") and a
// tree ("DECIDTREE"), each under the model name the object type table gives its type.
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"

namespace kit {

// A 32 x 32 texture of the demo palette: a ramp of the palette row, a darker border, key
// stripes of the player colour where asked, and transparent holes where asked.
Picture DemoTexture(int ramp, bool stripes, bool holes);

// Adds "models\..." and "bitmaps\..." entries, stored (models are read as streams).
bool AddDemoModels(ArchiveWriter& game);

}  // namespace kit
