// The key-binding list.
#include "ui/keybindlist.h"

#include "ui/button.h"
#include "ui/hooks.h"
#include "ui/uidispatch.h"

#include <cstdio>

namespace {

// Shows the key map as one text button per visible row and rebinds the row under the mouse. Each
// button carries its row number as release parameter, which OnCommand reads from the hovered item
// and FindRow searches for. After a rebind only the affected buttons are swapped through
// ReplaceRow, so the order and scroll position stay. Row 0 means no row.
constexpr int32_t kEscapeScanCode = 1;

int32_t ReturnTrue(UiObject*, int32_t, uint32_t) { return 1; }

bool KeyboardMode() { return gKeyMapHooks.GetKeyConfigMode() == 1; }

bool RowInTable(uint32_t row) { return row < gKeyMapHooks.RowCount(); }

}  // namespace

TextButton* KeyBindingList::MakeKeyButton(uint32_t row, int32_t code)
{
    char label[32];
    gKeyMapHooks.KeyLabel(code, label, sizeof label);
    const bool menus = gWidgetHooks.HasShellMenus() != 0;
    const int32_t column = menus ? 310 : 200, style = menus ? 6 : 2;
    char text[160];
    // The vertical tabs set off the column number, as in "Jump\v200\vSPACE". A row outside the
    // table gets an empty name.
    snprintf(text, sizeof text, "%s\v%d\v%s", RowInTable(row) ? gKeyMapHooks.RowName(row) : "", column, label);
    return new TextButton(-1, 0, text, style, GetItemWidth(), 12, 2, -1, ReturnTrue, row, nullptr, 0, nullptr);
}

KeyBindingList::KeyBindingList(int32_t id, uint32_t flags, ScrollListNotify notify)
    : ScrollList(id, flags, notify, kKeyBindingThumbImage)
{
}

void KeyBindingList::Activate()
{
    // The base class does nothing when already registered, so comparing the flag before and after
    // adds the command once per registration.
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
    // Separators before the ninth, fifteenth, ... shown row of the keyboard's table, and
    // before the ninth and seventeenth of the joystick's.
    const bool keyboard = KeyboardMode();
    // Counts shown rows only, so neither hidden rows nor separators shift the groups.
    int shown = 0;
    for (uint32_t row = 0; row < gKeyMapHooks.RowCount(); ++row) {
        if (!gKeyMapHooks.RowShown(row))
            continue;
        if (keyboard ? (shown == 8 || shown == 14 || shown == 24 || shown == 36 || shown == 44)
                     : (shown == 8 || shown == 16))
            separator();
        ++shown;
        AddItemBelow(MakeKeyButton(row, gKeyMapHooks.RowKey(row)));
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
    // A row that is not in the list has no item to replace, so the new button is dropped.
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
    // Tested before the row, so Escape works over a separator too and is never bound in keyboard
    // mode.
    if (KeyboardMode() && code == kEscapeScanCode)
        return gWidgetHooks.HasShellMenus() ? 0 : gKeyMapHooks.ToggleOptionsMenu(0, -1, -1);
    if (row == 0 || !RowInTable(row) || !gKeyMapHooks.RowShown(row))
        return 0;
    // A row that loses the key or button shows its new one.
    auto cleared = [](void* list, uint32_t other, int32_t shownCode) {
        auto* self = static_cast<KeyBindingList*>(list);
        self->ReplaceRow(self->FindRow(other), other, shownCode);
    };
    if (!gKeyMapHooks.Rebind(row, code, cleared, this))
        return 0;
    // m_pHoverItem is read again because the callback may have replaced and deleted the item in
    // target; ReplaceItem moves the hover to the replacement.
    ReplaceRow(m_pHoverItem, row, code);
    return 1;
}
