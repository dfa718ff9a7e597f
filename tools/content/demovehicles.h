// The demo's other ground vehicles, for the game archive:
//   - the missile launchers "Pbmbt" (human) and "sbmt1t" (Imperium): a tracked carrier, a
//     turntable that rises out of it and an arm with two missile tubes (the muzzle pair at
//     their mouths); hull, turntable and arm sphere groups; the unfold and fold over 21 key
//     frames, key 0 the folded rest (arm flat, turntable down), key 10 unfolded (turntable up,
//     the arm at the fold's pitch), key 20 folded again;
//   - the convoy trucks "atrp", "atrn", "trns", "tcgo", "ntnk": a cab in the owner's colour
//     on six wheels and a load of each kind (a canvas cover, crates, a tank);
//   - the swarm collector "icl1" (a digger with a scoop) in `kDemoCollectorRamp` and the
//     collector mound "icm1" (a heap) in `kDemoMoundRamp`.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// The palette has no ramp row to spare: the collector takes the teleport pads' row and the
// mound the artifacts' (the gate level's classes, which the infantry level does not show).
constexpr int kDemoCollectorRamp = 5;
constexpr int kDemoMoundRamp = 13;
// The launcher's unfold and fold: 21 key frames, the unfolded pose at key 10.
constexpr int kDemoLauncherKeys = 21;

bool AddDemoVehicleModels(ArchiveWriter& game);

}  // namespace kit
