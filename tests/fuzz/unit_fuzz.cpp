// Fuzz target: a saved unit. The first byte picks the unit's type from kUnitTypes; the rest
// is its record as its class writes it (a tank's around the unit's), loaded into a free
// clone of that type. A unit that loads joins its owner and the world runs six game ticks,
// so that what the next ticks do with the loaded motion values, points, ticks and orders is
// run too. Afterwards every object goes back to its free list and every node to its pool.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "mission/missionloop.h"
#include "mission/map.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"

namespace {

constexpr uint8_t kUnitTypes[] = {23, 22, 25, 50, 51, 52, 26, 27, 47};

Unit* TakeUnit(uint8_t type)
{
    WorldObject* o = TakeSavedObject(type, 0);
    FuzzCheck(o != nullptr && (o->m_flags & kObjectUnit));
    return static_cast<Unit*>(o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    if (size < 1)
        return 0;
    static const std::vector<int> clones = FuzzFreeClones();
    static const int nodes = FuzzNodesInUse();
    Unit* unit = TakeUnit(kUnitTypes[data[0] % sizeof kUnitTypes]);
    FuzzStream in(data + 1, size - 1);
    if (unit->Load(in.Stream())) {
        Player* owner = (unit->m_guid & 63) < kPlayerSlots ? gPlayers[unit->m_guid & 63] : nullptr;
        if (owner) {
            owner->AddObject(unit);
            unit->RelinkAfterLoad();
            for (int tick = 0; tick < 6; ++tick) {
                ++gGameTick;
                BuildTankProximityGrid();
                TickActivePlayers();
            }
        } else {
            unit->Recycle();
        }
    }
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        ReturnFuzzObjects(slot);
    gGameTick = kFuzzGameTick;
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();
    FuzzCheck(FuzzFreeClones() == clones);
    FuzzCheck(FuzzNodesInUse() == nodes);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    EnterFuzzWorld();
    for (size_t i = 0; i < sizeof kUnitTypes; ++i) {
        uint8_t type = kUnitTypes[i];
        Unit* unit = TakeUnit(type);
        Player* owner = gPlayers[i % 2 ? kImperiumSlot : 1];
        FuzzCheck(unit->Place(owner->NewGlobalGuid(), Vec3{30000.0f + 1000.0f * float(i), 0.0f, 40000.0f}, 0, 0, 0) ==
                  1);
        owner->AddObject(unit);
        const Vec3 points[3] = {{20000, kAnyHeight, 20000}, {25000, kAnyHeight, 22000}, {21000, kAnyHeight, 26000}};
        MovementPath path = {const_cast<Vec3*>(points), 3, 1};
        if (i % 3 == 0)
            unit->FollowWaypoints(&path);
        else if (i % 3 == 1)
            unit->PushOrder(0, kOrderWait, nullptr, &unit->m_position, 0, 40, 0);
        if (i % 2 == 0) {
            // Half of them saved in the middle of a step towards a move point.
            unit->m_orderState = kOrderStateMoving;
            unit->m_movePoint = {unit->m_position.x + 6000.0f, kAnyHeight, unit->m_position.z + 3000.0f};
            unit->m_stepX = 0.8f * unit->GetSpeed();
            unit->m_stepZ = 0.4f * unit->GetSpeed();
        }
        FuzzBytes record{uint8_t(i)};
        FuzzBytes saved = SavedRecord([&](SaveStream& s) { unit->Save(s); });
        record.insert(record.end(), saved.begin(), saved.end());
        seeds.Add("unit_" + std::to_string(type) + ".rec", record);
    }
}
