// Citadel upgrades. STAND-IN: whether a building is still falling onto its pad, the building
// on a pad, the ownership test the players make and the citadel a citadel turret stands on,
// until the upgrade code is built.
#pragma once
#include <cstdint>

class CitadelSite;
class WorldObject;

// 1 when the object is a building of type 30, 36-46 or 47 whose upgrade has not yet landed;
// no upgrades exist yet, so 0.
int IsFallingUpgrade(const WorldObject& object);
// The citadel a citadel turret (type 30) is attached to, or null; none here.
CitadelSite* GetTurretCitadel(const WorldObject& turret);

class Upgrade {
public:
    virtual ~Upgrade() = default;
    // Its structure when the structure holds the GUID, else null.
    virtual WorldObject* OwnsObject(uint32_t guid);

    WorldObject* m_pStructure = nullptr;   // on pad 0 a CitadelTurret
};
