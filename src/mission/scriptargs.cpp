// The action parsers' operand readers and the local player's tests.
#include "mission/scriptargs.h"

#include "mission/scriptaction.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scripttext.h"
#include "mission/scriptvalue.h"
#include "player/wraith.h"
#include "world/objects/objtype.h"
#include "world/sides/humanplayer.h"

// Reads the operands that follow an action's keyword and words the line's error when one is
// missing. The readers that call an operand parser save the line's error count first and pass it
// to FailScriptOperand on null; the others test gScriptToken themselves and step past it only on
// success. The keyword argument serves the messages alone. An action parser that gets null, false
// or -1 back answers FailedAction, so its caller still receives a statement.
ScriptAction* FailedAction() { return new EmptyStatement; }

ScriptValue* ReadActionValue(const char* keyword)
{
    // Taken before ParseValue reads anything, so that FailScriptOperand can tell a null already
    // reported from a silent one; the other readers of this form depend on the same order.
    int32_t errors = ScriptErrorCount();
    ScriptValue* v = ParseValue();
    if (!v)
        FailScriptOperand(errors, "%s needs a value, found \"%s\"", keyword, gScriptToken);
    return v;
}

ScriptLValue* ReadActionIntVariable(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptLValue* v = ParseIntLValue();
    if (!v)
        FailScriptOperand(errors, "%s needs an integer variable, found \"%s\"", keyword, gScriptToken);
    return v;
}

ScriptLocValue* ReadActionLocVariable(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptLocValue* v = ParseLocVariable();
    if (!v)
        FailScriptOperand(errors, "%s needs a location variable, found \"%s\"", keyword, gScriptToken);
    return v;
}

ScriptText* ReadActionText(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptText* t = ParseTextExpr();
    if (!t)
        FailScriptOperand(errors, "%s needs a text, found \"%s\"", keyword, gScriptToken);
    return t;
}

bool ExpectActionWord(const char* keyword, const char* word)
{
    // A wrong word stays the current token, so the message can quote it.
    if (ScriptTokenIs(word)) {
        NextScriptToken();
        return true;
    }
    ScriptLineError("%s: \"%s\" expected, found \"%s\"", keyword, word, gScriptToken);
    return false;
}

bool ReadActionCells(const char* keyword, bool signedNumber, float* out)
{
    float cells = 0.0f;
    // Without signedNumber the first character must be a digit, so "-2" is refused before
    // ScriptReal is asked.
    bool begins = signedNumber ? BeginsScriptNumber(gScriptToken) : IsScriptDigit(gScriptToken[0]);
    if (!begins || !ScriptReal(gScriptToken, &cells)) {
        ScriptLineError("%s: a number of cells expected, found \"%s\"", keyword, gScriptToken);
        return false;
    }
    // One cell is 512 world units, so 2.5 cells give 1280. The caller's variable is written on
    // success alone.
    NextScriptToken();
    *out = cells * 512.0f;
    return true;
}

WraithUnit* LiveLocalWraith()
{
    // The cast below is unchecked, so IsHuman must have answered first.
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    WraithUnit* w = static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith;
    return w && w->m_hitPoints > 0 ? w : nullptr;
}

ScriptPlayerRef* ReadActionPlayer(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptPlayerRef* p = ParseExplicitPlayer();
    if (!p)
        FailScriptOperand(errors, "%s needs a player, found \"%s\"", keyword, gScriptToken);
    return p;
}

ScriptLocValue* ReadActionLocation(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptLocValue* v = ParseLocation();
    if (!v)
        FailScriptOperand(errors, "%s needs a location, found \"%s\"", keyword, gScriptToken);
    return v;
}

ScriptLValue* ReadActionStorage(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptLValue* v = ParseLValue();
    if (!v)
        FailScriptOperand(errors, "%s needs a variable or a game value it can change, found \"%s\"", keyword,
                          gScriptToken);
    return v;
}

int ReadActionObjectType(const char* keyword)
{
    int type = FindTypeBySettingsKey(gScriptToken);
    // Type code 0 counts as found; only a negative answer means an unknown key.
    if (type < 0) {
        ScriptLineError("%s: Unknown object type \"%s\"", keyword, gScriptToken);
        return -1;
    }
    NextScriptToken();
    return type;
}

bool ReadActionDigits(const char* keyword, const char* what, int32_t* out)
{
    // Testing the first character is what rules out a sign: "-5" fails here and the caller's
    // variable stays as it was.
    if (!IsScriptDigit(gScriptToken[0])) {
        ScriptLineError("%s: %s (digits, no sign) expected, found \"%s\"", keyword, what, gScriptToken);
        return false;
    }
    *out = ScriptInteger(gScriptToken);
    NextScriptToken();
    return true;
}
