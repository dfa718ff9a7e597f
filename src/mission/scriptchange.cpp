// The variable and count actions: their parsers and what each does.
#include "mission/scriptchange.h"

#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "net/netgame.h"
#include "net/session.h"
#include "player/wraith.h"
#include "world/objects/worldgrid.h"
#include "world/sides/humanplayer.h"

#include <algorithm>
#include <climits>

namespace {

// Only the host of a network game tells the others; the place must name something there.
bool ShouldSend(int32_t op, int32_t syncId)
{
    // Operations 0 to 5 may be sent; 6 to 11 are the same ones kept to this machine, so 7
    // subtracts and sends nothing. The callers use gNetGame right after this answer, without a
    // test of their own.
    return op < kChangeLocal && syncId != 0 && gIsMultiplayer && gIsHost && gNetGame;
}

// A world coordinate as a whole number the grid can take (a place far off the map is
// kept far off, never beyond the integers).
int GridCoordinate(float v)
{
    constexpr float kFar = 1.0e9f;
    // Turning a float beyond the int range into an int is undefined, and 1.0e9 lies inside that
    // range: 5.0e9 becomes 1000000000. The fraction is dropped toward zero, so -3.7 becomes -3.
    return int(std::clamp(v, -kFar, kFar));
}

}  // namespace

int ApplyScriptChange(int32_t op, int32_t* value, int32_t operand)
{
    // Unsigned copies let the sum, difference and product wrap; the same overflow on signed values
    // would be undefined.
    const uint32_t a = uint32_t(*value), b = uint32_t(operand);
    // The remainder folds the local forms onto the plain ones: operation 9 becomes 3 and divides.
    switch (op % kChangeLocal) {
    case kChangeAdd: *value = int32_t(a + b); return 1;
    case kChangeSub: *value = int32_t(a - b); return 1;
    case kChangeMul: *value = int32_t(a * b); return 1;
    case kChangeDiv:
    case kChangeMod:
        // Neither case has a result the type can hold, and dividing would be undefined. The test
        // stands before the write, so the value is untouched. Otherwise -7 and 2 give a quotient
        // of -3 and a remainder of -1.
        if (operand == 0 || (*value == INT32_MIN && operand == -1))
            return 0;
        *value = op % kChangeLocal == kChangeDiv ? *value / operand : *value % operand;
        return 1;
    default: *value = operand; return 1;
    }
}

ChangeVblAction::~ChangeVblAction()
{
    delete m_pTarget;
    delete m_pOperand;
}

int32_t ChangeVblAction::Execute()
{
    // The place comes first: without one the operand is not read at all, so a random draw in it
    // does not happen.
    int32_t* storage = m_pTarget->GetAddress();
    if (!storage)
        return 0;
    int32_t v = 0;
    if (!m_pOperand->GetValue(&v) || !ApplyScriptChange(m_op, storage, v))
        return 0;
    // The new value goes out, not the operation and its operand, so a receiver need not hold the
    // same old value.
    if (ShouldSend(m_op, m_pTarget->m_syncId))
        gNetGame->SendScriptInt(m_pTarget->m_syncId, *storage);
    return 1;
}

ChangeLocVblAction::~ChangeLocVblAction()
{
    delete m_pTarget;
    delete m_pOperand;
}

int32_t ChangeLocVblAction::Execute()
{
    Vec3* storage = m_pTarget->GetAddress();
    if (!storage)
        return 0;
    // Read into a copy first, so an operand without a value leaves the stored place whole.
    Vec3 v{};
    if (!m_pOperand->GetValue(&v))
        return 0;
    // The parser turns MUL and DIV away but lets MOD through, so operations 4 and 10 end in the
    // default: nothing is stored or sent.
    switch (m_op % kChangeLocal) {
    case kChangeAdd: *storage = Vec3{storage->x + v.x, storage->y + v.y, storage->z + v.z}; break;
    case kChangeSub: *storage = Vec3{storage->x - v.x, storage->y - v.y, storage->z - v.z}; break;
    case kChangeSet: *storage = v; break;
    default: return 0;   // a remainder of places means nothing
    }
    if (ShouldSend(m_op, m_pTarget->m_syncId))
        gNetGame->SendScriptLocation(m_pTarget->m_syncId, *storage);
    return 1;
}

CountObjectsAction::~CountObjectsAction()
{
    delete m_pResult;
    delete m_pPlayer;
}

int32_t CountObjectsAction::Execute()
{
    Player* p = m_pPlayer->GetPlayer();
    if (!p)
        return 0;
    int32_t* storage = m_pResult->GetAddress();
    // Without a player or a place for the result nothing is written: the variable keeps its old
    // count, and only the answer of 0 tells of the failure.
    if (!storage)
        return 0;
    *storage = p->CountObjectsOfType(m_type);
    return 1;
}

CountLocalObjectsAction::~CountLocalObjectsAction()
{
    delete m_pResult;
    delete m_pFirst;
    delete m_pSecond;
    delete m_pPlayer;
}

int32_t CountLocalObjectsAction::Execute()
{
    Player* p = m_pPlayer->GetPlayer();
    if (!p)
        return 0;
    Vec3 a{}, b{};
    if (!m_pFirst->GetValue(&a) || !m_pSecond->GetValue(&b))
        return 0;
    // The grid wants the low corner before the high one, so each axis is sorted by itself: corners
    // with x 900, z 100 and x 300, z 700 give 300 to 900 in x and 100 to 700 in z.
    int32_t* storage = m_pResult->GetAddress();
    if (!storage)
        return 0;
    *storage = gWorldGrid.CountObjects(GridCoordinate(std::min(a.x, b.x)), GridCoordinate(std::min(a.z, b.z)),
                                       GridCoordinate(std::max(a.x, b.x)), GridCoordinate(std::max(a.z, b.z)), m_type,
                                       p->m_slot);
    return 1;
}

CurrentWeaponAction::~CurrentWeaponAction()
{
    delete m_pResult;
    delete m_pPlayer;
}

int32_t CurrentWeaponAction::Execute()
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    // Fetched before the player is tested, since a missing player or Wraith still has to store its
    // 0.
    int32_t* storage = m_pResult->GetAddress();
    if (!storage)
        return 0;
    // The stored 0 is also a weapon type; only the answer, 0 here and 1 below, tells the two
    // apart.
    if (!p || !p->m_pWraith) {
        *storage = 0;
        return 0;
    }
    *storage = p->m_pWraith->m_selectedTypes[m_side];
    return 1;
}

// ---- the parsers ----

ScriptAction* ParseChangeVbl()
{
    NextScriptToken();
    OwnedOperand<ScriptLValue> target(ReadActionStorage("CHANGE_VBL"));
    if (!target)
        return FailedAction();
    int32_t op = 0;
    if (!ParseChangeOp(gScriptToken, &op))
        return FailedAction();
    // ParseChangeOp leaves the operation as the current token, so the step to the operand is made
    // here.
    NextScriptToken();
    OwnedOperand<ScriptValue> operand(ReadActionValue("CHANGE_VBL"));
    if (!operand)
        return FailedAction();
    return AdoptOperands(new ChangeVblAction(target.get(), operand.get(), op), target, operand);
}

ScriptAction* ParseChangeLocVbl()
{
    NextScriptToken();
    OwnedOperand<ScriptLocValue> target(ReadActionLocVariable("CHANGE_LOC_VBL"));
    if (!target)
        return FailedAction();
    int32_t op = 0;
    if (!ParseChangeOp(gScriptToken, &op))
        return FailedAction();
    // Tested while the operation is still the current token, so that the message can quote it. The
    // remainder catches the local forms too: 8 and 9 are refused like 2 and 3.
    if (op % kChangeLocal == kChangeMul || op % kChangeLocal == kChangeDiv) {
        ScriptLineError("CHANGE_LOC_VBL cannot multiply or divide a location (\"%s\")", gScriptToken);
        return FailedAction();
    }
    NextScriptToken();
    OwnedOperand<ScriptLocValue> operand(ReadActionLocation("CHANGE_LOC_VBL"));
    if (!operand)
        return FailedAction();
    return AdoptOperands(new ChangeLocVblAction(target.get(), operand.get(), op), target, operand);
}

ScriptAction* ParseCountObjects()
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer("COUNT_OBJECTS"));
    if (!player)
        return FailedAction();
    int type = ReadActionObjectType("COUNT_OBJECTS");
    // Tested as an int: cast to uint8_t first, a type of -1 would become 255 and pass for a real
    // one.
    if (type < 0)
        return FailedAction();
    OwnedOperand<ScriptLValue> result(ReadActionIntVariable("COUNT_OBJECTS"));
    if (!result)
        return FailedAction();
    // The script gives player, type, variable, but the constructor takes the result first.
    return AdoptOperands(new CountObjectsAction(result.get(), player.get(), uint8_t(type)), result, player);
}

ScriptAction* ParseCountLocalObjects()
{
    NextScriptToken();
    OwnedOperand<ScriptLocValue> first(ReadActionLocation("COUNT_LOCAL_OBJECTS"));
    if (!first)
        return FailedAction();
    OwnedOperand<ScriptLocValue> second(ReadActionLocation("COUNT_LOCAL_OBJECTS"));
    if (!second)
        return FailedAction();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer("COUNT_LOCAL_OBJECTS"));
    if (!player)
        return FailedAction();
    int type = ReadActionObjectType("COUNT_LOCAL_OBJECTS");
    if (type < 0)
        return FailedAction();
    OwnedOperand<ScriptLValue> result(ReadActionIntVariable("COUNT_LOCAL_OBJECTS"));
    if (!result)
        return FailedAction();
    // The guards hold all four operands until here, so each early return above frees what was read
    // before it.
    return AdoptOperands(
        new CountLocalObjectsAction(result.get(), first.get(), second.get(), player.get(), uint8_t(type)), result,
        first, second, player);
}

ScriptAction* ParseCurrentWeapon()
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer("CURRENT_WEAPON"));
    if (!player)
        return FailedAction();
    // The side becomes the index into the Wraith's m_selectedTypes, so LEFT must stay 0 and RIGHT
    // 1.
    uint8_t side = 0;
    if (ScriptTokenIs("RIGHT")) {
        side = 1;
    } else if (!ScriptTokenIs("LEFT")) {
        ScriptLineError("CURRENT_WEAPON: LEFT or RIGHT expected, found \"%s\"", gScriptToken);
        return FailedAction();
    }
    NextScriptToken();
    OwnedOperand<ScriptLValue> result(ReadActionIntVariable("CURRENT_WEAPON"));
    if (!result)
        return FailedAction();
    return AdoptOperands(new CurrentWeaponAction(result.get(), player.get(), side), result, player);
}
