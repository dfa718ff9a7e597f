// The keyboard and mouse devices, the drain of their buffers and the routing of records by
// input mode.
#include "player/input.h"

#include "host/hostkeys.h"
#include "host/hostwindow.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/gameclock.h"
#include "player/chat.h"
#include "player/headsup.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/joystick.h"
#include "player/keycommands.h"
#include "player/keymap.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "shell/shell.h"
#include "ui/display.h"
#include "world/sides/humanplayer.h"
#include "world/sides/pilotcontrols.h"
#include "world/objects/tickmessage.h"

// Turns buffered keyboard and mouse records into game actions. InitInput creates the devices;
// PollInput reads both, merges the records by sequence number and passes them one at a time to
// HandleKeyEvent or RouteMouse, which deal with menus and pause, and for keys also chat, before
// choosing a handler by gInputMode. SetInputMode changes that mode together with the banner,
// speed-burst values, view height and HUD messages that depend on it. Since releases can be lost
// while a device is away or when its buffer overflows, ReleaseHeldControls stops what is held and
// reads the modifiers again.
HostInput* gInputService = nullptr;
HostInputDevice* gMouseDevice = nullptr;
HostInputDevice* gKeyboardDevice = nullptr;
HostInputEvent* gMouseEvent = nullptr;
HostInputEvent* gKeyboardEvent = nullptr;

int32_t gInputMode = kInputNone;
// Only the value 1 lets HandleKeyEvent pass on captured keys.
int32_t gKeyConfigMode = 1;
uint8_t gShiftDown = 0;
uint8_t gCtrlDown = 0;
int32_t gCursorX = 0;
int32_t gCursorY = 0;
int32_t gJoystickPresent = 0;
int32_t gInputPaletteNumbers = 0;

// The live values; SetInputMode stashes them when the Wraith mode is left and puts them back
// later.
float gSpeedBurstA = kSpeedBurstStart;
float gSpeedBurstB = kSpeedBurstStart;
float gSpeedBurstC = kSpeedBurstStart;
// Where the next revival takes place, as the banner words it: 0 closest citadel, 1 newest citadel,
// 3 the wraith itself, anything else the starting location.
int32_t gReviveChoice = 0;

namespace {

constexpr uint8_t kScanLeftShift = 42, kScanRightShift = 54, kScanLeftCtrl = 29, kScanRightCtrl = 157;
constexpr uint8_t kScanSpace = 57;

// Which of the two Shift and two Ctrl keys the records say are held.
uint8_t sShiftKeys = 0;
// Bit 1 stands for the left key and bit 2 for the right, in sShiftKeys too.
uint8_t sCtrlKeys = 0;
// The left button over the pause menus, for the mouse-key flags of their messages.
bool sMenuLeftHeld = false;

HumanPlayer* LocalHuman()
{
    if (!gLocalPlayer || !gLocalPlayer->IsHuman())
        return nullptr;
    return static_cast<HumanPlayer*>(gLocalPlayer);
}

// Shift and Ctrl as the host's key state has them now.
void ReadModifierKeys()
{
    sShiftKeys = uint8_t((HostIsKeyDown(kScanLeftShift) ? 1 : 0) | (HostIsKeyDown(kScanRightShift) ? 2 : 0));
    sCtrlKeys = uint8_t((HostIsKeyDown(kScanLeftCtrl) ? 1 : 0) | (HostIsKeyDown(kScanRightCtrl) ? 2 : 0));
    gShiftDown = sShiftKeys != 0;
    gCtrlDown = sCtrlKeys != 0;
}

// Releases seen by nobody (dropped records, or keys let go while a device was away) would
// leave the vehicle driving or firing: let go of everything held and read the modifiers anew.
void ReleaseHeldControls()
{
    if (gInputMode == kInputWraith) {
        ReleaseWraithControls();
    } else if (gInputMode == kInputCitadelGun) {
        HumanPlayer* local = LocalHuman();
        WorldObject* vehicle = local ? local->m_pControlledVehicle : nullptr;
        // The Wraith is left out here because its controls have their own release in
        // ReleaseWraithControls.
        PilotControls* controls = vehicle && vehicle != local->m_pWraith ? VehicleControls(vehicle) : nullptr;
        if (controls) {
            controls->StopLookUp();
            controls->StopLookDown();
            controls->StopLookLeft();
            controls->StopLookRight();
            controls->IssueCommand(TICK_HUMAN_TRRT_END_FIRE);
        }
    }
    ReadModifierKeys();
}

// Keeps one bit for each key, so letting go of one Shift while the other is down leaves gShiftDown
// set: 3 with the left bit cleared is 2, still nonzero.
void TrackModifier(uint8_t code, bool press)
{
    uint8_t* keys = nullptr;
    uint8_t bit = 0;
    if (code == kScanLeftShift || code == kScanRightShift) {
        keys = &sShiftKeys;
        bit = code == kScanLeftShift ? 1 : 2;
    } else if (code == kScanLeftCtrl || code == kScanRightCtrl) {
        keys = &sCtrlKeys;
        bit = code == kScanLeftCtrl ? 1 : 2;
    } else {
        return;
    }
    *keys = press ? uint8_t(*keys | bit) : uint8_t(*keys & ~bit);
    gShiftDown = sShiftKeys != 0;
    gCtrlDown = sCtrlKeys != 0;
}

// One device's buffer; a lost or unacquired device asks the window to take it back.
uint32_t ReadDevice(HostInputDevice* device, int which, HostWindow* window, HostInputRecord* records,
                    uint32_t capacity, bool* overflowed)
{
    if (!device)
        return 0;
    // Goes in as the room in records and comes back as the number read.
    uint32_t count = capacity;
    HostResult r = HostReadInput(device, records, &count);
    if (r == HOST_E_READFAULT || r == HOST_E_NOTACQUIRED) {
        // The message carries 0 for the mouse or 1 for the keyboard, the same numbers
        // AcquireInputDevice takes.
        HostPostMessage(window, kReacquireMessage, WPARAM(which), 0);
        return 0;
    }
    if (r < 0)
        return 0;
    // An overflow is not an error: the records that did fit are still returned. The flag is only
    // ever set here, so a clean read of the second device cannot hide an overflow of the first.
    if (r == HOST_INPUT_BUFFEROVERFLOW)
        *overflowed = true;
    return count;
}

void RouteMouse(const HostInputRecord& record)
{
    // Tested before gGamePaused, because the menus need the mouse while the game is paused.
    if (gPauseMenuPage != 0) {
        PauseMenuMouseHandler(record);
        return;
    }
    if (gGamePaused)
        return;
    switch (gInputMode) {
    case kInputWraith:
        WraithMouseHandler(record);
        break;
    case kInputCitadelGun:
        CitadelGunMouseHandler(record);
        break;
    case kInputOverheadMap:
        OverheadMapMouseHandler(record);
        break;
    default:
        break;
    }
}

// Once both devices are back after being away, what was let go meanwhile is let go here.
void AcquireDevice(HostInputDevice* device)
{
    // Acquiring the first of the two devices releases nothing yet; the modifiers are read from the
    // host's key state, so the release waits until the keyboard is back as well.
    if (device && HostAcquireInputDevice(device) == HOST_S_OK && HostIsInputDeviceAcquired(gMouseDevice) &&
        HostIsInputDeviceAcquired(gKeyboardDevice))
        ReleaseHeldControls();
}

}  // namespace

int InitInput(void* instance, HostWindow* window)
{
    (void)instance;
    HostResult r = HostCreateInput(HOST_INPUT_VERSION, &gInputService);
    if (r != HOST_S_OK) {
        ReportError(window, r, "DirectInputCreate");
        return 0;
    }
    struct Step {
        HostResult result;
        const char* text;
    };
    // Every step in order; the first that fails is reported and ends the set-up.
    auto failed = [window](const Step& step) {
        // Returning true on failure ends the || chain below, and the remaining calls are then not
        // even made, so each step can rely on the ones before it.
        if (step.result == HOST_S_OK)
            return false;
        ReportError(window, step.result, "%s", step.text);
        return true;
    };
    if (failed({HostCreateInputDevice(gInputService, HOST_INPUT_SYSMOUSE, &gMouseDevice), "CreateDevice(SysMouse)"}) ||
        failed({HostCreateInputDevice(gInputService, HOST_INPUT_SYSKEYBOARD, &gKeyboardDevice),
                "CreateDevice(SysKeyboard)"}) ||
        failed({HostSetInputFormat(gMouseDevice, HOST_FORMAT_MOUSE), "SetDataFormat(SysMouse, dfDIMouse)"}) ||
        failed({HostSetInputFormat(gKeyboardDevice, HOST_FORMAT_KEYBOARD), "SetDataFormat(SysMouse, dfDIKeyboard)"}) ||
        failed({HostSetInputCooperation(gMouseDevice, window, HOST_INPUT_NONEXCLUSIVE | HOST_INPUT_FOREGROUND),
                "SetCooperativeLevel(SysMouse)"}) ||
        failed({HostSetInputCooperation(gKeyboardDevice, window, HOST_INPUT_NONEXCLUSIVE | HOST_INPUT_FOREGROUND),
                "SetCooperativeLevel(SysKeyboard)"}) ||
        failed({HostCreateInputEvent(&gMouseEvent), "CreateEvent Mouse"}) ||
        failed({HostCreateInputEvent(&gKeyboardEvent), "CreateEvent Keyboard"}) ||
        failed({HostSetInputNotification(gMouseDevice, gMouseEvent), "SetEventNotification(SysMouse)"}) ||
        failed({HostSetInputNotification(gKeyboardDevice, gKeyboardEvent), "SetEventNotification(SysKeyboard)"}) ||
        failed({HostSetInputBufferSize(gMouseDevice, kMouseBufferRecords), "Set buffer size(SysMouse)"}) ||
        failed({HostSetInputBufferSize(gKeyboardDevice, kKeyboardBufferRecords), "Set buffer size(SysKeyboard)"}))
        return 0;
    // A window without the focus yet gets its devices when the focus comes.
    AcquireDevice(gMouseDevice);
    // Formats, cooperation, events and buffer sizes are all in place before either device is
    // acquired.
    AcquireDevice(gKeyboardDevice);
    gJoystickPresent = 0;
    // A joystick is optional: without one the set-up still succeeds.
    if (!InitJoystick())
        DebugLog("No Joystick Initialized\n");
    else
        gJoystickPresent = 1;
    return 1;
}

void ReleaseInput()
{
    // Devices are let go before they are released, and the service that made them goes after them.
    // Each pointer is cleared, so the null tests in ReadDevice and UnacquireInput hold afterwards.
    UnacquireInput();
    HostReleaseInputDevice(gMouseDevice);
    gMouseDevice = nullptr;
    HostReleaseInputDevice(gKeyboardDevice);
    gKeyboardDevice = nullptr;
    HostCloseInputEvent(gMouseEvent);
    gMouseEvent = nullptr;
    HostCloseInputEvent(gKeyboardEvent);
    gKeyboardEvent = nullptr;
    HostReleaseInput(gInputService);
    gInputService = nullptr;
    ReleaseJoystick();
}

void AcquireInputDevice(int device)
{
    // 0 is the mouse, 1 the keyboard and 2 the joystick, which is acquired directly and so does
    // not release held controls.
    if (device == 0)
        AcquireDevice(gMouseDevice);
    else if (device == 1)
        AcquireDevice(gKeyboardDevice);
    else if (device == 2 && gJoystickDevice)
        HostAcquireJoystick(gJoystickDevice);
}

void UnacquireInput()
{
    if (gMouseDevice)
        HostUnacquireInputDevice(gMouseDevice);
    if (gKeyboardDevice)
        HostUnacquireInputDevice(gKeyboardDevice);
    if (gJoystickDevice)
        HostUnacquireJoystick(gJoystickDevice);
}

void PollInput(HostWindow* window)
{
    HostInputRecord mouse[kMouseBufferRecords];
    HostInputRecord keys[kKeyboardBufferRecords];
    bool overflowed = false;
    // Both buffers are emptied even when nothing will be routed, so input from before the mission
    // is running does not pile up and act later.
    uint32_t mouseCount = ReadDevice(gMouseDevice, 0, window, mouse, kMouseBufferRecords, &overflowed);
    uint32_t keyCount = ReadDevice(gKeyboardDevice, 1, window, keys, kKeyboardBufferRecords, &overflowed);
    if (gInputMode == kInputKeyCapture)
        PollJoystick();
    // Key capture works at any time; other modes wait for a drawn mission frame and game tick 2.
    // This is decided once for the whole batch.
    bool route = mouseCount + keyCount > 0 && (gInputMode == kInputKeyCapture || (gMissionFrameDrawn && gGameTick >= 2));
    uint32_t m = 0, k = 0;
    while (route && (m < mouseCount || k < keyCount)) {
        // Merges two lists that are each in order: keys 3 and 7 with mouse record 5 go out as 3,
        // 5, 7, and a tie goes to the key. Testing m == mouseCount first keeps mouse[m] inside
        // what was read. The handlers look up gInputMode for each record, so a key that changes
        // the mode affects the records after it.
        if (k < keyCount && (m == mouseCount || keys[k].sequence <= mouse[m].sequence))
            HandleKeyEvent(keys[k++]);
        else
            RouteMouse(mouse[m++]);
    }
    // Records the buffer had no room for may have been releases: after what did arrive,
    // nothing stays held.
    if (overflowed)
        ReleaseHeldControls();
}

void HandleKeyEvent(const HostInputRecord& record)
{
    // Keeps the index into gKeyActions within the table.
    if (record.offset >= uint32_t(kScanCodes))
        return;
    uint8_t code = uint8_t(record.offset);
    bool press = (record.data & HOST_INPUT_PRESSED) != 0;
    uint32_t action = gKeyActions[code];
    // Done before any of the returns below, so Shift and Ctrl stay right through key capture,
    // pause and chat.
    TrackModifier(code, press);

    if (gInputMode == kInputKeyCapture) {
        // Space is not passed on, and releases and all other records stop here too, so no game
        // command runs while a key is being chosen.
        if (press && code != kScanSpace && gKeyConfigMode == 1)
            PassCapturedKey(code);
        return;
    }
    // Applies to multiplayer only; in a single-player game an open page falls through to the pause
    // test below.
    if (gPauseMenuPage != 0 && gIsMultiplayer) {
        if (press && action == kActionMenu)
            CloseAllPauseMenus();
        return;
    }
    if (gGamePaused) {
        if (press && (action == kActionMenu || action == kActionPauseGame)) {
            // A single-player game resumes at once, while in multiplayer the resume has to be
            // requested through the net game.
            if (!gIsMultiplayer)
                ResumeGame(0);
            else if (gNetGame)
                gNetGame->RequestResume(0);
        }
        return;
    }
    // The chat line takes presses and releases alike, so typing does not reach the vehicle.
    if (gChatActive) {
        ChatKeyHandler(record);
        return;
    }
    if (press && action == kActionChatMessage) {
        StartChatLine();
        return;
    }
    if (press) {
        // These actions work in any mode that gets this far, and the record still goes on to the
        // mode's handler. A pause, by contrast, ends here.
        if (action == kActionSnapshot || action == kActionResolution || action == kActionSkyOnOff)
            RunGlobalKeyAction(action);
        if (action == kActionPauseGame && !gIsMultiplayer) {
            PauseGame();
            return;
        }
    }
    switch (gInputMode) {
    case kInputWraith:
        WraithKeyHandler(record);
        break;
    case kInputCitadelGun:
        CitadelGunKeyHandler(record);
        break;
    case kInputRevive:
        if (press)
            ReviveKeyHandler(record);
        break;
    case kInputOverheadMap:
        OverheadMapKeyHandler(record);
        break;
    default:
        break;
    }
}

void PauseMenuMouseHandler(const HostInputRecord& record)
{
    uint32_t message;
    if (record.offset == HOST_MOUSE_X || record.offset == HOST_MOUSE_Y) {
        int32_t* cursor = record.offset == HOST_MOUSE_X ? &gMenuCursorX : &gMenuCursorY;
        int32_t size = record.offset == HOST_MOUSE_X ? gScreenWidth : gScreenHeight;
        // Mouse records carry relative movement, added in 64 bits so that a large step cannot
        // overflow before the clamp. On a 640-wide screen, 630 + 20 ends at 639.
        int64_t moved = int64_t(*cursor) + int32_t(record.data);
        *cursor = int32_t(moved < 0 ? 0 : (moved > size - 1 ? (size > 0 ? size - 1 : 0) : moved));
        message = WM_MOUSEMOVE;
    } else if (record.offset == HOST_MOUSE_LEFT) {
        // Updated before the message is built, so a button-down carries MK_LBUTTON and a button-up
        // does not, as window messages do; moves in between carry it as well.
        sMenuLeftHeld = (record.data & HOST_INPUT_PRESSED) != 0;
        message = sMenuLeftHeld ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    } else {
        return;
    }
    HostMsg msg{GetMainWindow(), message, sMenuLeftHeld ? WPARAM(MK_LBUTTON) : 0,
                MakeLParam(gMenuCursorX, gMenuCursorY), record.timeMs, gMenuCursorX, gMenuCursorY};
    DispatchShellMessage(msg);
}

void SetInputMode(int32_t mode)
{
    // gInputMode is written only near the end, so the calls before that still run under the old
    // mode.
    int32_t old = gInputMode;
    if (mode == kInputRevive) {
        HumanPlayer* local = LocalHuman();
        if (local && local->m_lives > 0) {
            // Works on a copy: with no claimed citadel the banner falls back to the starting
            // location, but gReviveChoice itself keeps 0 or 1.
            int32_t choice = gReviveChoice;
            if ((choice == 0 || choice == 1) && local->CountClaimedCitadels() == 0)
                choice = 2;
            if (choice == 0)
                ShowBanner(-1, "press %s to revive at closest citadel", "Any key");
            else if (choice == 1)
                ShowBanner(-1, "press %s to revive at newest citadel", "Any key");
            else if (choice == 3)
                ShowBanner(-1, "press %s to revive wraith", "Any key");
            else
                ShowBanner(-1, "press %s to revive at starting location", "Any key");
        } else {
            ShowBanner(-1, "\fWraith destroyed");
        }
    } else if (old == kInputRevive) {
        HideBanner();
    }
    // Stash first, then overwrite; the other order would save 0, 1, 0 and lose the pilot's values.
    // Mode 6 leaves them running.
    if (old == kInputWraith && mode != kInputWraith && mode != kInputMode6) {
        SaveSpeedBurstState();
        gSpeedBurstA = 0.0f;
        gSpeedBurstB = 1.0f;
        gSpeedBurstC = 0.0f;
    }
    // Skipped when coming from the Wraith, so the values just set stay in force. Going from Wraith
    // to map sets 0, 1, 0, and the next change, from the map to any mode, brings the stash back.
    if (old != kInputWraith && old != kInputMode5)
        RestoreSpeedBurstState();
    // The view's vertical shift back to 0 gives the 3D view the full screen height.
    if (mode == kInputWraith || mode == kInputCitadelGun || mode == kInputMode5 || mode == kInputMode6 ||
        mode == kInputRevive || mode == kInputOutOfGame)
        UseFullViewHeight();
    if (mode != kInputWraith)
        CloseHudMenu();
    gInputMode = mode;
    // Reset picks its message area from gInputMode, so it has to follow the assignment. It also
    // drops any message queued or shown.
    if (mode != kInputNone && gHudMessages)
        gHudMessages->Reset();
}

void ReleaseWraithControls()
{
    // Does nothing once the mode has changed, so a caller leaving the Wraith mode must call this
    // before SetInputMode.
    if (gInputMode != kInputWraith)
        return;
    HumanPlayer* local = LocalHuman();
    WraithUnit* wraith = local ? local->m_pWraith : nullptr;
    if (!wraith)
        return;
    wraith->StopMoveForward();
    wraith->StopMoveBack();
    wraith->StopStrafeRight();
    wraith->StopStrafeLeft();
    wraith->StopTurnRight();
    wraith->StopTurnLeft();
    // Firing is ended by command for both weapons, whether or not either was firing.
    wraith->IssueCommand(TANK_END_FIRE1);
    wraith->IssueCommand(TANK_END_FIRE2);
    wraith->StopLookUp();
    wraith->StopLookDown();
}

int32_t GetKeyConfigMode() { return gKeyConfigMode; }
// Any value other than 1 becomes 1.
void ToggleKeyConfigMode() { gKeyConfigMode = gKeyConfigMode == 1 ? 0 : 1; }

void NoteRebirthCommandRun()
{
    // Reviving the wraith itself is good for one use; after it the choice falls back to the
    // starting location. Other choices stay.
    if (gReviveChoice == 3)
        gReviveChoice = 2;
}
