// STAND-IN until the gate and checkpoint code is built.
#include "units/pathlines.h"

#include "platform/textutil.h"

#include <cstring>

GateLine** gGateLines = nullptr;
int32_t gGateLineCount = 0;
CheckpointLine** gCheckpointLines = nullptr;
int32_t gCheckpointLineCount = 0;

namespace {

template <typename Line>
void FreeLines(Line**& lines, int32_t& count)
{
    for (int32_t i = 0; i < count; ++i)
        delete lines[i];
    PoolFree(lines);
    lines = nullptr;
    count = 0;
}

}  // namespace

PathLine::PathLine(const Vec3* points, int32_t count, const char* name)
    : m_pPoints(count > 0 ? static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count))) : nullptr),
      m_pointCount(m_pPoints ? count : 0)
{
    CopyString(m_name, name, sizeof m_name);
    if (m_pPoints)
        memcpy(m_pPoints, points, sizeof(Vec3) * size_t(count));
}

PathLine::~PathLine() { PoolFree(m_pPoints); }

void ResetGateLines()
{
    gGateLines = nullptr;
    gGateLineCount = 0;
}

void ResetCheckpointLines()
{
    gCheckpointLines = nullptr;
    gCheckpointLineCount = 0;
}

void FreeGateLines() { FreeLines(gGateLines, gGateLineCount); }

void FreeCheckpointLines() { FreeLines(gCheckpointLines, gCheckpointLineCount); }
