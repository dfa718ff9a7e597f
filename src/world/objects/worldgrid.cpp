// The world grid: cell lists, neighbourhoods, registration and the view sectors.
#include "world/objects/worldgrid.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "host/hostwindow.h"
#include "platform/debuglog.h"
#include "weapons/effectobject.h"
#include "world/maths/util3d.h"
#include "world/objects/worldobject.h"

// Sorts world objects and effects into square cells so that nearby ones can be found without
// walking the whole world. Registering links an object into the list of the cell under its
// position, and unregistering takes it out again; neighbourhoods and counts read those lists. For
// drawing, BuildViewSectors prepares cell offsets per heading range, and CollectViewCells turns
// them into the list of cells in view. BuildViewSectors must therefore run first, or the sector
// counts are still zero and no cell is collected.
WorldGrid gWorldGrid;

int16_t gViewSectorCounts[kViewSectorCount];
ViewOffset gViewSectorOffsets[kViewSectorCount][kViewSectorCapacity];
ViewCell gViewCells[kViewSectorCapacity];
// Only this many leading entries of gViewCells are valid; those behind them are left over from
// earlier calls.
int32_t gViewCellCount;

namespace {

// This flag moves an object from layer 0 to layer 1, while the layer 3 flag adds a second link
// beside the first.
constexpr uint32_t kFlagLayer1 = 0x1000000;
constexpr uint32_t kFlagLayer3 = 0x4000000;

// The cell coordinate of a world coordinate, truncated toward zero. Values far outside the
// world (or not numbers) give a coordinate outside every grid, never an overflow.
int CellOf(float v)
{
    // Written so that a NaN fails it too. Truncation sends -0.5 to cell 0, so a cell number alone
    // cannot show that a position is in the world; IsInWorld tests the floats.
    if (!(v > -1.0e9f && v < 1.0e9f)) return -0x10000;
    return int(v) >> kGridCellShift;
}

bool InsideGrid(int cx, int cz) { return cx >= 0 && cx < kGridCells && cz >= 0 && cz < kGridCells; }

int CellIndex(int cx, int cz) { return cx * kGridCells + cz; }

// Head insertion into an intrusive list: the head's next is the newest entry, an entry's
// prev is the entry before it or the head.
template <typename Node>
void PushFront(Node* head, Node* node)
{
    // The node must not be in a list of this kind already, since its old links are overwritten
    // without being detached.
    node->m_next = head->m_next;
    node->m_prev = head;
    if (head->m_next) head->m_next->m_prev = node;
    head->m_next = node;
}

template <typename Node>
void Unlink(Node* node)
{
    // A linked entry has a non-null prev, the first one pointing at the head, so null means not
    // linked. That makes repeated calls harmless and lets removal work without knowing the cell.
    if (!node->m_prev) return;
    node->m_prev->m_next = node->m_next;
    if (node->m_next) node->m_next->m_prev = node->m_prev;
    node->m_next = nullptr;
    node->m_prev = nullptr;
}

// The three excluded types stay in layer 0 even when flagged, and so remain in the cell arrays,
// the neighbourhoods and CountObjects.
bool GoesToLayer1(const WorldObject* object)
{
    uint8_t type = object->m_type;
    return (object->m_flags & kFlagLayer1) && type != kTypeMine && type != kTypeMoleMine && type != kTypeTeleporter;
}

}  // namespace

WorldGrid::WorldGrid()
{
    for (int cx = 0; cx < kGridCells; cx++) {
        for (int cz = 0; cz < kGridCells; cz++) {
            static const int kOffsets[9][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0},
                                                {-1, 0}, {1, 1},  {0, 1},  {-1, 1}};
            CellNeighbourhood& hood = m_neighbourhoods[CellIndex(cx, cz)];
            for (int i = 0; i < 9; i++) {
                int nx = cx + kOffsets[i][0];
                int nz = cz + kOffsets[i][1];
                // Cells past the edge share an empty head, so a walker needs no null test. Corner
                // cell (0, 0) has four real entries and five empty ones; entry 4 is the cell
                // itself. The pointers refer to this grid's own arrays and would be wrong in a
                // copy.
                hood.cells[i] = InsideGrid(nx, nz) ? &m_layer0[CellIndex(nx, nz)] : &m_emptyHead;
            }
        }
    }
}

WorldGrid::~WorldGrid()
{
    DeleteAll();
}

int WorldGrid::IsInWorld(float x, float z)
{
    // The upper edge is excluded, and a NaN coordinate fails the comparisons and counts as
    // outside.
    return x >= 0.0f && z >= 0.0f && x < kWorldSize && z < kWorldSize;
}

ObjectRoot* WorldGrid::RootLayer(int layer)
{
    switch (layer) {
    case kLayerObjects: return m_layer0;
    case kLayerOverlay: return m_layer1;
    case kLayerUnused: return m_layer2;
    case kLayerEffects: return m_layer4;
    // The animated layer lands here as well: its heads are ObjectLink, not ObjectRoot, and are
    // reached through GetAnimatedCell.
    default: return nullptr;
    }
}

ObjectRoot* WorldGrid::GetCell(int layer, int cx, int cz)
{
    ObjectRoot* heads = RootLayer(layer);
    if (!heads || !InsideGrid(cx, cz)) return nullptr;
    return &heads[CellIndex(cx, cz)];
}

ObjectLink* WorldGrid::GetAnimatedCell(int cx, int cz)
{
    if (!InsideGrid(cx, cz)) return nullptr;
    return &m_layer3[CellIndex(cx, cz)];
}

// An object's m_gridCell names any layer-0 cell.
static_assert(kGridCellCount - 1 <= INT16_MAX, "a cell index fits m_gridCell");

void WorldGrid::Link(WorldObject* object)
{
    // The index is not checked, so callers must have passed IsInWorld first.
    int index = CellIndex(CellOf(object->m_position.x), CellOf(object->m_position.z));
    if (GoesToLayer1(object)) {
        PushFront<ObjectRoot>(&m_layer1[index], object);
    } else {
        PushFront<ObjectRoot>(&m_layer0[index], object);
        m_cellArrays[index].push_back(object);
        // Remembers the cell, so that Unregister finds the right array even after the position has
        // changed. Layer 1 objects have no array entry and leave this field alone.
        object->m_gridCell = int16_t(index);
    }
    // WorldObject carries two independent sets of links, which is why the template argument is
    // spelled out on each call.
    if (object->m_flags & kFlagLayer3) PushFront<ObjectLink>(&m_layer3[index], object);
}

void WorldGrid::Register(WorldObject* object)
{
    float x = object->m_position.x;
    float z = object->m_position.z;
    if (!IsInWorld(x, z)) {
        char text[256];
        snprintf(text, sizeof(text),
                 "FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f\n",
                 int(object->m_guid), int(object->m_type), double(x), double(z));
        DebugLog("%s", text);
        fprintf(stderr, "%s", text);
        HostMessageBox(nullptr, text, "Error", MB_OK | MB_ICONSTOP);
        exit(666);
    }
    Link(object);
}

// The tolerant counterpart of Register: a position outside the world is logged and reported as 0
// with the object left unlinked, where Register ends the program.
int WorldGrid::TryRegister(WorldObject* object)
{
    float x = object->m_position.x;
    float z = object->m_position.z;
    if (!IsInWorld(x, z)) {
        DebugLog("Register refused: object %u of type %d outside the world at x-z coords %f, %f\n",
                 unsigned(object->m_guid), int(object->m_type), double(x), double(z));
        return 0;
    }
    Link(object);
    return 1;
}

void WorldGrid::Unregister(WorldObject* object)
{
    if (object->m_gridCell >= 0) {
        // Moving objects were linked last, so they are found from the array's end.
        std::vector<ObjectRoot*>& cell = m_cellArrays[object->m_gridCell];
        for (size_t i = cell.size(); i-- > 0;) {
            if (cell[i] == object) {
                // Erasing keeps the remaining entries in link order, which the search from the end
                // depends on for its speed.
                cell.erase(cell.begin() + ptrdiff_t(i));
                break;
            }
        }
        object->m_gridCell = -1;
    }
    // Both calls are made whatever the flags say now, as Unlink ignores a link that is not in a
    // list. Flags may thus change while an object is registered.
    Unlink<ObjectRoot>(object);
    Unlink<ObjectLink>(object);
}

void WorldGrid::RegisterEffect(EffectObject* effect)
{
    float x = effect->m_position.x;
    float z = effect->m_position.z;
    if (!IsInWorld(x, z)) {
        char text[256];
        snprintf(text, sizeof(text),
                 "FatalError in Register: Object of type %d stepped out of the world with x-z coords %f, %f\n",
                 int(effect->m_type), double(x), double(z));
        DebugLog("%s", text);
        fprintf(stderr, "%s", text);
        HostMessageBox(nullptr, text, "Error", MB_OK | MB_ICONSTOP);
        exit(666);
    }
    // Effects get no array entry and no stored cell; their list links are all that
    // UnregisterEffect needs.
    PushFront<ObjectRoot>(&m_layer4[CellIndex(CellOf(x), CellOf(z))], effect);
}

void WorldGrid::UnregisterEffect(EffectObject* effect)
{
    Unlink<ObjectRoot>(effect);
}

CellNeighbourhood* WorldGrid::GetNeighbourhood(float x, float z)
{
    if (!IsInWorld(x, z)) return nullptr;
    return &m_neighbourhoods[CellIndex(CellOf(x), CellOf(z))];
}

void WorldGrid::DeleteAll()
{
    for (int index = 0; index < kGridCellCount; index++) {
        for (ObjectRoot* head : {&m_layer0[index], &m_layer1[index]}) {
            // The head is read afresh on each pass, and unregistering before the delete both
            // advances the loop and keeps freed objects out of the lists. Layer 3 needs no pass,
            // because Unregister removes that link too.
            while (ObjectRoot* entry = head->m_next) {
                WorldObject* object = static_cast<WorldObject*>(entry);
                Unregister(object);
                delete object;
            }
        }
        while (ObjectRoot* entry = m_layer4[index].m_next) {
            EffectObject* effect = static_cast<EffectObject*>(entry);
            UnregisterEffect(effect);
            delete effect;
        }
    }
}

int WorldGrid::CountObjects(int x1, int z1, int x2, int z2, int type, int slot)
{
    int cx1 = x1 >> kGridCellShift;
    int cz1 = z1 >> kGridCellShift;
    int cx2 = x2 >> kGridCellShift;
    int cz2 = z2 >> kGridCellShift;
    // A rectangle reversed in z, or lying wholly outside the grid, needs no such test: its loops
    // simply do not run.
    if (cx1 > cx2) return 0;
    // Script rectangles may reach past the world's edges: only the grid's cells are walked.
    if (cx1 < 0) cx1 = 0;
    if (cz1 < 0) cz1 = 0;
    if (cx2 > kGridCells - 1) cx2 = kGridCells - 1;
    if (cz2 > kGridCells - 1) cz2 = kGridCells - 1;
    int count = 0;
    for (int cx = cx1; cx <= cx2; cx++) {
        for (int cz = cz1; cz <= cz2; cz++) {
            for (ObjectRoot* entry = m_layer0[CellIndex(cx, cz)].m_next; entry; entry = entry->m_next) {
                const WorldObject* object = static_cast<const WorldObject*>(entry);
                // The low six bits of the guid are compared with the slot, so guid 130 belongs to
                // slot 2. Whole cells are counted, including objects in them that lie outside the
                // exact rectangle.
                if (object->m_type == type && int(object->m_guid & 63) == slot) count++;
            }
        }
    }
    return count;
}

int IsCellInSector(int dx, int dz, int arcStart, int arcEnd, int radius)
{
    float d = sqrtf(float(dx * dx + dz * dz));
    // The extra half cell rounds the disc: with radius 4, offset (4, 2) at about 4.47 is in and
    // (4, 3) at 5 is out.
    if (d > float(radius) + 0.5f) return 0;
    if (d == 0.0f) return 1;
    int h = Atan2Angle(float(dx), float(dz)) & 2047;
    int a = arcStart & 2047;
    int b = arcEnd & 2047;
    if (a <= h && h <= b) return 1;
    // Past this point the arc wraps through zero. An arc from -256 to 256 becomes 1792 to 256, so
    // heading 1900 is inside and 1000 is not.
    if (a <= b) return 0;
    return h >= a || h <= b;
}

void WorldGrid::BuildViewSectors()
{
    for (int s = 0; s < kViewSectorCount; s++) {
        // Each sector serves 64 heading units of the 2048 in a circle but covers an arc of 512.
        // Sector 0 serves headings 0 to 63, so at 63 the arc still reaches 193 units further on
        // one side and 319 on the other.
        int arcStart = s * 64 - 256;
        int arcEnd = s * 64 + 256;
        int count = 0;
        for (int dx = -4; dx <= 4; dx++) {
            for (int dz = -4; dz <= 4; dz++) {
                bool inSector = false;
                // A cell is taken when it or one of its eight neighbours is in the arc, which
                // widens the view by one cell so that cells only partly in sight are not dropped.
                for (int i = -1; i <= 1 && !inSector; i++) {
                    for (int j = -1; j <= 1 && !inSector; j++)
                        inSector = IsCellInSector(dx + i, dz + j, arcStart, arcEnd, 4);
                }
                // At most 81 offsets are tried per sector, which bounds what a row of the table
                // must hold.
                if (inSector) gViewSectorOffsets[s][count++] = ViewOffset{int16_t(dx), int16_t(dz)};
            }
        }
        gViewSectorCounts[s] = int16_t(count);
    }
}

// Picks the prepared sector and shifts its offsets to the viewer's cell. Heading -1 masks to 2047
// and gives sector 31; heading 2100 masks to 52 and gives sector 0.
void WorldGrid::CollectViewCells(float x, float z, int heading)
{
    // Headings reach here unmasked from the cameras; only 32 sectors exist.
    int sector = (heading & 2047) >> 6;
    int cx = CellOf(x);
    int cz = CellOf(z);
    int count = 0;
    for (int i = 0; i < gViewSectorCounts[sector]; i++) {
        int vx = cx + gViewSectorOffsets[sector][i].dx;
        int vz = cz + gViewSectorOffsets[sector][i].dz;
        // The viewer may stand near or beyond the edge, so each cell is tested; this also keeps
        // negative numbers out of the unsigned fields.
        if (InsideGrid(vx, vz)) gViewCells[count++] = ViewCell{uint16_t(vx), uint16_t(vz)};
    }
    gViewCellCount = count;
}
