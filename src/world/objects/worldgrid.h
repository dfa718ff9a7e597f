// The world grid: the one spatial index of the battlefield. The 131072 x 131072 world is cut
// into 32 x 32 cells of 4096 units; every placed object sits in the list of the cell holding
// its centre. Each cell has five layers of lists and a ready-made 3 x 3 neighbourhood whose
// out-of-grid entries are one empty head, so edge cells need no bounds checks. The grid also
// owns the view-sector tables that tell the renderer which cells lie ahead of the camera.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/nodepool.h"
#include "world/maths/util3d.h"

class WorldObject;
class EffectObject;

constexpr int kGridCells = 32;                      // cells along x and along z
constexpr int kGridCellShift = 12;                 // 4096 units a cell
constexpr int kGridCellCount = kGridCells * kGridCells;
constexpr int kViewSectorCount = 32;
constexpr int kViewSectorCapacity = 81;            // 9 x 9 cell offsets

// Layers of a cell. Layer 2 is never used.
enum GridLayer {
    kLayerObjects = 0,     // placed objects, and mines, mole mines and teleporters always
    kLayerOverlay = 1,     // objects flagged for layer 1
    kLayerUnused = 2,
    kLayerAnimated = 3,    // objects flagged for layer 3, through their second links
    kLayerEffects = 4,     // light effect records
};

// The nine layer-0 heads around a cell: for cell (cx, cz), the cells (cx+1, cz-1), (cx, cz-1),
// (cx-1, cz-1), (cx+1, cz), (cx, cz), (cx-1, cz), (cx+1, cz+1), (cx, cz+1), (cx-1, cz+1).
struct CellNeighbourhood {
    ObjectRoot* cells[9];
};

// Asks for the lines of an object's first 128 bytes, which a scan reads (its links, type,
// flags, position, sizes and spheres), before they are needed.
inline void PrefetchObject(const ObjectRoot* object)
{
    const char* bytes = reinterpret_cast<const char*>(object);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 127);
}

class WorldGrid {
public:
    WorldGrid();
    ~WorldGrid();

    // Links a placed object into layer 0 or 1 of its cell, and into layer 3 when flagged.
    // An object outside the world is a fault of the game's own data: a diagnostic goes to
    // the debug log, standard error and a message box, and the process ends with code 666.
    void Register(WorldObject* object);
    // The same for positions from saved games and peers: such an object is refused (answer 0,
    // a debug text, the grid unchanged) instead of ending the process.
    int TryRegister(WorldObject* object);
    // Unlinks an object from its cell list and from layer 3 and clears its four links; an
    // object that is not linked stays unchanged.
    void Unregister(WorldObject* object);

    // Light effect records in layer 4, with the same outside-the-world rule as Register.
    void RegisterEffect(EffectObject* effect);
    void UnregisterEffect(EffectObject* effect);

    // The nine-entry neighbourhood of the cell holding (x, z); null outside the world.
    CellNeighbourhood* GetNeighbourhood(float x, float z);
    // Head of a layer list of cell (cx, cz), 0..31 each.
    ObjectRoot* GetCell(int layer, int cx, int cz);
    // The layer-0 head of cell index cellX * 32 + cellZ.
    ObjectRoot* GetCellHead(int cell) { return &m_layer0[cell]; }
    ObjectLink* GetAnimatedCell(int cx, int cz);
    ObjectRoot* GetEmptyHead() { return &m_emptyHead; }

    // Deletes every entry of layers 0, 1 and 4 (the exit handler's last sweep).
    void DeleteAll();

    // Objects of a type owned by a player slot in the cells from (x1, z1) to (x2, z2).
    int CountObjects(int x1, int z1, int x2, int z2, int type, int slot);

    // Fills the view-sector tables (game-wide initialisation).
    static void BuildViewSectors();
    // Collects the cells of the view sector of the heading around (x, z) into gViewCells.
    static void CollectViewCells(float x, float z, int heading);

    static int IsInWorld(float x, float z);

    ObjectRoot m_layer0[kGridCellCount];
    ObjectRoot m_layer1[kGridCellCount];
    ObjectRoot m_layer2[kGridCellCount];
    ObjectLink m_layer3[kGridCellCount];
    ObjectRoot m_layer4[kGridCellCount];
    CellNeighbourhood m_neighbourhoods[kGridCellCount];
    ObjectRoot m_emptyHead;
    ObjectRoot m_spareHead;

    // The objects of a layer-0 list in the reverse of the list's order (its head object
    // last), kept with the list by Register and Unregister, so that the scans read a cell
    // from one array instead of following the links object by object. Null for a head that
    // is not a layer-0 cell's.
    const std::vector<ObjectRoot*>* CellArray(const ObjectRoot* head) const
    {
        uintptr_t offset = reinterpret_cast<uintptr_t>(head) - reinterpret_cast<uintptr_t>(m_layer0);
        if (offset >= sizeof m_layer0)
            return nullptr;
        return &m_cellArrays[offset / sizeof(ObjectRoot)];
    }

private:
    ObjectRoot* RootLayer(int layer);
    void Link(WorldObject* object);

    std::vector<ObjectRoot*> m_cellArrays[kGridCellCount];
};

extern WorldGrid gWorldGrid;

// Calls visit(node) for every node of the given lists in the order of a plain walk, one list
// after the other, until visit answers true (then true). Layer-0 lists are read from their
// cells' arrays, gathered a batch at a time, and the objects some way ahead are fetched
// early so that their cache misses overlap instead of following one another; other lists
// are walked by their links. visit must leave the lists as they are.
template <typename Visit>
bool VisitLists(ObjectRoot* const* heads, int count, Visit visit)
{
    constexpr int kBatch = 256, kAhead = 16;
    ObjectRoot* batch[kBatch];
    int i = 0;
    size_t left = 0;       // the objects of list i not gathered yet, once it is started
    bool started = false;
    while (i < count) {
        const std::vector<ObjectRoot*>* cell = gWorldGrid.CellArray(heads[i]);
        if (!cell) {
            for (ObjectRoot* node = heads[i]->m_next; node; node = node->m_next)
                if (visit(node))
                    return true;
            ++i;
            continue;
        }
        // This and the following layer-0 lists, newest object first, as far as the batch
        // holds; a list that does not fit goes on in the next batch.
        int n = 0;
        while (n < kBatch) {
            if (!started) {
                left = cell->size();
                started = true;
            }
            while (left > 0 && n < kBatch)
                batch[n++] = (*cell)[--left];
            if (left > 0)
                break;
            started = false;
            if (++i >= count || !(cell = gWorldGrid.CellArray(heads[i])))
                break;
        }
        for (int k = 0; k < n && k < kAhead; ++k)
            PrefetchObject(batch[k]);
        for (int k = 0; k < n; ++k) {
            if (k + kAhead < n)
                PrefetchObject(batch[k + kAhead]);
            if (visit(batch[k]))
                return true;
        }
    }
    return false;
}

// VisitLists over the nine lists of a neighbourhood.
template <typename Visit>
bool VisitNeighbourhood(const CellNeighbourhood& around, Visit visit)
{
    return VisitLists(around.cells, 9, visit);
}

// View sectors: the cell offsets of each of the 32 sectors of a quarter turn, and the cells
// collected by the last CollectViewCells.
struct ViewCell {
    uint16_t x;
    uint16_t z;
};
struct ViewOffset {
    int16_t dx;
    int16_t dz;
};
extern int16_t gViewSectorCounts[kViewSectorCount];
extern ViewOffset gViewSectorOffsets[kViewSectorCount][kViewSectorCapacity];
extern ViewCell gViewCells[kViewSectorCapacity];
extern int32_t gViewCellCount;

// Whether the point (dx, dz) lies within radius + 0.5 of the origin and in the arc from
// arcStart to arcEnd (angles taken modulo 2048; an arc may wrap through 0).
int IsCellInSector(int dx, int dz, int arcStart, int arcEnd, int radius);
