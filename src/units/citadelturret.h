// The citadel turret. STAND-IN: the tower's gun as a vehicle its owner drives, until the
// turret code is built.
#pragma once
#include "world/pilotcontrols.h"
#include "world/unit.h"

class CitadelTurret : public Unit, public PilotControls {
public:
    CitadelTurret() { m_type = 30; }

    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }
};
