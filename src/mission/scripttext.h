// Text expressions of the mission scripts: a braced string, optionally followed by an
// operator that appends a number, a player's name, a ratio or a time, and then by a further
// text expression. The chain is built once when the script is compiled; GetText produces
// the whole text anew each time a statement shows it.
//
//   {template}                                 the template only
//   {template} & integer-variable text         the integer, "%d"
//   {template} % player text                   the human player's name
//   {template} DIV value value decimals text   the ratio in double precision, 1-10 decimals
//   {template} TICKS_TO_TIME value text        game ticks as "%02d:%05.2f" (minutes, seconds)
//   {template} SECS_TO_TIME value text         seconds as "%02d:%02d"
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/newnew.h"

class ScriptPlayerRef;
class ScriptValue;

constexpr int kScriptTemplateMax = 511;   // characters between the braces

class ScriptText : public PoolObject {
public:
    explicit ScriptText(const char* text, int32_t length);
    // Frees the template and the rest of the chain.
    virtual ~ScriptText();
    ScriptText(const ScriptText&) = delete;
    ScriptText& operator=(const ScriptText&) = delete;

    // Writes the text of the whole chain into out (capacity bytes, always terminated; a
    // longer text is cut). 1, or 0 when a part cannot be produced (what was written before
    // it stays in out).
    int GetText(char* out, size_t capacity);

    char* m_pText;           // a copy of the template; null when none could be made
    int32_t m_length;
    ScriptText* m_pNext = nullptr;   // the text after this part's own; null for a plain text

protected:
    // This part's own text after the template: written into out (capacity bytes, cut to
    // it); the length it needed, or -1 when it cannot be produced.
    virtual int WritePart(char* out, size_t capacity) { return 0; }
};

// A part that writes one value (owned) after its template.
class TextValuePart : public ScriptText {
public:
    TextValuePart(const char* text, int32_t length, ScriptValue* value) : ScriptText(text, length), m_pValue(value) {}
    ~TextValuePart() override;
    ScriptValue* m_pValue;
};

// The value as an integer.
class TextIntPart : public TextValuePart {
public:
    using TextValuePart::TextValuePart;

protected:
    int WritePart(char* out, size_t capacity) override;
};

class TextPlayerNamePart : public ScriptText {
public:
    TextPlayerNamePart(const char* text, int32_t length, ScriptPlayerRef* player)
        : ScriptText(text, length), m_pPlayer(player)
    {
    }
    ~TextPlayerNamePart() override;
    ScriptPlayerRef* m_pPlayer;

protected:
    int WritePart(char* out, size_t capacity) override;
};

class TextRatioPart : public ScriptText {
public:
    TextRatioPart(const char* text, int32_t length, ScriptValue* dividend, ScriptValue* divisor, int32_t decimals);
    ~TextRatioPart() override;
    ScriptValue* m_pDividend;
    ScriptValue* m_pDivisor;
    char m_format[8];        // "%.<decimals>f"

protected:
    int WritePart(char* out, size_t capacity) override;
};

// The value, in game ticks, as minutes and seconds to two decimals.
class TextTicksPart : public TextValuePart {
public:
    using TextValuePart::TextValuePart;

protected:
    int WritePart(char* out, size_t capacity) override;
};

// The value, in seconds, as minutes and seconds.
class TextSecsPart : public TextValuePart {
public:
    using TextValuePart::TextValuePart;

protected:
    int WritePart(char* out, size_t capacity) override;
};

// A text expression from the current token on; null after an error (a template of more
// than kScriptTemplateMax characters among them).
ScriptText* ParseTextExpr();
