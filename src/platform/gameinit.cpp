// Game-wide initialisation and teardown, each in its fixed order of steps.
#include "platform/gameinit.h"

#include "host/hostsys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "platform/startup.h"
#include "platform/stringtable.h"
#include "player/hudmessages.h"
#include "player/keymap.h"
#include "render/lighthalo.h"
#include "render/palette.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/polybuffers.h"
#include "render/quadbatch.h"
#include "render/raster.h"
#include "render/terrainwalk.h"
#include "shell/debrief.h"
#include "shell/shell.h"
#include "shell/shellkeys.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/charset.h"
#include "ui/text.h"
#include "units/unitstats.h"
#include "weapons/effecttables.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <cstdio>
#include <cstdlib>

namespace {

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

void RequireGameInitStep(int result, const char* step, int exitCode)
{
    InitStep(step);
    if (result)
        return;
    char text[160];
    snprintf(text, sizeof text, "The game could not start: %s failed (exit code %d).", step, exitCode);
    HostMessageBox(nullptr, text, "Tessarok 2", MB_OK | MB_ICONSTOP);
    exit(exitCode);
}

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
    InitStep("InitFlachetteTables");
    InitFlachetteTables();
    InitStep("gEffectSprites");
    for (Sequence*& sprites : gEffectSprites)
        sprites = nullptr;
    InitStep("CreateSoundMan");
    CreateSoundMan();
    if (gSoundMan && !gSoundMan->IsGroupLoaded(kSoundGroupShell)) {
        InitStep("SoundMan::LoadGroup");
        gSoundMan->LoadGroup(kSoundGroupShell);
    }
    RequireGameInitStep(InitRasterTables(), "InitRasterTables", -50);
    RequireGameInitStep(AllocTerrainWalkBuffers(), "AllocTerrainWalkBuffers", 0);
    RequireGameInitStep(InitPolyBuffers(), "InitPolyBuffers", -55);
    InitStep("InitTextRenderer");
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
    if (!gStringTable)
        gStringTable = new StringTable;
    if (gStringTable) {
        gStringTable->LoadBank(6);
        gStringTable->LoadBank(7);
    }
}

void GameShutdown()
{
    ShutdownStep("ShutdownCdAudio");
    ShutdownCdAudio();
    ShutdownStep("DestroySoundMan");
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
