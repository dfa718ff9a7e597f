// Citadel upgrades. STAND-IN: whether a building is still falling onto its pad, the building
// on a pad, its kind, its per-tick steps, the charge it takes, the ownership test the players
// make, the citadel a citadel turret stands on and the pool of released upgrade records,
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
    // The step its owner's objects tick runs; nothing here.
    virtual void Think() {}
    // The step its site's update runs; nothing here.
    virtual void Update() {}
    // Takes what it can of a fraction of a full charge and answers the rest; a controller
    // without a charge takes nothing.
    virtual float AddCharge(float fraction) { return fraction; }
    // The building kind of its structure (0: the tower or none).
    int GetKind() const { return m_kind; }

    WorldObject* m_pStructure = nullptr;   // on pad 0 a CitadelTurret
    int16_t m_kind = 0;
};

// The records released during a tick: emptied at mission start, deleted after every tick and
// at teardown. None are released here.
void ResetUpgradePool();
void FreeUpgradePool();
