// A pad controller for the tests of the players, the orders and the damage rules: the
// structure it is given stands on its pad, and its class parts do nothing, so that a test
// puts any object on a pad without a delivery. A structure's loss empties the controller
// only; the pad stays as the test set it.
#pragma once
#include "units/upgrade.h"

class PadUpgrade : public Upgrade {
public:
    explicit PadUpgrade(WorldObject* structure = nullptr, int32_t kind = 0, CitadelSite* site = nullptr,
                        int16_t pad = 0)
        : Upgrade(kind, nullptr, pad, structure)
    {
        // Not counted for the owner: the test's site keeps its counts as it set them.
        m_pSite = site;
    }
    void StructureLost(WorldObject*) override
    {
        ++losses;
        m_pStructure = nullptr;
    }
    int losses = 0;

protected:
    void PlaceCarried(const Vec3&) override {}
    void PlaceAtOnce() override {}
    void Land() override { m_state = kUpgradeStanding; }
    ObjectRecord* Contacts() override { return nullptr; }
    void RemoveQuietly() override {}
    void ForgetOwner() override {}
};
