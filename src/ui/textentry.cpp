// One-line text entries.
#include "ui/textentry.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "platform/textutil.h"
#include "ui/draw2d.h"
#include "ui/hooks.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Edits one line of text in place, with a blinking caret. A click leads to BeginEdit, which takes
// the key focus and starts the caret tick; OnKey then changes m_text and reports through the
// change callback until EndEdit. The caret is a real '_' at the end of m_text, tracked by
// m_caretShown, so code that edits the text must remove it first and code that reads it should use
// GetText.
constexpr char kCaret = '_';
constexpr uint32_t kCaretPeriod = 500;
constexpr int32_t kExtendedKey = 1 << 24;

// A key name the host does not know is skipped and counts as not held.
bool CtrlHeld()
{
    for (const char* name : {"LCONTROL", "RCONTROL"}) {
        const HostKey* key = HostFindKeyByName(name);
        if (key && HostIsKeyDown(HostKeyDeviceCode(*key)))
            return true;
    }
    return false;
}

}  // namespace

TextEntry::TextEntry(int32_t id, const int* fontIndex, const char* text, const int32_t* x, const int32_t* y,
                     const int32_t* width, const int32_t* height)
    : Control(id), m_font(*fontIndex)
{
    // The position and size are read through the pointers once; later changes to the caller's
    // variables do not move the entry.
    m_rect = UiRect{*x, *y, *x + *width, *y + *height};
    CopyString(m_text, text ? text : "", kTextEntrySize);
}

TextEntry::~TextEntry()
{
    Unregister();
    PoolFree(m_pMinimumText);
    PoolFree(m_pMaximumText);
}

void TextEntry::SetBounds(const char* minimum, const char* maximum)
{
    // The old bounds are freed before the new ones are copied, so the arguments must not point to
    // the entry's own stored texts.
    PoolFree(m_pMinimumText);
    PoolFree(m_pMaximumText);
    m_pMinimumText = minimum ? CopyUiText(minimum) : nullptr;
    m_pMaximumText = maximum ? CopyUiText(maximum) : nullptr;
}

void TextEntry::AddCaret()
{
    const size_t n = strlen(m_text);
    // Needs room for the caret and the terminator; a text that fills the buffer simply shows no
    // caret.
    if (m_caretOn && !m_caretShown && n + 1 < size_t(kTextEntrySize)) {
        m_text[n] = kCaret;
        m_text[n + 1] = '\0';
        m_caretShown = 1;
    }
}

void TextEntry::RemoveCaret()
{
    const size_t n = strlen(m_text);
    // The flag tells the caret from an underscore that SetText put at the end, which has to stay.
    if (m_caretShown && n > 0 && m_text[n - 1] == kCaret)
        m_text[n - 1] = '\0';
    m_caretShown = 0;
}

int TextEntry::AddKeyCommand(uint8_t key, TextEntryCallback callback)
{
    if (m_keyCommandCount >= kTextEntryKeyCommands)
        return 0;
    TextEntryKeyCommand& k = m_keyCommands[m_keyCommandCount++];
    k.key = key;
    k.callback = callback;
    return 1;
}

void TextEntry::GetText(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    size_t n = strlen(m_text);
    // Leaves out the caret: "AB_" with the caret shown gives "AB", and with size 2 just "A".
    if (m_caretShown && n > 0)
        --n;
    if (n >= size)
        n = size - 1;
    memcpy(buffer, m_text, n);
    buffer[n] = '\0';
}

void TextEntry::SetText(const char* text)
{
    CopyString(m_text, text ? text : "", kTextEntrySize);
    // The copy has overwritten any caret. Without clearing the flag AddCaret would take it as
    // still shown and add none.
    m_caretShown = 0;
    AddCaret();
    MarkDirty();
}

void TextEntry::Activate()
{
    const bool wasRegistered = m_registered != 0;
    Control::Activate();
    // Only on the change to registered, so that repeated calls do not add a second click handler.
    if (!wasRegistered && m_registered)
        gUiDispatcher->AddMouseHandler(this, &m_rect, kUiLButtonDown, UiMouse(&TextEntry::OnClick), 0);
}

void TextEntry::BeginEdit()
{
    Deactivate();
    Activate();
    if (!gUiDispatcher)
        return;
    gUiDispatcher->SetKeyFocus(this, UiKey(&TextEntry::OnKey), uint32_t(-1));
    gUiDispatcher->AddTick(this, UiTick(&TextEntry::OnCaretTick), 0);
    // Makes the first tick toggle the caret without waiting out a period, once the clock has
    // passed 500 ms.
    m_caretTime = 0;
}

int32_t TextEntry::OnClick(int32_t, int32_t, uint32_t, uint32_t)
{
    BeginEdit();
    return 1;
}

void TextEntry::EndEdit()
{
    Deactivate();
    Activate();
    RemoveCaret();
    // Keeps a later SetText from putting a caret into an entry that is not being edited.
    m_caretOn = 0;
    MarkDirty();
}

int32_t TextEntry::OnCaretTick(uint32_t)
{
    const uint32_t now = HostTimeMs();
    // The unsigned difference stays right when the millisecond clock wraps around.
    if (now - m_caretTime >= kCaretPeriod) {
        m_caretTime = now;
        m_caretOn ^= 1;
        if (m_caretOn)
            AddCaret();
        else
            RemoveCaret();
        MarkDirty();
    }
    return 0;
}

// Returns 1 for a key the entry used and 0 for one it ignored.
int32_t TextEntry::OnKey(int32_t code, int32_t flags, uint32_t)
{
    // Keys that mean nothing here, the focus-change notice among them, leave the text as it is.
    if (code == 16 || code == kCaret)
        return 0;
    if ((flags & kExtendedKey) && !m_acceptExtended)
        return 0;
    if (CtrlHeld())
        return 0;
    // Codes 9, 11, 12, '}' and '~' would switch the text renderer's drawing modes instead of
    // showing as characters.
    if (code == 7 || code == 9 || code == 11 || code == 12 || code == '}' || code == '~')
        return 0;
    // Tested before the key commands, so a command bound to 27 is not reached.
    if (code == 27) {
        gWidgetHooks.ShellEscapeKey(27, -1, uint32_t(-1));
        return 1;
    }
    // The first match wins, so a second command on the same key has no effect. A bound key is not
    // typed into the text.
    for (int32_t i = 0; i < m_keyCommandCount; ++i) {
        const TextEntryKeyCommand& k = m_keyCommands[i];
        if (k.key != code)
            continue;
        // The command may leave the screen: nothing of the entry is touched after it.
        if (k.callback)
            k.callback(this, kCmdBindKey, uint32_t(code));
        else if (k.targetId != -1 && gUiDispatcher)
            gUiDispatcher->SendCommand(k.targetId, k.command, k.parameter);
        return 1;
    }
    if (code <= 0 || code > 255)
        return 0;

    // Must precede strlen: otherwise the caret would count as text, backspace would delete it and
    // a new character would land behind it.
    RemoveCaret();
    size_t n = strlen(m_text);
    const size_t longest = size_t(m_maxLength < 0 ? 0 : m_maxLength);
    if (code == 8) {
        if (n > 0)
            m_text[--n] = '\0';
    } else {
        if (m_shiftWhenFull && n > 0 && n == longest) {
            // Moves the terminator along too. With a limit of 3, typing 4 after "123" leaves "23"
            // and then gives "234".
            memmove(m_text, m_text + 1, n);
            --n;
        }
        // Y or N replaces the whole text, cut to the allowed length; other characters change
        // nothing here.
        if (m_inputKind == kEntryYesNo) {
            const char* word = (code == 'Y' || code == 'y') ? "YES" : (code == 'N' || code == 'n') ? "NO" : nullptr;
            if (word)
                CopyString(m_text, word, std::min(longest + 1, size_t(kTextEntrySize)));
        } else {
            const bool refused = (m_inputKind == kEntryNoDigits && isdigit(code)) ||
                                 (m_inputKind == kEntryNoLetters && isalpha(code));
            if (!refused && n < longest && n < size_t(kTextEntryLongest)) {
                m_text[n] = char(code);
                m_text[n + 1] = '\0';
                // The bounds apply after each character, not at the end: with maximum "50", typing
                // 7 then 5 gives "50"; with minimum "10", typing 5 gives "10" at once. Backspace
                // does not apply them.
                if (m_pMaximumText && atoi(m_text) > atoi(m_pMaximumText))
                    CopyString(m_text, m_pMaximumText, kTextEntrySize);
                else if (m_pMinimumText && atoi(m_text) < atoi(m_pMinimumText))
                    CopyString(m_text, m_pMinimumText, kTextEntrySize);
            }
        }
    }
    AddCaret();
    MarkDirty();
    // Runs even when the character was refused. The caret may be back in m_text by now, so the
    // callback should read through GetText.
    if (m_changeCallback)
        m_changeCallback(this, 0, m_callbackData);
    return 1;
}

int TextEntry::Draw(HostSurface*, int32_t, int32_t, const UiRect* clip)
{
    const UiRect& c = clip ? *clip : m_rect;
    UiRect meet;
    if (!IntersectUiRect(&meet, m_rect, UiRect{c.left, c.top, c.right + 1, c.bottom + 1}))
        return 1;
    // The clip and the text colour stay set after the draw; only the font is put back.
    SetTextClip(c.left, c.top, c.right, c.bottom);
    EnableTextClip(1);
    SetTextColour(245);
    CharSet* previous = SetFont(GetCharSet(m_font));
    // The text and the frame are both drawn between lock and unlock, as glyphs go straight into
    // the surface's pixels.
    LockBackBuffer();
    DrawTextAt(m_rect.left + 2, m_rect.top, m_text);
    DrawRect(c.left, c.top, c.right, c.bottom, 246);
    SetFont(previous);
    UnlockBackBuffer();
    return 1;
}
