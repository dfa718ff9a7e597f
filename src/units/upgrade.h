// Citadel upgrades. STAND-IN: whether a building is still falling onto its pad, the building
// on a pad and the ownership test the players make, until the upgrade code is built.
#pragma once
#include <cstdint>

class WorldObject;

// 1 when the object is a building of type 30, 36-46 or 47 whose upgrade has not yet landed;
// no upgrades exist yet, so 0.
int IsFallingUpgrade(const WorldObject& object);

class Upgrade {
public:
    virtual ~Upgrade() = default;
    // Its structure when the structure holds the GUID, else null.
    virtual WorldObject* OwnsObject(uint32_t guid);

    WorldObject* m_pStructure = nullptr;   // on pad 0 a CitadelTurret
};
