// The key map: the action bound to each keyboard scan code, the joystick button of each
// joystick command, the tables of bindable commands and key names the binding screens
// show, the default bindings, the two built-in joystick layouts, and the file
// "fonts\keymap.cfg" that keeps the bindings between runs.
#pragma once
#include <cstddef>
#include <cstdint>

// Keyboard action ids; 0 is unbound.
enum KeyAction : uint32_t {
    kActionUnmapped = 0,
    kActionMoveForward = 1,
    kActionMoveBack = 2,
    kActionStrafeRight = 3,
    kActionStrafeLeft = 4,
    kActionTurnRight = 5,
    kActionTurnLeft = 6,
    kActionFire1 = 7,
    kActionFire2 = 8,
    kActionCallInfantry = 9,
    kActionCallHeavyTank = 10,
    kActionCallAav = 11,
    kActionCallBomber = 12,
    kActionCallGatlingTurret = 13,
    kActionCallSamSite = 14,
    kActionCallPatriotTurret = 15,
    kActionCallBmsStrike = 16,
    kActionCallJammer = 17,
    kActionAutoSuggestion = 18,
    kActionOverheadMap = 19,
    kActionJumpToCitadel = 20,
    kActionChangeTankView = 21,
    kActionToggleTurretLock = 22,
    kActionToggleGunLock = 23,
    kActionCallCitadel = 24,
    kActionWeapon1CycleUp = 25,
    kActionWeapon1CycleDown = 26,
    kActionWeaponsCycleForward = 27,
    kActionWeaponsCycleBack = 28,
    kActionSellBackUnit = 29,
    kActionIncreaseRadar = 30,
    kActionDecreaseRadar = 31,
    kActionToggleHudType = 32,
    kActionToggleSuperArmor = 33,
    kActionLookUp = 34,
    kActionLookDown = 35,
    kActionRepairWraith = 36,
    kActionSnapshot = 37,
    kActionPowerTriangle = 38,
    kActionSpeedBurst = 39,
    kActionToggleTargetLock = 40,
    kActionSelectUnit = 41,
    kActionObjectCamera = 42,
    kActionMenuPopup = 43,
    kActionReserved = 44,   // has a hidden row and no handler
    kActionResolution = 45,
    kActionSkyOnOff = 46,
    kActionPauseGame = 47,
    kActionMenu = 48,
    kActionChatMessage = 49,
    kActionPauseImperium = 50,
    kActionNoEnemies = 51,
    kActionDisplayCallInKeys = 52,
    kActionCallInfantryBuilding = 53,
    kActionCallHeavyTankBuilding = 54,
    kActionCallLightTankBuilding = 55,
    kActionCallAavBuilding = 56,
    kActionCallBomberBuilding = 57,
    kActionCallPowerBuilding = 58,
    kActionCallBmsBuilding = 59,
    kActionSelectLaser = 60,
    kActionSelectJaegerMissile = 61,
    kActionSelectRemoteHealth = 62,
    kActionSelectSpline = 63,
    kActionSelectShrike = 64,
    kActionSelectNuke = 65,
    kActionSelectMortar = 66,
    kActionSelectMine = 67,
    kActionSelectGopherTorpedo = 68,
    kActionSelectFlame = 69,
    kActionSelectFlachette = 70,   // no row: it cannot be bound on the binding screen
    kActionSelectMineLayer = 71,
    kActionSelectDisruptor = 72,
    kActionSelectMarauder = 73,
    kActionSelectBfm9000 = 74,
    kActionSelectDeathShroud = 75,
    kActionSelectReconProbe = 76,
    kActionCallLightTank = 77,
    kActionPlayLastMissionInfo = 78,
};
constexpr uint32_t kLastKeyAction = 78;

constexpr int kScanCodes = 256;
constexpr int kJoystickButtonEntries = 32;
constexpr int kJoystickCommandCount = 21;   // joystick command indexes 0..20
constexpr uint32_t kNoJoystickButton = 255;
constexpr uint32_t kNoJoystickCommand = 255;
constexpr int kJoystickLayouts = 2;
constexpr uint32_t kJoystickCaptureButtons = 128;   // buttons 0..127 can be bound

// The file: 255 action ids (scan codes 0..254), then 32 joystick buttons, each a 32-bit
// little-endian value; no header. Scan code 255 is never stored.
constexpr const char* kKeyMapFile = "fonts\\keymap.cfg";
constexpr int kKeyMapStoredCodes = 255;
constexpr size_t kKeyMapFileSize = (kKeyMapStoredCodes + kJoystickButtonEntries) * 4;   // 1148

// One bindable command: its name, whether the binding screen lists it, and its action id
// (keyboard) or joystick command index.
struct KeyCommand {
    const char* name;
    int32_t shown;
    uint32_t id;
};
constexpr int kKeyCommandRows = 78;
constexpr int kJoystickCommandRows = 22;

extern uint32_t gKeyActions[kScanCodes];                 // action by scan code, 0 none
extern uint32_t gJoystickButtons[kJoystickButtonEntries]; // button by joystick command, 255 none
extern const KeyCommand gKeyCommands[kKeyCommandRows];
extern const KeyCommand gJoystickCommands[kJoystickCommandRows];
// Every scan code has a name; codes without a key of their own are "UNUSED".
extern const char* const gKeyNames[kScanCodes];
// The command of each button 0..31 in the built-in layouts; the layout pointer table lists
// them and, third, gJoystickButtons itself.
extern const uint32_t gJoystickLayouts[kJoystickLayouts][kJoystickButtonEntries];
extern const uint32_t* const gJoystickLayoutTable[3];

// The defaults: the keys below bound, every other code 0, the joystick map from layout 0,
// and the profile's layout choice 0 when a profile exists.
void SetDefaultKeyMap();
// Writes the tables to kKeyMapFile through a temporary file, so that a failed write keeps
// the old map; 1 when written.
int SaveKeyMap();
// Reads kKeyMapFile: 1 when both tables were read whole. A missing file changes nothing; a
// short one replaces the whole entries it holds and answers 0.
int LoadKeyMap();
// The reading of LoadKeyMap over bytes in memory: values as the file holds them, action
// ids above 78 read as 0 and buttons above 127 as 255.
int LoadKeyMapFromBuffer(const uint8_t* data, size_t size);
// For each joystick command, the lowest button of the chosen layout that gives it, or 255.
// Index 2 rebuilds the map from its own entries; other indexes are taken as 0..2.
void SelectJoystickLayout(const int32_t* layoutIndex);
// An action has one key: binding a scan code first clears every code bound to the action.
void BindKeyToAction(int scanCode, uint32_t action);

// The key map as the controls screen's key-binding list shows and edits it (KeyMapHooks,
// ui/hooks.h): the rows of the table of the current configuration mode (GetKeyConfigMode).
uint32_t KeyBindingRowCount();
int KeyBindingRowShown(uint32_t row);
const char* KeyBindingRowName(uint32_t row);
// The first scan code bound to a keyboard row's action (221, no key's, when none); the button
// bound to a joystick row's command (255 when none).
int32_t KeyBindingRowKey(uint32_t row);
// The key's name for scan codes 1..220, "BUTTON n" for joystick buttons below 255, else "---".
void KeyBindingLabel(int32_t code, char* text, size_t size);
// Binds a scan code (below 256) to a keyboard row's action, or a button to a joystick row's
// command (entries below 32; a command on a button that is a multiple of eight keeps it).
// The rows that lose the key or button go to cleared first; 1 when bound.
int32_t RebindKeyBindingRow(uint32_t row, int32_t code, void (*cleared)(void* list, uint32_t row, int32_t code),
                            void* list);

// The HUD of this game shows no call-in key labels, so these have nothing to rebuild; the
// binding screens call them after loading and after every binding.
void RebuildActionKeys();
void RefreshCallInKeyNames(int scanCode, int count);
