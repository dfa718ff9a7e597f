// The Wraith. STAND-IN: the player's tank as a vehicle with its command queue, until the
// Wraith code is built.
#pragma once
#include "world/pilotcontrols.h"
#include "world/unit.h"

class WraithUnit : public Unit, public PilotControls {
public:
    WraithUnit() { m_type = 21; }

    // Runs the commands that are due.
    void HandleUniverseTick() override { RunDueCommands(); }
    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }
};
