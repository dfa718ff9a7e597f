// The world grid. STAND-IN: the layer-0, layer-1 and layer-3 cell lists with their 3 x 3
// neighbourhoods that placement and the proximity queries use, and the release the exit
// handler calls, until the world grid code is built.
#pragma once

#include "platform/nodepool.h"

class WorldObject;

constexpr int kGridCells = 32;          // cells of 4096 units a side
constexpr int kGridCellShift = 12;

// The nine layer-0 heads around a cell, the cell itself at entry 4; the empty head stands
// for cells outside the grid.
struct CellNeighbourhood {
    ObjectRoot* cells[9];
};

class WorldGrid {
public:
    WorldGrid();
    // Links the object at the head of its cell's list (layer 1 when flagged 0x1000000, but
    // not types 6, 16 and 61) and of layer 3 when flagged 0x4000000. Outside the world the
    // process ends with exit code 666.
    void Register(WorldObject* object);
    // Unlinks the object from its cell list and layer 3; an unlinked object stays unchanged.
    void Unregister(WorldObject* object);
    // Null outside the world.
    CellNeighbourhood* GetNeighbourhood(float x, float z);
    // The layer-0 head of cell index cellX * 32 + cellZ.
    ObjectRoot* GetCellHead(int cell) { return &m_layer0[cell]; }
    void DeleteAll() {}

    ObjectRoot m_layer0[kGridCells * kGridCells];
    ObjectRoot m_layer1[kGridCells * kGridCells];
    ObjectLink m_layer3[kGridCells * kGridCells];
    CellNeighbourhood m_neighbourhoods[kGridCells * kGridCells];
    ObjectRoot m_emptyHead;
};

extern WorldGrid gWorldGrid;
