// The script actions that steer the map's moving parts:
//
//   SET_MOVEMENT_PATH unit path      the unit follows one of the map's movement paths
//   ADD_ORDER_MOVE unit destination  the unit moves to a location variable's place
//   SET_TELEPORTER teleporter state  0 off, any other number on (digits only)
//   SET_TPORT_OWNER teleporter [player]   no player: no owner, the neutral colours
//   SET_GATE gate-line state         0 lowers the line, any other value raises it
//
// Names are bound when the script is compiled: units and teleporters as named objects,
// gate lines and paths among the map's. In a network game the host sends what it changed to
// the other machines (not ADD_ORDER_MOVE), which apply it to the names in their registries.
// The unit actions answer 0 for a unit that is gone; the teleporter and gate actions answer
// 1 for a name with nothing (or nothing of theirs) behind it.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class ScriptLocValue;
class ScriptNameRef;
class ScriptPlayerRef;
class ScriptValue;

class SetMovementPathAction : public ScriptAction {
public:
    SetMovementPathAction(ScriptNameRef* unit, ScriptNameRef* path);
    ~SetMovementPathAction() override;
    // Sent when both names are found, whether the unit lives here or not.
    int32_t Execute() override;
    ScriptNameRef* m_pUnit;
    ScriptNameRef* m_pPath;
};

class AddOrderMoveAction : public ScriptAction {
public:
    AddOrderMoveAction(ScriptNameRef* unit, ScriptLocValue* destination);
    ~AddOrderMoveAction() override;
    int32_t Execute() override;
    ScriptNameRef* m_pUnit;
    ScriptLocValue* m_pDestination;
};

class SetTeleporterAction : public ScriptAction {
public:
    SetTeleporterAction(ScriptNameRef* teleporter, int32_t state);
    ~SetTeleporterAction() override;
    int32_t Execute() override;
    ScriptNameRef* m_pTeleporter;
    int32_t m_state;
};

class SetTeleporterOwnerAction : public ScriptAction {
public:
    // An omitted player means no owner.
    SetTeleporterOwnerAction(ScriptNameRef* teleporter, ScriptPlayerRef* owner);
    ~SetTeleporterOwnerAction() override;
    // 0 when the name is not registered or a named player is not in play; the message
    // carries the owner's slot, -1 for none.
    int32_t Execute() override;
    ScriptNameRef* m_pTeleporter;
    ScriptPlayerRef* m_pOwner;
};

class SetGateAction : public ScriptAction {
public:
    SetGateAction(ScriptNameRef* line, ScriptValue* state);
    ~SetGateAction() override;
    // The state is stored as given (GATE_UP reads it back); nothing moves and nothing is
    // sent when the line already has it. 0 only when the state has no value.
    int32_t Execute() override;
    ScriptNameRef* m_pLine;
    ScriptValue* m_pState;
};
