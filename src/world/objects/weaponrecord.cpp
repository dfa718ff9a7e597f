// Weapon records: filling from the statistics tables, and the pool's reset.
#include "world/objects/weaponrecord.h"

#include "player/forceeffect.h"

// Holds one weapon's firing values and hands records out of and back to their pool. The
// constructor and Reset both go through Clear, while the two SetFrom methods pick words out of a
// statistics array and pass them to Set. Clear leaves the target mask alone and Set leaves the
// force effect alone, so a record that was Reset carries its old mask until the next Set.
WeaponRecord::WeaponRecord() { Clear(); }

WeaponRecord::~WeaponRecord()
{
    delete m_forceEffect;
    m_forceEffect = nullptr;
}

void WeaponRecord::Clear()
{
    m_projectileType = 0;
    m_variant = 0;
    m_damage = 0;
    m_damageKind = 0;
    m_speed = 0;
    m_reload = 0;
    m_life = 0;
    m_ammunition = 0;
    m_explosionArt = 0;
    m_blastDamage = 0;
    m_blastDamageKind = 0;
    m_impactSound = 4;
    m_explosionSize = 0;
    // On a fresh record this deletes null, since the member initialiser runs before the
    // constructor's body. Nulling the pointer afterwards keeps a later Clear or the destructor
    // from deleting twice.
    delete m_forceEffect;
    m_forceEffect = nullptr;
}

void WeaponRecord::Reset() { Clear(); }

void WeaponRecord::Set(uint8_t projectileType, int32_t variant, int32_t damage, int32_t speed, int32_t reload,
                       int32_t life, int32_t damageKind, int32_t ammunition, uint16_t explosionArt,
                       int32_t blastDamage, int32_t blastDamageKind, uint16_t impactSound, int32_t explosionSize,
                       int32_t targetMask)
{
    m_projectileType = projectileType;
    m_variant = variant;
    m_damage = damage;
    m_speed = float(speed);
    m_reload = reload;
    m_life = life;
    m_damageKind = damageKind;
    m_ammunition = ammunition;
    m_explosionArt = explosionArt;
    m_blastDamage = blastDamage;
    m_blastDamageKind = blastDamageKind;
    m_impactSound = impactSound;
    m_explosionSize = float(explosionSize);
    m_targetMask = targetMask;
}

void WeaponRecord::SetFromUnitStats(const int32_t* u, int32_t targetMask)
{
    Set(uint8_t(u[9]), u[14], u[10], u[13], u[4], u[12], u[11], -1, uint16_t(u[15]), u[17], u[18],
        uint16_t(u[16]), u[19], targetMask);
}

void WeaponRecord::SetFromWeaponStats(uint8_t projectileType, const int32_t* w, int takeAmmunition,
                                      int32_t targetMask)
{
    // Without takeAmmunition the count is -1, unlimited; with it, a 0 in word 6 is stored as it is
    // and gives a weapon that cannot fire.
    Set(projectileType, w[5], w[0], w[4], w[1], w[3], w[2], takeAmmunition ? w[6] : -1, uint16_t(w[7]), w[9],
        w[10], uint16_t(w[8]), w[11], targetMask);
}

PoolNode* MakeWeaponRecordNode() { return new WeaponRecord; }

WeaponRecord* TakeWeaponRecord() { return static_cast<WeaponRecord*>(gWeaponRecordPool.Get()); }

void ReturnWeaponRecord(WeaponRecord* record)
{
    if (record)
        gWeaponRecordPool.Put(record);
}
