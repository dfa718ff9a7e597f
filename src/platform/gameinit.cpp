// Game-wide initialisation and teardown, each in its fixed order of steps.
#include "platform/gameinit.h"

#include "host/hostsys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "mission/campaignmap.h"
#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/viewrect.h"
#include "net/mpscreen.h"
#include "net/netgame.h"
#include "net/packetbuffer.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "platform/startup.h"
#include "platform/stringtable.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/keymap.h"
#include "player/msglog.h"
#include "player/overhead.h"
#include "player/pausemenu.h"
#include "render/hooks.h"
#include "render/lighthalo.h"
#include "render/palette.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/polybuffers.h"
#include "render/quadbatch.h"
#include "render/raster.h"
#include "render/terrainwalk.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "sound/cdaudio.h"
#include "sound/hooks.h"
#include "sound/soundman.h"
#include "ui/charset.h"
#include "ui/hooks.h"
#include "ui/text.h"
#include "units/unitstats.h"
#include "weapons/splineshot.h"
#include "weapons/flamegun.h"
#include "world/objects/levelblocks.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldobject.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/sides/pilotcontrols.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <cstdio>
#include <cstdlib>

namespace {

// GameInit calls this ahead of a step, so the last line traced shows where a start-up stopped;
// steps run through RequireGameInitStep are the exception.
void InitStep(const char* step)
{
    char text[96];
    snprintf(text, sizeof text, "GameInit: %s", step);
    TraceStep(text);
}

void ShutdownStep(const char* step)
{
    char text[96];
    snprintf(text, sizeof text, "GameShutdown: %s", step);
    TraceStep(text);
}

// The default font's ramp: 16 colours from colour 160.
constexpr int kDefaultFontRampBase = 160;
constexpr int kDefaultFontRampCount = 16;
constexpr int kSoundGroupShell = 0;

}  // namespace

// Ends the process when a required step returned 0. The step's call is an argument and has
// therefore already run when InitStep names it, so if the process dies inside such a step the last
// trace line names an earlier one.
void RequireGameInitStep(int result, const char* step, int exitCode)
{
    InitStep(step);
    if (result)
        return;
    char text[160];
    snprintf(text, sizeof text, "The game could not start: %s failed (exit code %d).", step, exitCode);
    HostMessageBox(nullptr, text, "Tessarok 2", MB_OK | MB_ICONSTOP);
    // On POSIX systems the parent sees only the low 8 bits, so -50 arrives as 206 and -55 as 201.
    exit(exitCode);
}

// There is no result to check: a failed required step ends the process inside RequireGameInitStep,
// so a return means those steps succeeded. The sound manager and the font may be null afterwards.
void GameInit()
{
    InitStep("BuildMapCodeTable");
    BuildMapCodeTable();
    InitStep("BuildObjectTypeTable");
    BuildObjectTypeTable();
    InitStep("gAllWeapons");
    gAllWeapons = 0;
    InitStep("BuildTrigTables");
    BuildTrigTables();
    InitStep("LoadKeyMap");
    // Only when LoadKeyMap returns 0 are the defaults set, and the action keys and key names are
    // then brought up to date after the map has changed, not before.
    if (!LoadKeyMap()) {
        InitStep("SetDefaultKeyMap");
        SetDefaultKeyMap();
        InitStep("RebuildActionKeys");
        RebuildActionKeys();
        InitStep("RefreshCallInKeyNames");
        RefreshCallInKeyNames(0, 256);
    }
    InitStep("InitUnitStatsTables");
    InitUnitStatsTables();
    InitStep("srand");
    HostSrand(uint32_t(HostTimeOfDay()));
    InitStep("BuildSplineBasisTable");
    BuildSplineBasisTable();
    // The flachette's tables are the flame gun's (one set serves both).
    InitStep("InitFlameTables");
    InitFlameTables();
    InitStep("CreateSoundMan");
    CreateSoundMan();
    // A missing sound manager is not fatal: start-up goes on without loading the group. The second
    // test avoids loading a group that is already in.
    if (gSoundMan && !gSoundMan->IsGroupLoaded(kSoundGroupShell)) {
        InitStep("SoundMan::LoadGroup");
        gSoundMan->LoadGroup(kSoundGroupShell);
    }
    RequireGameInitStep(InitRasterTables(), "InitRasterTables", -50);
    RequireGameInitStep(AllocTerrainWalkBuffers(), "AllocTerrainWalkBuffers", 0);
    RequireGameInitStep(InitPolyBuffers(), "InitPolyBuffers", -55);
    InitStep("InitTextRenderer");
    // On null only the colour ramp is skipped and the start goes on.
    if (CharSet* font = InitTextRenderer(nullptr))
        font->SetBlendColour(kDefaultFontRampBase, kDefaultFontRampCount);
    InitStep("BuildDefaultRemap");
    BuildDefaultRemap();
    InitStep("BuildWobbleTables");
    BuildWobbleTables();
    RequireGameInitStep(InitLightHaloPool(), "InitLightHaloPool", 0);
    RequireGameInitStep(InitColourKeyTable(), "InitColourKeyTable", 0);
    RequireGameInitStep(InitQuadBatch(), "InitQuadBatch", 0);
    InitStep("WorldGrid::BuildViewSectors");
    WorldGrid::BuildViewSectors();
    InitStep("gPlayerName");
    gPlayerName[0] = '\0';
    InitStep("CreateHudMessages");
    CreateHudMessages();
    InitStep("CreatePlayers");
    CreatePlayers();
    InitStep("ResetDebriefTexts");
    ResetDebriefTexts();
    InitStep("gStringTable");
    // A table that already exists is kept, and the two banks are loaded into it again.
    // GameShutdown sets the pointer to null, so a later GameInit builds a new one.
    if (!gStringTable)
        gStringTable = new StringTable;
    if (gStringTable) {
        gStringTable->LoadBank(6);
        gStringTable->LoadBank(7);
    }
}

// Takes down the sound first, then the players, then the drawing buffers and texts. This is not
// the exact reverse of GameInit, so place a new step by what it still uses.
void GameShutdown()
{
    ShutdownStep("ShutdownCdAudio");
    ShutdownCdAudio();
    ShutdownStep("DestroySoundMan");
    // The group is unloaded while its manager still exists, so DestroySoundMan must come after; it
    // is called even when there is no manager.
    if (gSoundMan && gSoundMan->IsGroupLoaded(kSoundGroupShell))
        gSoundMan->UnloadGroup(kSoundGroupShell);
    DestroySoundMan();
    // Each player goes through its own destructor, so what a side adds is freed too.
    ShutdownStep("DeletePlayers");
    DeletePlayers();
    ShutdownStep("FreeTerrainWalkBuffers");
    FreeTerrainWalkBuffers();
    ShutdownStep("FreePolyBuffers");
    FreePolyBuffers();
    ShutdownStep("FreeTerrainTables");
    FreeTerrainTables();
    ShutdownStep("gHudMessages");
    // Deleting null does nothing, and clearing the pointer afterwards keeps a second shutdown from
    // deleting the object twice.
    delete gHudMessages;
    gHudMessages = nullptr;
    ShutdownStep("FreeLightHaloPool");
    FreeLightHaloPool();
    ShutdownStep("FreeQuadBatch");
    FreeQuadBatch();
    ShutdownStep("FreeTextRenderer");
    FreeTextRenderer();
    ShutdownStep("ClearDebriefTexts");
    ClearDebriefTexts();
    ShutdownStep("gStringTable");
    delete gStringTable;
    gStringTable = nullptr;
}

// Connects the engine folders to the game by filling their hook tables with functions and
// addresses of globals. An address lets a reader see the value at the time of reading, not at
// installation. PauseGame and ResumeGame call through their hooks without a test, so install them
// before the first pause.
void InstallGameHooks()
{
    // The game's state every engine folder reads.
    gGameStateHooks.gameTick = &gGameTick;
    gGameStateHooks.lastRunTick = &gLastRunTick;
    gGameStateHooks.isMultiplayer = &gIsMultiplayer;
    // Returns 0 and leaves the pose untouched when there is no camera, so the caller must check
    // the result before using it.
    gGameStateHooks.GetCurrentCamera = [](CameraPose* pose) {
        if (!gCurrentCamera)
            return 0;
        *pose = {gCurrentCamera->x,       gCurrentCamera->y,     gCurrentCamera->z,
                 gCurrentCamera->heading, gCurrentCamera->pitch, gCurrentCamera->roll};
        return 1;
    };

    // Pausing and resuming the game clock.
    gGameClockHooks.LeaveObjectCamera = [] {
        // The null test matters because with no cameras both pointers would be null and compare
        // equal.
        if (gCurrentCamera && gCurrentCamera == gObjectCamera)
            SetCurrentCamera(gCockpitCamera);
    };
    gGameClockHooks.IssuePauseCommands = IssuePauseCommands;
    gGameClockHooks.MainPauseMenu = MainPauseMenu;
    // Adapts the printf-style banner to a fixed signature; the "%s" keeps a percent sign in the
    // text from being read as a format.
    gGameClockHooks.ShowBanner = [](float seconds, const char* text) { ShowBanner(seconds, "%s", text); };
    gGameClockHooks.CloseAllPauseMenus = CloseAllPauseMenus;
    gGameClockHooks.ResetTiming = [] {
        if (gNetGame)
            gNetGame->OnResume();
    };
    gGameClockHooks.HideBanner = HideBanner;

    // The node pools' kinds of other modules, and the memory dump's name.
    gPoolHooks.MakeTickMessageNode = MakeTickMessageNode;
    gPoolHooks.MakePacketBufferNode = MakePacketBufferNode;
    gPoolHooks.MakeWeaponRecordNode = MakeWeaponRecordNode;
    gPoolHooks.levelName = gLevelName;

    // The renderer: the level's settings, a sprite owner's heading, the HUD's screen size.
    gRenderHooks.mapFileName = gSlkFileName;
    gRenderHooks.ditherOn = &gDitherOn;
    gRenderHooks.randDcOn = &gRandDcOn;
    gRenderHooks.skySpeed = &gSkySpeed;
    // The owner is used without a null test, so the caller must pass a real object.
    gRenderHooks.GetHeading = [](WorldObject* owner) { return owner->GetHeading(); };
    // The HUD mode is read when the hook is called, so a mode changed after installation is the
    // one used.
    gRenderHooks.SetScreenSize = [] { SetScreenSize(gHudMode); };

    // The sound manager.
    gSoundHooks.SetBannerTime = [] { SetBannerTime(float(gLastBillboardTime)); };
    // The conditional covers the whole "or": with no profile the answer is 1, and with one it
    // follows the surround setting.
    gSoundHooks.UseSurround = [] { return !gProfile || gProfile->surround ? 1 : 0; };

    // The widgets: the front end's clock and menus, the callbacks they hand on.
    gWidgetHooks.shellTime = &gShellTime;
    gWidgetHooks.HasShellMenus = [] { return gShellMenus ? 1 : 0; };
    gWidgetHooks.HasMultiplayerScreen = [] { return gMultiplayerScreen ? 1 : 0; };
    gWidgetHooks.shellPaletteNumbers = &gShellPaletteNumbers;
    gWidgetHooks.inputPaletteNumbers = &gInputPaletteNumbers;
    gWidgetHooks.ChooseCampaignMission = ChooseCampaignMission;
    gWidgetHooks.FillUpgradeText = FillUpgradeText;
    gWidgetHooks.FillTechDescription = FillTechDescription;
    gWidgetHooks.ShellEscapeKey = ShellEscapeKey;
    gWidgetHooks.TrackLevelBlock = TrackLevelBlock;

    // A mission's part of a display-mode switch.
    gDisplayHooks.HasMission = [] {
        // Lists the states without a mission, so any other state, including one added later,
        // counts as having one.
        return gSessionState != kSessionNone && gSessionState != kSessionClosed && gSessionState != kSessionMissionOver
                   ? 1
                   : 0;
    };
    gDisplayHooks.levelPaletteName = gLevelPaletteName;
    gDisplayHooks.levelSkyName = gLevelSkyName;
    gDisplayHooks.ReloadHud = ReloadHud;
    gDisplayHooks.ReloadOverheadMap = ReloadOverheadMap;
    gDisplayHooks.SetCentreViewRect = SetCentreViewRect;
    gDisplayHooks.UseFullViewHeight = UseFullViewHeight;

    // The key map the key-binding list shows and edits.
    gKeyMapHooks.GetKeyConfigMode = GetKeyConfigMode;
    gKeyMapHooks.RowCount = KeyBindingRowCount;
    gKeyMapHooks.RowShown = KeyBindingRowShown;
    gKeyMapHooks.RowName = KeyBindingRowName;
    gKeyMapHooks.RowKey = KeyBindingRowKey;
    gKeyMapHooks.KeyLabel = KeyBindingLabel;
    gKeyMapHooks.Rebind = RebindKeyBindingRow;
    gKeyMapHooks.ToggleOptionsMenu = ToggleOptionsMenu;
}
