// The loadout panel of the customize screens (single player, screen 34, and the network
// game's, screen 85): the list of the chosen tab's technologies (widget 530), OK, AUTOBUY
// and, in the network layout, CANCEL, the four tabs WEAPONS, UNITS, SUPPORT and CONFIG and
// the list's two arrows. One instance, made with the front end's menus and built anew for
// the screen it is shown on.
#pragma once
#include <cstdint>
#include "platform/newnew.h"
#include "shell/techlist.h"

class Button;
class RadioButton;
class SmoothScrollList;
class TextButton;

constexpr int kCustomizeTabs = 4;

class CustomizePanel : public PoolObject {
public:
    ~CustomizePanel();

    // Builds the list, its arrows, the buttons and the tabs (hidden) unless the list exists;
    // their ids are 240 + the counter, which is advanced for each and returned.
    int32_t Build(int32_t counter);
    // Deletes every widget of the panel.
    void Free();
    // Built anew for the screen shown (the network layout after the game set-up, 52),
    // placed, and shown with the tech-credit labels.
    void Show();
    void Hide();
    // The list under the tabs, the arrows at its right, the credit labels below it.
    void Layout();
    // Presses the first tab and lets the list choose no item.
    void SelectFirstTab();
    // On the customize screens (34, 85) with the list shown: a press and release on the
    // list; 1 then, else 0.
    int OnBack();

    SmoothScrollList* m_pList = nullptr;
    TextButton* m_pButtons[3] = {};
    RadioButton* m_pTabs[kCustomizeTabs] = {};
    Button* m_pUpArrow = nullptr;
    Button* m_pDownArrow = nullptr;
    int32_t m_multiplayer = 0;
};
