// The damage multiplier table: kinds by rows, armour classes by columns. Class 0 takes
// everything at 1; class 16 is immune to all but kinds 12 and 18.
#include "weapons/damagetable.h"

namespace {

// Turns a damage kind and an armour class into the factor that scales a hit. The table is one flat
// constant array with a row of 17 factors per kind, the kind's number standing at the end of its
// row, and DamageMultiplier is the way into it. A new kind or class needs both the header's
// constant and the table changed: factors left out at the end would silently be 0, and one too few
// inside a row would shift those after it.
const float kFactors[kDamageKinds * kArmourClasses] = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f,  // 0
    1.0f, 1.0f, 0.8f, 0.5f, 0.6f, 0.4f, 0.2f, 0.1f, 0.8f, 0.6f, 0.3f, 0.8f, 0.6f, 0.4f, 0.2f, 0.1f, 0.0f,  // 1
    1.0f, 1.3f, 1.0f, 0.8f, 1.0f, 0.8f, 0.6f, 0.5f, 1.1f, 0.8f, 0.4f, 1.1f, 0.9f, 0.7f, 0.5f, 0.3f, 0.0f,  // 2
    1.0f, 1.7f, 1.4f, 1.2f, 1.2f, 1.0f, 0.9f, 0.8f, 1.3f, 1.0f, 0.7f, 1.4f, 1.1f, 0.9f, 0.7f, 0.5f, 0.0f,  // 3
    1.0f, 2.5f, 1.8f, 1.2f, 1.7f, 1.3f, 1.1f, 1.0f, 2.0f, 1.5f, 1.2f, 2.2f, 1.8f, 1.3f, 1.0f, 0.8f, 0.0f,  // 4
    1.0f, 1.5f, 1.2f, 1.0f, 1.4f, 1.1f, 0.9f, 0.7f, 1.3f, 1.0f, 0.8f, 1.5f, 1.2f, 1.0f, 0.8f, 0.6f, 0.0f,  // 5
    1.0f, 2.2f, 1.7f, 1.3f, 2.0f, 1.6f, 1.2f, 1.0f, 1.7f, 1.3f, 1.0f, 2.1f, 1.6f, 1.2f, 1.0f, 0.7f, 0.0f,  // 6
    1.0f, 1.7f, 1.4f, 1.1f, 1.6f, 1.3f, 1.1f, 0.8f, 0.8f, 0.5f, 0.2f, 1.8f, 1.5f, 1.2f, 1.0f, 0.8f, 0.0f,  // 7
    1.0f, 2.5f, 2.0f, 1.8f, 2.0f, 1.6f, 1.3f, 1.1f, 0.8f, 0.5f, 0.2f, 1.8f, 1.5f, 1.2f, 1.0f, 0.8f, 0.0f,  // 8
    1.0f, 0.5f, 0.4f, 0.2f, 0.8f, 0.7f, 0.5f, 0.2f, 2.5f, 2.0f, 1.8f, 1.0f, 0.8f, 0.7f, 0.5f, 0.3f, 0.0f,  // 9
    1.0f, 0.7f, 0.6f, 0.4f, 0.8f, 0.7f, 0.5f, 0.2f, 3.0f, 2.4f, 2.1f, 1.0f, 0.8f, 0.7f, 0.5f, 0.3f, 0.0f,  // 10
    1.0f, 1.2f, 0.9f, 0.7f, 1.1f, 0.9f, 0.6f, 0.4f, 2.0f, 1.3f, 1.0f, 2.0f, 1.2f, 0.9f, 0.5f, 0.1f, 0.0f,  // 11
    1.0f, 5.0f, 4.0f, 3.5f, 4.5f, 3.7f, 2.0f, 1.2f, 4.7f, 3.6f, 2.0f, 3.8f, 3.1f, 2.5f, 2.0f, 1.5f, 10.0f,  // 12
    1.0f, 1.1f, 1.0f, 0.7f, 1.0f, 0.8f, 0.7f, 0.5f, 1.2f, 1.0f, 0.7f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.0f,  // 13
    1.0f, 1.5f, 1.3f, 1.1f, 1.3f, 1.1f, 0.9f, 0.7f, 1.4f, 1.1f, 0.9f, 1.4f, 1.2f, 1.0f, 0.8f, 0.7f, 0.0f,  // 14
    1.0f, 2.0f, 1.8f, 1.6f, 1.8f, 1.6f, 1.3f, 1.1f, 1.9f, 1.6f, 1.3f, 2.0f, 1.7f, 1.4f, 1.1f, 0.9f, 0.0f,  // 15
    1.0f, 5.0f, 4.2f, 3.1f, 3.0f, 1.8f, 1.2f, 0.8f, 1.0f, 1.0f, 1.0f, 1.9f, 1.5f, 1.2f, 1.0f, 0.8f, 0.0f,  // 16
    1.0f, 5.0f, 4.7f, 3.8f, 3.9f, 2.5f, 1.8f, 1.3f, 1.0f, 1.0f, 1.0f, 3.5f, 2.8f, 2.0f, 1.4f, 1.1f, 0.0f,  // 17
    1.0f, 5.0f, 4.0f, 3.5f, 4.5f, 3.7f, 2.0f, 1.2f, 4.7f, 3.6f, 2.0f, 3.8f, 3.1f, 2.5f, 2.0f, 1.5f, 100.0f,  // 18
};

}  // namespace

float DamageMultiplier(int kind, int armourClass)
{
    // Both indexes are checked before the array is touched. Anything outside the table yields 0,
    // so such a hit does no damage instead of reading a stray factor.
    if (kind < 0 || kind >= kDamageKinds || armourClass < 0 || armourClass >= kArmourClasses)
        return 0.0f;
    // Rows follow one another, so kind 2 against class 8 reads element 2 * 17 + 8 = 42, which is
    // 1.1.
    return kFactors[kind * kArmourClasses + armourClass];
}
