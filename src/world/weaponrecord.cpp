// STAND-IN until the weapon record code is built: empty pooled records.
#include "world/weaponrecord.h"

#include "platform/nodepool.h"

PoolNode* MakeWeaponRecordNode() { return new PoolNode; }
