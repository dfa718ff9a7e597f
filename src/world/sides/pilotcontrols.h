// Vehicle controls: the control interface of the objects a player drives directly (the
// Wraith and a manned citadel turret). Held driving controls are pairs of mutually
// exclusive bits with an analogue value each; mouse and joystick movement accumulates on
// three axes; every discrete action becomes a time-stamped command that runs at its game
// tick on every machine.
#pragma once
#include <cstdint>

class TickMessage;
class WorldObject;

// Control bits; each pair excludes its partner in the effective bits.
enum : uint32_t {
    kControlMoveForward = 0x1,
    kControlMoveBack = 0x2,
    kControlTurnRight = 0x4,
    kControlTurnLeft = 0x8,
    kControlStrafeRight = 0x10,
    kControlStrafeLeft = 0x20,
    kControlLookUp = 0x40,
    kControlLookDown = 0x80,
    kControlLookRight = 0x100,
    kControlLookLeft = 0x200,
};

// The look controls turn the chase camera by this step while it is current.
constexpr int kChaseCameraLookStep = 12;

class PilotControls {
public:
    PilotControls();
    // Returns every queued command to its pool.
    virtual ~PilotControls();

    // When n > 1, each axis = axis / n (integer division).
    virtual void AverageAxes(int n);
    virtual void ClearAxes();
    // Turns the control state into motion for one game tick.
    virtual void ApplyControls(int32_t tickIndex) = 0;
    virtual void ReleaseControls() { ClearControls(); }
    virtual void TakeControls() { ClearControls(); }
    // Issues a command with the motion state when it changed; nonzero when one was issued.
    virtual int SendMoveState(int32_t currentTick) = 0;
    virtual void ExecuteCommand(TickMessage* command) = 0;
    // The GUID of the vehicle: the owner of its commands.
    virtual uint32_t GetOwnerGuid() = 0;

    // Clears the held and effective bits.
    void ClearControls();

    void StartMoveForward(float value);
    void StartMoveBack(float value);
    void StartTurnRight(float value);
    void StartTurnLeft(float value);
    void StartStrafeRight(float value);
    void StartStrafeLeft(float value);
    void StartLookUp(float value);
    void StartLookDown(float value);
    void StartLookRight(float value);
    void StartLookLeft(float value);
    void StopMoveForward();
    void StopMoveBack();
    void StopTurnRight();
    void StopTurnLeft();
    void StopStrafeRight();
    void StopStrafeLeft();
    void StopLookUp();
    void StopLookDown();
    void StopLookRight();
    void StopLookLeft();

    // Axis 1 += d (16-bit wrap-around).
    void AddAxisX(int16_t d);
    // Axes 2 and 3 += a and b, or the chase camera's pitch and heading while it is current.
    void AddAxisYZ(int16_t a, int16_t b);

    // Each stamps a command with the real mission clock's tick and this vehicle's GUID,
    // queues it and, in multiplayer, hands it to the network game.
    void IssueCommand(uint8_t kind);
    void IssueCommandBytes(uint8_t kind, uint8_t b);
    void IssueCommandWords(uint8_t kind, int16_t w1, int16_t w2);
    void IssueCommandInts(uint8_t kind, int32_t i1, int32_t i2);
    // The byte, then n (at most 8) 16-bit values copied from values.
    void IssueCommandBlock(uint8_t kind, uint8_t b, int n, const int16_t* values);

    // Inserts by tick; equal ticks keep the order in which they were queued. Received
    // commands for the vehicle are queued the same way.
    void QueueCommand(TickMessage* command);
    // Runs, in queue order, every head whose tick is not later than the current game
    // tick, so a command that arrives late runs at once and holds back nothing behind it.
    void RunDueCommands();
    // Returns every queued command to its pool.
    void ClearCommands();

    uint32_t m_heldBits = 0;
    uint32_t m_effectiveBits = 0;
    int16_t m_axis1 = 0;
    int16_t m_axis2 = 0;
    int16_t m_axis3 = 0;
    float m_moveValue = 0;
    float m_strafeValue = 0;
    float m_turnValue = 0;
    float m_lookUpDownValue = 0;
    float m_lookSidewaysValue = 0;
    TickMessage* m_commandHead = nullptr;
    TickMessage* m_commandTail = nullptr;

private:
    void Start(uint32_t bit, uint32_t partner, float* member, float value);
    void Stop(uint32_t bit, uint32_t partner, float* member);
    // Stamps and fills nothing yet: the node of the size class, or null.
    TickMessage* NewCommand(uint8_t sizeClass, uint8_t kind);
    void Issue(TickMessage* command);
    // Fills the command with the values (TickMessage::SetFields) and issues it; nothing when
    // no node was free.
    template <class... Values> void IssueFields(TickMessage* command, Values... values);
};

// The controls of a vehicle a player drives (the Wraith or a citadel turret), else null.
PilotControls* VehicleControls(WorldObject* vehicle);

// The pause clock's step: command TANK_CLEAR to the local player's Wraith and
// TICK_HUMAN_TRRT_CLEAR to the vehicle it drives when that is not the Wraith, each only
// while it has hit points.
void IssuePauseCommands();
