// The ballistic missiles in flight, as the anti-missile sites find and claim them.
#pragma once

struct Vec3;
class WorldObject;

// The first unclaimed ballistic missile whose x-z distance to the point is below the
// radius; null when none.
WorldObject* FindBallisticMissileInRange(const Vec3& point, float radius);
// The unclaimed ballistic missile nearest the point (x-z) below the radius (0: the whole
// world); null when none.
WorldObject* FindNearestBallisticMissile(const Vec3& point, float radius);
// Whether an anti-missile site has claimed the missile.
bool IsBallisticMissileClaimed(const WorldObject* missile);
// An anti-missile site takes the missile: claimed, its intercept tick cleared, intercepted.
void ClaimBallisticMissile(WorldObject* missile);
