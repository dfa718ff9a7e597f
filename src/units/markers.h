// The swarm collector's mound. STAND-IN: the mound in the plain form with its type code,
// until the collector code is built.
#pragma once
#include <cstdint>

#include "world/objects/staticobject.h"
#include "world/objects/plainform.h"

// Type 72.
class CollectorMound : public PlainFormOf<StaticObject, 72> {
public:
    using PlainFormOf::PlainFormOf;
};
