// One-line text entries with a blinking caret: player names, session names, passwords,
// frag limits. The text may be limited to kinds of characters, to a numeric range, or be a
// yes/no field; keys can be given commands of their own (Enter and Tab on most screens).
#pragma once
#include <cstdint>
#include "ui/control.h"

class TextEntry;

constexpr int kTextEntrySize = 128;
constexpr int kTextEntryKeyCommands = 20;
constexpr int32_t kTextEntryLongest = 123;

enum : int32_t {
    kEntryAnyText = 0,
    kEntryNoDigits = 1,
    kEntryNoLetters = 2,
    kEntryYesNo = 3,
};

// After every key the entry handled: (entry, 0, callback data); a key command's callback
// gets (entry, 1006, key code).
using TextEntryCallback = int (*)(TextEntry* entry, int message, uint32_t data);

// A key with a meaning of its own: its callback, else a command to a widget id; with
// neither the key is swallowed. Empty records hold key 255.
struct TextEntryKeyCommand {
    uint8_t key = 255;
    TextEntryCallback callback = nullptr;
    int32_t targetId = -1;
    int32_t command = -1;
    int32_t parameter = -1;
};

class TextEntry : public Control {
public:
    TextEntry(int32_t id, const int* fontIndex, const char* text, const int32_t* x, const int32_t* y,
              const int32_t* width, const int32_t* height);
    ~TextEntry() override;

    // The text (and the caret) at the left, framed by the clip's outline.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    void Activate() override;
    // Ends the edit when the entry loses the keyboard focus.
    void EndEdit() override;

    // 0 when all 20 records are in use.
    int AddKeyCommand(uint8_t key, TextEntryCallback callback);
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    void SetShiftWhenFull() { m_shiftWhenFull = 1; }
    // The text without the caret, cut to the buffer.
    void GetText(char* buffer, size_t size) const;
    // At most 127 characters; the caret follows when it shows.
    void SetText(const char* text);
    // Takes the keyboard focus and starts the caret.
    void BeginEdit();
    int32_t OnClick(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnKey(int32_t code, int32_t flags, uint32_t data);

    int32_t m_inputKind = kEntryAnyText;
    uint32_t m_caretTime = 0;
    int32_t m_red = 0, m_green = 255, m_blue = 0;
    uint32_t m_acceptExtended = 0;
    uint32_t m_caretOn = 0;
    TextEntryCallback m_changeCallback = nullptr;
    uint32_t m_callbackData = 0;
    char m_text[kTextEntrySize] = {};
    int m_font;
    uint32_t m_shiftWhenFull = 0;
    char* m_pMinimumText = nullptr;   // owned, or null
    char* m_pMaximumText = nullptr;
    TextEntryKeyCommand m_keyCommands[kTextEntryKeyCommands];
    int32_t m_keyCommandCount = 0;
    int32_t m_maxLength = kTextEntryLongest;

    // The numeric bounds as owned copies; null removes one.
    void SetBounds(const char* minimum, const char* maximum);

private:
    int32_t OnCaretTick(uint32_t data);
    void AddCaret();
    void RemoveCaret();

    uint32_t m_caretShown = 0;   // the text ends in the caret now
};
