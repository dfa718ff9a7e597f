// STAND-IN until the gate code is built.
#include "units/gate.h"

#include "platform/textutil.h"

#include <cstring>

GateLine** gGateLines = nullptr;
int32_t gGateLineCount = 0;

int GetGateState(const WorldObject&) { return 0; }

GateLine::GateLine(const Vec3* points, int32_t count, const char* name)
    : m_pPoints(count > 0 ? static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count))) : nullptr),
      m_pointCount(m_pPoints ? count : 0)
{
    CopyString(m_name, name, sizeof m_name);
    if (m_pPoints)
        memcpy(m_pPoints, points, sizeof(Vec3) * size_t(count));
}

GateLine::~GateLine() { PoolFree(m_pPoints); }

void ResetGateLines()
{
    gGateLines = nullptr;
    gGateLineCount = 0;
}

void FreeGateLines()
{
    for (int32_t i = 0; i < gGateLineCount; ++i)
        delete gGateLines[i];
    PoolFree(gGateLines);
    ResetGateLines();
}
