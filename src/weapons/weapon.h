// Weapons: the launcher a unit, turret or the Wraith carries for one weapon type. It holds
// its owner, the player's weapon record, its ammunition and when it last fired, and makes
// the record's projectiles at its muzzles on the tick of the player whose objects run
// (gTickingPlayer), under that player's local GUIDs. The launcher kinds: guns (with bursts,
// twin muzzles and the units' firing at a target), the shield, the remote-health drop, the
// charged disruptor, the mine and nuke dropper and the mine layer.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

class Player;
class Projectile;
class SaveStream;
class WeaponRecord;
class WorldObject;
struct ForceEffectKind;

// What the fire operations answer.
constexpr int kWeaponEmpty = 0;
constexpr int kWeaponNotReady = 1;
constexpr int kWeaponFired = 3;

constexpr uint16_t kNoFireSound = 0xFFFF;
// The low-ammunition warning, and the ticks it waits before it sounds again.
constexpr uint16_t kLowAmmunitionSound = 21;
constexpr int32_t kLowAmmunitionQuietTicks = 126;

class Weapon : public PoolObject {
public:
    // With force feedback and an effect kind, the record's force effect is made (once per
    // record) and bound to the shared slot of the record's projectile type.
    Weapon(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const ForceEffectKind* forceKind);
    virtual ~Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    // Fire along a 3 x 4 world matrix.
    virtual int Fire(const Matrix34& gunMatrix) = 0;
    // Fire with explicit angles; the matrix places the muzzles.
    virtual int FireAngles(uint16_t heading, uint16_t pitch, uint16_t roll, const Matrix34& gunMatrix) = 0;
    // Makes and starts one projectile at the local point.
    virtual void Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                        uint16_t roll) = 0;
    // The ammunition, then the last fire tick.
    virtual void Save(SaveStream& stream);
    // Reads them back; 0 (nothing changed) when the stream failed. A last firing later than
    // the game tick fails the stream.
    virtual int Load(SaveStream& stream);

    WorldObject* m_pOwner;
    int32_t m_lastFire = 0;
    int32_t m_ammunition;           // 0 empty; negative unlimited
    uint16_t m_fireSound;           // kNoFireSound: none
    WeaponRecord* m_pRecord;        // not owned
    int32_t m_firedMark = 0;        // the remote-health launcher has fired
    int32_t m_soundHandle = -1;     // the voice of the launch or loop sound

protected:
    // The reload still runs, or the owner is teleporting in.
    int IsReloading() const;
    // The record's force effect, for a launch by the local player's Wraith or by a citadel
    // turret the local player drives.
    void StartForceEffect();
    // One round used: at the last one the local player's Wraith (any owner when wraithOnly
    // is 0) hears the warning, unless it sounded within the quiet ticks; unlimited and empty
    // weapons count nothing.
    void CountRound(int wraithOnly, int32_t* lastWarning);
    // The player whose tick runs, or the owner's player outside a tick.
    Player* FiringPlayer() const;
    // An object of the record's type and variant from the bank when it fits the launcher,
    // else null (one that does not fit goes back).
    WorldObject* TakeRecordObject(int (*fits)(const WorldObject&));
};

class Gun : public Weapon {
public:
    // Two muzzles converge at the weapon's range; the alternate flag fires them in turn.
    Gun(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const Vec3& muzzle1, const Vec3& muzzle2,
        int twoMuzzles, int alternate, int32_t burstSize, int32_t burstGap, const ForceEffectKind* forceKind);

    int Fire(const Matrix34& gunMatrix) override;
    int FireAngles(uint16_t heading, uint16_t pitch, uint16_t roll, const Matrix34& gunMatrix) override;
    void Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                uint16_t roll) override;
    // Life x speed of the record's projectile.
    float Range() const;
    // The firing of units and turrets at a target, the caller having rolled the hit: a hit
    // puts the projectiles at the target's aim point, a miss makes none; either way the
    // reload, burst and sound count.
    int FireAt(WorldObject* target, int hit);

    Vec3 m_muzzle1;
    Matrix34 m_convergence1;
    Vec3 m_muzzle2;
    Matrix34 m_convergence2;
    int32_t m_twoMuzzles;
    int32_t m_alternate;
    int32_t m_nextMuzzle = 0;       // 0 muzzle 1 fires next, 1 muzzle 2
    int32_t m_burstEnabled = 1;
    int32_t m_burstSize;
    int32_t m_shotsLeft;
    int32_t m_burstGap;
    int32_t m_lastBurstFire = 0;
    Projectile* m_pLastProjectile = nullptr;
    int32_t m_randomBurst = 0;      // the units that fire it refill its bursts by chance

    static int32_t sLastLowAmmunitionWarning;

private:
    // Not ready: 1 (the reload refills the burst); 0 empty; -1 ready.
    int Readiness();
    // One firing of the burst done.
    void CountBurst();
};

class ShieldLauncher : public Weapon {
public:
    ShieldLauncher(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const ForceEffectKind* forceKind)
        : Weapon(owner, record, fireSound, forceKind)
    {
    }
    // Raises the energy shield at the owner unless one is up.
    int Fire(const Matrix34& gunMatrix) override;
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34& gunMatrix) override { return Fire(gunMatrix); }
    void Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                uint16_t roll) override;
    // The owner switched its shield off: the shield collapses, the reload starts.
    void Collapse();
};

class RemoteHealthLauncher : public Weapon {
public:
    RemoteHealthLauncher(WorldObject* owner, WeaponRecord* record, uint16_t fireSound,
                         const ForceEffectKind* forceKind)
        : Weapon(owner, record, fireSound, forceKind)
    {
    }
    // Drops one falling health power-up ahead of the owner's Wraith, once.
    int Fire(const Matrix34& gunMatrix) override;
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34&) override { return kWeaponEmpty; }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}
};

// The disruptor: charged while its control is held, in stages, and discharged once after
// the release.
class ChargeLauncher : public Weapon {
public:
    ChargeLauncher(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const ForceEffectKind* forceKind)
        : Weapon(owner, record, fireSound, forceKind)
    {
    }
    // Starts charging.
    int Fire(const Matrix34& gunMatrix) override;
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34& gunMatrix) override { return Fire(gunMatrix); }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}
    // Each live tick of the owner: the charge drains and rises in stage; after a release the
    // one discharge goes out from the muzzle along the gun matrix.
    void Update(const Matrix34& gunMatrix, const Vec3& muzzle);
    // The control was let go: the release window opens, by how long it was held.
    void Release();
    // The discharge's target: the remembered one on a first discharge while it holds its
    // GUID, else the first enemy in a few cells of the view sector; null for none.
    WorldObject* PickTarget(uint16_t heading);

    int32_t m_chargeStart = 0;
    int32_t m_releaseTick = 0;
    int32_t m_stage = 0;            // 0..3, at most the disruptor's tech level + 1
    int32_t m_releaseWindow = 0;
    int32_t m_lastDischarge = 0;
    int32_t m_discharges = 1;       // since the release; no release pending at first
    int32_t m_charging = 0;
};

// The land mine and nuke dropper.
class DropLauncher : public Weapon {
public:
    DropLauncher(WorldObject* owner, WeaponRecord* record, uint16_t fireSound, const Vec3& dropPoint,
                 const ForceEffectKind* forceKind)
        : Weapon(owner, record, fireSound, forceKind), m_dropPoint(dropPoint)
    {
    }
    int Fire(const Matrix34& gunMatrix) override;
    int FireAngles(uint16_t heading, uint16_t pitch, uint16_t roll, const Matrix34& gunMatrix) override;
    void Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                uint16_t roll) override;

    Vec3 m_dropPoint;               // in the owner's frame

    static int32_t sLastLowAmmunitionWarning;

protected:
    // The dropped object joins the player; a round is counted.
    void Dropped(Player* player, WorldObject* object, int32_t* lastWarning);
};

class MineLayerLauncher : public DropLauncher {
public:
    using DropLauncher::DropLauncher;
    void Launch(const Vec3& localPoint, const Matrix34& gunMatrix, uint16_t heading, uint16_t pitch,
                uint16_t roll) override;

    static int32_t sLastLowAmmunitionWarning;
};
