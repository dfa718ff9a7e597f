// STAND-IN until the weapon code is built: every factor 1.0.
#include "weapons/damagetable.h"

namespace {

struct DamageTable {
    float factors[kDamageKinds * kArmourClasses];
    DamageTable()
    {
        for (float& f : factors)
            f = 1.0f;
    }
};

const DamageTable kTable;

}  // namespace

float DamageMultiplier(int kind, int armourClass)
{
    if (kind < 0 || kind >= kDamageKinds || armourClass < 0 || armourClass >= kArmourClasses)
        return 0.0f;
    return kTable.factors[kind * kArmourClasses + armourClass];
}
