// STAND-IN for the satellite strike's placement (StartKsatStrikeAt) until the jammers' part
// of it is built: a living jammer (type 49, its jamming radius, in any of its owner's lists) of any
// player in play that is neither the strike's owner nor allied with it refuses the point;
// elsewhere the strike is placed.
#include "weapons/ksatstrike.h"

#include "sound/soundman.h"
#include "units/vehicles.h"
#include "world/objects/worldrules.h"
#include "world/sides/player.h"

#include <initializer_list>

int32_t KsatStrike::TryPlace(uint32_t guid, const Vec3& position)
{
    int own = int(guid & 63);
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (!p || !p->m_active || slot == own || IsAllied(slot, own))
            continue;
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listD, &p->m_listC})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext) {
                if (o->m_type != 49 || o->m_hitPoints <= 0)
                    continue;
                float r = static_cast<Jammer*>(o)->m_jamRadius;
                float dx = o->m_position.x - position.x, dz = o->m_position.z - position.z;
                if (dx * dx + dz * dz < r * r) {
                    if (gSoundMan)
                        gSoundMan->PlaySound(7, DistanceSquaredToListener(position), 1.0f, 0.0f, 0, 0);
                    return 0;
                }
            }
    }
    return Place(guid, position, 0, 0, 0);
}
