// Force-feedback effects. STAND-IN: the effect a weapon record owns, until the
// force-feedback code is built.
#pragma once
#include "platform/newnew.h"

// One effect made on the stick for a weapon; destroying it releases the effect.
class ForceEffect : public PoolObject {
public:
    virtual ~ForceEffect() = default;
};
