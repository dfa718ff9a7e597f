// The demo's models and their bitmaps, for the game archive: the Wraith ("ppt1t"), a
// heavy tank with hull, turret and gun ("pht1t"), a utility building ("ABLDG"), the cockpit
// guns ("wra1", its first child the gun node, and the animated "citadel_guns_anim") and the
// map objects, each under the model name the object type table gives its type.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"

#include <vector>

namespace kit {

// A 32 x 32 texture of the demo palette: armour plates in the palette row (modelshapes.h),
// key stripes of the player colour where asked, and transparent holes where asked.
Picture DemoTexture(int ramp, bool stripes, bool holes);

// The four walls and the roof of a box standing on y = base, as a structure's hull faces.
std::vector<BdmPart> DemoBoxHull(float hx, float height, float hz, float base = 0.0f);

// Adds "models\..." and "bitmaps\..." entries, stored (models are read as streams); the
// map objects' among them.
bool AddDemoModels(ArchiveWriter& game);

// The map objects' palette ramps, one per class: gates, checkpoint markers, teleport pads,
// scenery and artifacts.
constexpr int kDemoGateRamp = 2;
constexpr int kDemoCheckpointRamp = 3;
constexpr int kDemoPadRamp = 5;
constexpr int kDemoSceneryRamp = 7;
constexpr int kDemoArtifactRamp = 13;
// The markers' light runs over 16 frames; the animated scenery model ("TBRN") over 75.
constexpr int kDemoMarkerFrames = 16;
constexpr int kDemoSceneryFrames = 75;

// The gate segment "tgat" (half width 251), the markers "rgt1" and "rgt2", the pad "wte1",
// the nineteen scenery models and the artifacts "waf1" and "waf2".
bool AddDemoMapObjectModels(ArchiveWriter& game);

}  // namespace kit
