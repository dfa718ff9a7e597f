// The BMS launcher. STAND-IN: the launcher in the turreted form the object bank makes it
// in, with its type code, on its citadel pad (its placements, quiet release, tower-lost
// switch, a charge that never completes, a launch always refused and the Imperium's launch
// landing at once as a blast), until the launcher code is built.
#pragma once
#include <cstdint>

#include "units/turreted.h"

class Upgrade;

// The ballistic missile launcher (type 47).
class BmsLauncher : public TurretedUnitOf<47> {
public:
    template <typename... Args>
    explicit BmsLauncher(Args... args) : TurretedUnitOf(args...)
    {
        m_flags |= kObjectBuilding;
    }

    // Reports the loss to the controller, which clears the pad.
    void Recycle() override;
    // Placed where its ship holds it, or standing on its pad, for the controller.
    int PlaceCarried(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner);
    int PlaceAtOnce(uint32_t guid, const Vec3& position, uint16_t heading, Upgrade* owner);
    // Back to the bank without telling the controller.
    void ReleaseSilently();
    void SetTowerLost(int lost) { m_towerLost = lost; }
    // A launch at the point: refused (1, not ready).
    int32_t RequestLaunch(float x, float z, int dryRun);
    // The Imperium's launch at a point, needing no charge: the point is kept and the launch
    // requested; the stand-in's missile lands at once, its blast at the point.
    void RequestLaunch(const Vec3& point);

    Upgrade* m_pOwningUpgrade = nullptr;
    int32_t m_towerLost = 0;
    float m_charge = 0.0f;
    float m_chargeNeeded = 1.0f;
    Vec3 m_targetPoint = {0.0f, 0.0f, 0.0f};
    int32_t m_launchRequested = 0;
};
