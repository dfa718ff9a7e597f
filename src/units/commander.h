// Squad commanders. STAND-IN: the commander unit attached to a static object that carries
// flag 0x100000, the rebels' commanders of mission start (none), and the commander of a
// rebel unit building (no squads: it asks for no unit, keeps no record beyond its buildings'
// count), until the commander code is built.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

class SaveStream;
class Unit;
class UnitBuilding;
class WorldObject;

// The commander unit attached to the object, or null; none exist yet.
Unit* GetAttachedCommander(const WorldObject& object);

// Mission start, after the map: each of the rebels' unit buildings gets its commander
// (SetUpRebelCommanders).
void AssignRebelCommanders();

class CommanderUnit : public PoolObject {
public:
    explicit CommanderUnit(const Vec3& position) : m_position(position) {}
    void Think() {}
    // The squad index the building's new unit joins, -1 when none is wanted.
    int32_t SpawnSquadMember(UnitBuilding*) { return -1; }
    // The building of the type leaves; the number of buildings left.
    int32_t RemoveBuilding(uint8_t) { return m_buildings > 0 ? --m_buildings : 0; }
    void UnlinkNeighbours() {}
    void Save(SaveStream&) {}
    int Load(SaveStream&) { return 1; }
    void RelinkAfterLoad() {}

    Vec3 m_position;
    int32_t m_buildings = 1;
};
