// Citadel upgrades. STAND-IN: whether a building is still falling onto its pad, the building
// on a pad, its kind, its per-tick steps, the charge it takes, the ownership test the players
// make, the citadel a citadel turret stands on, the pool of released upgrade records, the
// production a player's call-in starts, the tower's turret placement, the repair the player
// pays for and the removal of a leaving player's upgrades, until the upgrade code is built.
// What the player's commands ask of them is kept in their fields.
#pragma once
#include <cstdint>

class CitadelSite;
class Player;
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

    // A unit building: the type it produces (0 none), the ticks its production still runs,
    // and the start of a production at (a, b), which answers a production result (0 started;
    // the stand-in answers m_startResult and counts the starts that were not dry runs).
    virtual int GetProducedType() { return m_producedType; }
    virtual int32_t ProductionRemaining() { return m_productionRemaining; }
    virtual int16_t StartProduction(int32_t a, int32_t b, int dryRun);
    // The tower: places a defence turret of the type at (x, z); a production result (the
    // stand-in answers m_placeResult and, for a placement that is not a dry run, takes one of
    // its turrets). Turrets it can still place: m_turretsAvailable.
    virtual int16_t PlaceTurret(int type, int32_t x, int32_t z, int dryRun);
    // Repair: the price for the player, the structure's hit points and their maximum, and a
    // repair of hit points queued on it.
    virtual int32_t GetPrice(Player* player) { return m_price; }
    virtual int32_t GetMaxHitPoints();
    virtual int32_t GetHitPoints();
    virtual void QueueRepair(int32_t amount) { m_queuedRepair += amount; }

    WorldObject* m_pStructure = nullptr;   // on pad 0 a CitadelTurret
    int16_t m_kind = 0;
    int32_t m_landed = 1;                  // 0 while the building is still falling onto its pad
    int m_producedType = 0;
    int32_t m_productionRemaining = 0;
    int16_t m_startResult = 0;
    int32_t m_productionStarts = 0;
    int32_t m_turretsAvailable = 0;
    int16_t m_placeResult = 0;
    int32_t m_turretsPlaced = 0;
    int32_t m_price = 0;
    int32_t m_queuedRepair = 0;
};

// A player who leaves a network game loses the upgrades on its citadels; the stand-in notes
// the slots.
void RemovePlayerUpgrades(int slot);
extern uint32_t gUpgradesRemovedMask;

// The records released during a tick: emptied at mission start, deleted after every tick and
// at teardown. None are released here.
void ResetUpgradePool();
void FreeUpgradePool();
