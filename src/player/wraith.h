// The Wraith. STAND-IN: the state flags the collision queries read and the player's tank as
// a vehicle with its command queue, until the Wraith code is built.
#pragma once
#include <cstdint>

#include "world/pilotcontrols.h"
#include "world/unit.h"

constexpr uint32_t kWraithOnGround = 0x20;   // state flag: the drawn state rests on the ground

class WraithUnit : public Unit, public PilotControls {
public:
    WraithUnit() { m_type = 21; }
    explicit WraithUnit(WorldObject* prototype) : Unit(prototype) {}

    // Runs the commands that are due.
    void HandleUniverseTick() override { RunDueCommands(); }
    void ApplyControls(int32_t) override {}
    int SendMoveState(int32_t) override { return 0; }
    void ExecuteCommand(TickMessage*) override {}
    uint32_t GetOwnerGuid() override { return m_guid; }

    uint32_t m_stateFlags = 0;
};
