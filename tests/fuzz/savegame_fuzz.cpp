// Fuzz target: the mission part of a saved game, read as a restore reads it, into the fuzz
// world. The first byte picks the file: even, a ".sfl" (the mission part from byte 0); odd, a
// ".sav" opened by its name, whose first word must name the end of its campaign block. Then
// the level's name, the level block, the citadels' claims, the players (the local one with a
// Wraith of its own, and the Imperium), the power triangle, the pathfinders, the lines, the
// script block, the overhead map and the game tick. Afterwards what the reads changed is put
// back, and the bank must hold at least the free clones it held before.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "content/savewriter.h"
#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "platform/gameclock.h"
#include "platform/textutil.h"
#include "player/wraith.h"
#include "shell/shell.h"
#include "units/citadel.h"
#include "world/objects/obbank.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"

#include <cstring>

namespace {

// What a restore writes over, kept to be put back.
struct Kept {
    char folder[64], name[kLevelNameSize], baseName[kLevelNameSize], shellName[kLevelFileNameSize];
    int32_t values[17];
    int32_t techLevels[kPlayerSlots][kTechLevelSlots];
    PowerUpSetting powerUps[kPowerUpKinds];
    int32_t claims[kFuzzCitadels];
    float triangle[3];
    int16_t triangleValue;
    int32_t tick;
    uint32_t clockBase;
};

int32_t* const kValues[17] = {
    &gImperiumInPlay, &gRebelsInPlay, &gNoMapCitadelsForHumans, &gStartSlotShuffle, &gLevelHasScript,
    &gUseRandomPowerUps, &gSoldierRate, &gTankRate, &gAavRate, &gBomberRate, &gCollectorRespawnDelay,
    &gMpMaxLives, &gMpMaxFrags, &gMpMaxLaps, &gMpMaxTime, &gTechScreenValue, &gSpareLevelValue,
};

HumanPlayer* Local() { return static_cast<HumanPlayer*>(gPlayers[0]); }

void Prepare()
{
    EnterFuzzWorld();
    EnterFuzzFolder();
    gImperiumInPlay = 1;
    gRebelsInPlay = 0;
    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    if (!imperium->m_pAi)
        imperium->CreateImperiumAi();
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    CopyString(gLevelName, "fuzz.lfl", sizeof gLevelName);
    CopyString(gLevelBaseName, "fuzz", sizeof gLevelBaseName);
    gScriptFileName[0] = '\0';
}

void Keep(Kept& k)
{
    CopyString(k.folder, gLevelFolder, sizeof k.folder);
    CopyString(k.name, gLevelName, sizeof k.name);
    CopyString(k.baseName, gLevelBaseName, sizeof k.baseName);
    CopyString(k.shellName, gLevelFileName, sizeof k.shellName);
    for (int i = 0; i < 17; ++i)
        k.values[i] = *kValues[i];
    for (int p = 0; p < kPlayerSlots; ++p)
        memcpy(k.techLevels[p], gPlayers[p]->m_techLevels, sizeof k.techLevels[p]);
    memcpy(k.powerUps, Local()->m_powerUps, sizeof k.powerUps);
    for (int i = 0; i < kFuzzCitadels; ++i)
        k.claims[i] = gCitadelSites[i]->m_claimValue;
    memcpy(k.triangle, gPowerTriangleWeights, sizeof k.triangle);
    k.triangleValue = gPowerTriangleValue;
    k.tick = gGameTick;
    k.clockBase = gGameClockBase;
}

void PutBack(const Kept& k)
{
    CopyString(gLevelFolder, k.folder, sizeof gLevelFolder);
    CopyString(gLevelName, k.name, sizeof gLevelName);
    CopyString(gLevelBaseName, k.baseName, sizeof gLevelBaseName);
    CopyString(gLevelFileName, k.shellName, sizeof gLevelFileName);
    for (int i = 0; i < 17; ++i)
        *kValues[i] = k.values[i];
    for (int p = 0; p < kPlayerSlots; ++p)
        memcpy(gPlayers[p]->m_techLevels, k.techLevels[p], sizeof k.techLevels[p]);
    memcpy(Local()->m_powerUps, k.powerUps, sizeof k.powerUps);
    for (int i = 0; i < kFuzzCitadels; ++i)
        gCitadelSites[i]->m_claimValue = k.claims[i];
    memcpy(gPowerTriangleWeights, k.triangle, sizeof k.triangle);
    gPowerTriangleValue = k.triangleValue;
    gGameTick = k.tick;
    gGameClockBase = k.clockBase;
}

void Restore(FILE* file)
{
    if (ReadSavedLevelName(file) && ReadSavedLevelBlock(file) && LoadMissionPart(file))
        RestoreSavedClock(file);
}

// Every object the reads made goes back; the world is as before.
void Clean(const Kept& kept)
{
    for (int slot : {0, kImperiumSlot, kRebelSlot})
        ReturnFuzzObjects(slot);
    ReturnFuzzWraith(Local());
    UnclaimFuzzCitadels();
    ClearDebriefTexts();
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();
    gLoadingPlayer = nullptr;
    gSaveRefusalText[0] = '\0';
    PutBack(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    if (size < 1)
        return 0;
    static std::vector<int> clones = FuzzFreeClones();
    Kept kept;
    Keep(kept);
    GiveFuzzWraith(Local());
    if (data[0] & 1) {
        WriteFuzzFile("saves/fuzz.sav", data + 1, size - 1);
        CopyString(gPendingSaveName, "saves\\fuzz.sav", sizeof gPendingSaveName);
        if (OpenPendingSave() && gSaveFile)
            Restore(gSaveFile);
        CloseSaveFile();
    } else {
        FuzzFile file(data + 1, size - 1);
        Restore(file);
    }
    Clean(kept);
    FuzzCheck(FuzzClonesBack(&clones));
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Prepare();
    Kept kept;
    Keep(kept);
    HumanPlayer* human = Local();
    CopyString(human->m_name, "Fuzz", sizeof human->m_name);
    GiveFuzzWraith(human);
    human->m_money = 100000;
    FuzzCheck(gCitadelSites[1]->Claim(human, 1) == 3);
    FuzzCheck(gCitadelSites[1]->CallUpgrade(2, -1) == 0);
    gCitadelSites[0]->Claim(gPlayers[kImperiumSlot], 0);
    const FuzzBytes part = SavedRecord([](SaveStream& s) { FuzzCheck(SaveMissionPart(s.m_file) == 1); });
    seeds.Add("mission.sfl", FuzzJoined({0}, part));
    kit::CampaignBlock campaign;
    campaign.name = "fuzz";
    campaign.completed = {1, 0, 0};
    seeds.Add("mission.sav", FuzzJoined({1}, kit::BuildSavFile(campaign, part)));
    seeds.Add("between.sav", FuzzJoined({1}, kit::BuildCampaignBlock(campaign)));
    Clean(kept);
}
