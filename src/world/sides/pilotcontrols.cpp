// Vehicle controls: paired control bits, axis accumulation and the vehicle's own queue of
// time-stamped commands.
#include "world/sides/pilotcontrols.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/gameclock.h"
#include "player/camera.h"
#include "player/wraith.h"
#include "units/citadelturret.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"

#include <cstring>

// Keeps the input state of a directly driven vehicle and its queue of pending commands. Start and
// Stop change a control's held bit, effective bit and analogue value together, while pointer
// movement adds up on the axes or goes straight to the chase camera. The Issue functions take a
// stamped node from NewCommand and pass it to Issue, which queues it and sends it in a multiplayer
// game. RunDueCommands later pops the due nodes, hands them to the derived class's ExecuteCommand
// and frees them.
PilotControls::PilotControls() = default;

PilotControls::~PilotControls() { ClearCommands(); }

void PilotControls::AverageAxes(int n)
{
    // Leaves the axes alone for 0 or 1, which also keeps out a division by zero. The division
    // truncates toward zero, so -7 over 2 gives -3.
    if (n <= 1)
        return;
    m_axis1 = int16_t(m_axis1 / n);
    m_axis2 = int16_t(m_axis2 / n);
    m_axis3 = int16_t(m_axis3 / n);
}

void PilotControls::ClearAxes() { m_axis1 = m_axis2 = m_axis3 = 0; }

void PilotControls::ClearControls() { m_heldBits = m_effectiveBits = 0; }

// The control started last wins. With forward held (0x1), starting back gives held bits 0x3 but
// effective bits 0x2, and back's value replaces forward's in the shared member.
void PilotControls::Start(uint32_t bit, uint32_t partner, float* member, float value)
{
    *member = value;
    m_heldBits |= bit;
    m_effectiveBits = (m_effectiveBits & ~partner) | bit;
}

void PilotControls::Stop(uint32_t bit, uint32_t partner, float* member)
{
    // The partner keeps the shared value while it is still held.
    bool partnerHeld = (m_heldBits & partner) != 0;
    // With held 0x3 and effective 0x2, stopping forward leaves held 0x2 and effective 0x2, and the
    // value stays because back is still held.
    m_heldBits &= ~bit;
    m_effectiveBits &= ~bit;
    if (!partnerHeld)
        *member = 0;
}

namespace {

// Without the first test, two null pointers would compare equal and the look controls would call
// through a null camera.
bool ChaseCameraCurrent() { return gCurrentCamera && gCurrentCamera == gChaseCamera; }

}  // namespace

void PilotControls::StartMoveForward(float v) { Start(kControlMoveForward, kControlMoveBack, &m_moveValue, v); }
void PilotControls::StartMoveBack(float v) { Start(kControlMoveBack, kControlMoveForward, &m_moveValue, v); }
void PilotControls::StartTurnRight(float v) { Start(kControlTurnRight, kControlTurnLeft, &m_turnValue, v); }
void PilotControls::StartTurnLeft(float v) { Start(kControlTurnLeft, kControlTurnRight, &m_turnValue, v); }
void PilotControls::StartStrafeRight(float v) { Start(kControlStrafeRight, kControlStrafeLeft, &m_strafeValue, v); }
void PilotControls::StartStrafeLeft(float v) { Start(kControlStrafeLeft, kControlStrafeRight, &m_strafeValue, v); }

void PilotControls::StartLookUp(float v)
{
    // With the chase camera current the look is one fixed step, and neither v nor the control bits
    // are used. The matching Stop makes no camera test, so a look started before a switch of
    // camera is still released.
    if (ChaseCameraCurrent())
        gChaseCamera->SubtractPitch(kChaseCameraLookStep);
    else
        Start(kControlLookUp, kControlLookDown, &m_lookUpDownValue, v);
}

void PilotControls::StartLookDown(float v)
{
    if (ChaseCameraCurrent())
        gChaseCamera->AddPitch(kChaseCameraLookStep);
    else
        Start(kControlLookDown, kControlLookUp, &m_lookUpDownValue, v);
}

void PilotControls::StartLookRight(float v)
{
    if (ChaseCameraCurrent())
        gChaseCamera->SubtractHeading(kChaseCameraLookStep);
    else
        Start(kControlLookRight, kControlLookLeft, &m_lookSidewaysValue, v);
}

void PilotControls::StartLookLeft(float v)
{
    if (ChaseCameraCurrent())
        gChaseCamera->AddHeading(kChaseCameraLookStep);
    else
        Start(kControlLookLeft, kControlLookRight, &m_lookSidewaysValue, v);
}

void PilotControls::StopMoveForward() { Stop(kControlMoveForward, kControlMoveBack, &m_moveValue); }
void PilotControls::StopMoveBack() { Stop(kControlMoveBack, kControlMoveForward, &m_moveValue); }
void PilotControls::StopTurnRight() { Stop(kControlTurnRight, kControlTurnLeft, &m_turnValue); }
void PilotControls::StopTurnLeft() { Stop(kControlTurnLeft, kControlTurnRight, &m_turnValue); }
void PilotControls::StopStrafeRight() { Stop(kControlStrafeRight, kControlStrafeLeft, &m_strafeValue); }
void PilotControls::StopStrafeLeft() { Stop(kControlStrafeLeft, kControlStrafeRight, &m_strafeValue); }
void PilotControls::StopLookUp() { Stop(kControlLookUp, kControlLookDown, &m_lookUpDownValue); }
void PilotControls::StopLookDown() { Stop(kControlLookDown, kControlLookUp, &m_lookUpDownValue); }
void PilotControls::StopLookRight() { Stop(kControlLookRight, kControlLookLeft, &m_lookSidewaysValue); }
void PilotControls::StopLookLeft() { Stop(kControlLookLeft, kControlLookRight, &m_lookSidewaysValue); }

void PilotControls::AddAxisX(int16_t d) { m_axis1 = int16_t(uint16_t(m_axis1) + uint16_t(d)); }

void PilotControls::AddAxisYZ(int16_t a, int16_t b)
{
    if (ChaseCameraCurrent()) {
        gChaseCamera->AddPitch(a);
        gChaseCamera->AddHeading(b);
        return;
    }
    // The sum wraps at 16 bits: 32767 plus 1 becomes -32768.
    m_axis2 = int16_t(uint16_t(m_axis2) + uint16_t(a));
    m_axis3 = int16_t(uint16_t(m_axis3) + uint16_t(b));
}

TickMessage* PilotControls::NewCommand(uint8_t sizeClass, uint8_t kind)
{
    TickMessage* m = TakeTickMessage(sizeClass);
    if (!m)
        return nullptr;
    // The stamp comes from GetRealGameTick, while RunDueCommands compares it with gGameTick, so a
    // stamp ahead of gGameTick waits in the queue.
    m->m_tick = GetRealGameTick();
    m->m_kind = kind;
    m->m_owner = GetOwnerGuid();
    m->m_firstGuid = 0;
    return m;
}

// From here the queue owns the node until RunDueCommands or ClearCommands frees it, so callers
// must not free it themselves.
void PilotControls::Issue(TickMessage* m)
{
    QueueCommand(m);
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendCommand(m);
}

template <class... Values> void PilotControls::IssueFields(TickMessage* m, Values... values)
{
    // This test lets the IssueCommand functions pass on NewCommand's result unchecked; when no
    // node is free the command is dropped.
    if (!m)
        return;
    m->SetFields(values...);
    Issue(m);
}

void PilotControls::IssueCommand(uint8_t kind) { IssueFields(NewCommand(kTickSmall, kind)); }

void PilotControls::IssueCommandBytes(uint8_t kind, uint8_t b) { IssueFields(NewCommand(kTickMedium, kind), b); }

void PilotControls::IssueCommandWords(uint8_t kind, int16_t w1, int16_t w2)
{
    IssueFields(NewCommand(kTickMedium, kind), w1, w2);
}

void PilotControls::IssueCommandInts(uint8_t kind, int32_t i1, int32_t i2)
{
    IssueFields(NewCommand(kTickMedium, kind), i1, i2);
}

void PilotControls::IssueCommandBlock(uint8_t kind, uint8_t b, int n, const int16_t* values)
{
    TickMessage* m = NewCommand(kTickLarge, kind);
    if (!m)
        return;
    m->SetByte(0, b);
    if (n > 8)
        n = 8;
    // The byte takes offset 0, so the values sit at odd offsets: value 0 at 1, value 7 at 15,
    // which makes 17 bytes at most. A null array or an n below 1 issues the byte alone.
    for (int i = 0; i < n && values; ++i)
        m->SetShort(1 + 2 * size_t(i), values[i]);
    Issue(m);
}

void PilotControls::QueueCommand(TickMessage* command)
{
    if (command)
        InsertTickMessage(m_commandHead, m_commandTail, command);
}

void PilotControls::RunDueCommands()
{
    while (m_commandHead && m_commandHead->m_tick <= gGameTick) {
        // The node leaves the queue before it runs, and the loop reads the head anew, so
        // ExecuteCommand may queue further commands.
        TickMessage* m = PopTickMessage(m_commandHead, m_commandTail);
        ExecuteCommand(m);
        FreeTickMessage(m);
    }
}

void PilotControls::ClearCommands()
{
    // The queue is emptied before the chain is freed, so its head and tail never point at returned
    // nodes.
    TickMessage* first = m_commandHead;
    m_commandHead = m_commandTail = nullptr;
    FreeTickMessageChain(first);
}

PilotControls* VehicleControls(WorldObject* vehicle)
{
    if (!vehicle)
        return nullptr;
    // PilotControls is no base of WorldObject, so the cast must go through the concrete type for
    // the compiler to find the right subobject.
    if (vehicle->m_type == kTypeWraith)
        return static_cast<WraithUnit*>(vehicle);
    if (vehicle->m_type == kTypeCitadelTurret)
        return static_cast<CitadelTurret*>(vehicle);
    return nullptr;
}

void IssuePauseCommands()
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return;
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    WraithUnit* wraith = local->m_pWraith;
    if (wraith && wraith->m_hitPoints > 0)
        wraith->IssueCommand(TANK_CLEAR);
    WorldObject* vehicle = local->m_pControlledVehicle;
    if (vehicle && vehicle != wraith && vehicle->m_hitPoints > 0)
        if (PilotControls* controls = VehicleControls(vehicle))
            controls->IssueCommand(TICK_HUMAN_TRRT_CLEAR);
}
