// STAND-IN until the citadel upgrade code is built.
#include "units/upgrade.h"

#include "world/worldobject.h"

WorldObject* Upgrade::OwnsObject(uint32_t guid)
{
    return m_pStructure && m_pStructure->m_guid == guid ? m_pStructure : nullptr;
}
