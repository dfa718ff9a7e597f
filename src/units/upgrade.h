// Citadel upgrades. STAND-IN: the building on a pad and the ownership test the players make,
// until the citadel upgrade code is built.
#pragma once
#include <cstdint>

class WorldObject;

class Upgrade {
public:
    virtual ~Upgrade() = default;
    // Its structure when the structure holds the GUID, else null.
    virtual WorldObject* OwnsObject(uint32_t guid);

    WorldObject* m_pStructure = nullptr;   // on pad 0 a CitadelTurret
};
