// The tank-proximity grid and the camera-distance tests.
#include "world/objects/proximity.h"

#include <cstring>

#include "player/camera.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldobject.h"

// Answers whether human players are near a place by looking up one precomputed byte instead of
// measuring the distance to each of them. BuildTankProximityGrid has to run before the lookups of
// a tick: it stamps the players' bits, and the lookups then combine that snapshot with the current
// position of the object or point asked about. The camera tests bypass the grid and measure from
// gCurrentCamera at the moment of the call.
uint8_t gTankProximityGrid[1024];

namespace {

// The grid byte of a position; positions outside the world have no cell and read 0.
uint8_t ByteAt(float x, float z)
{
    // The bounds test must come first: the cell of an outside position could index beyond the 1024
    // bytes.
    if (!WorldGrid::IsInWorld(x, z)) return 0;
    int cx = int(x) >> kGridCellShift;
    int cz = int(z) >> kGridCellShift;
    return gTankProximityGrid[cz * kGridCells + cx];
}

// Player p's bit; the computer players' slots have none.
int SlotBit(int slot) { return slot >= 0 && slot < 8 ? 1 << slot : 0; }

uint8_t ByteOf(const WorldObject* object) { return ByteAt(object->m_position.x, object->m_position.z); }

int WithinCameraRadius(float x, float z)
{
    if (!gCurrentCamera) return 0;
    float dx = gCurrentCamera->x - x;
    float dz = gCurrentCamera->z - z;
    return dx * dx + dz * dz <= kCameraNearRadiusSquared;
}

}  // namespace

void BuildTankProximityGrid()
{
    memset(gTankProximityGrid, 0, sizeof(gTankProximityGrid));
    for (int p = 0; p < 8; p++) {
        // Slots 0..7 hold human players.
        HumanPlayer* player = static_cast<HumanPlayer*>(gPlayers[p]);
        if (!player) continue;
        // Cleared before the in-game test, so a player who is out of the game also starts the tick
        // with zero counters.
        for (int32_t& counter : player->m_classCounters) counter = 0;
        if (!player->m_inGame) continue;
        const WorldObject* subject = player->m_pCameraSubject;
        if (!subject) continue;
        float x = subject->m_position.x;
        float z = subject->m_position.z;
        if (!WorldGrid::IsInWorld(x, z)) continue;
        int cx = int(x) >> kGridCellShift;
        int cz = int(z) >> kGridCellShift;
        // Clipping keeps a square at the edge from spilling into a neighbouring row: cx = 2 gives
        // columns 0..6, cx = 30 gives 26..31.
        int z0 = cz - 4 < 0 ? 0 : cz - 4;
        int z1 = cz + 4 > kGridCells - 1 ? kGridCells - 1 : cz + 4;
        int x0 = cx - 4 < 0 ? 0 : cx - 4;
        int x1 = cx + 4 > kGridCells - 1 ? kGridCells - 1 : cx + 4;
        for (int row = z0; row <= z1; row++) {
            for (int column = x0; column <= x1; column++) gTankProximityGrid[row * kGridCells + column] |= uint8_t(1 << p);
        }
    }
}

int IsNearAnyTank(const WorldObject* a, const WorldObject* b)
{
    // The raw byte comes back here, so players 0 and 2 near A give 5; test the answer for nonzero,
    // not for 1.
    if (!b) return ByteOf(a);
    return ByteOf(a) != 0 || ByteOf(b) != 0;
}

uint8_t GetTanksNearPoint(const Vec3& point)
{
    return ByteAt(point.x, point.z);
}

int IsPlayerTankNear(int slot, const Vec3& point)
{
    // Near gives the bit itself, 8 for slot 3; a slot outside 0..7 has a zero mask and answers 0.
    return ByteAt(point.x, point.z) & SlotBit(slot);
}

int IsTankNearEither(int slot, const WorldObject* a, const WorldObject* b)
{
    if (!b) return ByteOf(a) & SlotBit(slot);
    return ByteOf(a) != 0 || ByteOf(b) != 0;
}

int IsNearCamera(const WorldObject& object)
{
    return WithinCameraRadius(object.m_position.x, object.m_position.z);
}

int IsPointNearCamera(const Vec3& point)
{
    return WithinCameraRadius(point.x, point.z);
}
