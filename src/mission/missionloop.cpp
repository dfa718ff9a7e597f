// PlayLevel, the mission loop, the frame and the order of a game tick.
#include "mission/missionloop.h"

#include "ai/imperiumsettings.h"
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/missionsetup.h"
#include "mission/savegame.h"
#include "mission/script.h"
#include "net/netgame.h"
#include "net/clocksync.h"
#include "net/session.h"
#include "net/netdigest.h"
#include "net/takeover.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "player/camera.h"
#include "player/chat.h"
#include "player/cockpitgun.h"
#include "player/headsup.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/iforce.h"
#include "player/joystick.h"
#include "player/keycommands.h"
#include "player/overhead.h"
#include "player/pausemenu.h"
#include "player/msglog.h"
#include "player/target.h"
#include "player/wraith.h"
#include "render/graphicsoptions.h"
#include "render/drawbuckets.h"
#include "render/effectpoly.h"
#include "render/flash.h"
#include "render/lighthalo.h"
#include "render/polybuffers.h"
#include "render/quadbatch.h"
#include "render/raster.h"
#include "render/terrainwalk.h"
#include "render/view.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "sound/soundstream.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/namedbitmap.h"
#include "ui/text.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "weapons/effectobject.h"
#include "weapons/explosion.h"
#include "weapons/flashshape.h"
#include "world/sides/humanplayer.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldobject.h"

// Plays one level from start to teardown and keeps simulation, controls, network and drawing in
// step. PlayLevel prepares the level, sets the clock and runs the loop; a LoopPass handles input
// or messages, or calls the frame callback when nothing is pending. MissionFrame runs the ticks
// that are due, feeds the elapsed ticks to the local player's vehicles, steps the effects and
// draws. These steps share the tick counters, so gLastRunTick may move on only after the controls
// have used its old value.
int32_t gGameTick = 0;
int32_t gLastRunTick = 0;
int32_t gPrevFrameTick = 0;
int32_t gFrameSimTick = 0;
float gTickLagAverage = 0.0f;
float gConvergeTicks = 3.0f;
int32_t gPrevAverageTarget = 0;
int32_t gMissionExitRequested = 0;
void (*gMissionFrameCallback)() = nullptr;
int32_t gMissionFrameDrawn = 0;
int32_t gMissionStartTick = 0;
int32_t gParticipantCount = 0;
int32_t gRestartRequested = 0;
char gPendingSaveName[kPendingSaveNameSize] = "";

namespace {

constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkCapital = 0x14;
constexpr uint8_t kVkSpace = 0x20;
constexpr uint8_t kVkPrior = 0x21;
constexpr uint8_t kVkNext = 0x22;

// Objects with this flag are not drawn; any of these offers the object to the reticule.
constexpr uint32_t kObjectNotDrawn = 0x200000;
constexpr uint32_t kTargetCandidateFlags = 0x20001c0;

HumanPlayer* LocalHuman()
{
    // The cast holds only for a human player; a local player of another kind counts as none, so
    // callers must test for null.
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

// The other vehicle the local player drives: a manned citadel gun, or null.
PilotControls* OtherVehicle(HumanPlayer* local)
{
    WorldObject* v = local ? local->m_pControlledVehicle : nullptr;
    // The Wraith is left out because ApplyElapsedControls steps it separately; returning it here
    // would apply its controls twice for each tick.
    if (!v || v == local->m_pWraith || v->m_type != kTypeCitadelTurret)
        return nullptr;
    return static_cast<CitadelTurret*>(v);
}

// One pass of the mission loop. Messages reach the shell's dispatcher unless they are the
// three mouse messages, or (while a host waits for its successor) no pause page is open.
void LoopPass(bool dispatchOnlyWithPausePage)
{
    HostInputEvent* const events[2] = {gMouseEvent, gKeyboardEvent};
    // The timeout of 0 makes this a poll: 0 and 1 are the input events, 2 is a waiting message,
    // and any other result leaves the pass free for a frame.
    uint32_t result = HostWaitForInputOrMessage(2, events, 0);
    if (result == 0 || result == 1) {
        PollInput(gMainWindow);
    } else if (result == 2) {
        HostMsg msg;
        // The queue is emptied before the pass ends. WM_QUIT only sets the flag, which the loop
        // tests after this pass.
        while (HostPeekMessage(&msg, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                gShellQuit = 1;
            bool mouse = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP;
            if (!mouse && (!dispatchOnlyWithPausePage || gPauseMenuPage))
                DispatchShellMessage(msg);   // at the cursor the message recorded
            HostDispatchMessage(&msg);
        }
    } else if (!gAppActive || (gMainWindow && HostIsWindowMinimized(gMainWindow))) {
        // While the application is inactive or its window minimized, the pass sleeps until a
        // message arrives and no frame runs.
        HostWaitMessage();
    } else if (gMissionFrameCallback) {
        gMissionFrameCallback();
    }
    if (gIForceInUse)
        PollIForceStick();
    if (gJoystickDevice)
        PollJoystick();
}

// Replays the controls for each tick that passed since the previous frame. With gLastRunTick 100
// and now 103, n is 3: the axes are averaged over 3 ticks, the controls are applied for ticks 100,
// 101 and 102, and new controls are sampled for 103. Nothing happens when no tick has passed.
void ApplyElapsedControls(int32_t now)
{
    int32_t n = now - gLastRunTick;
    HumanPlayer* local = LocalHuman();
    if (n <= 0 || !local)
        return;
    PilotControls* wraith = local->m_pWraith;
    PilotControls* other = OtherVehicle(local);
    if (wraith)
        wraith->AverageAxes(n);
    if (other)
        other->AverageAxes(n);
    for (int32_t t = gLastRunTick; t < now; ++t) {
        if (wraith)
            wraith->ApplyControls(t);
        if (other)
            other->ApplyControls(t);
    }
    // Sampling comes after the elapsed ticks were applied and before the axes are cleared, so the
    // averaged axes are still there when it runs.
    local->SampleControls(now);
    if (wraith)
        wraith->ClearAxes();
    if (other)
        other->ClearAxes();
}

void ServiceNetwork()
{
    if (!gNetGame)
        return;
    gNetGame->Service();
    gNetGame->ExecuteBundles();   // the players' queued messages handed on

}

void DrawPaletteChartFrame()
{
    BeginFrame();
    ResetPolyBuffers();
    DrawPaletteChart();
    FlipDisplay();
}

// The objects of one layer list of a cell.
template <typename Fn>
void ForEachInCell(ObjectRoot* head, Fn fn)
{
    // The head is not an object itself; the cell's objects begin at its m_next, and a null head is
    // an empty cell.
    for (ObjectRoot* node = head ? head->m_next : nullptr; node;) {
        ObjectRoot* next = node->m_next;   // an update may move the object to another cell
        fn(static_cast<WorldObject*>(node));
        node = next;
    }
}

}  // namespace

void RequestMissionExit() { gMissionExitRequested = 1; }

void EnableTextTransparency() { SetTextTransparent(1); }

void PlayLevel()
{
    DebugLog("\n\n\n\nSTARTING LEVEL: %s\n\n", gLevelName);
    gPoolOverflowReported = 0;
    // Nothing has been set up yet, so a failure can return without a teardown. From here on a
    // non-null gSaveFile marks a restore.
    if (!OpenPendingSave())
        return;

    gParticipantCount = 0;
    for (int slot = 0; slot < kHumanSlots; ++slot)
        if (gPlayers[slot] && static_cast<HumanPlayer*>(gPlayers[slot])->m_inGame)
            ++gParticipantCount;
    // A network game with one human left becomes a single-player game. This must happen before the
    // settings are loaded, since the tech credits, the start slots and the choice of clock all
    // depend on gIsMultiplayer.
    if (gIsMultiplayer && gParticipantCount == 1) {
        gIsMultiplayer = 0;
        if (gDirectPlay)
            gDirectPlay->Close();
    }

    LoadLevelSettings();
    // A refused saved game stops before any player is activated, so closing the file is all there
    // is to undo.
    if (SavedGameRefused()) {
        CloseSaveFile();
        return;
    }

    // The sensitivity and the curve, and the invert flag.
    LoadMouseSettings();

    // A restore takes the saved level values, tech levels and power-ups instead.
    if (!gSaveFile) {
        // Must follow LoadLevelSettings, which clears the tech levels and sets the level defaults
        // and would wipe what is applied here.
        ApplyCampaignCarryState();
    } else if (!ReadSavedLevelBlock(gSaveFile)) {
        CloseSaveFile();
        return;
    }

    // Activation comes before AssignStartSlots and PersistentDataInit: the first skips human slots
    // without m_active in a network game, the second makes no prototypes for inactive players.
    for (int slot = 0; slot < kHumanSlots; ++slot)
        if (gPlayers[slot] && static_cast<HumanPlayer*>(gPlayers[slot])->m_inGame)
            gPlayers[slot]->Activate();
    if (gImperiumInPlay && gPlayers[kImperiumSlot])
        gPlayers[kImperiumSlot]->Activate();
    if (gRebelsInPlay && gPlayers[kRebelSlot])
        gPlayers[kRebelSlot]->Activate();

    AssignStartSlots();
    PersistentDataInit();
    // A refused restore takes the half-built mission down again.
    const bool restoring = gSaveFile != nullptr;
    // The saved objects can be loaded only into a mission that PersistentDataInit has built. A new
    // start skips this and leaves run true.
    bool run = !restoring || LoadMissionPart(gSaveFile);

    FreeNamedBitmapNames();
    gSessionState = kSessionMissionInit;

    if (restoring) {
        // The clock is restored only if the mission part was loaded; the file is closed either
        // way.
        run = run && RestoreSavedClock(gSaveFile);
        CloseSaveFile();
    } else if (!gIsMultiplayer) {
        // The clock base is the present moment, so a single-player mission counts its ticks from
        // the start of play and the loading time does not count.
        gGameClockBase = HostTimeMs();
        gGameTick = gPrevFrameTick = GetRealGameTick();
    } else {
        SetDrawSky(0);
        int synched = gIsHost ? HostClockSynch() : ClientClockSynch();
        // A failed synchronization skips the loop but not the teardown below.
        if (!synched) {
            run = false;
        } else {
            SetDrawSky(GetGraphicsOption(8) ? 1 : 0);
            DebugLog("About to enter start loop: now: %d start: %d\n", int(GetGameTime()), int(gAgreedStartTime));
            // Every machine starts at the agreed moment; the wait gives the processor back.
            // The moment every machine should share, on this machine's clock.
            const uint32_t agreedStart = gGameClockBase + gAgreedStartTime;
            WaitForAgreedStart();
            // Moves the base so that the agreed moment reads as 64 ms, two ticks of 32 ms. With an
            // agreed start of 5000 the base moves on by 4936, and what was game time 5000 becomes
            // 64. The simulation starts at tick 1, so it has ticks to run at once.
            gGameClockBase += gAgreedStartTime - 64;
            gGameTick = gPrevFrameTick = 1;
            // When the wait ended, which a loaded machine may make late, and what it waited for.
            DebugLog("First mission tick at clock %u, agreed start at clock %u\n", unsigned(HostTimeMs()),
                     unsigned(agreedStart));
        }
    }

    if (run) {
        // Without this the first frame would count its elapsed ticks from the value the last
        // mission left, and replay the controls for all of them.
        gLastRunTick = gGameTick;
        gMissionFrameDrawn = 0;
        if (gSoundMan)
            gSoundMan->PlaySound(12, 0.0f, 0.88f, 0.0f, 1, 0);
        gSessionState = kSessionMission;
        gShowScoreList = gIsMultiplayer;
        gMissionStartTick = gGameTick;

        RunMissionLoop();
        PopPauseMenus();
        // The wait still runs frames, so it has to come before the teardown frees the world and
        // the network game.
        WaitForNewHost();
    }

    // Reached also when run is false: PersistentDataInit has already built the mission by then,
    // and it must be taken down although the loop never ran.
    gSessionState = kSessionMissionOver;
    if (gPauseMenuPage)
        MainPauseMenu(kPauseMenuClose);
    TeardownMission();
}

void RunMissionLoop()
{
    while (!gShellQuit && !gMissionExitRequested)
        LoopPass(false);
}

void MissionFrame()
{
    // Handled before the ticks and the drawing, so the rest of the frame already uses the restored
    // camera and view height.
    if (gObjectViewLost) {
        if (gHudMessages)
            gHudMessages->Post("Wraith view", 1);
        ReturnToPreviousCamera();
        UseFullViewHeight();
        gObjectViewLost = 0;
    }
    if (IsStreamPlaying())
        UpdateStreamedSounds();

    // A pause stops the ticks, the controls and the effects, but not the drawing. A network game
    // is still serviced and its timeouts checked, because the other machines keep sending.
    if (gGamePaused) {
        NotePauseTime();
        if (gIsMultiplayer) {
            ServiceNetwork();
            CheckPlayerTimeouts();
        }
        if (gInputMode == kInputOverheadMap) {
            UpdateOverheadMap();
            gMissionFrameDrawn = 1;
            return;
        }
    } else {
        AdvanceGameTicks(GetRealGameTick());
        // The clock is read again because running the ticks takes time itself; the controls and
        // effects then cover that time as well.
        int32_t now = GetRealGameTick();
        // Must run before gLastRunTick is updated below, since it takes the difference between the
        // two.
        ApplyElapsedControls(now);
        int32_t elapsed = now - gLastRunTick;
        gLastRunTick = now;
        // The effects step once a frame, by the ticks since the previous frame.
        RunTickObjects(elapsed);
        // Moved on only after RunTickObjects, because the effects use the old value as the base
        // they catch up from.
        gPrevFrameTick = gLastRunTick;

        // With Page Up and Page Down both held, the palette chart replaces the drawn frame; the
        // ticks above have already run.
        if (HostGetKeyState(kVkPrior) < 0 && HostGetKeyState(kVkNext) < 0) {
            DrawPaletteChartFrame();
            gMissionFrameDrawn = 1;
            return;
        }
        if (gInputMode == kInputOverheadMap) {
            UpdateOverheadMap();
            gMissionFrameDrawn = 1;
            return;
        }
    }
    RenderMissionFrame();
    gMissionFrameDrawn = 1;
}

// In a network game the simulation stays one frame behind the clock. If the previous frame ended
// at tick 200 and the clock now reads 204, this call runs the ticks below 200, and those from 200
// to 203 wait for the next frame. A single-player game runs straight up to the target.
void AdvanceGameTicks(int32_t target)
{
    if (gIsMultiplayer) {
        ServiceNetwork();
        gFrameSimTick = gLastRunTick;
        if (gGameTick < gLastRunTick) {
            int32_t d1 = target - gPrevAverageTarget;
            int32_t d2 = target - gLastRunTick;
            gPrevAverageTarget = target;
            // Running averages that keep nine tenths of the old value. An average of 2 with an
            // advance of 4 becomes (18 + 4) * 0.1 = 2.2. The second settles at twice the clock's
            // advance, since d1 counts double: 3.0 with an advance of 2 becomes (27 + 4) * 0.1 =
            // 3.1.
            gTickLagAverage = (9.0f * gTickLagAverage + float(d2)) * 0.1f;
            gConvergeTicks = (9.0f * gConvergeTicks + 2.0f * float(d1)) * 0.1f;
        }
        CheckPlayerTimeouts();
        // The peers' commands for a tick have had a frame to arrive.
        target = gLastRunTick;
    }
    while (gGameTick < target) {
        // At 32 ms a tick this repeats the hint about every two seconds while the chat is open.
        if (gChatActive && gGameTick % 64 == 0 && gHudMessages)
            gHudMessages->Post("Hit \"ENTER\" to exit chat.", 1);
        TraceMissionStep("BuildTankProximityGrid");
        // The grid is rebuilt at the head of each tick, before the scripts and the players run, so
        // it holds what the previous tick left. The order within a tick must be the same on every
        // machine of a network game.
        BuildTankProximityGrid();
        // The scripts run on every 32nd tick, about once a second; tick 0 is included.
        if (gGameTick % 32 == 0) {
            TraceMissionStep("RunMissionScripts");
            RunMissionScripts();
        }
        TickActivePlayers();
        TraceMissionStep("UpdateCockpitGunRecoil");
        UpdateCockpitGunRecoil();
        FreeUpgradePool();
        ++gGameTick;
        if (gIsMultiplayer)
            NoteNetDigestTick(gGameTick);
    }
}

void RenderMissionFrame()
{
    float w = float(gScreenWidth), h = float(gScreenHeight);
    float s = gViewSize;
    bool objectView = gCurrentCamera && gCurrentCamera == gObjectCamera;
    float topInset = objectView ? gObjectViewTopInset : 0.0f;
    float bottomInset = objectView ? gObjectViewBottomInset : 0.0f;
    // The view is centred and scaled by s. At 640 by 480 with s = 0.75, left is 80 and right 560,
    // the top 60 and the bottom 420; the object view's insets narrow the height further.
    float left = (1.0f - s) * w / 2.0f;
    SetViewParams(&gViewParams, w / 2.0f, h / 2.0f, w * s, h * s, topInset + (1.0f - s) * h / 2.0f,
                  h - bottomInset - (1.0f - s) * h / 2.0f, left, w - left);

    // Collects the polygons, halos and effects into lists, which the passes below put on the back
    // buffer.
    DrawMissionWorld();

    // The size is in bytes, two for each 16-bit depth value.
    if (uint16_t* depth = GetDepthBuffer())
        ClearDepthBuffer(depth, gScreenWidth * gScreenHeight * 2);

    StepTextPulse();
    BeginFrame();

    LockBackBuffer();
    // The polygons go first, so the depth they leave is there for the halos and effect polygons,
    // which are given the same buffer.
    RasterizePolygons(static_cast<uint8_t*>(gSurfaceDesc.pixels), gSurfaceDesc.pitch, GetDepthBuffer(),
                      gScreenWidth, gFramePolygons, gScreenWidth, gScreenHeight);
    DrawLightHalos(static_cast<uint8_t*>(gSurfaceDesc.pixels), gSurfaceDesc.pitch, GetDepthBuffer(), gScreenWidth,
                   gScreenWidth, gScreenHeight);
    DrawEffectPolygons(static_cast<uint8_t*>(gSurfaceDesc.pixels), gSurfaceDesc.pitch, GetDepthBuffer(), gScreenWidth,
                       gEffectPolygonHead, gScreenWidth, gScreenHeight);
    DrawEnergyBall();
    if (objectView) {
        int32_t top = int32_t(topInset), bottom = int32_t(bottomInset);
        // The bars are filled after the world is drawn, so they cover whatever reached into the
        // insets.
        if (top > 0)
            FillRect(0, 0, gScreenWidth - 1, top, 0);
        if (bottom > 0)
            FillRect(0, gScreenHeight - bottom, gScreenWidth - 1, gScreenHeight - 1, 0);
    }
    // The lists may be emptied only now that the passes above have drawn from them.
    ResetEffectPolygons();
    ReleaseFlashDrawLists();
    UnlockBackBuffer();

    // The HUD and its menu are drawn with the back buffer unlocked; the lock is taken again for
    // the tooltip, banner and message log.
    if (gInputMode == kInputWraith || gInputMode == kInputCitadelGun || gInputMode == kInputKeyCapture)
        DrawHud();
    if (IsHudMenuOpen())
        DrawHudMenu();

    LockBackBuffer();
    DrawHudTooltip();
    PushFullClipRect();
    SetTextClip(0, 0, gScreenWidth, gScreenHeight);
    DrawBannerIfShown();
    // Any nonzero state counts, not only the sign that marks a key held down, so a Caps Lock that
    // is switched on keeps the score list up.
    if (HostGetKeyState(kVkCapital) != 0) {
        if (gShowScoreList) {
            SetTextColour(255);
            int32_t was = EnableTextClip(0);
            gScoreList.Draw();
            EnableTextClip(was);
        }
        EnableTextTransparency();
    }
    DrawMessageLog();
    PopClipRect();
    UnlockBackBuffer();

    if (gPauseMenuPage) {
        // Holding Ctrl hides the menu page and shows the view behind it, while the cursor is still
        // drawn, last and on top.
        if (!gCtrlDown)
            DrawPauseMenu();
        PushFullClipRect();
        LockBackBuffer();
        DrawCursorSprite(gMenuCursorX, gMenuCursorY, 246);
        PopClipRect();
        UnlockBackBuffer();
    }

    FlipDisplay();
    UpdatePaletteFlash();

    if (HostGetAsyncKeyState(kVkSpace) < 0 && HostGetAsyncKeyState(kVkControl) < 0 &&
        HostGetAsyncKeyState(kVkShift) < 0)
        PoolDumpToFile();
}

void DrawMissionWorld()
{
    // These lists are filled anew in each frame, so they are emptied before anything is added.
    ResetPolyBuffers();
    ResetDrawBuckets();
    ResetLightHalos();
    ResetQuadBatch();

    // The camera moves before anything is collected, so the whole frame is drawn from one view.
    if (gCurrentCamera)
        gCurrentCamera->Update();

    HumanPlayer* local = LocalHuman();
    if (local && local->m_pWraith)
        RevealOverheadMapCircle(local->m_pWraith->m_position, 10000.0f);
    // Starts the search for a target: the walk over the cells offers candidates, and UpdateTarget
    // uses the result after the last cell.
    ResetTargetCandidate();

    // Lights first: the objects of layer 3 add their halos.
    for (int32_t i = 0; i < gViewCellCount; ++i) {
        const ViewCell& c = gViewCells[i];
        ObjectLink* head = gWorldGrid.GetAnimatedCell(c.x, c.z);
        for (ObjectLink* link = head ? head->m_next : nullptr; link; link = link->m_next)
            static_cast<WorldObject*>(link)->Animate();
    }

    bool cockpit = gCurrentCamera && gCurrentCamera == gCockpitCamera;
    bool gunCamera = gCurrentCamera && gCurrentCamera == gCitadelGunCamera;
    bool objectView = gCurrentCamera && gCurrentCamera == gObjectCamera;
    WorldObject* wraith = local ? local->m_pWraith : nullptr;
    WorldObject* cameraTarget = gCurrentCamera ? gCurrentCamera->GetTarget() : nullptr;
    WorldObject* gunUnderCamera = gunCamera ? cameraTarget : nullptr;

    for (int32_t i = 0; i < gViewCellCount; ++i) {
        const ViewCell& c = gViewCells[i];
        ForEachInCell(gWorldGrid.GetCell(kLayerObjects, c.x, c.z), [&](WorldObject* o) {
            // The vehicle the player looks out of is replaced by its guns, since its own body
            // would be in the way of the view.
            if (cockpit && o == wraith) {
                DrawCockpitGuns(1);
                return;
            }
            if (gunCamera && o == gunUnderCamera) {
                DrawCockpitGuns(0);
                return;
            }
            if ((objectView && o == cameraTarget) || (o->m_flags & kObjectNotDrawn))
                return;
            o->UpdateRenderState();
            // Hidden objects and the vehicle being viewed have returned above, so they are not
            // offered as targets.
            if (o->m_flags & kTargetCandidateFlags)
                ConsiderTargetCandidate(o);
        });
        ForEachInCell(gWorldGrid.GetCell(kLayerOverlay, c.x, c.z), [&](WorldObject* o) {
            if (o->m_type == kTypeExplosion) {
                // An explosion attached to the vehicle the player looks out of is skipped; one
                // with another parent, or none, is drawn.
                WorldObject* on = static_cast<Explosion*>(o)->m_pParent;
                if ((cockpit && on && on == wraith) || (gunCamera && on && on == gunUnderCamera))
                    return;
            }
            o->UpdateRenderState();
        });
        ObjectRoot* effects = gWorldGrid.GetCell(kLayerEffects, c.x, c.z);
        // The next link is read after Draw, so Draw must not remove the effect or move it to
        // another list. ForEachInCell allows that, this loop does not.
        for (ObjectRoot* e = effects ? effects->m_next : nullptr; e; e = e->m_next)
            static_cast<EffectObject*>(e)->Draw();
    }

    UpdateTarget();
    DrawTerrain(&gViewFrustum, gCameraView);
    if (gEffectPolygonHead || LightHaloCount() > 0)
        ApplyMaskRects(gFramePolygons);
}

void WaitForNewHost()
{
    // A client, or a host with no more than two live players, leaves at once.
    if (!gIsMultiplayer || !gIsHost || CountLivePlayers() <= 2)
        return;
    SayNotHost();
    ShowBanner(-1, "Waiting to acquire new host");   // up for the whole wait
    uint32_t start = HostTimeMs();
    // The unsigned difference stays right when the millisecond clock wraps. The passes keep the
    // mission running meanwhile, and the wait ends early once this machine is no longer the host.
    while (HostTimeMs() - start < 15000 && gIsHost && !gShellQuit)
        LoopPass(true);
}
