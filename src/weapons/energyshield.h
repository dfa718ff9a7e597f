// The energy shield. STAND-IN: the shield (type 5) as the object bank makes it (half sizes
// and a billboard model), until the weapon code is built.
#pragma once

#include "world/mobileobject.h"

class BillboardModel;

class EnergyShield : public MobileObject {
public:
    EnergyShield(const float halfSize[3], BillboardModel* model);
    explicit EnergyShield(WorldObject* prototype) : MobileObject(prototype) {}
};
