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
class ScriptText;
class ScriptValue;
class WraithUnit;

template <typename T>
using OwnedOperand = std::unique_ptr<T>;

// The statement that stands where an action could not be read.
ScriptAction* FailedAction();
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
