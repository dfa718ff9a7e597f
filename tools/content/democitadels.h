// The demo's citadel models: the towers of the human side ("pcy1t", "pcy2t") and the Imperium
// ("sctb1t") with their plinth, the body that rises out of it (demodefences.h's tower ramp),
// turret and twin gun; the tank-upgrade buildings of both sides
// ("phtb", "sltb") and the human light-tank upgrade building ("pltb") with their hull
// faces, aim points and fire points; and the transport ships ("pdrs", "sdrs") that carry
// them in. Every model stands round its centre, its half height below and above.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// Adds the "models\..." and "bitmaps\..." entries, stored.
bool AddDemoCitadelModels(ArchiveWriter& game);

}  // namespace kit
