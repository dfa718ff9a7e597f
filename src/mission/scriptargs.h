// What the action parsers share: reading an action's operands with the error of its line
// when one is missing (the operand parsers note most errors themselves; these add one where
// a parser answers null without a word), and the few tests the actions make of the local
// player. Each reader leaves the token after what it took.
#pragma once
#include <cstdint>
#include <memory>

class ScriptAction;
class ScriptLValue;
class ScriptLocValue;
class ScriptPlayerRef;
class ScriptText;
class ScriptValue;
class WraithUnit;

template <typename T>
using OwnedOperand = std::unique_ptr<T>;

// The statement that stands where an action could not be read.
ScriptAction* FailedAction();
// The action made over the operands takes them as its own (when it could be made: else
// they are freed with their holders). Answers the action.
template <typename... T>
ScriptAction* AdoptOperands(ScriptAction* action, OwnedOperand<T>&... operands)
{
    if (action)
        (operands.release(), ...);
    return action;
}
// A value expression; null after an error of the line.
ScriptValue* ReadActionValue(const char* keyword);
// An integer variable or list element; null after an error of the line.
ScriptLValue* ReadActionIntVariable(const char* keyword);
// A location variable or list element (never a literal place); null after an error.
ScriptLocValue* ReadActionLocVariable(const char* keyword);
// A text expression; null after an error.
ScriptText* ReadActionText(const char* keyword);
// The current token must be the word: it is consumed, else a line error and false.
bool ExpectActionWord(const char* keyword, const char* word);
// A number of terrain cells (a token that begins with a digit, or with "-" where allowed)
// in world units; false after an error.
bool ReadActionCells(const char* keyword, bool signedNumber, float* out);

// The local player's Wraith while it has hit points left, else null.
WraithUnit* LiveLocalWraith();

// A player named by number or variable (the omitted form is an error); null after an error.
ScriptPlayerRef* ReadActionPlayer(const char* keyword);
// A place: LOC, VEC or a location variable; null after an error.
ScriptLocValue* ReadActionLocation(const char* keyword);
// A storage place an action writes (a variable, a list element, a game value); null after
// an error.
ScriptLValue* ReadActionStorage(const char* keyword);
// An object type's settings key: its type code, or -1 after "Unknown object type" and the
// error of the line.
int ReadActionObjectType(const char* keyword);
// An integer literal beginning with a digit (no sign); false after an error of the line.
bool ReadActionDigits(const char* keyword, const char* what, int32_t* out);
