// The demo's models and their bitmaps, for the game archive: the Wraith ("ppt1t"), a
// heavy tank with hull, turret and gun ("pht1t"), a utility building ("ABLDG") and a
// tree ("DECIDTREE"), each under the model name the object type table gives its type.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"

#include <vector>

namespace kit {

// A 32 x 32 texture of the demo palette: a ramp of the palette row, a darker border, key
// stripes of the player colour where asked, and transparent holes where asked.
Picture DemoTexture(int ramp, bool stripes, bool holes);

// The four walls and the roof of a box standing on y = base, as a structure's hull faces.
std::vector<BdmPart> DemoBoxHull(float hx, float height, float hz, float base = 0.0f);

// Adds "models\..." and "bitmaps\..." entries, stored (models are read as streams).
bool AddDemoModels(ArchiveWriter& game);

}  // namespace kit
