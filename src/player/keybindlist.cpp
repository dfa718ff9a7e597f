// The key-binding list.
#include "player/keybindlist.h"

#include "player/input.h"
#include "player/keymap.h"
#include "player/pausemenu.h"
#include "shell/shellmenus.h"
#include "ui/button.h"
#include "ui/uidispatch.h"

#include <cstdio>

namespace {

// Builds the list of commands with their keys or joystick buttons and changes a binding when a new
// code arrives. Fill makes the rows, each command row holding its table row as the button's
// release parameter; Activate hooks up OnCommand, which binds the code to the hovered row, updates
// the binding table and swaps the changed rows in place. GetKeyConfigMode selects the tables on
// each use, so the list has to be filled again after the mode changes.
constexpr int32_t kNoKey = 221;          // the row of a command without a key
constexpr int32_t kNamedKeys = 221;      // codes with a name of their own: 1..220
constexpr int32_t kEscapeScanCode = 1;

int32_t ReturnTrue(UiObject*, int32_t, uint32_t) { return 1; }

bool KeyboardMode() { return GetKeyConfigMode() == 1; }

const KeyCommand& RowCommand(uint32_t row)
{
    return KeyboardMode() ? gKeyCommands[row] : gJoystickCommands[row];
}

bool RowInTable(uint32_t row) { return row < uint32_t(KeyboardMode() ? kKeyCommandRows : kJoystickCommandRows); }

}  // namespace

TextButton* KeyBindingList::MakeKeyButton(uint32_t row, int32_t code)
{
    char label[32];
    // Code 0 and codes from 221 up show as dashes, so both kNoKey and the 0 that OnCommand passes
    // for a lost key give "---".
    if (KeyboardMode())
        snprintf(label, sizeof label, "%s", code > 0 && code < kNamedKeys ? gKeyNames[code] : "---");
    else if (code >= 0 && code < int32_t(kNoJoystickButton))
        snprintf(label, sizeof label, "BUTTON %d", code);
    else
        snprintf(label, sizeof label, "---");
    const bool menus = gShellMenus != nullptr;
    const int32_t column = menus ? 310 : 200, style = menus ? 6 : 2;
    char text[160];
    snprintf(text, sizeof text, "%s\v%d\v%s", RowInTable(row) ? RowCommand(row).name : "", column, label);
    return new TextButton(-1, 0, text, style, GetItemWidth(), 12, 2, -1, ReturnTrue, row, nullptr, 0, nullptr);
}

KeyBindingList::KeyBindingList(int32_t id, uint32_t flags, ScrollListNotify notify)
    : ScrollList(id, flags, notify, kKeyBindingThumbImage)
{
}

void KeyBindingList::Activate()
{
    // The command is added only on the change from unregistered to registered, so a repeated
    // Activate does not add it twice.
    const bool wasRegistered = m_registered != 0;
    ScrollList::Activate();
    if (!wasRegistered && m_registered)
        gUiDispatcher->AddCommand(this, kCmdBindKey, UiCommand(&KeyBindingList::OnCommand));
}

void KeyBindingList::Fill()
{
    Clear();
    const int32_t width = GetItemWidth(), style = MenuStyle();
    auto separator = [&]() {
        AddItemBelow(new TextButton(-1, 1, " ", style, width, 12, -1, -1, nullptr, 0, nullptr, 0, nullptr));
    };
    auto add = [&](uint32_t row, int32_t code) { AddItemBelow(MakeKeyButton(row, code)); };
    int shown = 0;
    if (!KeyboardMode()) {
        for (uint32_t row = 0; row < uint32_t(kJoystickCommandRows); ++row) {
            const KeyCommand& c = gJoystickCommands[row];
            if (!c.shown)
                continue;
            // Tested before the count goes up, so the gap falls ahead of the ninth and seventeenth
            // shown rows; hidden commands do not count.
            if (shown == 8 || shown == 16)
                separator();
            ++shown;
            add(row, c.id < uint32_t(kJoystickButtonEntries) ? int32_t(gJoystickButtons[c.id]) : int32_t(kNoJoystickButton));
        }
        return;
    }
    for (uint32_t row = 0; row < uint32_t(kKeyCommandRows); ++row) {
        const KeyCommand& c = gKeyCommands[row];
        if (!c.shown)
            continue;
        if (shown == 8 || shown == 14 || shown == 24 || shown == 36 || shown == 44)
            separator();
        ++shown;
        int32_t key = kNoKey;
        // The lowest scan code wins: a command on codes 30 and 57 shows 30.
        for (int32_t code = 0; code < kScanCodes; ++code)
            if (gKeyActions[code] == c.id) {
                key = code;
                break;
            }
        add(row, key);
    }
}

Control* KeyBindingList::FindRow(uint32_t row) const
{
    // Separators carry row 0, which is never shown.
    if (row == 0)
        return nullptr;
    for (Control* item = m_pFirstItem; item; item = item->m_pNextItem)
        if (static_cast<Button*>(item)->m_releaseParameter == row)
            return item;
    return nullptr;
}

void KeyBindingList::ReplaceRow(Control* item, uint32_t row, int32_t code)
{
    TextButton* button = MakeKeyButton(row, code);
    // A command that is not shown has no item; the new button is then dropped here. Otherwise
    // ReplaceItem hands back the old button, which is deleted, so pointers to it are dead
    // afterwards.
    if (!item || !button) {
        delete button;
        return;
    }
    delete ReplaceItem(item, button);
}

int32_t KeyBindingList::OnCommand(int32_t code)
{
    Control* target = m_pHoverItem;
    if (!target)
        return 0;
    const uint32_t row = static_cast<Button*>(target)->m_releaseParameter;
    // In keyboard mode Escape cannot be bound. In joystick mode code 1 is an ordinary button.
    if (KeyboardMode() && code == kEscapeScanCode)
        return gShellMenus ? 0 : ToggleOptionsMenu(0, -1, -1);
    if (row == 0 || !RowInTable(row) || !RowCommand(row).shown)
        return 0;

    if (!KeyboardMode()) {
        // A joystick command index names one of the 32 button entries.
        const uint32_t command = gJoystickCommands[row].id;
        if (command >= uint32_t(kJoystickButtonEntries))
            return 0;
        const uint32_t current = gJoystickButtons[command];
        if (current == uint32_t(code) || (current != 0 && current % 8 == 0))
            return 0;
        // A button serves one command. If button 3 is on entry 0 and is now given to entry 1,
        // entry 0 becomes unbound and its row shows dashes. This must run before the new value is
        // written, or the search could find the entry just set.
        for (uint32_t entry = 0; entry < uint32_t(kJoystickButtonEntries); ++entry) {
            if (gJoystickButtons[entry] != uint32_t(code))
                continue;
            gJoystickButtons[entry] = kNoJoystickButton;
            for (uint32_t other = 1; other < uint32_t(kJoystickCommandRows); ++other)
                if (gJoystickCommands[other].id == entry)
                    ReplaceRow(FindRow(other), other, int32_t(kNoJoystickButton));
            break;
        }
        gJoystickButtons[command] = uint32_t(code);
        ReplaceRow(m_pHoverItem, row, code);
        return 1;
    }

    // Only scan codes have an action entry.
    if (code < 0 || code >= kScanCodes)
        return 0;
    const uint32_t action = gKeyCommands[row].id;
    const uint32_t bound = gKeyActions[code];
    // Redraws the row that loses this key. The old action was read above because BindKeyToAction
    // is about to change the entry.
    if (bound != kActionUnmapped && bound != action)
        for (uint32_t other = 1; other < uint32_t(kKeyCommandRows); ++other)
            if (gKeyCommands[other].id == bound && gKeyCommands[other].shown)
                ReplaceRow(FindRow(other), other, 0);
    BindKeyToAction(code, action);
    ReplaceRow(m_pHoverItem, row, code);
    RefreshCallInKeyNames(code, 1);
    return 1;
}
