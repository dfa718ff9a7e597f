// The front end's network screens as pages of one object, MultiplayerScreen: the connection
// type (40), create game (43), session wait (46), join game (49), game set-up (52) and network
// customize (85) pages, with the background and frame they share. The set-up page has a row
// per player slot (name in the slot's colour, READY box, set-up line, punt button on the
// host), the game type, level list and settings on the host, the mission line and settings
// on a client, and START / CUSTOMIZE / CANCEL. The session code keeps the page in step
// through RefreshSlotRows, SyncLocalReady, ForceUnready and the level and settings refreshes;
// each does nothing while there is no screen object.
#pragma once
#include <cstdint>

class Button;
class CheckBox;
class FlipbookWidget;
class GdiTextWidget;
class GridBox;
class HotSpot;
class ImageWidget;
class RadioButton;
class ScrollList;
class TextButton;
class TextEntry;
class TextLabel;

constexpr int kSetupSlots = 8;
constexpr int kSettingRows = 6;
constexpr int kGridPanels = 4;
constexpr int kFramePulses = 10;

// A settings row: label, game value, entry length and the typed value's bounds (upper 0:
// only the entry's length bounds it); the time limit shows minutes of stored seconds.
struct SettingRow {
    const char* label;
    int value;
    int32_t length;
    const char* lower;
    const char* upper;
};
extern const SettingRow kSettingRowTable[kSettingRows];
// The rows' colours of the slots (red, green, blue).
extern const uint8_t kSlotColours[kSetupSlots][3];
// The row's current value as shown (the time limit in minutes).
int32_t SettingShownValue(int row);

class MultiplayerScreen {
public:
    MultiplayerScreen() = default;
    ~MultiplayerScreen();
    MultiplayerScreen(const MultiplayerScreen&) = delete;
    MultiplayerScreen& operator=(const MultiplayerScreen&) = delete;

    // Screen functions; each answers 1.
    int32_t EnterSetup();
    int32_t HideSetup();
    int32_t EnterCustomize();
    int32_t LeaveCustomize();
    int32_t EnterConnection();
    int32_t LeaveConnection();
    int32_t EnterCreate();
    int32_t LeaveCreate();
    int32_t EnterJoin();
    int32_t LeaveJoin();
    int32_t EnterSessionWait();
    int32_t LeaveSessionWait();
    // The front end's Esc and back action: 1 when taken.
    int Back();
    int OnBack() { return Back(); }

    // For the session code.
    void SyncLocalReady();
    void RefreshSlotRows(int32_t full);
    void ParseSetting(int row);
    void RefreshLevelList(int32_t custom);
    void RefreshHostSettings();
    // Shows and activates the connection page's CREATE and JOIN.
    void ShowConnectionButtons();

    // Shared building blocks.
    void BuildBackground();
    void BuildFrame();
    void StartPulses();
    void FreeFrame();
    void PlaceDescriptionList(int small);
    void DeleteWidgets();
    void EndSetup();

    void BuildLevelList();
    void BuildSettings();
    void ShowSettings();
    void HideSettings();
    void ReshowSetup();
    void BuildGridPanels(int32_t leftBottom);
    void BuildPlayerNameEntry(int number);
    void BuildGameNameEntry(int number);
    void BuildSlotCountEntry(int number);
    void BuildPasswordEntry(int number);
    void BuildConnectionList(int number);

    // The set-up page (and the slot menu).
    ImageWidget* m_pSlotMenuPicture = nullptr;
    HotSpot* m_pSlotMenuCancel = nullptr;
    TextButton* m_pOpenButton = nullptr;
    TextButton* m_pCloseButton = nullptr;
    TextButton* m_pPuntButton = nullptr;
    TextButton* m_pLevelFolderButton = nullptr;
    TextButton* m_pCancelButton = nullptr;     // also the session wait page's "Cancel"
    TextButton* m_pCustomizeButton = nullptr;
    TextButton* m_pStartButton = nullptr;
    GdiTextWidget* m_pMissionLine = nullptr;
    GdiTextWidget* m_pSlotNames[kSetupSlots] = {};
    TextEntry* m_pSetupLines[kSetupSlots] = {};
    CheckBox* m_pReadyBoxes[kSetupSlots] = {};
    Button* m_pPuntButtons[kSetupSlots] = {};
    GridBox* m_pGridPanels[kGridPanels] = {};
    TextButton* m_pTitle = nullptr;
    TextButton* m_pSettingLabels[kSettingRows + 1] = {};
    TextLabel* m_pSettingValues[kSettingRows] = {};
    TextEntry* m_pSettingEntries[kSettingRows] = {};
    RadioButton* m_pGameTypeButtons[3] = {};
    ScrollList* m_pLevelList = nullptr;
    // Shared by every page but the connection page.
    ImageWidget* m_pBackground = nullptr;
    ImageWidget* m_pHardware[3] = {};
    ImageWidget* m_pLeftArms[3] = {};
    ImageWidget* m_pRightArms[3] = {};
    FlipbookWidget* m_pPulses[kFramePulses] = {};
    // The connection, create, join and session wait pages.
    ScrollList* m_pConnectionList = nullptr;
    TextButton* m_pConnectionCreateButton = nullptr;
    TextButton* m_pConnectionJoinButton = nullptr;
    TextButton* m_pConnectionLabel = nullptr;
    TextEntry* m_pPlayerNameEntry = nullptr;
    TextEntry* m_pGameNameEntry = nullptr;
    TextEntry* m_pSlotCountEntry = nullptr;
    TextEntry* m_pPasswordEntry = nullptr;
    ScrollList* m_pSessionList = nullptr;
    TextButton* m_pCreateButton = nullptr;     // create page's CREATE
    TextButton* m_pJoinButton = nullptr;       // join page's JOIN
    TextButton* m_pPageCancelButton = nullptr; // create and join pages' CANCEL
    TextButton* m_pSecondTitle = nullptr;
    TextButton* m_pNameLabel = nullptr;
    TextButton* m_pGameNameLabel = nullptr;
    TextButton* m_pSlotCountLabel = nullptr;
    TextButton* m_pPasswordLabel = nullptr;

    // Number of slot rows: 8 at construction, gSlotCount once the set-up page is built.
    int32_t m_slotCount = 8;
};

// Present while the network screens exist.
extern MultiplayerScreen* gMultiplayerScreen;

// The local player's ready flag cleared and its box unticked.
void ForceUnready();
