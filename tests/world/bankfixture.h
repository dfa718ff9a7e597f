// A game archive that holds a small model for every model name the object bank's recipes
// read (plain, turreted "t" and structure files as the type asks), one bitmap, and the
// sprite sets of the soldiers, the sprite shots, the explosions, the smoke and the fire:
// enough for every recipe of every type code to make its prototype.
#pragma once
#include "content/archivewriter.h"
#include "content/typeart.h"

namespace bankfixture {

// Adds every file; BuildObjectTypeTable must have run (the names come from the table).
inline bool AddBankModels(kit::ArchiveWriter& game) { return kit::AddPlaceholderArt(game, kit::TypeTableModels()); }

}  // namespace bankfixture
