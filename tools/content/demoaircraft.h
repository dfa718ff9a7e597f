// The demo's aircraft: the AAV gunships "pav1" (human), "sav1" (a second human variant) and
// the Imperium's hover gunship "navh" with its rotor turning through frame 50, and the
// bombers "pbob1", "sbo1" and "nboh". Every gunship has two primary muzzles under its nose
// and two wreck pieces; the gunships draw in `kDemoAavRamp`, the bombers in
// `kDemoBomberRamp`, each with the owner's colour stripes.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// Palette ramp rows (row 4 is one the level palette replaces).
constexpr int kDemoAavRamp = 4;
// Every other ramp row is taken (row 14 is the sky): the bombers share the checkpoint
// markers' row, which no level with aircraft shows.
constexpr int kDemoBomberRamp = 3;
// The hover gunship's rotor runs through this frame and loops.
constexpr int kDemoHoverFrames = 50;

bool AddDemoAircraftModels(ArchiveWriter& game);

}  // namespace kit
