// STAND-IN until the unit code is built.
#include "units/markers.h"

#include "render/billboardmodel.h"

Teleporter::Teleporter(const float halfSize[3], BillboardModel* model)
    : StaticObject(halfSize, 0.0f, nullptr, 0, model)
{
    m_type = 61;
}
