// Weapon records: one weapon as one side fields it at its current tech levels (projectile
// type and variant, damage, speed, reload, life, ammunition, the explosion it ends in, its
// sound and force effect). Players fill them at mission start from their statistics;
// weapons, turrets and projectiles keep pointers to them for the rest of the mission.
// The records are nodes of gWeaponRecordPool (kind 5).
#pragma once
#include "platform/nodepool.h"

#include <cstdint>

class ForceEffect;

class WeaponRecord : public PoolNode {
public:
    WeaponRecord();
    ~WeaponRecord() override;
    // The constructor's values again, the target mask kept; a force effect is destroyed.
    void Reset() override;

    // The fourteen values, in the order the statistics callers pass them; speed and
    // explosion size are converted to float; the force effect is left as it is.
    void Set(uint8_t projectileType, int32_t variant, int32_t damage, int32_t speed, int32_t reload,
             int32_t life, int32_t damageKind, int32_t ammunition, uint16_t explosionArt,
             int32_t blastDamage, int32_t blastDamageKind, uint16_t impactSound, int32_t explosionSize,
             int32_t targetMask);

    // From one half (22 words) of a unit's statistics record: the weapon block words 4
    // and 9..19; ammunition unlimited.
    void SetFromUnitStats(const int32_t* half, int32_t targetMask);
    // From one half (13 words) of a weapon statistics record, for the given projectile type;
    // ammunition from word 6 when takeAmmunition is set, else unlimited.
    void SetFromWeaponStats(uint8_t projectileType, const int32_t* half, int takeAmmunition, int32_t targetMask);

    // Flight range in world units: life x speed.
    float GetRange() const { return float(m_life) * m_speed; }

    uint8_t m_projectileType = 0;   // type code of the projectile fired
    int32_t m_variant = 0;          // its object-bank variant
    int32_t m_damage = 0;           // damage of one hit in tenths, before the multiplier
    int32_t m_damageKind = 0;       // row of the damage multiplier table
    float m_speed = 0;              // world units per tick
    int32_t m_reload = 0;           // ticks between two firings
    int32_t m_life = 0;             // ticks of flight
    int32_t m_ammunition = 0;       // rounds of a new weapon; -1 unlimited, 0 cannot fire
    uint16_t m_explosionArt = 0;    // art of the explosion where the projectile hits
    int32_t m_blastDamage = 0;      // in tenths; 0: the explosion is made only near a tank
    int32_t m_blastDamageKind = 0;
    uint16_t m_impactSound = 4;
    float m_explosionSize = 0;      // sprite size of the explosion, 0 the art's own
    ForceEffect* m_forceEffect = nullptr;   // owned; made by the first weapon that wants it
    int32_t m_targetMask = 0;       // flag bits a seeking projectile prefers; first written by Set

private:
    void Clear();
};

// A new record as its constructor sets it (weapon-record pool kind 5).
PoolNode* MakeWeaponRecordNode();

// A record from gWeaponRecordPool, or null when none can be made.
WeaponRecord* TakeWeaponRecord();
// Returns a record to gWeaponRecordPool (null is ignored).
void ReturnWeaponRecord(WeaponRecord* record);
