// The mission: PlayLevel plays one level from its settings to its teardown; the mission loop
// waits on the window queue and the input devices without blocking and runs a frame whenever
// nothing is pending. A frame runs the game ticks that are due (32 ms of the mission clock
// each; everything that changes the world happens inside one, in a fixed order), hands the
// elapsed ticks to the local player's vehicle controls and draws.
#pragma once
#include <cstdint>

// The mission clock's state. gGameTick is the next game tick to run (the ticks run since the
// clock started); gLastRunTick the clock tick seen at the end of the previous frame;
// gPrevFrameTick (the effects' gEffectClock) its copy, the effects' catch-up base.
extern int32_t gGameTick;
extern int32_t gLastRunTick;
extern int32_t gPrevFrameTick;

// Network game only: the tick the simulation reaches this frame (gNetTickLeadTick in the
// drawn-state code), the running average of the clock's advance per frame (gNetTickLeadOffset)
// and the horizon over which drawn positions converge on simulated ones (gNetTickLead).
extern int32_t gFrameSimTick;
extern float gTickLagAverage;
extern float gConvergeTicks;
extern int32_t gPrevAverageTarget;

// Ends the mission loop; set only by RequestMissionExit, cleared by mission set-up.
extern int32_t gMissionExitRequested;
// What the loop calls when idle: MissionFrame from set-up to teardown, else null.
extern void (*gMissionFrameCallback)();
// The mission moves the session's gSessionState (net/session.h) through kSessionMissionInit
// (set up), kSessionMission (the loop runs) and kSessionMissionOver.
// 0 from clock start (and teardown) until the first frame was drawn (gMissionFrameRun in the
// input code).
extern int32_t gMissionFrameDrawn;
extern int32_t gMissionStartTick;
// The human players taking part, counted at mission start (gPlayerCount elsewhere).
extern int32_t gParticipantCount;

// Set by the pause menu's load of a saved game, which then aborts the mission: the front end
// runs the mission again, in a fresh local session, and that run opens gPendingSaveName.
extern int32_t gRestartRequested;
// The saved game the next mission opens, with its folder and extension; empty for none.
// (gPendingSaveFile in the front end.)
constexpr int kPendingSaveNameSize = 128;
extern char gPendingSaveName[kPendingSaveNameSize];

// Plays the level named by gLevelName: settings, start slots, set-up, the clock, the loop,
// teardown.
void PlayLevel();
// Passes until the quit flag or the exit request is set.
void RunMissionLoop();
// One frame: ticks, controls, drawing.
void MissionFrame();
// Runs every game tick below the target (a network game runs up to the previous frame's
// clock tick instead, after servicing the network).
void AdvanceGameTicks(int32_t targetTick);
// The whole frame's drawing, and its world part.
void RenderMissionFrame();
void DrawMissionWorld();
// Ends the mission loop after the current pass; a set request stays set.
void RequestMissionExit();
// A host leaving a network game of more than two players waits up to 15 s for a new host.
void WaitForNewHost();
void EnableTextTransparency();
