// The script actions that change or fill variables:
//
//   CHANGE_VBL place change value              (place: a variable, a list element, PLAYER_MONEY,
//                                               CITADEL_LODE, LFL_SETTINGS, CAMPAIGN_VBL, PLAYER_STAT)
//   CHANGE_LOC_VBL location-variable change location    (no MUL or DIV)
//   COUNT_OBJECTS player type variable
//   COUNT_LOCAL_OBJECTS corner corner player type variable
//   CURRENT_WEAPON player LEFT|RIGHT variable
//
// change is one of the operations of ParseChangeOp: the _SYNC forms (0-3, 5) tell the other
// machines of a network game the new value, by the place's sync id; the others (6-11) change
// this machine's value only. A place whose sync id is 0 names nothing the others could find
// (a list element, money, a lode, a campaign value, a statistic): it is changed and not sent.
// Every action owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class ScriptLValue;
class ScriptLocValue;
class ScriptPlayerRef;
class ScriptValue;
struct Vec3;

// Operation numbers of the change actions.
enum ScriptChangeOp : int32_t {
    kChangeAdd = 0,
    kChangeSub = 1,
    kChangeMul = 2,
    kChangeDiv = 3,
    kChangeMod = 4,
    kChangeSet = 5,
    kChangeLocal = 6,   // added to an operation: the same without sending
};

// The operation on the 32-bit value: sums and products wrap, a quotient is truncated toward
// zero and a remainder takes the sign of the value divided. 0 with the value untouched for
// a divisor of 0 and for the lowest value divided by -1 (no result); else 1.
int ApplyScriptChange(int32_t op, int32_t* value, int32_t operand);

class ChangeVblAction : public ScriptAction {
public:
    ChangeVblAction(ScriptLValue* target, ScriptValue* operand, int32_t op)
        : m_pTarget(target), m_pOperand(operand), m_op(op)
    {
    }
    ~ChangeVblAction() override;
    // 1 when the place was changed; 0 when the place or the operand has no value, or the
    // operation has no result (then nothing changed and nothing is sent).
    int32_t Execute() override;
    ScriptLValue* m_pTarget;
    ScriptValue* m_pOperand;
    int32_t m_op;
};

// Adds, subtracts or sets the three coordinates; MOD changes nothing and answers 0.
class ChangeLocVblAction : public ScriptAction {
public:
    ChangeLocVblAction(ScriptLocValue* target, ScriptLocValue* operand, int32_t op)
        : m_pTarget(target), m_pOperand(operand), m_op(op)
    {
    }
    ~ChangeLocVblAction() override;
    int32_t Execute() override;
    ScriptLocValue* m_pTarget;
    ScriptLocValue* m_pOperand;
    int32_t m_op;
};

// How many objects of the type the player owns.
class CountObjectsAction : public ScriptAction {
public:
    CountObjectsAction(ScriptLValue* result, ScriptPlayerRef* player, uint8_t type)
        : m_pResult(result), m_pPlayer(player), m_type(type)
    {
    }
    ~CountObjectsAction() override;
    int32_t Execute() override;
    ScriptLValue* m_pResult;
    ScriptPlayerRef* m_pPlayer;
    uint8_t m_type;
};

// How many objects of the type the player has in the world-grid cells covering the
// rectangle of the two corners (either order; heights ignored). A corner without a value
// leaves the variable as it was and answers 0.
class CountLocalObjectsAction : public ScriptAction {
public:
    CountLocalObjectsAction(ScriptLValue* result, ScriptLocValue* first, ScriptLocValue* second,
                            ScriptPlayerRef* player, uint8_t type)
        : m_pResult(result), m_pFirst(first), m_pSecond(second), m_pPlayer(player), m_type(type)
    {
    }
    ~CountLocalObjectsAction() override;
    int32_t Execute() override;
    ScriptLValue* m_pResult;
    ScriptLocValue* m_pFirst;
    ScriptLocValue* m_pSecond;
    ScriptPlayerRef* m_pPlayer;
    uint8_t m_type;
};

// The weapon type (0-20) a human player's Wraith has selected on the side (0 left, 1 right);
// 0 stored and answered without such a player or Wraith.
class CurrentWeaponAction : public ScriptAction {
public:
    CurrentWeaponAction(ScriptLValue* result, ScriptPlayerRef* player, uint8_t side)
        : m_pResult(result), m_pPlayer(player), m_side(side)
    {
    }
    ~CurrentWeaponAction() override;
    int32_t Execute() override;
    ScriptLValue* m_pResult;
    ScriptPlayerRef* m_pPlayer;
    uint8_t m_side;
};
