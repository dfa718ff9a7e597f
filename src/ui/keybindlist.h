// The key-binding list of the controls screen: one row per bindable command with the key
// (or joystick button) bound to it, rebinding the row under the mouse to the key just
// pressed (command 1006). It reads and rebinds the key map through gKeyMapHooks (hooks.h).
#pragma once
#include <cstdint>
#include "ui/scrolllist.h"

class TextButton;

constexpr const char* kKeyBindingThumbImage = "media\\dibs\\mainmenu\\quickslider.bmp";

class KeyBindingList : public ScrollList {
public:
    KeyBindingList(int32_t id, uint32_t flags, ScrollListNotify notify);

    void Activate() override;
    // The rows of the current configuration mode (keyboard or joystick), with separators.
    void Fill();
    // Binds the key or button to the row under the mouse; 1 when bound.
    int32_t OnCommand(int32_t code);
    // A row's button, as wide as the list's items: the command's name, and at a column the
    // key's name (keyboard) or "BUTTON n" (joystick), or "---" for none. Its release
    // parameter is the row.
    TextButton* MakeKeyButton(uint32_t row, int32_t code);

private:
    // The list item showing a row, or null.
    Control* FindRow(uint32_t row) const;
    void ReplaceRow(Control* item, uint32_t row, int32_t code);
};
