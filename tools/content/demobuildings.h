// The demo's neutral buildings (the 28 variants of the neutral building type) beside the
// utility building "ABLDG" of the demo models and the towers the defences level makes
// ("ARDT", "ATEC", "TRDT", demodefences.h): each of a look its name gives, with windowed
// walls, a roof, and a door on its front (+z), standing on y = 0 round its centre's x and z,
// in the utility building's bitmaps (walls in row 8, roofs in row 1, the door in row 0):
//   - halls with a gable roof: the housing, the processing and repair centres, the camp;
//   - blocks with a flat roof and a parapet: the storage, munitions and nuke stores, the
//     data interface, the code pod, the second utility building;
//   - domes of three tapering tiers over a low drum: the power and farm domes, the emitter;
//   - towers: the comm centre and station, the power junction, with a mast on the roof;
//   - the landing pad (a slab and its control hut), the ledge (a long low terrace) and the
//     monuments (an obelisk on a plinth).
#pragma once
#include "content/archivewriter.h"

namespace kit {

bool AddDemoNeutralBuildings(ArchiveWriter& game);

}  // namespace kit
