// STAND-IN until the unit code is built.
#include "units/markers.h"

#include "render/billboardmodel.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"

// Holds a teleporter's destination, pad and active mark, which PlaceWithPad stores before placing
// the object 350 units above the ground and SetActive changes later.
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

void Teleporter::SetActive(int32_t on)
{
    // An unchanged mark returns here, so repeated calls do not replay the sound.
    if (on == m_active)
        return;
    m_active = on;
    if (gSoundMan)
        gSoundMan->PlaySound(10, DistanceSquaredToListener(m_position), 1.0f, 0.0f, 0, 0);
}
