// The action parsers' operand readers and the local player's tests.
#include "mission/scriptargs.h"

#include "mission/scriptaction.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scripttext.h"
#include "mission/scriptvalue.h"
#include "player/wraith.h"
#include "world/sides/humanplayer.h"

ScriptAction* FailedAction() { return new EmptyStatement; }

ScriptValue* ReadActionValue(const char* keyword)
{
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
    bool begins = signedNumber ? BeginsScriptNumber(gScriptToken) : IsScriptDigit(gScriptToken[0]);
    if (!begins || !ScriptReal(gScriptToken, &cells)) {
        ScriptLineError("%s: a number of cells expected, found \"%s\"", keyword, gScriptToken);
        return false;
    }
    NextScriptToken();
    *out = cells * 512.0f;
    return true;
}

WraithUnit* LiveLocalWraith()
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    WraithUnit* w = static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith;
    return w && w->m_hitPoints > 0 ? w : nullptr;
}
