// The key and mouse commands of the input modes, the global keys and the site picks.
#include "player/keycommands.h"

#include "shell/profile.h"

#include "host/hostfile.h"
#include "host/hostkeys.h"
#include "net/session.h"
#include "platform/errorreport.h"
#include "platform/gameclock.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/keymap.h"
#include "player/overhead.h"
#include "player/pausemenu.h"
#include "player/radar.h"
#include "player/target.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "render/view.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/paths/lineofsight.h"
#include "world/paths/localpath.h"
#include "world/objects/tickmessage.h"
#include "world/maths/worldrandom.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Flipped between 1 and 0 by the turret lock key, which also sends the Wraith the matching
// command. The mouse steering does not read it; it goes by kWraithTurretLocked in the unit's own
// state flags.
int32_t gTurretLockKey = 1;
// The number the next screenshot search starts from. It moves past the number just used, so a
// second shot in the same run need not test the earlier names again.
int32_t gScreenshotCounter = 0;
int32_t gSkyOn = 1;
// These three values stand until LoadMouseSettings finds a profile to replace them.
float gMouseSensitivity = 0.45f;
float gMouseAcceleration = 0.2f;
int32_t gInvertPitch = 0;

// An axis has two rows, one for each direction, while a button has one. A lookup by offset alone
// therefore gives a definite answer just for the buttons.
const MouseControl gMouseControls[kMouseControls] = {
    {HOST_MOUSE_LEFT, kActionFire1, "left button"},
    {HOST_MOUSE_RIGHT, kActionFire2, "right button"},
    {HOST_MOUSE_X, kActionTurnLeft, "move left"},
    {HOST_MOUSE_X, kActionTurnRight, "move right"},
    {HOST_MOUSE_Y, kActionLookUp, "move forward"},
    {HOST_MOUSE_Y, kActionLookDown, "move back"},
};

namespace {

// How far ahead of the Wraith's eye a turret site is put, in world units.
constexpr int kTurretSiteReach = 3700;
// Width of the strip along the world's edges in which an aimed or drawn site is refused.
constexpr float kSiteMargin = 3000.0f;
// Random draws allowed after the aimed cell has turned out to be blocked.
constexpr int kBuildingSiteTries = 20;
// The arc the random building sites are drawn in: a quarter turn about the aim.
constexpr int kBuildingSiteArc = 512;
constexpr int kScreenshotSearchLimit = 100000;
constexpr int16_t kRefusedSound = 23;
constexpr int16_t kCallSound = 73;
constexpr int16_t kMapClickSound = 91;
constexpr uint8_t kVkShift = 0x10;

// The weapon type each select action picks (actions 60..76).
constexpr uint8_t kSelectActionTypes[] = {0, 1, 12, 14, 13, 8, 2, 16, 6, 17, 3, 7, 10, 4, 9, 5, 11};
// Building call-ins of actions 53..57, without and with Shift.
constexpr int32_t kBuildingKinds[2][5] = {{1, 2, 11, 3, 4}, {6, 7, 12, 8, 9}};
// Which citadel-gun mouse buttons hold the fire down.
bool sGunButtonHeld[2] = {false, false};

// The downcast rests on IsHuman, so a missing or non-human local player gives null, and the
// helpers below pass that null on.
HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

// This is the player's own Wraith, whether or not he is driving it now. Compare it with
// DrivenVehicle to learn which he controls.
WraithUnit* LocalWraith()
{
    HumanPlayer* local = LocalHuman();
    return local ? local->m_pWraith : nullptr;
}

WorldObject* DrivenVehicle()
{
    HumanPlayer* local = LocalHuman();
    return local ? local->m_pControlledVehicle : nullptr;
}

// The vehicle may be null here and is handed on as it is; the gun handlers test the controls they
// get back before using them.
PilotControls* DrivenControls() { return VehicleControls(DrivenVehicle()); }

// Meant for key and button records. An axis record keeps a signed count in the same data field,
// where this bit would just be part of the number.
bool Pressed(const HostInputRecord& record) { return (record.data & HOST_INPUT_PRESSED) != 0; }

void Post(const char* text)
{
    if (gHudMessages)
        gHudMessages->Post(text, 1);
}

void PlayFlat(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

// Carries a float unchanged through an integer argument: 1.0f travels as 0x3F800000, where a plain
// conversion would send 1 and drop fractions.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The check gets the position cut to whole units, while the command carries the exact floats as
// bit patterns. gLocalPlayer is not tested, so the caller must know that it is set.
void SendPosition(uint8_t kind, float x, float z)
{
    if (gLocalPlayer->PrecheckCommand(kind, int32_t(x), int32_t(z)))
        gLocalPlayer->SendTickPosGUID(kind, Bits(x), Bits(z), 2);
}

void SendPlain(uint8_t kind, int guids)
{
    if (gLocalPlayer->PrecheckCommand(kind, 0, 0))
        gLocalPlayer->SendTickGUID(kind, guids);
}

// The player's vehicle position is passed as the viewer, or null when he has no vehicle. The
// surface flag picks which of the two target searches is run, and a failed search posts a message
// and sends nothing.
void CallAtTarget(uint8_t kind, bool surface)
{
    WorldObject* vehicle = DrivenVehicle();
    const Vec3* viewer = vehicle ? &vehicle->m_position : nullptr;
    float x = 0.0f, z = 0.0f;
    int found = surface ? GetSurfaceTargetPoint(&x, &z, viewer) : GetTargetPoint(&x, &z, viewer);
    if (!found) {
        Post("no target found");
        return;
    }
    SendPosition(kind, x, z);
}

// Without a usable site this ends silently, unlike CallAtTarget, which tells the player.
void CallTurret(uint8_t kind)
{
    float x, z;
    if (PickTurretSite(&x, &z))
        SendPosition(kind, x, z);
}

}  // namespace

// Sends a turret site and a building site in one command. If just one of the two picks succeeds,
// its point stands in for the other, so the command has two filled positions; if both fail,
// nothing is sent.
void AutoCallIn()
{
    float ax, az, bx, bz;
    bool a = PickTurretSite(&ax, &az) != 0;
    bool b = PickBuildingSite(&bx, &bz) != 0;
    if (!a && !b)
        return;
    if (!a) {
        ax = bx;
        az = bz;
    }
    if (!b) {
        bx = ax;
        bz = az;
    }
    // Halving lets a coordinate fit in sixteen bits at a resolution of two units. 100000 becomes
    // 50000, whose sixteen bits read as -15536 when taken as signed, so the whole sixteen-bit
    // pattern counts and not the sign.
    gLocalPlayer->SendTickFourShorts(PLAYER_AUTO_CALL_IN, int16_t(int32_t(ax) >> 1), int16_t(int32_t(az) >> 1),
                                     int16_t(int32_t(bx) >> 1), int16_t(int32_t(bz) >> 1));
}

namespace {

// Leaves the object view, or looks through the object camera at the HUD's target.
void ToggleObjectView()
{
    // The first test keeps two null cameras from counting as a match, which would otherwise look
    // like being in the object view.
    if (gCurrentCamera && gCurrentCamera == gObjectCamera) {
        ReturnToPreviousCamera();
        UseFullViewHeight();
        if (gHudMessages)
            gHudMessages->Reset();
        Post("wraith view");
        return;
    }
    // The pointer alone is not enough: its object must still carry the recorded guid, and that
    // guid must not be 0. Otherwise the view is refused as if nothing were targeted.
    WorldObject* target = gTarget;
    if (!target || target->m_guid != gTargetGuid || gTargetGuid == 0 || !gObjectCamera) {
        Post("no object targeted");
        return;
    }
    SetCurrentCamera(gObjectCamera);
    gObjectCamera->SetTarget(target);
    SetViewShift(0.0f);
    if (gHudMessages)
        gHudMessages->Reset();
    Post("object view");
}

// The multiplayer answer to the menu key, where PauseGame is not called. The menu is built before
// it is shown.
void OpenMainPauseMenu()
{
    MainPauseMenu(kPauseMenuBuild);
    MainPauseMenu(kPauseMenuShow);
}

// The actions the Wraith and the citadel gun share; 1 when the action was one of them.
int SharedPress(uint32_t action)
{
    // gLocalPlayer is used without a test in several cases, so the calling handler must have
    // checked it first.
    switch (action) {
    case kActionCallInfantry: CallInInfantry(); return 1;
    case kActionCallHeavyTank: CallInHeavyTank(); return 1;
    case kActionCallAav: CallInAav(); return 1;
    case kActionCallLightTank: CallInLightTank(); return 1;
    case kActionCallBomber: CallInBomber(); return 1;
    case kActionCallBmsStrike: CallInBmsStrike(); return 1;
    case kActionCallGatlingTurret: CallTurret(PLAYER_CALL_TURRET); return 1;
    case kActionCallSamSite: CallTurret(PLAYER_CALL_SAMS); return 1;
    case kActionCallPatriotTurret:
        // A tech level below zero means the turret is not available. The action still counts as
        // handled, so the caller does not try it further.
        if (gLocalPlayer->GetTechLevel(kTypeLightTurret) >= 0)
            CallTurret(PLAYER_CALL_ABM);
        return 1;
    case kActionCallJammer:
        // An x of -1 marks an aim point that is not set, and then no command goes out.
        if (gAimPoint.x != -1.0f)
            SendPosition(PLAYER_CALL_JAMMER, gAimPoint.x, gAimPoint.z);
        return 1;
    case kActionAutoSuggestion: AutoCallIn(); return 1;
    case kActionSellBackUnit: gLocalPlayer->SendTargetTick(); return 1;
    case kActionIncreaseRadar: IncreaseRadarRange(); return 1;
    case kActionDecreaseRadar: DecreaseRadarRange(); return 1;
    case kActionToggleHudType: CycleScreenSize(); return 1;
    case kActionToggleTargetLock: ToggleTargetLock(); return 1;
    case kActionSelectUnit: gLocalPlayer->SendTick(PLAYER_SELECT_UNIT); return 1;
    case kActionObjectCamera: ToggleObjectView(); return 1;
    case kActionMenuPopup:
        // The menu stays open while the key is held: the release branches of the Wraith and
        // citadel gun handlers close it.
        if (!IsHudMenuOpen())
            OpenHudMenu();
        return 1;
    default: break;
    }
    // The distance from the first building action is the column and Shift picks the row. The third
    // action gives kind 11, or 12 with Shift held. The range test keeps the column within the five
    // entries.
    if (action >= kActionCallInfantryBuilding && action <= kActionCallBomberBuilding) {
        CallInBuilding(kBuildingKinds[gShiftDown ? 1 : 0][action - kActionCallInfantryBuilding]);
        return 1;
    }
    if (action == kActionCallPowerBuilding) {
        CallInBuilding(10);
        return 1;
    }
    // Kind 5 is the one that CallInBuilding tests against the BMS technology before it looks for a
    // citadel.
    if (action == kActionCallBmsBuilding) {
        CallInBuilding(5);
        return 1;
    }
    // Zero lets WraithKeyHandler go on to its own actions.
    return 0;
}

// A movement starts at full strength and runs until DrivingRelease stops it, so a start added here
// needs its stop there.
void DrivingPress(WraithUnit* wraith, uint32_t action)
{
    switch (action) {
    case kActionMoveForward: wraith->StartMoveForward(1.0f); break;
    case kActionMoveBack: wraith->StartMoveBack(1.0f); break;
    case kActionStrafeRight: wraith->StartStrafeRight(1.0f); break;
    case kActionStrafeLeft: wraith->StartStrafeLeft(1.0f); break;
    case kActionTurnRight: wraith->StartTurnRight(1.0f); break;
    case kActionTurnLeft: wraith->StartTurnLeft(1.0f); break;
    case kActionLookUp:
        // The chase camera takes the look keys itself.
        if (gCurrentCamera && gCurrentCamera == gChaseCamera)
            gChaseCamera->AddPitch(12);
        else
            wraith->StartLookUp(1.0f);
        break;
    // The chase camera moves by a fixed step of 12 per press and has nothing to stop, whereas the
    // Wraith keeps looking down until the release.
    case kActionLookDown:
        if (gCurrentCamera && gCurrentCamera == gChaseCamera)
            gChaseCamera->SubtractPitch(12);
        else
            wraith->StartLookDown(1.0f);
        break;
    default: break;
    }
}

// The camera is not consulted here. A look begun in the cockpit view is thus stopped even if the
// chase camera was chosen before the key came up.
void DrivingRelease(WraithUnit* wraith, uint32_t action)
{
    switch (action) {
    case kActionMoveForward: wraith->StopMoveForward(); break;
    case kActionMoveBack: wraith->StopMoveBack(); break;
    case kActionStrafeRight: wraith->StopStrafeRight(); break;
    case kActionStrafeLeft: wraith->StopStrafeLeft(); break;
    case kActionTurnRight: wraith->StopTurnRight(); break;
    case kActionTurnLeft: wraith->StopTurnLeft(); break;
    case kActionLookUp: wraith->StopLookUp(); break;
    case kActionLookDown: wraith->StopLookDown(); break;
    default: break;
    }
}

// The steering part of a mouse count: the whole count with the menu closed, else the part
// that the cursor could not take inside the menu; false when nothing steers.
// The steering products are taken at double precision, as the game's numbers are: with the
// single-precision sensitivity 0.45, a count of 40 steers 17, not 18.
int32_t Scaled(int32_t count) { return int32_t(double(count) * double(gMouseSensitivity)); }

// Writes v just when it returns true, so callers must test the result before reading it.
bool SteeringCount(const HostInputRecord& record, int32_t* v)
{
    int32_t delta = int32_t(record.data);
    if (!IsHudMenuOpen()) {
        *v = Scaled(delta);
        return true;
    }
    // The menu cursor moves at half the mouse count, cut toward zero: 30 moves it by 15, and a
    // count of 1 does not move it.
    int32_t step = int32_t(float(delta) * 0.5f);
    if (record.offset == HOST_MOUSE_X)
        gCursorX += step;
    else
        gCursorY += step;
    // The cursor is moved first and then clamped, which reports the excess on both axes. The axis
    // this record belongs to is the one that may steer; an excess of 0 means the menu took the
    // whole movement.
    int32_t dx = 0, dy = 0;
    ClampMouseToMenuRect(&dx, &dy);
    int32_t over = record.offset == HOST_MOUSE_X ? dx : dy;
    if (over == 0)
        return false;
    *v = Scaled(over);
    return true;
}

// Grows with the square of the count but keeps its sign, since one factor is v and the other its
// absolute value. At an acceleration of 0.2, 20 gives 20 * 0.2 * 20 * 0.25 = 20 and -20 gives -20,
// while 4 gives 0.8, cut to 0. Slow movements are so left unaccelerated.
int32_t Curve(int32_t v) { return int32_t(double(v) * double(gMouseAcceleration) * double(v < 0 ? -v : v) * 0.25); }

// The pitch setting applies with the menu closed; while the menu is open the count keeps its
// direction. With acceleration 0.2, 20 becomes 40, or -40 when inverted.
int32_t MouseSteerY(int32_t v, bool menuClosed)
{
    if (gInvertPitch && menuClosed)
        return -v - Curve(v);
    return v + Curve(v);
}

bool IsScreenshotName(char* name, size_t size, int32_t number)
{
    // snprintf returns the length the full name needs, so a result of size or more means that it
    // was cut short and must not be used.
    return snprintf(name, size, "scrshts\\scrsht%d.tga", int(number)) < int(size);
}

float Clamped(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// The limits themselves are outside: an x of exactly 3000 is refused.
bool InsideSiteMargin(float x, float z)
{
    return x > kSiteMargin && x < kWorldSize - kSiteMargin && z > kSiteMargin && z < kWorldSize - kSiteMargin;
}

// A point moved to the centre of its terrain cell, and whether that cell is free.
bool CentreAndTestCell(Vec3* p)
{
    // Cells are 512 units wide, hence the shift by 9. An x of 1000 lies in cell 1, which starts at
    // 512, so the point moves to 768.
    int cx = int32_t(p->x) >> 9, cz = int32_t(p->z) >> 9;
    p->x = float((int32_t(p->x) & ~511) + 256);
    p->z = float((int32_t(p->z) & ~511) + 256);
    // The 256 by 256 limit is tested before the obstacle lookup. The point has been moved by now
    // even if the answer is false, so a caller must not take it as its original position.
    if (cx < 0 || cz < 0 || cx > 255 || cz > 255)
        return false;
    return !IsObstacleCell(cx, cz);
}

}  // namespace

// Without a profile the current values stay as they are.
void LoadMouseSettings()
{
    if (!gProfile)
        return;
    gMouseSensitivity = gProfile->mouseSensitivity;
    gMouseAcceleration = gProfile->mouseAcceleration;
    gInvertPitch = gProfile->flipMouse;
}

// The sign is turned round for the horizontal axis: with acceleration 0.2, a count of 20 becomes
// -40.
int32_t MouseSteerX(int32_t v) { return -v - Curve(v); }

// The three burst values are reset even when there is no Wraith to command. The 1.0f goes out as
// its bit pattern because the command takes integers.
void StartSpeedBurst()
{
    WraithUnit* wraith = LocalWraith();
    gSpeedBurstA = 0.0f;
    gSpeedBurstB = 0.0f;
    gSpeedBurstC = 1.0f;
    if (wraith)
        wraith->IssueCommandInts(TANK_POWER_SHIFT_ON, 0, int32_t(Bits(1.0f)));
}

// Sends gSpeedBurstB and gSpeedBurstC as they stand at the release, not the values the burst began
// with.
void StopSpeedBurst()
{
    if (WraithUnit* wraith = LocalWraith())
        wraith->IssueCommandInts(TANK_POWER_SHIFT_OFF, int32_t(Bits(gSpeedBurstB)), int32_t(Bits(gSpeedBurstC)));
}

// The value 3 goes to both the check and the command, so the two must be changed together.
void CallInInfantry()
{
    if (gLocalPlayer->PrecheckCommand(PLAYER_CALL_SOLDIER, 3, 0))
        gLocalPlayer->SendTickByteGUID(PLAYER_CALL_SOLDIER, 3, 6);
}

void CallInHeavyTank() { SendPlain(PLAYER_CALL_AI_TANK, 2); }
void CallInLightTank() { SendPlain(PLAYER_CALL_LIGHTTANK, 2); }
void CallInAav() { SendPlain(PLAYER_CALL_AAV, 2); }
void CallInBomber() { CallAtTarget(PLAYER_CALL_BOMBER, true); }
void CallInBmsStrike() { CallAtTarget(PLAYER_CALL_KILLER_SAT, false); }
void JumpToCitadel() { gLocalPlayer->SendTick(PLAYER_LEAVE_TANK); }
void ChangeCitadelGun() { gLocalPlayer->SendTick(PLAYER_CHANGE_AGENT); }

namespace {

// The Wraith's two fire actions, from a key or a mouse button: held from the press to the release.
void FireAction(WraithUnit* wraith, uint32_t action, bool pressed)
{
    // An action that is neither of the two sends nothing, so callers may pass whatever the button
    // table gives them.
    if (action == kActionFire1)
        wraith->IssueCommand(pressed ? TANK_FIRE_WEAPON1 : TANK_END_FIRE1);
    else if (action == kActionFire2)
        wraith->IssueCommand(pressed ? TANK_FIRE_WEAPON2 : TANK_END_FIRE2);
}

// The first matching row wins, which suits the buttons. For an axis it would give the same
// direction whichever way the mouse moved.
uint32_t MouseButtonAction(uint32_t offset)
{
    for (const MouseControl& control : gMouseControls)
        if (control.offset == offset)
            return control.action;
    return kActionUnmapped;
}

}  // namespace

// A release is dealt with first and ends there. A press is offered in turn to the driving actions,
// the shared actions, the weapon selection and last the Wraith's own switch, and stops at the
// first that takes it.
void WraithKeyHandler(const HostInputRecord& record)
{
    WraithUnit* wraith = LocalWraith();
    // The offset indexes gKeyActions, so it must be tested against the table's size before the
    // read below.
    if (!wraith || !gLocalPlayer || record.offset >= uint32_t(kScanCodes))
        return;
    uint32_t action = gKeyActions[record.offset];
    if (action < 1 || action > 78)
        return;
    if (!Pressed(record)) {
        // Can be called for whatever action was released, as it ignores those that do not drive.
        DrivingRelease(wraith, action);
        if (action == kActionFire1 || action == kActionFire2)
            FireAction(wraith, action, false);
        else if (action == kActionSpeedBurst)
            StopSpeedBurst();
        else if (action == kActionMenuPopup && IsHudMenuOpen())
            CloseHudMenu();
        return;
    }
    // The move and turn actions have the lowest numbers, so one comparison covers them. It relies
    // on the test above having dropped 0.
    if (action <= kActionTurnLeft || action == kActionLookUp || action == kActionLookDown) {
        DrivingPress(wraith, action);
        return;
    }
    if (SharedPress(action))
        return;
    // The range test keeps the index inside kSelectActionTypes. The first select action sends type
    // 0 and the fourth type 14, so the table's order must follow the action numbers.
    if (action >= kActionSelectLaser && action <= kActionSelectReconProbe) {
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, kSelectActionTypes[action - kActionSelectLaser]);
        return;
    }
    switch (action) {
    case kActionFire1:
    case kActionFire2: FireAction(wraith, action, true); break;
    case kActionOverheadMap: gLocalPlayer->SendTick(PLAYER_JUMP_TO_OVERHEAD); break;
    case kActionJumpToCitadel: JumpToCitadel(); break;
    case kActionChangeTankView:
        // Whatever view is current, the object view included, changes to the chase camera; the
        // chase camera changes to the cockpit. The casts give both branches one pointer type.
        SetCurrentCamera(gCurrentCamera && gCurrentCamera == gChaseCamera ? static_cast<Camera*>(gCockpitCamera)
                                                                          : static_cast<Camera*>(gChaseCamera));
        SetScreenSize(gHudMode);
        // With the lock key off, a turn still under way is stopped so that it does not run on in
        // the new view.
        if (gTurretLockKey == 0) {
            wraith->StopTurnRight();
            wraith->StopTurnLeft();
        }
        break;
    case kActionToggleTurretLock:
        // The flag is flipped first, so the test below sees the new state and sends the command
        // that matches it. Unlocking also ends a turn in progress.
        gTurretLockKey = gTurretLockKey ? 0 : 1;
        if (gTurretLockKey) {
            wraith->IssueCommand(TANK_SET_TURRET_LOCK_ON);
        } else {
            wraith->IssueCommand(TANK_SET_TURRET_LOCK_OFF);
            wraith->StopTurnRight();
            wraith->StopTurnLeft();
        }
        break;
    case kActionCallCitadel: wraith->IssueCommand(TANK_GRAB_CITADEL); break;
    case kActionWeapon1CycleUp: wraith->IssueCommand(TANK_L_NEXT_SPECIAL_WEAPON); break;
    case kActionWeapon1CycleDown: wraith->IssueCommand(TANK_L_PREV_SPECIAL_WEAPON); break;
    case kActionWeaponsCycleForward:
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(NextWeaponSlot(wraith)));
        break;
    case kActionWeaponsCycleBack:
        wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, uint8_t(PrevWeaponSlot(wraith)));
        break;
    case kActionRepairWraith: wraith->IssueCommand(TANK_REPAIR_SELF); break;
    case kActionSpeedBurst: StartSpeedBurst(); break;
    case kActionMenu:
        // In the object view the menu key just goes back to the Wraith; a second press is needed
        // for the pause or the menu.
        if (gCurrentCamera && gCurrentCamera == gObjectCamera)
            ToggleObjectView();
        else if (!gIsMultiplayer)
            PauseGame();
        else
            OpenMainPauseMenu();
        break;
    case kActionPlayLastMissionInfo:
        if (gSoundMan)
            gSoundMan->ReplayBroadcastMessage();
        break;
    default: break;
    }
}

// The gun cannot drive, so the move keys double as look keys here. Both fire actions start the
// same fire command, as the gun has no second weapon in this handler.
void CitadelGunKeyHandler(const HostInputRecord& record)
{
    PilotControls* gun = DrivenControls();
    if (!gun || !gLocalPlayer || record.offset >= uint32_t(kScanCodes))
        return;
    uint32_t action = gKeyActions[record.offset];
    if (!Pressed(record)) {
        switch (action) {
        case kActionMoveForward:
        case kActionLookUp: gun->StopLookUp(); break;
        case kActionMoveBack:
        case kActionLookDown: gun->StopLookDown(); break;
        case kActionTurnRight: gun->StopLookRight(); break;
        case kActionTurnLeft: gun->StopLookLeft(); break;
        case kActionFire1:
        // A fire key's release ends the fire directly; sGunButtonHeld follows the mouse buttons
        // alone.
        case kActionFire2: gun->IssueCommand(TICK_HUMAN_TRRT_END_FIRE); break;
        case kActionMenuPopup:
            if (IsHudMenuOpen())
                CloseHudMenu();
            break;
        default: break;
        }
        return;
    }
    switch (action) {
    case kActionMoveForward:
    case kActionLookUp: gun->StartLookUp(1.0f); return;
    case kActionMoveBack:
    case kActionLookDown: gun->StartLookDown(1.0f); return;
    case kActionTurnRight: gun->StartLookRight(1.0f); return;
    case kActionTurnLeft: gun->StartLookLeft(1.0f); return;
    case kActionFire1:
    case kActionFire2: gun->IssueCommand(TICK_HUMAN_TRRT_START_FIRE); return;
    case kActionOverheadMap: gLocalPlayer->SendTick(PLAYER_JUMP_TO_OVERHEAD); return;
    // Already in the citadel, the player uses the jump key to ask for another gun instead.
    case kActionJumpToCitadel: ChangeCitadelGun(); return;
    case kActionMenu: gLocalPlayer->SendTick(PLAYER_RETURN_TO_TANK); return;
    default: break;
    }
    // The last step, so the result is not needed: an action that is not shared is dropped.
    SharedPress(action);
}

void OverheadMapKeyHandler(const HostInputRecord& record)
{
    WraithUnit* wraith = LocalWraith();
    if (!gLocalPlayer || record.offset >= uint32_t(kScanCodes))
        return;
    uint32_t action = gKeyActions[record.offset];
    // The map also works without a Wraith. Driving keys are passed on just when the Wraith is the
    // vehicle under control, so they cannot move it while the player holds a citadel gun.
    bool drivingWraith = wraith && DrivenVehicle() == wraith;
    // Action 0 also passes the first comparison, which is why the uses below add a test for at
    // least 1.
    bool driving = action <= kActionTurnLeft || action == kActionLookUp || action == kActionLookDown;
    if (!Pressed(record)) {
        if (driving && action >= 1 && drivingWraith)
            DrivingRelease(wraith, action);
        else if (action == kActionSpeedBurst)
            StopSpeedBurst();
        return;
    }
    // A driving key ends here even when it moves nothing, so it does not reach the map's own
    // actions.
    if (driving && action >= 1) {
        if (drivingWraith)
            DrivingPress(wraith, action);
        return;
    }
    switch (action) {
    case kActionOverheadMap:
    case kActionMenu: RequestLeaveOverhead(3); break;
    case kActionCallCitadel:
        if (wraith)
            wraith->IssueCommand(TANK_GRAB_CITADEL);
        break;
    case kActionRepairWraith:
        if (wraith)
            wraith->IssueCommand(TANK_REPAIR_SELF);
        break;
    case kActionSpeedBurst:
        StartSpeedBurst();
        // Comes after StartSpeedBurst, which has just reset the three burst values.
        SaveSpeedBurstState();
        break;
    default:
        // From the shared actions, the map lets through this range of building calls; the rest are
        // ignored while it is open.
        if (action >= kActionCallInfantryBuilding && action <= kActionCallBmsBuilding)
            SharedPress(action);
        break;
    }
}

void WraithMouseHandler(const HostInputRecord& record)
{
    WraithUnit* wraith = LocalWraith();
    if (!wraith)
        return;
    // Read once before the record is handled, so the steering and button branches below go by the
    // same state.
    bool menuOpen = IsHudMenuOpen() != 0;
    switch (record.offset) {
    case HOST_MOUSE_X: {
        int32_t v;
        if (!SteeringCount(record, &v))
            return;
        int32_t d = MouseSteerX(v);
        // With the turret locked, sideways movement goes to the X axis; unlocked, it goes to the
        // second value of the YZ pair, whose first value takes the up and down movement.
        if (wraith->m_stateFlags & kWraithTurretLocked)
            wraith->AddAxisX(int16_t(d));
        else
            wraith->AddAxisYZ(0, int16_t(d));
        return;
    }
    case HOST_MOUSE_Y: {
        int32_t v;
        if (!SteeringCount(record, &v))
            return;
        wraith->AddAxisYZ(int16_t(MouseSteerY(v, !menuOpen)), 0);
        return;
    }
    case HOST_MOUSE_LEFT:
        // An open menu takes the left button for itself, so the click does not fire the weapon.
        if (menuOpen)
            Pressed(record) ? HudMenuMouseDown() : HudMenuMouseUp();
        else
            FireAction(wraith, MouseButtonAction(record.offset), Pressed(record));
        return;
    case HOST_MOUSE_RIGHT:
        if (menuOpen)
            CloseHudMenu();
        else
            FireAction(wraith, MouseButtonAction(record.offset), Pressed(record));
        return;
    default:
        return;
    }
}

void CitadelGunMouseHandler(const HostInputRecord& record)
{
    PilotControls* gun = DrivenControls();
    if (!gun)
        return;
    bool menuOpen = IsHudMenuOpen() != 0;
    switch (record.offset) {
    case HOST_MOUSE_X: {
        int32_t v;
        if (SteeringCount(record, &v))
            gun->AddAxisYZ(0, int16_t(MouseSteerX(v)));
        return;
    }
    case HOST_MOUSE_Y: {
        int32_t v;
        if (SteeringCount(record, &v))
            gun->AddAxisYZ(int16_t(MouseSteerY(v, !menuOpen)), 0);
        return;
    }
    case HOST_MOUSE_LEFT:
    case HOST_MOUSE_RIGHT: {
        if (menuOpen) {
            if (record.offset == HOST_MOUSE_RIGHT)
                CloseHudMenu();
            else
                Pressed(record) ? HudMenuMouseDown() : HudMenuMouseUp();
            return;
        }
        // The two buttons share one fire command, so their states are kept apart. If both are down
        // and the left comes up, the right still holds the fire; the end command goes out when the
        // right comes up too.
        int button = record.offset == HOST_MOUSE_LEFT ? 0 : 1;
        if (Pressed(record)) {
            gun->IssueCommand(TICK_HUMAN_TRRT_START_FIRE);
            sGunButtonHeld[button] = true;
        } else {
            sGunButtonHeld[button] = false;
            // The gun fires on while the other button is held.
            if (!sGunButtonHeld[1 - button])
                gun->IssueCommand(TICK_HUMAN_TRRT_END_FIRE);
        }
        return;
    }
    default:
        return;
    }
}

void OverheadMapMouseHandler(const HostInputRecord& record)
{
    switch (record.offset) {
    case HOST_MOUSE_X:
    case HOST_MOUSE_Y: {
        bool horizontal = record.offset == HOST_MOUSE_X;
        int32_t* cursor = horizontal ? &gCursorX : &gCursorY;
        int32_t size = horizontal ? gScreenWidth : gScreenHeight;
        // The sum is taken in 64 bits so that a large count cannot overflow before the clamp. On a
        // 640-wide screen, 630 plus 25 gives 655 and is held at 639; a size of 0 gives 0.
        int64_t moved = int64_t(*cursor) + int32_t(record.data);
        *cursor = int32_t(moved < 0 ? 0 : (moved > size - 1 ? (size > 0 ? size - 1 : 0) : moved));
        return;
    }
    case HOST_MOUSE_LEFT:
        if (Pressed(record)) {
            float x, z;
            if (OverheadMapToWorld(gCursorX, gCursorY, &x, &z)) {
                // Shift held: a waypoint marker on or off there, as the stick's second button does.
                if (HostGetKeyState(kVkShift) < 0)
                    ToggleWaypointMarker(x, z);
                else if (ClickOverheadMap(gCursorX, gCursorY))
                    PlayFlat(kMapClickSound);
            } else {
                OverheadButtonsMouseDown(gCursorX, gCursorY);
            }
        } else {
            // The release goes to the map's buttons wherever the cursor is by then, so a press
            // begun on one can be ended off it.
            OverheadButtonsMouseUp(gCursorX, gCursorY);
            SetOverheadMapFlags(1);
        }
        return;
    case HOST_MOUSE_RIGHT:
        // Leaves on the release, so the button is already up when the request is made.
        if (!Pressed(record))
            RequestLeaveOverhead(3);
        return;
    default:
        return;
    }
}

// The record is not looked at: a key press or release alike sends the choice made so far.
void ReviveKeyHandler(const HostInputRecord&)
{
    if (!gLocalPlayer)
        return;
    // The camera's heading, or 0 without a camera, goes with the two citadel choices. The starting
    // location is sent without one.
    int16_t heading = gCurrentCamera ? int16_t(gCurrentCamera->heading) : 0;
    switch (gReviveChoice) {
    case 0: gLocalPlayer->SendTickShortGUID(PLAYER_REBIRTH_CLOSEST_CITADEL, heading, 2); break;
    case 1: gLocalPlayer->SendTickShortGUID(PLAYER_REBIRTH_NEWEST_CITADEL, heading, 2); break;
    case 2: gLocalPlayer->SendTickGUID(PLAYER_REBIRTH_STARTING_LOC, 2); break;
    default: return;
    }
    // 3 is outside the handled choices, so further key events send nothing until gReviveChoice is
    // set again.
    gReviveChoice = 3;
}

void RunGlobalKeyAction(uint32_t action)
{
    switch (action) {
    case kActionSnapshot: {
        // The first number without a file: a later run does not write over earlier shots.
        char name[64];
        int32_t n = gScreenshotCounter;
        for (int tries = 0; tries < kScreenshotSearchLimit; ++tries, ++n)
            if (IsScreenshotName(name, sizeof name, n) && !HostFileExists(name))
                break;
        // The counter moves on whether or not the save below succeeds.
        gScreenshotCounter = n + 1;
        HostMkdir("scrshts");
        LockBackBuffer();
        // Cleared so that an older error is not reported for this save, and read again before
        // UnlockBackBuffer, whose own calls could change it.
        errno = 0;
        const int saved = SaveScreenshot(name);
        const int error = errno;
        UnlockBackBuffer();
        if (!saved)
            NoteContentOnce("scrshts", "The screenshot %s cannot be written%s%s%s", name, error ? " (" : "",
                            error ? strerror(error) : "", error ? ")" : "");
        break;
    }
    case kActionResolution:
        // Switches between modes 0 and 1: 0 gives 1, and 1 gives (1 + 1) & 1 = 0.
        SetGameResolution((gCurrentDisplayMode + 1) & 1);
        break;
    case kActionSkyOnOff:
        gSkyOn = gSkyOn ? 0 : 1;
        SetDrawSky(gSkyOn);
        break;
    default:
        break;
    }
}

// The Wraith must exist and have hit points left even when the player aims from a citadel gun. On
// a 0 result x and z are left untouched, so callers must test it first.
int PickTurretSite(float* x, float* z)
{
    WraithUnit* wraith = LocalWraith();
    if (!wraith || wraith->m_hitPoints <= 0)
        return 0;
    WorldObject* vehicle = DrivenVehicle();
    Vec3 at;
    if (vehicle == wraith) {
        // Body, turret and gun frames are multiplied in that order to get the frame the eye sits
        // in. A fixed eye offset is used when there is no cockpit camera.
        Matrix34 body, turret, gun, eyeFrame;
        wraith->DrawnFrames(&body, &turret, &gun);
        MultiplyMatrix34(&eyeFrame, body, turret);
        MultiplyMatrix34(&eyeFrame, eyeFrame, gun);
        Vec3 eye;
        const Vec3 offset = gCockpitCamera ? gCockpitCamera->eyeOffset : Vec3{0.0f, -170.0f, 470.0f};
        TransformPoint(&eye, eyeFrame, offset);
        uint16_t h, p, r;
        MatrixToAngles(eyeFrame, &h, &p, &r);
        // The pitch is not used: the site lies 3700 units along the heading however high the gun
        // points. With a sine of 0 and a cosine of 1 it is eye.z + 3700.
        at = {eye.x + SineOf(h) * float(kTurretSiteReach), 0.0f, eye.z + CosineOf(h) * float(kTurretSiteReach)};
    } else if (vehicle && vehicle->m_type == kTypeCitadelTurret && vehicle->m_hitPoints > 0 && gCurrentCamera &&
               gCurrentCamera->mode == kCameraCitadelGun) {
        Vec3 eye{gCurrentCamera->x, gCurrentCamera->y, gCurrentCamera->z};
        // From the citadel gun the site is where the view meets the ground. If there is no hit,
        // which an x of -1 also marks, a point 5000 units along the heading is taken instead.
        if (!FindGroundHit(eye, gCurrentCamera->heading, gCurrentCamera->pitch, &at) || at.x == -1.0f)
            at = {eye.x + SineOf(gCurrentCamera->heading) * 5000.0f, 0.0f,
                  eye.z + CosineOf(gCurrentCamera->heading) * 5000.0f};
    } else {
        return 0;
    }
    if (!InsideSiteMargin(at.x, at.z))
        return 0;
    *x = at.x;
    *z = at.z;
    return 1;
}

// Looks for a free cell where the gun points and, if that one is blocked, tries random points
// around the same heading. Like PickTurretSite, it writes x and z just on success.
int PickBuildingSite(float* x, float* z)
{
    WorldObject* vehicle = DrivenVehicle();
    WraithUnit* wraith = LocalWraith();
    if (!vehicle || !gCurrentCamera)
        return 0;
    int pitch, heading;
    float range;
    Vec3 centre;
    if (vehicle == wraith) {
        pitch = wraith->m_drawnGunPitch;
        // The turret's yaw is relative to the hull, so the hull's heading is added to get a world
        // heading. The sum can pass a full turn and is wrapped by kAngleMask below.
        heading = wraith->m_drawnTurretYaw + wraith->m_renderHeading;
        range = 7000.0f;
        centre = wraith->m_renderPosition;
    } else if (vehicle->m_type == kTypeCitadelTurret) {
        auto* turret = static_cast<CitadelTurret*>(vehicle);
        int16_t gunPitch = 0, gunHeading = 0;
        turret->GetGunAngles(&gunPitch, &gunHeading);
        pitch = gunPitch;
        heading = gunHeading + turret->m_renderHeading;
        // A citadel gun reaches farther than the Wraith's 7000, both for the aimed point and for
        // the random ones.
        range = 10000.0f;
        centre = turret->m_renderPosition;
    } else {
        return 0;
    }
    heading &= kAngleMask;
    Vec3 eye{gCurrentCamera->x, gCurrentCamera->y, gCurrentCamera->z};
    Vec3 hit;
    // The aim must meet the ground in range and inside the margin before there is a search at all;
    // aiming at the sky does not lead to random tries.
    if (!FindGroundHitDir(eye, pitch, heading, range, &hit) || hit.x == -1.0f || !InsideSiteMargin(hit.x, hit.z))
        return 0;
    bool free = CentreAndTestCell(&hit);
    for (int tries = 0; !free && tries < kBuildingSiteTries; ++tries) {
        RandomPointInArcCrt(kBuildingSiteArc, heading, range, centre, &hit);
        // The margin is tested first, so a point outside it is dropped without a cell lookup and
        // the next draw overwrites it.
        free = InsideSiteMargin(hit.x, hit.z) && CentreAndTestCell(&hit);
    }
    if (!free)
        return 0;
    *x = Clamped(hit.x, 0.0f, kWorldSize);
    *z = Clamped(hit.z, 0.0f, kWorldSize);
    return 1;
}

void CallInBuilding(int32_t kind)
{
    if (!gLocalPlayer)
        return;
    // The technology is checked before the citadel search, so the player hears the real reason
    // rather than the general refusal.
    if (kind == 5 && gLocalPlayer->GetTechLevel(kTypeBmsLauncher) < 0) {
        PlayFlat(kRefusedSound);
        Post("NO BMS TECHNOLOGY");
        return;
    }
    CitadelSite* site = FindHomeCitadel(kind);
    if (!site) {
        PlayFlat(kRefusedSound);
        Post("can't call that upgrade");
        return;
    }
    // The call sound tells that a citadel was found, not that it agreed: it plays before
    // RequestUpgrade, whose result goes to the message.
    PlayFlat(kCallSound);
    ShowUpgradeMessage(site->RequestUpgrade(int16_t(kind)), kind);
}
