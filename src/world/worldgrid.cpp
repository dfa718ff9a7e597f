// STAND-IN until the world grid code is built.
#include "world/worldgrid.h"

#include "platform/debuglog.h"
#include "world/worldobject.h"

#include <cstdlib>

// Keeps world objects in doubly linked lists per grid cell, each starting at a head node stored in
// the grid. Register picks the cell from the object's position, while Unregister works from the
// links alone, so an object must be unlinked before it is registered again. The neighbourhood
// pointers are built once, in the constructor.
WorldGrid gWorldGrid;

WorldGrid::WorldGrid()
{
    static const int kOffsets[9][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    for (int cx = 0; cx < kGridCells; ++cx)
        for (int cz = 0; cz < kGridCells; ++cz)
            for (int i = 0; i < 9; ++i) {
                int x = cx + kOffsets[i][0], z = cz + kOffsets[i][1];
                bool inside = x >= 0 && x < kGridCells && z >= 0 && z < kGridCells;
                // Corner cell (0, 0) gets four real heads and five times the empty one, so no
                // entry is null.
                m_neighbourhoods[cx * kGridCells + cz].cells[i] = inside ? &m_layer0[x * kGridCells + z] : &m_emptyHead;
            }
}

void WorldGrid::Register(WorldObject* object)
{
    const Vec3& p = object->m_position;
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // caught too.
    if (!(p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize)) {
        DebugLog("FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f\n",
                 int(object->m_guid), int(object->m_type), double(p.x), double(p.z));
        exit(666);
    }
    // For example, x 5000 and z 9000 give 1 * 32 + 2 = cell 34.
    int cell = (int(p.x) >> kGridCellShift) * kGridCells + (int(p.z) >> kGridCellShift);
    uint8_t type = object->m_type;
    bool layer1 = (object->m_flags & 0x1000000) && type != 16 && type != 6 && type != 61;
    ObjectRoot* head = layer1 ? &m_layer1[cell] : &m_layer0[cell];
    ObjectRoot* root = object;
    root->m_prev = head;
    root->m_next = head->m_next;
    if (head->m_next)
        head->m_next->m_prev = root;
    head->m_next = root;
    if (object->m_flags & 0x4000000) {
        // Layer 3 uses the object's second pair of links, so it can be in both lists at once.
        ObjectLink* link = object;
        ObjectLink* linkHead = &m_layer3[cell];
        link->m_prev = linkHead;
        link->m_next = linkHead->m_next;
        if (linkHead->m_next)
            linkHead->m_next->m_prev = link;
        linkHead->m_next = link;
    }
}

void WorldGrid::Unregister(WorldObject* object)
{
    ObjectRoot* root = object;
    if (root->m_prev)
        root->m_prev->m_next = root->m_next;
    if (root->m_next)
        root->m_next->m_prev = root->m_prev;
    // Cleared links make a second Unregister do nothing.
    root->m_next = root->m_prev = nullptr;
    ObjectLink* link = object;
    if (link->m_prev)
        link->m_prev->m_next = link->m_next;
    if (link->m_next)
        link->m_next->m_prev = link->m_prev;
    link->m_next = link->m_prev = nullptr;
}

CellNeighbourhood* WorldGrid::GetNeighbourhood(float x, float z)
{
    if (x < 0.0f || z < 0.0f || x >= kWorldSize || z >= kWorldSize)
        return nullptr;
    return &m_neighbourhoods[(int(x) >> kGridCellShift) * kGridCells + (int(z) >> kGridCellShift)];
}
