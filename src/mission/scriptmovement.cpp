// The movement, teleporter and gate actions: their parsers and what each changes and sends.
#include "mission/scriptmovement.h"

#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "units/gate.h"
#include "units/teleporter.h"
#include "units/pathlines.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

namespace {

// The network game object on the host of a network game.
NetGame* HostNet() { return gIsMultiplayer && gIsHost ? gNetGame : nullptr; }

// The teleporter of a record: valid and of the teleporter's type, else null.
Teleporter* ValidTeleporter(NamedObjectRef* r)
{
    // The order counts: the object may be read only after IsValid, and the type must match before
    // the cast, since any named unit can stand in a script where a teleporter is expected.
    if (!r || !r->IsValid() || r->object->m_type != kTypeTeleporter)
        return nullptr;
    return static_cast<Teleporter*>(r->object);
}

// The name of a unit operand for the debug texts.
const char* UnitName(ScriptNameRef* unit)
{
    // The text belongs to the record, so it is meant for immediate use in a log line. "NULL"
    // appears when the name has no record at all; a unit that is gone but still registered gives
    // its own name.
    NamedObjectRef* r = unit->GetObjectRef();
    return r ? r->name : "NULL";
}

// The unit name every keyword here begins with, read after the keyword; null after an error.
ScriptNameRef* ReadFirstName()
{
    // The keyword is still the current token on entry, so the parsers below must not step over it
    // themselves.
    NextScriptToken();
    return ParseObjectRef();
}

}  // namespace

SetMovementPathAction::SetMovementPathAction(ScriptNameRef* unit, ScriptNameRef* path) : m_pUnit(unit), m_pPath(path)
{
    // Resolve is told which kind of name to look for, so a unit and a path are searched in
    // different places. Its result is not tested here; a name that was not found shows up only in
    // Execute, as a null record or path.
    m_pUnit->Resolve(kScriptNameObject);
    m_pPath->Resolve(kScriptNamePath);
}

SetMovementPathAction::~SetMovementPathAction()
{
    delete m_pUnit;
    delete m_pPath;
}

int32_t SetMovementPathAction::Execute()
{
    NamedObjectRef* record = m_pUnit->GetObjectRef();
    MovementPath* path = m_pPath->GetPath();
    // Sent before the local unit is checked, because the receivers look up both names themselves
    // and may have the unit when this machine does not.
    if (NetGame* net = HostNet())
        if (record && path)
            net->SendMovementPath(record->name, path->m_pName);
    if (record && path && record->IsValid()) {
        record->object->FollowWaypoints(path);
        return 1;
    }
    // Only a missing path is logged. A unit that is gone while the path exists answers 0 without a
    // line in the log.
    if (!path)
        DebugLog("Error: Bad SetMovementPath for obj = %s\n", UnitName(m_pUnit));
    return 0;
}

AddOrderMoveAction::AddOrderMoveAction(ScriptNameRef* unit, ScriptLocValue* destination)
    : m_pUnit(unit), m_pDestination(destination)
{
    m_pUnit->Resolve(kScriptNameObject);
}

AddOrderMoveAction::~AddOrderMoveAction()
{
    delete m_pUnit;
    delete m_pDestination;
}

int32_t AddOrderMoveAction::Execute()
{
    NamedObjectRef* record = m_pUnit->GetObjectRef();
    Vec3 destination{};
    // The location is read on each run, so the order uses the variable's present value. Without a
    // value the answer is 0 and no order is given or logged.
    if (!m_pDestination->GetValue(&destination))
        return 0;
    if (record && record->IsValid()) {
        record->object->CommandMoveTo(destination);
        return 1;
    }
    DebugLog("Error: Tried to AddOrderMove for nonexistent unit named \"%s\"\n", UnitName(m_pUnit));
    return 0;
}

SetTeleporterAction::SetTeleporterAction(ScriptNameRef* teleporter, int32_t state)
    : m_pTeleporter(teleporter), m_state(state)
{
    m_pTeleporter->Resolve(kScriptNameObject);
}

SetTeleporterAction::~SetTeleporterAction() { delete m_pTeleporter; }

int32_t SetTeleporterAction::Execute()
{
    NamedObjectRef* record = m_pTeleporter->GetObjectRef();
    Teleporter* teleporter = ValidTeleporter(record);
    // Covers an unknown name, a dead object and an object of another type alike. Past this point
    // record cannot be null, which the send below relies on.
    if (!teleporter)
        return 1;
    if (NetGame* net = HostNet())
        net->SendTeleporter(record->name, m_state);
    teleporter->SetActive(m_state);
    return 1;
}

SetTeleporterOwnerAction::SetTeleporterOwnerAction(ScriptNameRef* teleporter, ScriptPlayerRef* owner)
    : m_pTeleporter(teleporter), m_pOwner(owner)
{
    m_pTeleporter->Resolve(kScriptNameObject);
}

SetTeleporterOwnerAction::~SetTeleporterOwnerAction()
{
    delete m_pTeleporter;
    delete m_pOwner;
}

int32_t SetTeleporterOwnerAction::Execute()
{
    NamedObjectRef* record = m_pTeleporter->GetObjectRef();
    // Unlike SET_TELEPORTER, an unregistered name answers 0 here.
    if (!record)
        return 0;
    Player* owner = nullptr;
    // A null owner means nobody owns the teleporter, so a named player who is not in play has to
    // leave with 0; otherwise the teleporter would be turned neutral by mistake.
    if (!m_pOwner->IsDefault()) {
        owner = m_pOwner->GetPlayer();
        if (!owner)
            return 0;
    }
    // A name that holds something else than a teleporter here is left alone.
    if (record->IsValid() && record->object->m_type != kTypeTeleporter)
        return 1;
    // A record without a living object gets this far as well, and the change is still sent. An
    // owner in slot 3 goes out as 3, no owner as -1.
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendTeleporterOwner(owner ? int(owner->m_slot) : -1, record->name);
    // Asked again because the test above lets a record through whose object is gone; then only the
    // message has an effect.
    if (Teleporter* teleporter = ValidTeleporter(record))
        teleporter->SetOwner(owner);
    return 1;
}

SetGateAction::SetGateAction(ScriptNameRef* line, ScriptValue* state) : m_pLine(line), m_pState(state)
{
    m_pLine->Resolve(kScriptNameGateLine);
}

SetGateAction::~SetGateAction()
{
    delete m_pLine;
    delete m_pState;
}

int32_t SetGateAction::Execute()
{
    int32_t state = 0;
    if (!m_pState->GetValue(&state))
        return 0;
    GateLine* line = m_pLine->GetGateLine();
    // The raw numbers are compared, not up against down. With a stored 1, another 1 stops here,
    // but a 2 goes on: the gate is told to close once more, 2 is stored and sent.
    if (!line || line->m_state == state)
        return 1;
    // Only the first gate of the line is called from here. A line without gates still has its
    // state stored and sent.
    if (Gate* first = line->m_pFirstGate) {
        // Closing goes with any non-zero state, the raised line, and opening with 0, the lowered
        // one.
        if (state)
            first->Close();
        else
            first->Open();
    }
    line->m_state = state;
    if (NetGame* net = HostNet())
        net->SendGate(state, line->m_name);
    return 1;
}

ScriptAction* ParseSetMovementPath()
{
    OwnedOperand<ScriptNameRef> unit(ReadFirstName());
    if (!unit)
        return FailedAction();
    // If the path cannot be read, unit still holds the first name and disposes of it on return.
    // Both are released only in the call that makes the action, which then owns them.
    OwnedOperand<ScriptNameRef> path(ParseObjectRef());
    if (!path)
        return FailedAction();
    return new SetMovementPathAction(unit.release(), path.release());
}

ScriptAction* ParseAddOrderMove()
{
    OwnedOperand<ScriptNameRef> unit(ReadFirstName());
    if (!unit)
        return FailedAction();
    // The operand is kept and not its present value, so a script may change the location between
    // two runs of the same order.
    OwnedOperand<ScriptLocValue> destination(ReadActionLocVariable("ADD_ORDER_MOVE"));
    if (!destination)
        return FailedAction();
    return new AddOrderMoveAction(unit.release(), destination.release());
}

ScriptAction* ParseSetTeleporter()
{
    OwnedOperand<ScriptNameRef> teleporter(ReadFirstName());
    if (!teleporter)
        return FailedAction();
    // Only digits are taken, so "-1" or a variable's name is an error here. The state is fixed
    // while compiling, whereas SET_GATE keeps a value that is read on each run.
    if (!IsScriptDigit(gScriptToken[0])) {
        ScriptLineError("SET_TELEPORTER: a state (digits) expected, found \"%s\"", gScriptToken);
        return FailedAction();
    }
    int32_t state = ScriptInteger(gScriptToken);
    NextScriptToken();
    return new SetTeleporterAction(teleporter.release(), state);
}

ScriptAction* ParseSetTportOwner()
{
    OwnedOperand<ScriptNameRef> teleporter(ReadFirstName());
    if (!teleporter)
        return FailedAction();
    // Null means a faulty operand, not an omitted one: a player left out comes back as an operand
    // whose IsDefault is true, which Execute reads as no owner.
    OwnedOperand<ScriptPlayerRef> owner(ParsePlayer());
    if (!owner)
        return FailedAction();
    return new SetTeleporterOwnerAction(teleporter.release(), owner.release());
}

ScriptAction* ParseSetGate()
{
    OwnedOperand<ScriptNameRef> line(ReadFirstName());
    if (!line)
        return FailedAction();
    // Kept as an operand for Execute to read, so the same statement can raise the line on one run
    // and lower it on another.
    OwnedOperand<ScriptValue> state(ReadActionValue("SET_GATE"));
    if (!state)
        return FailedAction();
    return new SetGateAction(line.release(), state.release());
}
