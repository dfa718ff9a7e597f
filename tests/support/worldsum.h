// A running FNV-1a sum over the world's state, and the walk over every object the players
// hold (each human player's Wraith, then the four lists), shared by the tests that compare
// two runs of a mission tick for tick.
#pragma once
#include "player/wraith.h"
#include "world/objects/worldobject.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cstdint>
#include <cstring>

struct WorldSum {
    uint64_t sum = 1469598103934665603ull;
    void Mix(uint64_t v) { sum = (sum ^ v) * 1099511628211ull; }
    void MixFloat(float f)
    {
        uint32_t b;
        memcpy(&b, &f, 4);
        Mix(b);
    }
    void MixPosition(const WorldObject& o)
    {
        MixFloat(o.m_position.x);
        MixFloat(o.m_position.y);
        MixFloat(o.m_position.z);
    }
};

// Calls each(object) for every human player's Wraith and every object of every player's lists.
template <typename Each>
void ForEachPlayersObject(Each each)
{
    for (Player* p : gPlayers) {
        if (p->IsHuman() && static_cast<HumanPlayer*>(p)->m_pWraith)
            each(static_cast<const WorldObject*>(static_cast<HumanPlayer*>(p)->m_pWraith));
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                each(static_cast<const WorldObject*>(o));
    }
}
