// STAND-IN until the unit code is built.
#include "units/markers.h"

#include "platform/textutil.h"
#include "render/billboardmodel.h"
#include "render/terrainheight.h"

#include <cstring>

CheckpointLine** gCheckpointLines = nullptr;
int32_t gCheckpointLineCount = 0;

Teleporter::Teleporter(const float halfSize[3], BillboardModel* model)
    : StaticObject(halfSize, 0.0f, nullptr, 0, model)
{
    m_type = 61;
}

int Teleporter::PlaceWithPad(uint32_t guid, const Vec3& padPosition, const Vec3& destination, TeleportPad* pad)
{
    m_destination = destination;
    m_active = 1;
    m_pPad = pad;
    Vec3 at = padPosition;
    at.y = GetTerrainHeight(at.x, at.z) + 350.0f;
    return Place(guid, at, 0, 0, 0);
}

CheckpointLine::CheckpointLine(const Vec3* points, int32_t count, const char* name)
    : m_pPoints(count > 0 ? static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count))) : nullptr),
      m_pointCount(m_pPoints ? count : 0)
{
    CopyString(m_name, name, sizeof m_name);
    if (m_pPoints)
        memcpy(m_pPoints, points, sizeof(Vec3) * size_t(count));
}

CheckpointLine::~CheckpointLine() { PoolFree(m_pPoints); }

void ResetCheckpointLines()
{
    gCheckpointLines = nullptr;
    gCheckpointLineCount = 0;
}

void FreeCheckpointLines()
{
    for (int32_t i = 0; i < gCheckpointLineCount; ++i)
        delete gCheckpointLines[i];
    PoolFree(gCheckpointLines);
    ResetCheckpointLines();
}
