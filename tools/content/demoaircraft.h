// The demo's aircraft: the AAV gunships "pav1" (human), "sav1" (a second human variant) and
// the Imperium's hover gunship "navh" with its rotor turning through frame 50, and the
// bombers "pbob1", "sbo1" and "nboh". Every gunship has two primary muzzles under its nose
// and two wreck pieces; the gunships draw in `kDemoAavRamp`, the bombers in
// `kDemoBomberRamp`, each with the owner's colour stripes.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// Every ramp row of the palette has its class already (the terrain draws in row 4, the sky
// in 14): the gunships share the scenery's row and the bombers the artifacts', neither of
// which the air level shows.
constexpr int kDemoAavRamp = 7;
constexpr int kDemoBomberRamp = 13;
// The hover gunship's rotor runs through this frame and loops.
constexpr int kDemoHoverFrames = 50;

bool AddDemoAircraftModels(ArchiveWriter& game);

}  // namespace kit
