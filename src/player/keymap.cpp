// The key map's tables, defaults, joystick layouts and file.
#include "player/keymap.h"

#include "host/hostfile.h"
#include "player/input.h"
#include "shell/profile.h"

#include <cstdio>
#include <cstring>

// Two tables hold the bindings and face opposite ways: the keyboard table is indexed by scan code
// and gives an action, the joystick table is indexed by command and gives a button. Defaults or
// the saved file fill them, the binding functions change them in place, and saving writes them out
// in the order in which loading reads them. The row functions serve a binding list and choose
// their table by the configuration mode each time they are called. Every bind must leave an action
// on at most one key, so the old holder is cleared before the new entry is written.
uint32_t gKeyActions[kScanCodes] = {};
// Zero is a real button here, not "none": until the defaults or a load have run, every command
// reads as bound to button 0.
uint32_t gJoystickButtons[kJoystickButtonEntries] = {};

// In the binding screen's order; rows 55 to 77 and row 0 are not listed there.
const KeyCommand gKeyCommands[kKeyCommandRows] = {
    {"UNMAPPED", 0, kActionUnmapped},
    {"MOVE FORWARD", 1, kActionMoveForward},
    {"MOVE BACK", 1, kActionMoveBack},
    {"STRAFE/SLIDE LEFT", 1, kActionStrafeLeft},
    {"STRAFE/SLIDE RIGHT", 1, kActionStrafeRight},
    {"TURN LEFT (KBD)", 1, kActionTurnLeft},
    {"TURN RIGHT (KBD)", 1, kActionTurnRight},
    {"LOOK UP (KBD)", 1, kActionLookUp},
    {"LOOK DOWN (KBD)", 1, kActionLookDown},
    {"WEAPON/UNIT MENU POPUP", 1, kActionMenuPopup},
    {"OVERHEAD MAP", 1, kActionOverheadMap},
    {"JUMP TO CITADEL", 1, kActionJumpToCitadel},
    {"AUTO SUGGESTION", 1, kActionAutoSuggestion},
    {"WEAPONS CYCLE FORWARD", 1, kActionWeaponsCycleForward},
    {"WEAPONS CYCLE BACK", 1, kActionWeaponsCycleBack},
    {"CALL IN CITADEL", 1, kActionCallCitadel},
    {"CALL IN INFANTRY", 1, kActionCallInfantry},
    {"CALL IN LIGHT TANK", 1, kActionCallLightTank},
    {"CALL IN HEAVY TANK", 1, kActionCallHeavyTank},
    {"CALL IN AAV", 1, kActionCallAav},
    {"CALL IN BOMBER", 1, kActionCallBomber},
    {"CALL IN BMS STRIKE", 1, kActionCallBmsStrike},
    {"CALL IN GATLING TURRET", 1, kActionCallGatlingTurret},
    {"CALL IN PATRIOT TURRET", 1, kActionCallPatriotTurret},
    {"CALL IN SAM SITE", 1, kActionCallSamSite},
    {"PLAY LAST MISSION INFO", 1, kActionPlayLastMissionInfo},
    {"SPEED BURST", 1, kActionSpeedBurst},
    {"REPAIR WRAITH AT CITADEL", 1, kActionRepairWraith},
    {"CHANGE TANK VIEW", 1, kActionChangeTankView},
    {"OBJECT CAMERA", 1, kActionObjectCamera},
    {"SELL BACK UNIT", 1, kActionSellBackUnit},
    {"SELECT UNIT", 1, kActionSelectUnit},
    {"INCREASE RADAR", 1, kActionIncreaseRadar},
    {"DECREASE RADAR", 1, kActionDecreaseRadar},
    {"CHAT MESSAGE", 1, kActionChatMessage},
    {"TOGGLE HUD TYPE", 1, kActionToggleHudType},
    {"TOGGLE TURRET LOCK", 1, kActionToggleTurretLock},
    {"CALL IN INFANTRY BUILDING", 1, kActionCallInfantryBuilding},
    {"CALL IN LIGHT TANK BUILDING", 1, kActionCallLightTankBuilding},
    {"CALL IN HEAVY TANK BUILDING", 1, kActionCallHeavyTankBuilding},
    {"CALL IN AAV BUILDING", 1, kActionCallAavBuilding},
    {"CALL IN BOMBER BUILDING", 1, kActionCallBomberBuilding},
    {"CALL IN POWER BUILDING", 1, kActionCallPowerBuilding},
    {"CALL IN BMS BUILDING", 1, kActionCallBmsBuilding},
    {"SELECT LASER", 1, kActionSelectLaser},
    {"SELECT JAEGER MISSILE", 1, kActionSelectJaegerMissile},
    {"SELECT RECON PROBE", 1, kActionSelectReconProbe},
    {"SELECT REMOTE HEALTH", 1, kActionSelectRemoteHealth},
    {"SELECT SHRIKE", 1, kActionSelectShrike},
    {"SELECT MARAUDER", 1, kActionSelectMarauder},
    {"SELECT GOPHER TORPEDO", 1, kActionSelectGopherTorpedo},
    {"SELECT DEATH SHROUD", 1, kActionSelectDeathShroud},
    {"SELECT MINE LAYER", 1, kActionSelectMineLayer},
    {"SELECT NUKE", 1, kActionSelectNuke},
    {"SELECT DISRUPTOR", 1, kActionSelectDisruptor},
    {"SELECT MORTAR", 0, kActionSelectMortar},
    {"SELECT BFM9000", 0, kActionSelectBfm9000},
    {"SELECT FLAME", 0, kActionSelectFlame},
    {"SELECT MINE", 0, kActionSelectMine},
    {"SNAPSHOT", 0, kActionSnapshot},
    {"WEAPON 1 FIRE (KBD)", 0, kActionFire1},
    {"WEAPON 2 FIRE (KBD)", 0, kActionFire2},
    {"RESERVED", 0, kActionReserved},
    {"NO ENEMIES", 0, kActionNoEnemies},
    {"PAUSE IMPERIUM", 0, kActionPauseImperium},
    {"PAUSE GAME", 0, kActionPauseGame},
    {"MENU", 0, kActionMenu},
    {"TOGGLE TARGET LOCK", 0, kActionToggleTargetLock},
    {"TOGGLE GUN LOCK", 0, kActionToggleGunLock},
    {"RESOLUTION", 0, kActionResolution},
    {"SKY ON/OFF", 0, kActionSkyOnOff},
    {"DISPLAY CALL-IN KEYS", 0, kActionDisplayCallInKeys},
    {"SELECT SPLINE", 0, kActionSelectSpline},
    {"WEAPON 1 CYCLE UP", 0, kActionWeapon1CycleUp},
    {"WEAPON 1 CYCLE DOWN", 0, kActionWeapon1CycleDown},
    {"CALL JAMMER", 0, kActionCallJammer},
    {"TOGGLE SUPER ARMOR", 0, kActionToggleSuperArmor},
    {"POWER TRIANGLE", 0, kActionPowerTriangle},
};

// Row numbers and command indexes differ by one, because row 0 is the unmapped row: row 5, AUTO
// SUGGESTION, is command 4. Use the row's id, not the row number, to index gJoystickButtons.
const KeyCommand gJoystickCommands[kJoystickCommandRows] = {
    {"UNMAPPED", 0, kNoJoystickCommand},
    {"WEAPON 1 FIRE (KBD)", 1, 0},
    {"WEAPON 2 FIRE (KBD)", 1, 1},
    {"WEAPON 2 CYCLE UP", 1, 2},
    {"WEAPON 2 CYCLE DOWN", 1, 3},
    {"AUTO SUGGESTION", 1, 4},
    {"OVERHEAD MAP", 1, 5},
    {"JUMP TO CITADEL", 1, 6},
    {"CALL IN INFANTRY", 1, 7},
    {"CALL IN LIGHT TANK", 1, 8},
    {"CALL IN HEAVY TANK", 1, 9},
    {"CALL IN AAV", 1, 10},
    {"CALL IN BOMBER", 1, 11},
    {"CALL IN BMS STRIKE", 1, 12},
    {"CALL IN INFANTRY BUILDING", 1, 13},
    {"CALL IN TANK BUILDING", 1, 14},
    {"CALL IN AAV BUILDING", 1, 15},
    {"CALL IN BOMBER BUILDING", 1, 16},
    {"CALL IN ENERGY BUILDING", 1, 17},
    {"CALL IN BMS BUILDING", 1, 18},
    {"Look/Move mode", 1, 19},
    {"SPEED BURST", 1, 20},
};

// The short key names by scan code; codes beyond the named keys read "UNUSED", so that any
// captured code has a name.
const char* const gKeyNames[kScanCodes] = {
    /*   0 */ "UNUSED", "ESCAPE", "1", "2", "3", "4", "5", "6",
    /*   8 */ "7", "8", "9", "0", "MINUS", "EQUALS", "BACK", "TAB",
    /*  16 */ "Q", "W", "E", "R", "T", "Y", "U", "I",
    /*  24 */ "O", "P", "LBRACKET", "RBRACKET", "ENTER", "LCNTRL", "A", "S",
    /*  32 */ "D", "F", "G", "H", "J", "K", "L", "SEMICOLON",
    /*  40 */ "APOSTROPHE", "GRAVE", "LSHIFT", "BACKSLASH", "Z", "X", "C", "V",
    /*  48 */ "B", "N", "M", "COMMA", "PERIOD", "SLASH", "RSHIFT", "MULT",
    /*  56 */ "LMENU", "SPACE", "CAPS", "F1", "F2", "F3", "F4", "F5",
    /*  64 */ "F6", "F7", "F8", "F9", "F10", "NUM/PAUSE", "SCROLL", "NUM7",
    /*  72 */ "NUM8", "NUM9", "SUB", "NUM4", "NUM5", "NUM6", "ADD", "NUM1",
    /*  80 */ "NUM2", "NUM3", "NUM0", "DECIMAL", "UNUSED", "UNUSED", "UNUSED", "F11",
    /*  88 */ "F12", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /*  96 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "F13", "F14", "F15", "UNUSED",
    /* 104 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 112 */ "KANA", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 120 */ "UNUSED", "CONVERT", "UNUSED", "NOCONVERT", "UNUSED", "YEN", "UNUSED", "UNUSED",
    /* 128 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 136 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "NUMPADEQUALS", "UNUSED", "UNUSED",
    /* 144 */ "CIRCUMFLEX", "AT", "COLON", "UNDERLINE", "KANJI", "STOP", "AX", "UNLABELED",
    /* 152 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "NUM ENT", "RCNTRL", "UNUSED", "UNUSED",
    /* 160 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 168 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 176 */ "UNUSED", "UNUSED", "UNUSED", "NUMPADCOMMA", "UNUSED", "DIV", "UNUSED", "SYSRQ",
    /* 184 */ "RMENU", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 192 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "HOME",
    /* 200 */ "UP", "PG UP", "UNUSED", "LEFT", "UNUSED", "RIGHT", "UNUSED", "END",
    /* 208 */ "DOWN", "PG DN", "INSERT", "DELETE", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 216 */ "UNUSED", "UNUSED", "UNUSED", "LWIN", "RWIN", "APPS", "UNUSED", "UNUSED",
    /* 224 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 232 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 240 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
    /* 248 */ "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED", "UNUSED",
};

namespace {

// The value 255 lies above every command index searched for, so a button marked with it is never
// chosen for a command.
constexpr uint32_t N = kNoJoystickButton;

}  // namespace

// These rows are indexed by button and hold commands, the reverse of gJoystickButtons. In the
// first layout the entry for button 2 is 4, so AUTO SUGGESTION (command 4) is given by button 2.
const uint32_t gJoystickLayouts[kJoystickLayouts][kJoystickButtonEntries] = {
    {0, 1, 4, 5, 3, 20, 6, 2, N, 19, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N},
    {20, 4, 19, 6, 2, 3, 0, 1, N, 5, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N},
};
const uint32_t* const gJoystickLayoutTable[3] = {gJoystickLayouts[0], gJoystickLayouts[1], gJoystickButtons};

namespace {

// One default key. The 8-bit code cannot exceed 255, so it is always a valid index into the 256
// entries of gKeyActions.
struct DefaultBinding {
    uint8_t code;
    uint32_t action;
};

// Each code and each action stands here once. SetDefaultKeyMap copies the pairs straight into the
// table without BindKeyToAction's clearing, so an action listed twice would end up on two keys.
const DefaultBinding kDefaultBindings[] = {
    {1, kActionMenu},
    {2, kActionCallInfantryBuilding},
    {3, kActionCallLightTankBuilding},
    {4, kActionCallHeavyTankBuilding},
    {5, kActionCallAavBuilding},
    {6, kActionCallBomberBuilding},
    {7, kActionCallPowerBuilding},
    {8, kActionCallBmsBuilding},
    {15, kActionChangeTankView},
    {16, kActionTurnLeft},
    {17, kActionMoveForward},
    {18, kActionTurnRight},
    {19, kActionOverheadMap},
    {28, kActionChatMessage},
    {30, kActionStrafeLeft},
    {31, kActionMoveBack},
    {32, kActionStrafeRight},
    {33, kActionAutoSuggestion},
    {34, kActionSelectUnit},
    {35, kActionRepairWraith},
    {37, kActionObjectCamera},
    {42, kActionMenuPopup},
    {46, kActionJumpToCitadel},
    {48, kActionSellBackUnit},
    {50, kActionPlayLastMissionInfo},
    {57, kActionSpeedBurst},
    {59, kActionCallInfantry},
    {60, kActionCallLightTank},
    {61, kActionCallHeavyTank},
    {62, kActionCallAav},
    {63, kActionCallBomber},
    {64, kActionCallBmsStrike},
    {65, kActionCallGatlingTurret},
    {66, kActionCallPatriotTurret},
    {67, kActionCallSamSite},
    {87, kActionCallCitadel},
    {183, kActionSnapshot},
    {199, kActionWeaponsCycleForward},
    {201, kActionDecreaseRadar},   // PG UP
    {207, kActionWeaponsCycleBack},
    {209, kActionIncreaseRadar},   // PG DN
};

// Kept in the same folder as the real file, so that the final rename does not have to move data
// between drives.
constexpr const char* kKeyMapTempFile = "fonts\\keymap.tmp";

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The caller must make sure that four bytes are there.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The counterpart of ReadU32: low byte first, so action 19 is stored as 19, 0, 0, 0. It stops at
// the first short write and leaves the partial file to the caller.
bool WriteU32s(FILE* f, const uint32_t* values, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t b[4] = {uint8_t(values[i]), uint8_t(values[i] >> 8), uint8_t(values[i] >> 16), uint8_t(values[i] >> 24)};
        if (fwrite(b, 1, 4, f) != 4)
            return false;
    }
    return true;
}

}  // namespace

// Replaces both tables completely; nothing of the earlier bindings survives, the entry for scan
// code 255 included.
void SetDefaultKeyMap()
{
    // Clearing to zero bytes unbinds every key, because kActionUnmapped is 0.
    memset(gKeyActions, 0, sizeof gKeyActions);
    for (const DefaultBinding& b : kDefaultBindings)
        gKeyActions[b.code] = b.action;
    // Needed although a layout is chosen next: SelectJoystickLayout writes only the first 22
    // entries, so 22 to 31 get their "none" here.
    for (uint32_t& button : gJoystickButtons)
        button = kNoJoystickButton;
    int32_t layout = 0;
    SelectJoystickLayout(&layout);
    // Keeps the profile's stored layout choice in step with the layout just applied.
    if (gProfile)
        gProfile->inputLayout = 0;
}

int SaveKeyMap()
{
    FILE* f = HostFopen(kKeyMapTempFile, "wb+");
    if (!f)
        return 0;
    // The order and the counts are the file format and must match LoadKeyMapFromBuffer. Only 255
    // codes go out, so a binding on scan code 255 is lost after the run.
    bool ok = WriteU32s(f, gKeyActions, kKeyMapStoredCodes) && WriteU32s(f, gJoystickButtons, kJoystickButtonEntries);
    // The close comes first in the expression, so the file is closed even after a failed write.
    // Its result counts too, since buffered data may reach the disk only now.
    ok = fclose(f) == 0 && ok;
    // The rename is tried only when every byte was written, so a partial file never takes the
    // place of the old map.
    if (ok && HostRenameFile(kKeyMapTempFile, kKeyMapFile))
        return 1;
    HostRemoveFile(kKeyMapTempFile);
    return 0;
}

// Writes into the live tables as it reads. After an early return the entries already read are new
// and the rest keep their former values; scan code 255 is not touched at all.
int LoadKeyMapFromBuffer(const uint8_t* data, size_t size)
{
    // A null buffer counts as empty, and a trailing piece of a value is dropped: 1146 bytes give
    // 286 entries, one short of the 287 needed, so the last joystick entry stays as it was and the
    // answer is 0.
    size_t entries = data ? size / 4 : 0;
    for (int code = 0; code < kKeyMapStoredCodes; ++code) {
        if (size_t(code) >= entries)
            return 0;
        uint32_t action = ReadU32(data + size_t(code) * 4);
        // The id is checked before it is stored, so a damaged file cannot put an unknown action
        // into the table.
        gKeyActions[code] = action <= kLastKeyAction ? action : kActionUnmapped;
    }
    for (int c = 0; c < kJoystickButtonEntries; ++c) {
        // The joystick entries follow the 255 key entries, so command 0 is entry 255, at byte
        // 1020.
        size_t entry = size_t(kKeyMapStoredCodes + c);
        if (entry >= entries)
            return 0;
        uint32_t button = ReadU32(data + entry * 4);
        // Buttons 0..127 can be captured; anything above binds nothing.
        gJoystickButtons[c] = button < kJoystickCaptureButtons ? button : kNoJoystickButton;
    }
    return 1;
}

int LoadKeyMap()
{
    FILE* f = HostFopen(kKeyMapFile, "rb");
    if (!f)
        return 0;
    // Sized for exactly one map: a longer file is read only up to its first 1148 bytes.
    uint8_t data[kKeyMapFileSize];
    size_t size = fread(data, 1, sizeof data, f);
    fclose(f);
    return LoadKeyMapFromBuffer(data, size);
}

// Turns a table of commands by button into buttons by command. With layout 0, command 20 is found
// at button 5, so entry 20 becomes 5; command 7 is in neither built-in layout and becomes 255.
void SelectJoystickLayout(const int32_t* layoutIndex)
{
    int32_t index = layoutIndex ? *layoutIndex : 0;
    // Any index outside the three table entries, like a null pointer, falls back to the first
    // layout.
    if (index < 0 || index > 2)
        index = 0;
    // Layout 2 is the map itself: search a copy, so that entries already rebuilt do not
    // change the answer for the commands after them.
    uint32_t source[kJoystickButtonEntries];
    memcpy(source, gJoystickLayoutTable[index], sizeof source);
    // Covers entries 0 to 21; entries 22 to 31 keep what they held.
    for (int c = 0; c < kJoystickCommandRows; ++c) {
        gJoystickButtons[c] = kNoJoystickButton;
        for (int b = 0; b < kJoystickButtonEntries; ++b) {
            if (source[b] == uint32_t(c)) {
                gJoystickButtons[c] = uint32_t(b);
                break;
            }
        }
    }
}

// Moves an action to a key. With the defaults, binding code 17 to TURN LEFT clears code 16 and
// also takes 17 from MOVE FORWARD, which is then left without a key. A code out of range changes
// nothing.
void BindKeyToAction(int scanCode, uint32_t action)
{
    if (scanCode < 0 || scanCode >= kScanCodes)
        return;
    // Unmapped is not an action to be moved, so binding it simply frees this one key.
    if (action != kActionUnmapped)
        for (uint32_t& bound : gKeyActions)
            if (bound == action)
                bound = kActionUnmapped;
    gKeyActions[scanCode] = action;
}

namespace {

// Tied to kNamedKeys: KeyBindingLabel names only codes below that limit, so this value is shown as
// dashes. Change the two together.
constexpr int32_t kNoKey = 221;   // shown for a command without a key
constexpr int32_t kNamedKeys = 221;   // codes with a name of their own: 1..220

// Any mode other than 1 counts as joystick. The mode is asked for afresh on each call, so a row
// number is meaningful only while the mode stays the same.
bool KeyboardMode() { return GetKeyConfigMode() == 1; }

// Does no range check: callers compare the row with KeyBindingRowCount first. Row 50 exists in the
// keyboard table but lies past the end of the 22 joystick rows.
const KeyCommand& RowCommand(uint32_t row) { return KeyboardMode() ? gKeyCommands[row] : gJoystickCommands[row]; }

}  // namespace

uint32_t KeyBindingRowCount() { return uint32_t(KeyboardMode() ? kKeyCommandRows : kJoystickCommandRows); }

// The range test must stand first, since it keeps RowCommand from reading past the table.
int KeyBindingRowShown(uint32_t row) { return row < KeyBindingRowCount() && RowCommand(row).shown ? 1 : 0; }

const char* KeyBindingRowName(uint32_t row) { return row < KeyBindingRowCount() ? RowCommand(row).name : ""; }

// A joystick row is a direct lookup, while a keyboard row needs a search because that table is
// indexed by key. A row out of range answers as an unbound one does.
int32_t KeyBindingRowKey(uint32_t row)
{
    if (row >= KeyBindingRowCount())
        return KeyboardMode() ? kNoKey : int32_t(kNoJoystickButton);
    const uint32_t id = RowCommand(row).id;
    // The unmapped row's id is 255, beyond the 32 entries, so this test also keeps it from being
    // used as an index.
    if (!KeyboardMode())
        return id < uint32_t(kJoystickButtonEntries) ? int32_t(gJoystickButtons[id]) : int32_t(kNoJoystickButton);
    for (int32_t code = 0; code < kScanCodes; ++code)
        if (gKeyActions[code] == id)
            return code;
    return kNoKey;
}

void KeyBindingLabel(int32_t code, char* text, size_t size)
{
    // Code 17 gives "W", while 0 and 221 give dashes. Codes below 221 without a key of their own
    // still print "UNUSED" from the table.
    if (KeyboardMode())
        snprintf(text, size, "%s", code > 0 && code < kNamedKeys ? gKeyNames[code] : "---");
    else if (code >= 0 && code < int32_t(kNoJoystickButton))
        snprintf(text, size, "BUTTON %d", code);
    else
        snprintf(text, size, "---");
}

// The callback is called without a null check, so one must be given. On the keyboard path it runs
// before the tables change, so it should rely on the row and code passed to it rather than read
// the key back.
int32_t RebindKeyBindingRow(uint32_t row, int32_t code, void (*cleared)(void* list, uint32_t row, int32_t code),
                            void* list)
{
    // Turns away hidden rows as well as rows out of range, so the unmapped row can never be bound
    // from here.
    if (!KeyBindingRowShown(row))
        return 0;
    if (!KeyboardMode()) {
        // A joystick command index names one of the 32 button entries.
        const uint32_t command = gJoystickCommands[row].id;
        if (command >= uint32_t(kJoystickButtonEntries))
            return 0;
        const uint32_t current = gJoystickButtons[command];
        // Choosing the same button again changes nothing and answers 0. A command on button 8 or
        // 16 is refused, button 0 is let through by the explicit test, and an unbound command
        // passes because 255 % 8 is 7.
        if (current == uint32_t(code) || (current != 0 && current % 8 == 0))
            return 0;
        // Takes the button away from the command that holds it before giving it to this one, and
        // reports each row that shows that command.
        for (uint32_t entry = 0; entry < uint32_t(kJoystickButtonEntries); ++entry) {
            if (gJoystickButtons[entry] != uint32_t(code))
                continue;
            gJoystickButtons[entry] = kNoJoystickButton;
            for (uint32_t other = 1; other < uint32_t(kJoystickCommandRows); ++other)
                if (gJoystickCommands[other].id == entry)
                    cleared(list, other, int32_t(kNoJoystickButton));
            break;
        }
        gJoystickButtons[command] = uint32_t(code);
        return 1;
    }

    // Only scan codes have an action entry.
    if (code < 0 || code >= kScanCodes)
        return 0;
    const uint32_t action = gKeyCommands[row].id;
    const uint32_t bound = gKeyActions[code];
    // The key's former action loses it and its row is told, with code 0, which the label shows as
    // dashes. A hidden action, such as MENU on ESCAPE, loses the key without a call because the
    // list has no row for it.
    if (bound != kActionUnmapped && bound != action)
        for (uint32_t other = 1; other < uint32_t(kKeyCommandRows); ++other)
            if (gKeyCommands[other].id == bound && gKeyCommands[other].shown)
                cleared(list, other, 0);
    // Also frees the key this action had before. That needs no callback, since it concerns the
    // very row being bound.
    BindKeyToAction(code, action);
    RefreshCallInKeyNames(code, 1);
    return 1;
}

void RebuildActionKeys() {}
// Both arguments are ignored, so the call after a rebind has no effect on the bindings.
void RefreshCallInKeyNames(int, int) {}
