// STAND-IN until the world grid code is built.
#include "world/worldgrid.h"

#include "platform/debuglog.h"
#include "world/worldobject.h"

#include <cstdlib>

WorldGrid gWorldGrid;

WorldGrid::WorldGrid()
{
    static const int kOffsets[9][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    for (int cx = 0; cx < kGridCells; ++cx)
        for (int cz = 0; cz < kGridCells; ++cz)
            for (int i = 0; i < 9; ++i) {
                int x = cx + kOffsets[i][0], z = cz + kOffsets[i][1];
                bool inside = x >= 0 && x < kGridCells && z >= 0 && z < kGridCells;
                m_neighbourhoods[cx * kGridCells + cz].cells[i] = inside ? &m_layer0[x * kGridCells + z] : &m_emptyHead;
            }
}

void WorldGrid::Register(WorldObject* object)
{
    const Vec3& p = object->m_position;
    if (!(p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize)) {
        DebugLog("FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f\n",
                 int(object->m_guid), int(object->m_type), double(p.x), double(p.z));
        exit(666);
    }
    int cell = (int(p.x) >> kGridCellShift) * kGridCells + (int(p.z) >> kGridCellShift);
    uint8_t type = object->m_type;
    bool layer1 = (object->m_flags & 0x1000000) && type != 16 && type != 6 && type != 61;
    ObjectRoot* head = layer1 ? &m_layer1[cell] : &m_layer0[cell];
    ObjectRoot* root = object;
    root->prev = head;
    root->next = head->next;
    if (head->next)
        head->next->prev = root;
    head->next = root;
    if (object->m_flags & 0x4000000) {
        ObjectLink* link = object;
        ObjectLink* linkHead = &m_layer3[cell];
        link->prev = linkHead;
        link->next = linkHead->next;
        if (linkHead->next)
            linkHead->next->prev = link;
        linkHead->next = link;
    }
}

void WorldGrid::Unregister(WorldObject* object)
{
    ObjectRoot* root = object;
    if (root->prev)
        root->prev->next = root->next;
    if (root->next)
        root->next->prev = root->prev;
    root->next = root->prev = nullptr;
    ObjectLink* link = object;
    if (link->prev)
        link->prev->next = link->next;
    if (link->next)
        link->next->prev = link->prev;
    link->next = link->prev = nullptr;
}

CellNeighbourhood* WorldGrid::GetNeighbourhood(float x, float z)
{
    if (x < 0.0f || z < 0.0f || x >= kWorldSize || z >= kWorldSize)
        return nullptr;
    return &m_neighbourhoods[(int(x) >> kGridCellShift) * kGridCells + (int(z) >> kGridCellShift)];
}
