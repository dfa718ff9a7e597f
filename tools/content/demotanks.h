// The demo's other tank models: the Imperium's heavy tank ("sht1t", two muzzles) and the
// light tank ("plt1t"), with their bitmaps, and the second weapons of the heavy tanks: the
// hive missile ("pmaw", "pmaw1") and the mind-gun bolt's sprite ("mind"), for the game archive.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// Adds "models\..." and "bitmaps\..." entries, stored.
bool AddDemoTankModels(ArchiveWriter& game);

}  // namespace kit
