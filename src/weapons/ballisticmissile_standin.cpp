// STAND-IN until the ballistic missile is built: the missiles are found in the players'
// object lists (type 53, alive) and a claim is kept by GUID (the last 64 claims); the
// claimed missile flies on, as the stand-in missile has no intercepted state.
#include "weapons/ballisticmissile.h"

#include "world/objects/worldobject.h"
#include "world/sides/player.h"

#include <initializer_list>

namespace {

constexpr uint8_t kTypeBallisticMissile = 53;
constexpr int kClaimSlots = 64;
uint32_t gClaimedGuids[kClaimSlots] = {};
int gNextClaim = 0;

template <typename Visit>
void ForEachMissile(Visit visit)
{
    for (Player* p : gPlayers) {
        if (!p)
            continue;
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                if (o->m_type == kTypeBallisticMissile && o->m_guid != 0 && !IsBallisticMissileClaimed(o))
                    visit(o);
    }
}

float DistanceSquaredXz(const WorldObject& o, const Vec3& p)
{
    float dx = o.m_position.x - p.x, dz = o.m_position.z - p.z;
    return dx * dx + dz * dz;
}

}  // namespace

WorldObject* FindBallisticMissileInRange(const Vec3& point, float radius)
{
    WorldObject* found = nullptr;
    ForEachMissile([&](WorldObject* o) {
        if (!found && DistanceSquaredXz(*o, point) < radius * radius)
            found = o;
    });
    return found;
}

WorldObject* FindNearestBallisticMissile(const Vec3& point, float radius)
{
    const float limit = radius == 0.0f ? 131072.0f : radius;
    WorldObject* best = nullptr;
    float bestD = limit * limit;
    ForEachMissile([&](WorldObject* o) {
        float d = DistanceSquaredXz(*o, point);
        if (d < bestD) {
            bestD = d;
            best = o;
        }
    });
    return best;
}

bool IsBallisticMissileClaimed(const WorldObject* missile)
{
    if (!missile || missile->m_guid == 0)
        return false;
    for (uint32_t g : gClaimedGuids)
        if (g == missile->m_guid)
            return true;
    return false;
}

void ClaimBallisticMissile(WorldObject* missile)
{
    if (!missile || missile->m_guid == 0)
        return;
    if (IsBallisticMissileClaimed(missile))
        return;
    gClaimedGuids[gNextClaim] = missile->m_guid;
    gNextClaim = (gNextClaim + 1) % kClaimSlots;
}
