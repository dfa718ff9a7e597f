// Objects that move. STAND-IN: the render-space position and sphere centres that the
// collision test of non-moving objects reads from a mover, until the mobile object code
// is built.
#pragma once

#include "world/worldobject.h"

class MobileObject : public WorldObject {
public:
    MobileObject() { m_flags |= kObjectMobile; }
    explicit MobileObject(WorldObject* prototype) : WorldObject(prototype) { m_flags |= kObjectMobile; }

    Vec3 m_renderPosition = {};
    Vec3* m_pRenderSphereCentres = nullptr;   // one per collision sphere
};
