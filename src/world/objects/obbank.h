// The object bank: the only way world objects and effects are made. For every (type code,
// variant) it builds one prototype, once, from the type's model files by the type's recipe,
// and keeps a free list of clones of it headed by the prototype's own next link. Taken
// clones come back through their Recycle. The prototypes live in the slots of the object
// type table; the single-prototype types (5, 54..63, 65, 69, 73..75) use one slot whatever
// the variant. ClearObjectBank deletes everything at mission end. While the mission loop
// runs no prototype may be made: trying it ends the program.
#pragma once
#include <cstdint>

#include "platform/nodepool.h"

// The prototype of (type, variant), made when its slot is empty; null for a variant of -1,
// a code without a recipe, a variant outside the type's slots, or when memory runs out. A
// model file that cannot be loaded ends the program (exit code 0, the file named).
ObjectRoot* MakePrototype(uint8_t type, int16_t variant);
// Makes the prototype when missing, then adds count clones to its free list.
void AddPoolInstances(uint8_t type, int16_t variant, int32_t count);
// A free clone, unlinked, making the prototype and one clone when needed; null when the
// type and variant give no prototype or memory runs out. Callers test it.
ObjectRoot* TakeObject(uint8_t type, int16_t variant);
// Whether TakeObject may ask for (type, variant) now: always outside a mission; while the
// mission runs only when its prototype was made before it (making one then ends the program).
bool CanTakeObject(uint8_t type, int16_t variant);
// Whether the type's recipe makes a world object (every code but the effects').
bool MakesWorldObject(uint8_t type);
// A free clone for a saved record of (type, variant), unlinked: only of a type that makes a
// world object and only from a prototype the mission has already made, so that a saved
// game never loads model files (nor ends the program for a missing one). Never a Wraith: a
// player's own Wraith is saved with the player, and one taken for a list could never be
// given back. Null otherwise.
WorldObject* TakeSavedObject(uint8_t type, int16_t variant);
// Releases the effect art, deletes every free clone and every prototype, and frees the
// wreck-piece and gun-point lists of the type table. Clones in use are left alone.
void ClearObjectBank();

// The slot of (type, variant) in its row's prototype array, or -1 when there is none.
int PrototypeSlot(uint8_t type, int16_t variant);
// Whether the type has one prototype for every variant.
bool IsSinglePrototypeType(uint8_t type);
// The slots of the type's prototype array: one for a single-prototype type, one more than
// the variants for 64, none for a code without a recipe.
int SlotCount(uint8_t type);
