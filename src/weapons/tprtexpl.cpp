// STAND-IN until the teleport code is built.
#include "weapons/tprtexpl.h"

#include "render/billboardmodel.h"

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
}

int IsTeleportingObjectIn(const WorldObject&) { return 0; }

TeleportExplosion::TeleportExplosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model)
{
    m_type = 60;
}
