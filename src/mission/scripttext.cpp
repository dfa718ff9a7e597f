// The text expressions of the mission scripts: their parser and the texts they produce.
#include "mission/scripttext.h"

#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstring>

namespace {

// What snprintf wrote, as a part's length: -1 stays "cannot be produced".
int Printed(int n) { return n < 0 ? -1 : n; }

// One part's operands after its operator; null after an error.
ScriptText* ParsePart(const char* text, int32_t length, bool* more)
{
    *more = true;
    // Taken before the operator's operands are read, so that FailScriptOperand can tell whether
    // the sub-parser has already noted its own error.
    int32_t errors = ScriptErrorCount();
    if (ScriptTokenIs("&")) {
        NextScriptToken();
        ScriptValue* value = ParseIntLValue();
        if (!value) {
            FailScriptOperand(errors, "\"&\" needs an integer variable, found \"%s\"", gScriptToken);
            return nullptr;
        }
        return new TextIntPart(text, length, value);
    }
    if (ScriptTokenIs("%")) {
        NextScriptToken();
        ScriptPlayerRef* player = ParseExplicitPlayer();
        if (!player) {
            FailScriptOperand(errors, "\"%%\" needs a player");
            return nullptr;
        }
        return new TextPlayerNamePart(text, length, player);
    }
    if (ScriptTokenIs("DIV")) {
        NextScriptToken();
        ScriptValue* dividend = ParseValue();
        // The divisor is read only after a good dividend, so the one test of divisor below covers
        // a failure of either value.
        ScriptValue* divisor = dividend ? ParseValue() : nullptr;
        if (!divisor) {
            delete dividend;
            FailScriptOperand(errors, "DIV needs two values, found \"%s\"", gScriptToken);
            return nullptr;
        }
        // A token that does not begin a number counts as 0 and so fails the same range test as a
        // number outside 1 to 10.
        int32_t decimals = BeginsScriptNumber(gScriptToken) ? ScriptInteger(gScriptToken) : 0;
        if (decimals < 1 || decimals > 10) {
            delete dividend;
            delete divisor;
            ScriptLineError("DIV needs 1 to 10 decimals, found \"%s\"", gScriptToken);
            return nullptr;
        }
        NextScriptToken();
        return new TextRatioPart(text, length, dividend, divisor, decimals);
    }
    // Remembered before the next token overwrites the keyword, because both time forms share the
    // operand parsing below.
    bool ticks = ScriptTokenIs("TICKS_TO_TIME");
    if (ticks || ScriptTokenIs("SECS_TO_TIME")) {
        NextScriptToken();
        ScriptValue* value = ParseValue();
        if (!value) {
            FailScriptOperand(errors, "%s needs a value, found \"%s\"", ticks ? "TICKS_TO_TIME" : "SECS_TO_TIME",
                              gScriptToken);
            return nullptr;
        }
        if (ticks)
            return new TextTicksPart(text, length, value);
        return new TextSecsPart(text, length, value);
    }
    *more = false;
    // No operator: the current token is left unconsumed for the caller, and this plain part ends
    // the chain.
    return new ScriptText(text, length);
}

}  // namespace

ScriptText::ScriptText(const char* text, int32_t length) : m_pText(nullptr), m_length(0)
{
    // One byte more for the terminator. If the allocation fails, m_length stays 0 and the part
    // writes an empty template.
    m_pText = static_cast<char*>(PoolAlloc(size_t(length) + 1));
    if (m_pText) {
        memcpy(m_pText, text, size_t(length));
        m_pText[length] = '\0';
        m_length = length;
    }
}

ScriptText::~ScriptText()
{
    PoolFree(m_pText);
    // The chain is let go one part at a time: a long chain never nests destructors.
    ScriptText* next = m_pNext;
    while (next) {
        ScriptText* after = next->m_pNext;
        // Unlinked before the delete, so the part's own destructor finds no chain to walk and
        // cannot free the parts this loop still has to visit.
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
}

int ScriptText::GetText(char* out, size_t capacity)
{
    // Without room for even the terminator nothing may be written, and room - 1 below would wrap
    // round.
    if (capacity == 0)
        return 0;
    size_t at = 0;
    out[0] = '\0';
    for (ScriptText* part = this; part; part = part->m_pNext) {
        // Room counts the terminator, and at stays below capacity throughout. With capacity 8 and
        // at 5, room is 3 and at most 2 characters are copied.
        size_t room = capacity - at;
        size_t n = size_t(part->m_length) < room - 1 ? size_t(part->m_length) : room - 1;
        if (part->m_pText)
            memcpy(out + at, part->m_pText, n);
        at += n;
        // Needed before WritePart, because a plain part writes nothing there, not even a
        // terminator.
        out[at] = '\0';
        int written = part->WritePart(out + at, capacity - at);
        if (written < 0)
            return 0;
        // WritePart answers the length it needed, which may exceed what fitted. With capacity 16,
        // at 10 and an answer of 9, only 5 characters fit and at becomes 15, on the terminator.
        // Later parts still run, so one that cannot be produced still makes the result 0.
        at += size_t(written) < capacity - at ? size_t(written) : capacity - at - 1;
    }
    return 1;
}

TextValuePart::~TextValuePart() { delete m_pValue; }

int TextIntPart::WritePart(char* out, size_t capacity)
{
    int32_t v = 0;
    return m_pValue->GetValue(&v) ? Printed(snprintf(out, capacity, "%d", v)) : -1;
}

TextPlayerNamePart::~TextPlayerNamePart() { delete m_pPlayer; }

int TextPlayerNamePart::WritePart(char* out, size_t capacity)
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    return p ? Printed(snprintf(out, capacity, "%s", p->m_name)) : -1;
}

TextRatioPart::TextRatioPart(const char* text, int32_t length, ScriptValue* dividend, ScriptValue* divisor,
                             int32_t decimals)
    : ScriptText(text, length), m_pDividend(dividend), m_pDivisor(divisor)
{
    // The doubled percent sign leaves one in the result: 3 decimals give "%.3f". The longest,
    // "%.10f", fits the 8 bytes with its terminator.
    snprintf(m_format, sizeof m_format, "%%.%df", decimals);
}

TextRatioPart::~TextRatioPart()
{
    delete m_pDividend;
    delete m_pDivisor;
}

int TextRatioPart::WritePart(char* out, size_t capacity)
{
    int32_t a = 0, b = 0;
    if (!m_pDividend->GetValue(&a) || !m_pDivisor->GetValue(&b))
        return -1;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Both values become doubles before the division, so 1 and 3 with two decimals give 0.33, not
    // 0.
    return Printed(snprintf(out, capacity, m_format, double(a) / double(b)));
#pragma GCC diagnostic pop
}

int TextTicksPart::WritePart(char* out, size_t capacity)
{
    int32_t ticks = 0;
    if (!m_pValue->GetValue(&ticks))
        return -1;
    // 32 ticks a second here, not 1000 / 32.
    float seconds = float(ticks) * 0.03125f;
    // 2000 ticks are 62.5 seconds: 1 minute and a rest of 2.5, written "01:02.50".
    int32_t minutes = int32_t(seconds) / 60;
    float rest = seconds - 60.0f * float(minutes);
    return Printed(snprintf(out, capacity, "%02d:%05.2f", minutes, double(rest)));
}

int TextSecsPart::WritePart(char* out, size_t capacity)
{
    int32_t seconds = 0;
    if (!m_pValue->GetValue(&seconds))
        return -1;
    // 125 seconds give "02:05". Minutes are not carried into hours, so 3700 gives "61:40".
    int32_t minutes = seconds / 60;
    return Printed(snprintf(out, capacity, "%02d:%02d", minutes, seconds - 60 * minutes));
}

ScriptText* ParseTextExpr()
{
    // The parts are read one after another, each linked behind the one before.
    ScriptText* head = nullptr;
    // Points at the link to fill next: head at first, then the last part's m_pNext. Linked parts
    // all hang from head, so deleting it frees them on an error.
    ScriptText** slot = &head;
    for (;;) {
        // The reader leaves the opening brace on a text token. The empty token at the end of the
        // file fails here too, which ends the loop.
        if (gScriptToken[0] != '{') {
            ScriptLineError("a text in { } expected, found \"%s\"", gScriptToken);
            delete head;
            return nullptr;
        }
        size_t n = strlen(gScriptToken);
        // Between the braces (a text that was not closed has no closing one).
        int32_t length = n >= 2 && gScriptToken[n - 1] == '}' ? int32_t(n - 2) : int32_t(n - 1);
        // Checked before the copy, since a token can be far longer than the local buffer.
        if (length > kScriptTemplateMax) {
            ScriptLineError("a text of %d characters (at most %d)", length, kScriptTemplateMax);
            delete head;
            return nullptr;
        }
        char text[kScriptTemplateMax + 1];
        // Copied out because the next read overwrites gScriptToken, while the part is built only
        // after its operands are parsed.
        memcpy(text, gScriptToken + 1, size_t(length));
        text[length] = '\0';
        NextScriptToken();
        bool more = false;
        ScriptText* part = ParsePart(text, length, &more);
        if (!part) {
            delete head;
            return nullptr;
        }
        *slot = part;
        slot = &part->m_pNext;
        // After an operator another text in braces is required, even if it is an empty {}.
        if (!more)
            return head;
    }
}
