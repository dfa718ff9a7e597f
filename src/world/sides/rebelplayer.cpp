// The rebels: their commander lookup, tech levels, weapon statistics and building count.
#include "world/sides/rebelplayer.h"

#include "units/commander.h"
#include "units/unitstats.h"
#include "world/units/unit.h"

// Walks the side's list C for what it must answer itself and hands the rest to the base class. A
// lookup tries the commanders attached to flagged objects before the base search, and the count
// does the same work for the unit building types. Weapon records come from one global table, read
// at the tech level of the type that goes with each weapon.
WorldObject* RebelPlayer::FindObject(uint32_t guid)
{
    for (WorldObject* o = m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        if (!(o->m_flags & kObjectGetsCommander))
            continue;
        Unit* commander = GetAttachedCommander(*o);
        if (commander && commander->m_guid == guid)
            return commander;
    }
    return Player::FindObject(guid);
}

void RebelPlayer::ClearTechLevels()
{
    for (int32_t& level : m_techLevels)
        level = 0;
}

const WeaponStats* RebelPlayer::GetWeaponStatsRecord(int weapon, int carrier)
{
    auto at = [this](SideWeaponArray array, int levelOf) {
        const WeaponStatsArray& a = gRebelWeaponStats[array];
        return WeaponStatsAtLevel(a.records, a.levelCount, GetTechLevel(levelOf));
    };
    // Only weapon 0 depends on the carrier: with 24 it reads the AAV laser table at the level of
    // type 24. Weapon 6 reads its table at that same level for whatever carrier is passed.
    switch (weapon) {
    case 0:
        if (carrier == 24)
            return at(kAavLaserStats, 24);
        if (carrier == 25)
            return at(kBomberLaserStats, 25);
        return nullptr;
    case 6:
        return at(kAavMoleMineStats, 24);
    case 9:
        return at(kSoldierMissileStats, 22);
    case 16:
        return at(kSoldierMineStats, 22);
    default:
        return nullptr;
    }
}

int RebelPlayer::CountObjectsOfType(int type)
{
    if (type < kTypeSoldierBuilding || type > kTypeBomberBuilding)
        return Player::CountObjectsOfType(type);
    int n = 0;
    for (const WorldObject* o = m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext)
        n += o->m_type == type;
    return n;
}
