// The controllers of the structures on citadel pads: the tower (kind 0), the upgrade,
// booster and energy buildings and the missile launcher. A controller brings its structure
// in under a transport ship, releases it 5000 above the pad to fall onto it (what it lands
// on is crushed), repairs it, runs it while it stands, answers the player's price, hit
// point, charge and production questions, and takes it away again. A controller taken off
// its pad stays valid until the game tick ends: FreeUpgradePool releases it then.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"

class BmsLauncher;
class CitadelSite;
class CitadelTurret;
class ChargingStructure;
class ObjectRecord;
class Player;
class SaveStream;
class TransportShip;
class Unit;
class UpgradeStructure;
class WorldObject;

// The fall of a structure still carried lasts this long.
constexpr int32_t kStillCarried = 0xFFFFFF;
constexpr int kDefenceTurretSlots = 4;

enum UpgradeState : int32_t {
    kUpgradeDelivering = 0,   // carried, or falling
    kUpgradeStanding = 1,
};

class Upgrade : public PoolObject {
public:
    // Counts the kind for the site's owner.
    Upgrade(int32_t kind, CitadelSite* site, int16_t pad, WorldObject* structure);
    virtual ~Upgrade() = default;
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    // The operations in their order.
    // Delivery by ship (placedAtOnce 0) or placed on the pad at once (1), from the tick.
    virtual void Start(int32_t tick, int placedAtOnce);
    virtual void Think() {}
    virtual void Update();
    // The structure was recycled or destroyed: the pad is cleared.
    virtual void StructureLost(WorldObject* structure);
    // The structure while it has a GUID, else null.
    virtual WorldObject* GetStructure();
    // The structure when its GUID is the one given, else null.
    virtual WorldObject* FindStructure(uint32_t guid);
    // The player's price of the structure's type.
    virtual int32_t GetPrice(Player* player);
    virtual int32_t GetHitPoints();
    virtual int32_t GetMaxHitPoints();
    virtual void AddHitPoints(int32_t n);
    virtual void AddRepair(int32_t points) { m_pendingRepair += points; }
    // The sale: the structure teleported out.
    virtual void Recycle() { Remove(1); }
    // 0 quietly, 1 teleported out, 2 destroyed; afterwards there is no structure.
    virtual void Remove(int mode);
    virtual Vec3* GetPosition(Vec3* out);
    virtual void SetTowerLost(int lost) {}
    virtual int GetUnitType() { return 0; }
    // The player's call-in of a unit (a, b as the call-in gives them): 0 produced.
    virtual int32_t Produce(uint32_t a, uint32_t b, int dryRun) { return 0; }
    virtual float AddCharge(float) { return 0.0f; }
    virtual int32_t ChargePercentLeft() { return 0; }
    virtual void RestartCharge() {}
    virtual void Save(SaveStream& stream);
    // 0 for a failed stream or a state the controller could not have had.
    virtual int Load(SaveStream& stream);
    virtual void Relink();

    // Releases the structure from its carrier to fall onto the pad.
    void BeginFall(float halfHeight, const Vec3& position);
    // The structure back to the bank without any report and the controller forgotten by
    // the structure: what a site does with its pads when the mission ends.
    void Discard();
    int32_t GetKind() const { return m_kind; }
    Player* Owner() const;
    // The pad's point and heading.
    Vec3 PadPoint() const;
    uint16_t PadHeading() const;
    // Whether the carrier still is the ship that was made for the delivery.
    bool IsCarried() const;

    int32_t m_kind;
    CitadelSite* m_pSite;
    int16_t m_pad;
    int32_t m_startTick = 0;
    int32_t m_state = kUpgradeStanding;
    int32_t m_pendingRepair = 0;
    int32_t m_repairStep = 1;
    Vec3 m_fallVelocity = {0.0f, 0.0f, 0.0f};
    int16_t m_fallSpin[3] = {};
    int32_t m_fallTicks = 0;
    Upgrade* m_pNextFreed = nullptr;
    int32_t m_released = 0;          // on the release list
    TransportShip* m_pCarrier = nullptr;
    uint32_t m_carrierGuid = 0;
    float m_carryOffset = 0.0f;
    WorldObject* m_pStructure;

protected:
    // The class's parts of the steps: placements, the landing, the contacts of the
    // delivery, the quiet removal and the structure's own record.
    virtual void PlaceCarried(const Vec3& position) = 0;
    virtual void PlaceAtOnce() = 0;
    virtual void Land() = 0;
    // This tick's contacts as records of the object-record pool (the caller returns them).
    virtual ObjectRecord* Contacts() = 0;
    virtual void RemoveQuietly() = 0;
    virtual void ForgetOwner() = 0;
    // The release and landing sounds of the owner's side: human, Imperium, rebels (none).
    void PlaySideSound(int16_t human, int16_t imperium);
    void UpdateDelivery();
    void UpdateStanding();
    // The carrier loses its link to this controller and its vertical speed.
    void LetCarrierGo();
    // The structure teleported out by an effect of the owner.
    void TeleportOut(WorldObject* object);
};

class CitadelTurretUpgrade : public Upgrade {
public:
    // Takes a tower of the owner's model variant from the bank (none when the bank has none).
    explicit CitadelTurretUpgrade(CitadelSite* site);

    void Start(int32_t tick, int placedAtOnce) override;
    void Think() override;
    void StructureLost(WorldObject* structure) override;
    int32_t GetPrice(Player* player) override;
    // With a notice to the peers in a network game.
    void AddHitPoints(int32_t n) override;
    void Remove(int mode) override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    void Relink() override;

    // A defence turret of the type near (x, z) brought in by teleport: 0, or 6 without room.
    int32_t PlaceDefenceTurret(uint8_t type, float x, float z, int dryRun);
    void AddTurret(WorldObject* turret);
    void RemoveTurret(WorldObject* turret);

    int32_t m_freeTurretSlots = kDefenceTurretSlots;
    WorldObject* m_pTurrets[kDefenceTurretSlots] = {};
    uint32_t m_turretGuids[kDefenceTurretSlots] = {};   // between a load and the relink

protected:
    void PlaceCarried(const Vec3& position) override;
    void PlaceAtOnce() override;
    void Land() override;
    ObjectRecord* Contacts() override;
    void RemoveQuietly() override;
    void ForgetOwner() override;

private:
    CitadelTurret* Tower() const;
    // Each defence turret destroyed and recycled, the slots free again.
    void DestroyTurrets();
};

// The upgrade and booster buildings (kinds 1-4, 6-9, 11, 12) and the energy building (10).
class BuildingUpgrade : public Upgrade {
public:
    BuildingUpgrade(CitadelSite* site, int16_t pad, WorldObject* structure, int32_t kind);

    void SetTowerLost(int lost) override;
    int GetUnitType() override;
    int32_t Produce(uint32_t a, uint32_t b, int dryRun) override;
    float AddCharge(float fraction) override;
    int32_t ChargePercentLeft() override;
    void RestartCharge() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

protected:
    void PlaceCarried(const Vec3& position) override;
    void PlaceAtOnce() override;
    void Land() override;
    ObjectRecord* Contacts() override;
    void RemoveQuietly() override;
    void ForgetOwner() override;
    ChargingStructure* Building() const;
};

// The energy building's controller: it answers no unit type, produces nothing and never
// restarts the building's clock.
class EnergyUpgrade : public BuildingUpgrade {
public:
    EnergyUpgrade(CitadelSite* site, int16_t pad, WorldObject* structure)
        : BuildingUpgrade(site, pad, structure, 10)
    {
    }
    int GetUnitType() override { return 0; }
    int32_t Produce(uint32_t, uint32_t, int) override { return 0; }
    float AddCharge(float) override { return 0.0f; }
    int32_t ChargePercentLeft() override { return 0; }
    void RestartCharge() override {}
};

// The missile launcher's controller (kind 5).
class BmsUpgrade : public Upgrade {
public:
    BmsUpgrade(CitadelSite* site, int16_t pad, WorldObject* structure);

    void SetTowerLost(int lost) override;
    int GetUnitType() override { return kTypeKsatStrike; }
    int32_t Produce(uint32_t a, uint32_t b, int dryRun) override;
    int32_t ChargePercentLeft() override;
    void RestartCharge() override;
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;

protected:
    void PlaceCarried(const Vec3& position) override;
    void PlaceAtOnce() override;
    void Land() override;
    ObjectRecord* Contacts() override;
    void RemoveQuietly() override;
    void ForgetOwner() override;
    BmsLauncher* Launcher() const;
};

// Whether the object is a pad structure (types 30, 36-46, 47) still being delivered.
int IsFallingUpgrade(const WorldObject& object);
// What a falling pad structure does to what it lands on: twice the victim's hit points;
// 0 for anything else or a structure teleporting out.
int32_t FallingUpgradeDamage(const WorldObject& object, const WorldObject& victim);
// The controller of a pad structure, or null.
Upgrade* OwningUpgradeOf(const WorldObject& object);
// The citadel a tower stands on, or null.
CitadelSite* GetTurretCitadel(const WorldObject& turret);
// Onto the release list, once.
void ReleaseUpgrade(Upgrade* upgrade);
// Frees every controller on the release list (after every player's tick, and at teardown).
void FreeUpgradePool();
// Empties the release list at mission start; anything still on it is freed.
void ResetUpgradePool();

// The controllers released and not yet freed; the head of their list.
extern Upgrade* gFreedUpgrades;
