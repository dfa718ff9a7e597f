// Helpers the world object tests share: collision spheres from the pool, and how many
// objects a player's lists hold.
#pragma once
#include "platform/newnew.h"
#include "world/objects/worldobject.h"
#include "world/sides/player.h"

#include <initializer_list>

// The spheres in a block of the pool, as a prototype takes them.
inline CollisionSphere* MakeSpheres(std::initializer_list<CollisionSphere> list)
{
    auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * list.size()));
    int i = 0;
    for (const CollisionSphere& s : list)
        spheres[i++] = s;
    return spheres;
}

// How many objects the player's lists hold.
inline int ListedObjects(const Player& player)
{
    int n = 0;
    for (const WorldObject* head : {&player.m_listA, &player.m_listB, &player.m_listC, &player.m_listD})
        for (const WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
            ++n;
    return n;
}
