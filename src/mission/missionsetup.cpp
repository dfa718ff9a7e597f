// Mission set-up and teardown, in their fixed orders.
#include "mission/missionsetup.h"

#include "ai/imperiumsettings.h"
#include "host/hostfile.h"
#include "host/hostsys.h"
#include "host/hostwindow.h"
#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "mission/script.h"
#include "mission/scriptfile.h"
#include "mission/scriptread.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "platform/nodepool.h"
#include "platform/textutil.h"
#include "player/camera.h"
#include "player/cockpitgun.h"
#include "player/headsup.h"
#include "player/target.h"
#include "player/hudmenu.h"
#include "player/input.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "render/graphicsoptions.h"
#include "render/flash.h"
#include "render/palette.h"
#include "render/crater.h"
#include "render/depthgrid.h"
#include "render/effectpoly.h"
#include "render/patchcache.h"
#include "render/terrain.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/flare.h"
#include "ui/image.h"
#include "ui/loading.h"
#include "ui/namedbitmap.h"
#include "ui/text.h"
#include "units/citadel.h"
#include "units/commander.h"
#include "units/upgrade.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "weapons/effectobject.h"
#include "weapons/wreckage.h"
#include "world/paths/areapath.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/levelblocks.h"
#include "world/paths/localpath.h"
#include "world/sides/missionend.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/maths/util3d.h"
#include "world/maths/worldrandom.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds a mission before its first frame and takes it down after its last. The level settings
// come first, then the start slots, then PersistentDataInit with its pools, prototypes, map,
// scripts, tables and cameras; TeardownMission releases them. Both halves depend on m_active,
// which has to be set before set-up and stays set until the teardown has cleared the players'
// objects. Content that cannot be loaded during set-up ends the program, whereas a saved game
// without its level file is only refused.
int32_t gMapSlotCount = 0;
void (*gMissionTraceHook)(const char* step) = nullptr;

namespace {

// The sound group every mission loads.
constexpr int kMissionSoundGroup = 5;

// Step of the loading screen: one of its 28 equal parts. The labels name the stage; the
// screen does not show them.
void LoadingStep(const char* label, const char* label2 = nullptr)
{
    TraceMissionStep(label);
    StepLoadingScreen();
    (void)label2;
}

void MakePrototypes(std::initializer_list<uint8_t> types)
{
    for (uint8_t type : types)
        MakePrototype(type, 0);
}

void AddPools(std::initializer_list<std::pair<uint8_t, int32_t>> pools)
{
    for (auto [type, count] : pools)
        AddPoolInstances(type, 0, count);
}

// A failed table build ends the program with exit code 0 (status 1), naming the table.
void Require(int result, const char* what)
{
    if (!result)
        EndForContentError(0, "Error", "The mission cannot start: %s failed", what);
}

}  // namespace

int LoadLevelSettings()
{
    for (Player* p : gPlayers)
        if (p)
            p->ClearTechLevels();
    // A restore plays the level the saved game names.
    if (gSaveFile && !ReadSavedLevelName(gSaveFile))
        return 0;
    // Set before the level file is parsed, so a setting the file leaves out keeps its default.
    SetLevelDefaults();
    ResetMissionDescription();

    char name[kLevelNameSize];
    MakeSafeFileName(gLevelName, name, sizeof name);
    char path[sizeof gLevelFolder + kLevelNameSize + 2];
    snprintf(path, sizeof path, "%s\\%s", gLevelFolder, name);
    // A saved game whose level is not there is refused; it never ends the program.
    if (gSaveFile && !HostFileExists(path)) {
        RefuseSavedGame("Incompatible saved game", "its level file is missing");
        return 0;
    }
    if (!ParseLflFile(path))
        return 0;
    // The name of the description file is a level setting, so it is known only after the parse.
    // This call also sets the single-player tech credits.
    ReadMissionDescription();

    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (!p)
            continue;
        // The shared counter restarts at 1 in each network mission, so its numbering does not
        // depend on what a machine played before.
        if (gIsMultiplayer)
            p->m_sharedGuidCounter = 1;
        p->m_counters.Reset();
        // One row for each player and one column for each other player, with 1 only where a player
        // meets itself.
        for (int other = 0; other < kPlayerSlots; ++other)
            gAlliances[slot * kPlayerSlots + other] = other == slot ? 1 : 0;
    }
    // Set after the loop, which would otherwise zero these entries when it reached their rows.
    // Each direction has its own entry, so both are needed.
    gAlliances[kImperiumSlot * kPlayerSlots + kRebelSlot] = 1;
    gAlliances[kRebelSlot * kPlayerSlots + kImperiumSlot] = 1;
    return 1;
}

void AssignStartSlots()
{
    gMapSlotCount = CountMapStartSlots(gSlkFileName);
    // Checked before PersistentDataInit loads anything. A count equal to the number of slots is
    // still accepted.
    if (gParticipantCount > gMapSlotCount) {
        DebugLog("Fatal error: %d players and only %d slots\n", gParticipantCount, gMapSlotCount);
        EndForContentError(0, "Error", "Fatal error: %d players and only %d slots in the map file grids\\%s",
                           gParticipantCount, gMapSlotCount, gSlkFileName);
    }
    // The value -1 marks a slot without an owner; only the slots given out below get another
    // value.
    for (int32_t& owner : gStartSlotOwner)
        owner = -1;
    if (gImperiumInPlay) {
        gStartSlotOwner[kImperiumSlot] = kImperiumSlot;
        gPlayers[kImperiumSlot]->SetColourScheme(kImperiumSlot);
    }
    if (gRebelsInPlay) {
        gStartSlotOwner[kRebelSlot] = kRebelSlot;
        gPlayers[kRebelSlot]->SetColourScheme(kRebelSlot);
    }
    if (!gIsMultiplayer) {
        // In single player the local player takes start slot 0.
        gStartSlotOwner[0] = 0;
        if (gLocalPlayer)
            gLocalPlayer->SetColourScheme(0);
        return;
    }
    // In a network game each active human takes the start slot and colour scheme of its own player
    // slot.
    for (int slot = 0; slot < kHumanSlots; ++slot)
        if (gPlayers[slot] && gPlayers[slot]->m_active) {
            gStartSlotOwner[slot] = slot;
            gPlayers[slot]->SetColourScheme(slot);
        }
}

int PersistentDataInit()
{
    TraceMissionStep("PersistentDataInit");
    int displayMode = GetGraphicsOption(0);

    gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
    gWeaponRecordPool.Init(1, kNodeWeaponRecord, 1);
    gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
    gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
    gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);

    ResetUpgradePool();
    ResetBomberAltitude();

    // Only provisional: PlayLevel sets the starting ticks afterwards, from the clock or from the
    // saved game.
    gGameTick = 0;
    gPrevFrameTick = 0;
    gReviveChoice = 1;
    gWraithControlMode = 0;
    // Every mission's first hit rocks the Wraith the same way, whatever the last mission's
    // hits left here: two runs of one command stream (or two machines) stay alike.
    gHitLeanJolt = 10;

    // Opens the screen with 28 steps, which the LoadingStep calls up to EndLoadingScreen use up.
    // Adding or removing a call means changing this number.
    BeginLoadingScreen(28);
    LoadingStep("A/I", "Initializing Mission");

    FillRandomTable();
    gLocalPathfinder.Reset();
    gAreaPathfinder.Reset();
    // The seed is the time of day, so HostRand gives different numbers on each run and machine.
    // Here it only picks the music track; nothing that has to agree between machines may depend on
    // it.
    HostSrand(uint32_t(HostTimeOfDay()));
    ResetFlareCache();

    SetInputMode(kInputWraith);
    // Set early, but LoopPass first calls it from RunMissionLoop, when the set-up is complete.
    gMissionFrameCallback = MissionFrame;

    // The palette: the level's file over "data\bg.bmp", or the bitmap's own.
    int paletteSet = gLevelPaletteName[0] ? SetPaletteFromFile("data\\bg.bmp", gLevelPaletteName)
                                          : SetPaletteFromBitmap("data\\bg.bmp");
    if (!paletteSet) {
        if (gLevelPaletteName[0])
            DebugLog("LoadPalette failed in PersistentDataInit: %s or %s\n", "data\\bg.bmp", gLevelPaletteName);
        EndForContentError(0, "Error", "No palette for the mission from \"data\\bg.bmp\" and \"%s\"\n%s",
                           gLevelPaletteName, GameFileProblem());
    }

    SelectModeFont(displayMode);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    BeginLevelBlocks();

    if (!LoadPockmarkBitmap())
        EndForContentError(-57, "Error", "The pockmark bitmap data\\pockmark.bmp cannot be set up");

    LoadingStep("HUD");
    // Display mode 0 loads no HUD here.
    if (displayMode != 0)
        LoadHud(displayMode);

    gScoreListUsed = 0;
    ClearBanner();

    LoadingStep("Initialize Overhead Map");
    CursorPoint cursor;
    GetCursorInWindow(&cursor);
    gCursorX = cursor.x;
    gCursorY = cursor.y;
    ResetNamedBitmaps();
    InitMissionScripts();

    // The explosions, effects and power-ups, in their fixed order.
    LoadingStep("Debris and Explosions");
    MakePrototypes({kTypeExplosion, kTypeBigExplosion, kTypeSmokeColumn, kTypeTeleportExplosion});
    LoadingStep("Debris and Explosions");
    MakePrototypes({kTypeDebris, kTypeSmokePuff, kTypeParticleBurst});
    LoadingStep("Debris and Explosions");
    MakePrototypes({kTypeFire, kTypePowerup});
    AddPools({{kTypeExplosion, 30}, {kTypeBigExplosion, 3}, {kTypeSmokeColumn, 30}});
    LoadingStep("A/I", "Initializing Mission");
    AddPools({{kTypeTeleportExplosion, 10}, {kTypeDebris, 30}});
    LoadingStep("Debris and Explosions");
    AddPools({{kTypeSmokePuff, 30},
              {kTypeParticleBurst, 15},
              {kTypeFire, 20},
              {kTypeFlash, 30},
              {kTypeTrackingFlash, 5},
              {kTypeAnchoredFlash, 20}});
    LoadingStep("Debris and Explosions");
    AddPools({{kTypePowerup, 10}});
    MakePrototype(kTypeTeleporter, 0);

    LoadingStep("Wreckage");
    WreckPieceRegistry::Init();
    const int32_t wreckPools[3] = {10, 10, 5};
    // Each wreckage variant has a prototype and a pool of its own: 10 pieces for variants 0 and 1,
    // and 5 for variant 2.
    for (int16_t variant = 0; variant < 3; ++variant) {
        MakePrototype(kTypeWreckage, variant);
        AddPoolInstances(kTypeWreckage, variant, wreckPools[variant]);
        LoadingStep("Wreckage");
    }

    LoadingStep("Load Support Units");
    for (Player* p : gPlayers) {
        if (p && p->m_active)
            p->MakePrototypes();
        // Stepped for each entry, empty or inactive ones included, so the number of steps does not
        // depend on who plays.
        LoadingStep("Unit");
    }

    LoadCockpitGuns();
    LoadingStep("Loading Level File");

    TraceMissionStep("LoadMapFile");
    // The map is loaded only once the prototypes and pools of the effects, the wreckage and the
    // active players exist.
    if (!LoadMapFile())
        ExitForBadMap();

    SetUpRebelCommanders();
    // The cast is not checked at run time, so gImperiumInPlay must mean that this slot holds an
    // ImperiumPlayer.
    if (gImperiumInPlay)
        static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot])->CreateImperiumAi();

    LoadingStep("Initialize Overhead Map");
    // Parsed after the map and only for a level that has a script. The run list below is built in
    // either case.
    if (gLevelHasScript && !ParseScriptFile()) {
        DebugLog("ERROR: Bad Script File..exiting game\n");
        // A script that does not compile is bad content: never a run that ends well.
        char fault[kScriptFaultSize + kLevelNameSize + 64];
        FormatScriptFault(fault, sizeof fault);
        EndForContentError(1, "Error", "%s", fault);
    }

    LoadingStep("Initialize Overhead Map");
    BuildScriptRunList();

    LoadingStep("Initialize Overhead Map");
    LoadOverheadMap(gSlkFileName, displayMode);
    ResetHudMenu();
    BuildEffectRecipTable();
    InitMessageLog();
    EndLoadingScreen();

    // Picks one of the tracks 5 to 9: a random 12 leaves 2 after the division by 5 and gives track
    // 7.
    if (gCdAudio)
        gCdAudio->PlayTrack(HostRand() % 5 + 5);

    TraceMissionStep("SetGameResolution");
    SetGameResolution(displayMode);
    SetClearColour(uint8_t(gFogColour & 0xFF));

    // These tables are built after the mission's palette has been set, and a failure of any of
    // them ends the program.
    Require(BuildBlendTables(gFogColour), "BuildBlendTables");
    Require(BuildFlashPalettes(), "BuildFlashPalettes");
    Require(BuildPaletteShadeTables(), "BuildPaletteShadeTables");
    Require(InitTerrainRenderer(), "InitTerrainRenderer");

    SetDrawSky(GetGraphicsOption(8) ? 1 : 0);
    CreateCameras();

    TraceMissionStep("LinkActivePlayers");
    LinkActivePlayers();

    if (gIsMultiplayer) {
        // Owned by gNetGame until TeardownMission deletes it. The lag averages restart with it, so
        // the first frames are not steered by the previous game's timing.
        gNetGame = new NetGame(gLinkBaud, gLinkLatency);
        gLocalHostQuitting = 0;
        gFrameSimTick = 0;
        gPrevAverageTarget = 0;
        gConvergeTicks = 3.0f;
        gTickLagAverage = 0.0f;
    }

    ResetPauseClock();

    uint32_t third = 0x3EAAAA9F, last = 0x3EAAAAC1;
    // The weights are set by bit pattern: memcpy carries the bytes over unchanged, where assigning
    // the integers to floating-point elements would convert them.
    memcpy(&gPowerTriangleWeights[0], &third, 4);
    memcpy(&gPowerTriangleWeights[1], &third, 4);
    memcpy(&gPowerTriangleWeights[2], &last, 4);
    gPowerTriangleValue = 3;
    // The pointer and the id are cleared together; the last mission's target was an object that
    // its teardown removed.
    gTarget = nullptr;
    gTargetGuid = 0;

    // Cleared near the end of set-up, so a request left from the last mission cannot end this one
    // before its first pass.
    gMissionExitRequested = 0;
    UseFullViewHeight();

    if (gSoundMan) {
        gSoundMan->ClearSoundQueue();
        // The training group is optional, and 0 means none. A group that is already loaded is not
        // loaded again.
        if (gTrainingSoundGroup && !gSoundMan->IsGroupLoaded(gTrainingSoundGroup))
            gSoundMan->LoadGroup(gTrainingSoundGroup);
        if (!gSoundMan->IsGroupLoaded(kMissionSoundGroup))
            gSoundMan->LoadGroup(kMissionSoundGroup);
    }
    TraceMissionStep("PersistentDataInit done");
    // The checked failures above end the program, so a return means the mission is ready.
    return 1;
}

void TeardownMission()
{
    // Also runs after a refused restore or a failed clock synchronization, when the loop never
    // started, so no step here may rely on a frame having been drawn.
    TraceMissionStep("TeardownMission");
    // Either condition is enough, because gIsMultiplayer may have changed since set-up; deleting a
    // null pointer does nothing.
    if (gIsMultiplayer || gNetGame) {
        delete gNetGame;
        gNetGame = nullptr;
    }

    ClearDisplay();
    FreeFlareCache();

    if (gSoundMan) {
        // The sounds stop before their groups are unloaded, so none is still playing from a group
        // being released.
        gSoundMan->StopAllSounds();
        gSoundMan->ClearSoundQueue();
        if (gTrainingSoundGroup && gSoundMan->IsGroupLoaded(gTrainingSoundGroup)) {
            gSoundMan->UnloadGroup(gTrainingSoundGroup);
            // Reset so that the next mission does not load this training group again unless it is
            // chosen anew.
            gTrainingSoundGroup = 0;
        }
        if (gSoundMan->IsGroupLoaded(kMissionSoundGroup))
            gSoundMan->UnloadGroup(kMissionSoundGroup);
    }

    gMapSlotCount = 0;
    for (int32_t& owner : gStartSlotOwner)
        owner = -1;

    UnlinkActivePlayers();

    FreeFlashPalettes();
    DestroyCameras();

    FreeCitadelSites();

    TraceMissionStep("ClearObjects");
    // This loop tests m_active, so the players must not be deactivated until further down.
    for (Player* p : gPlayers)
        if (p && p->m_active)
            p->ClearObjects();

    // The effects are deleted before the bank that made them is cleared.
    FreeTickObjects();
    TraceMissionStep("ClearObjectBank");
    ClearObjectBank();

    // The record and message pools go after the objects and the bank, which may still refer to
    // their entries.
    gObjectRecordPool.FreeAll();
    gWeaponRecordPool.FreeAll();
    gSmallMessagePool.FreeAll();
    gMediumMessagePool.FreeAll();
    gLargeMessagePool.FreeAll();

    FreeUpgradePool();

    FreeTerrain();
    FreeDepthGrid();
    FreeMissionScripts();

    uint16_t mask = 0;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (gPlayers[slot] && gPlayers[slot]->m_active) {
            // Bit number slot stands for that player: slots 0 and 2 give 1 + 4 = 5. The bit is
            // taken before Deactivate, and the 16-bit mask has room for slots 0 to 15.
            mask = uint16_t(mask | (1u << slot));
            gPlayers[slot]->Deactivate();
        }
    gLastMissionPlayers = mask;

    SetInputMode(kInputNone);
    // With no callback an idle LoopPass draws nothing, which matters because the HUD, the blend
    // tables and the depth buffer are freed next.
    gMissionFrameCallback = nullptr;

    FreeOverheadMap();
    FreeEffectRecipTable();
    FreeMessageLog();
    FreeHud();
    FreePockmarkBitmap();
    FreeBlendTables();
    FreeTerrainTables();
    FreeCockpitGuns();
    FreeLevelBlocks();
    FreeDepthBuffer();

    gMissionFrameDrawn = 0;
    TraceMissionStep("TeardownMission done");
}
