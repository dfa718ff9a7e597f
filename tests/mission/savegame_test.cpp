// Saved games of a mission in progress, played in process on the demo's saved-game level in a
// folder of the test's own (the demo content linked in, the level file a copy the test may
// change, an empty "saves"): a mission restored from its save goes on frame for frame as the
// saved one did and saves the same bytes again; the kit's mission part, written from the
// format, is the game's byte for byte and restores its values over a changed level file; a
// ".sav" is read from its offset; damaged files are refused with the mission torn down and
// the file as it was; a save that cannot be written leaves the old one; names and the peek.
#include "mission/missionfixture.h"

#include "content/levelwriter.h"
#include "content/savewriter.h"
#include "mission/campaignsave.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/savegame.h"
#include "mission/script.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "platform/gameclock.h"
#include "platform/savestream.h"
#include "platform/textutil.h"
#include "player/loadsavemenu.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/textentry.h"
#include "shell/shell.h"
#include "units/citadel.h"
#include "world/objects/obbank.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> StreamBytes(FILE* f)
{
    fflush(f);
    std::vector<uint8_t> out(size_t(ftell(f)));
    rewind(f);
    if (!out.empty() && fread(out.data(), 1, out.size(), f) != out.size())
        out.clear();
    fclose(f);
    return out;
}

// The mission part of the mission as it stands.
std::vector<uint8_t> MissionPartNow()
{
    FILE* f = tmpfile();
    EXPECT_EQ(SaveMissionPart(f), 1);
    return StreamBytes(f);
}

// Where the area pathfinder's record lies in the mission part as it stands (the part and
// its offset), while a search runs; an empty part when none runs. Loading a search pushes
// its open routes again, which may order the routes of equal estimate anew, so the record
// saved after a restore may list them otherwise; the tests compare the rest byte for byte.
struct AreaSearchRecord {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};
AreaSearchRecord AreaSearchIn(const std::vector<uint8_t>& part)
{
    AreaSearchRecord r;
    if (gAreaPathfinder.GetSearchId() == 0)
        return r;
    FILE* f = tmpfile();
    SaveStream stream(f);
    gAreaPathfinder.Save(stream);
    r.bytes = StreamBytes(f);
    auto found = std::search(part.begin(), part.end(), r.bytes.begin(), r.bytes.end());
    EXPECT_NE(found, part.end());
    r.at = size_t(found - part.begin());
    return r;
}

// The part with the record's bytes zeroed, where they fit.
std::vector<uint8_t> WithoutAreaSearch(std::vector<uint8_t> part, const AreaSearchRecord& r)
{
    if (r.at + r.bytes.size() <= part.size())
        std::fill(part.begin() + std::ptrdiff_t(r.at), part.begin() + std::ptrdiff_t(r.at + r.bytes.size()), 0);
    return part;
}

std::vector<uint8_t> PlayerBlock(Player* p)
{
    FILE* f = tmpfile();
    SaveStream s(f);
    p->Save(s);
    return StreamBytes(f);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

HumanPlayer* Local() { return static_cast<HumanPlayer*>(gLocalPlayer); }

// What a run saw from its save (or its restore) on: the world and the shared random table's
// read position before each frame, and the mission part every 16th frame.
struct Seen {
    std::vector<uint64_t> sums;
    std::vector<int32_t> randomIndices;
    std::vector<std::vector<uint8_t>> parts;
};

class SaveGameTest : public DemoMission {
protected:
    void SetUp() override
    {
        m_level = "savegame.lfl";
        DemoMission::SetUp();
        char pattern[] = "/tmp/tessarok-saves-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        const fs::path demo = TESSAROK_DEMO_DIR;
        for (const auto& e : fs::directory_iterator(demo)) {
            const std::string name = e.path().filename().string();
            if (name != "grids" && name != "saves" && name != "scrshts")
                fs::create_symlink(e.path(), m_dir / name);
        }
        fs::create_directory(m_dir / "grids");
        for (const auto& e : fs::directory_iterator(demo / "grids")) {
            if (e.path().filename() == "savegame.lfl")
                fs::copy_file(e.path(), m_dir / "grids" / "savegame.lfl");
            else
                fs::create_symlink(e.path(), m_dir / "grids" / e.path().filename());
        }
        fs::create_directory(m_dir / "saves");
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
        CopyString(gLevelBaseName, "savegame", sizeof gLevelBaseName);
        gSaveRefusalText[0] = '\0';
    }
    void TearDown() override
    {
        CloseSaveFile();
        gPendingSaveName[0] = '\0';
        gSaveRefusalText[0] = '\0';
        DemoMission::TearDown();
        std::error_code ignored;
        fs::permissions(m_dir / "saves", fs::perms::owner_all, ignored);
        fs::remove_all(m_dir, ignored);
    }

    std::string Path(const std::string& relative) const { return (m_dir / relative).string(); }

    // Plays frames `period` ms apart up to lastFrame and saves the mission to the path before
    // frame saveFrame runs.
    Seen PlayAndSave(const std::string& path, size_t saveFrame, size_t lastFrame, int32_t* savedTick = nullptr,
                     uint32_t period = 16)
    {
        Seen seen;
        gSessionState = kSessionLocal;   // as the front end's session has it between missions
        std::vector<uint32_t> frames;
        for (size_t i = 1; i <= lastFrame; ++i)
            frames.push_back(uint32_t(i) * period);
        m_onFrame = [&](size_t i) {
            if (i == saveFrame) {
                EXPECT_EQ(SaveMissionFile(path.c_str()), 1);
                if (savedTick)
                    *savedTick = gGameTick;
            }
            if (i >= saveFrame)
                Note(seen, i - saveFrame);
        };
        Play(frames);
        m_onFrame = nullptr;
        m_resumeFrames.assign(frames.begin() + std::ptrdiff_t(saveFrame), frames.end());
        return seen;
    }

    // Restores the saved game at the path and plays the frames given, or those the saved run
    // went on with.
    Seen Restore(const std::string& path, std::vector<uint32_t> frames = {})
    {
        Seen seen;
        CopyString(gPendingSaveName, path.c_str(), sizeof gPendingSaveName);
        gSessionState = kSessionLocal;   // as the front end's session has it between missions
        std::function<void(size_t)> also = m_onFrame;   // a test's own look at each frame
        m_onFrame = [&](size_t i) {
            Note(seen, i);
            if (also)
                also(i);
        };
        Play(frames.empty() ? m_resumeFrames : frames);
        m_onFrame = nullptr;
        return seen;
    }

    static void Note(Seen& seen, size_t frame)
    {
        seen.sums.push_back(WorldChecksum(false));
        seen.randomIndices.push_back(gRandomIndex);
        if (frame % 16 == 0)
            seen.parts.push_back(MissionPartNow());
    }

    // The kit's mission part of the mission as it stands, written from the format.
    static kit::MissionPart KitPartNow()
    {
        kit::MissionPart part;
        part.folder = gLevelFolder;
        part.levelName = gLevelName;
        part.baseName = gLevelBaseName;
        const int32_t values[17] = {gImperiumInPlay, gRebelsInPlay,   gNoMapCitadelsForHumans, gStartSlotShuffle,
                                    gLevelHasScript, gUseRandomPowerUps, gSoldierRate, gTankRate, gAavRate,
                                    gBomberRate,     gCollectorRespawnDelay, gMpMaxLives, gMpMaxFrags, gMpMaxLaps,
                                    gMpMaxTime,      gTechScreenValue, gSpareLevelValue};
        std::copy(std::begin(values), std::end(values), part.levelValues.begin());
        const Player* sides[3] = {gPlayers[kImperiumSlot], gPlayers[kRebelSlot], Local()};
        for (int s = 0; s < 3; ++s)
            std::copy(sides[s]->m_techLevels, sides[s]->m_techLevels + 54, part.techLevels[size_t(s)].begin());
        for (int k = 0; k < 10; ++k)
            part.powerUps[size_t(k)] = {Local()->m_powerUps[k].weight, Local()->m_powerUps[k].value};
        for (int i = 0; i < gCitadelSiteCount; ++i)
            part.claims.push_back(gCitadelSites[i]->m_claimValue);
        part.playerBlocks = {PlayerBlock(Local())};
        part.triangleValue = uint16_t(gPowerTriangleValue);
        std::copy(std::begin(gPowerTriangleWeights), std::end(gPowerTriangleWeights), part.triangleWeights.begin());
        part.area = {gAreaPathfinder.m_searchCounter, gAreaPathfinder.m_costBound, gAreaPathfinder.m_penaltyBound,
                     gAreaPathfinder.m_candidateWindow};
        part.local.searchCounter = gLocalPathfinder.m_searchCounter;
        part.local.spare = gLocalPathfinder.m_spare;
        part.local.costBound = gLocalPathfinder.m_costBound;
        // The level has no script: its state, empty tables and the registry's head record.
        FILE* state = tmpfile();
        EXPECT_EQ(SaveScriptState(state), 1);
        const std::vector<uint8_t> words = StreamBytes(state);
        EXPECT_EQ(words.size(), 4 * part.scriptState.size());
        for (size_t i = 0; i < part.scriptState.size() && 4 * i + 3 < words.size(); ++i)
            part.scriptState[i] = int32_t(uint32_t(words[4 * i]) | uint32_t(words[4 * i + 1]) << 8 |
                                          uint32_t(words[4 * i + 2]) << 16 | uint32_t(words[4 * i + 3]) << 24);
        for (const NamedObjectRef* r = gNamedObjectRefs; r; r = r->next)
            part.namedRefs.push_back({r->name, r->guid, r->flags});
        part.gameTick = gGameTick;
        return part;
    }

    // The kit's part and the game's, taken at the same moment of a short run.
    void KitAndGameParts(kit::MissionPartBytes* kitPart, std::vector<uint8_t>* gamePart, kit::MissionPart* values)
    {
        m_onFrame = [&](size_t i) {
            if (i != 3)
                return;
            ASSERT_EQ(gAreaPathfinder.m_searchId, 0);
            ASSERT_EQ(gLocalPathfinder.m_searchId, 0);
            *values = KitPartNow();
            *kitPart = kit::BuildMissionPart(*values);
            *gamePart = MissionPartNow();
            m_moneyAtPart = Local()->m_money;
        };
        Play(FramesUpTo(16 * 5));
        m_onFrame = nullptr;
    }

    fs::path m_dir;
    std::vector<uint32_t> m_resumeFrames;
    int32_t m_moneyAtPart = 0;
};

TEST_F(SaveGameTest, AMissionRestoredFromItsSaveGoesOnFrameForFrameAsTheSavedOneDid)
{
    const std::string path = Path("saves/run.sfl");
    int32_t savedTick = -1;
    // A frame a tick, on past the guards' next circling.
    const Seen original = PlayAndSave(path, 100, 440, &savedTick, 32);
    ASSERT_EQ(savedTick, 100);
    // Nothing draws from the shared random table from the save on (a restored mission reads
    // it from its start again): no idle turret sweeps near the Wraith.
    ASSERT_FALSE(original.randomIndices.empty());
    EXPECT_EQ(original.randomIndices, std::vector<int32_t>(original.randomIndices.size(), original.randomIndices[0]))
        << "the level drew random numbers after the save";
    const std::vector<uint8_t> saved = FileBytes(path);
    ASSERT_FALSE(saved.empty());
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    int32_t tick = -1, clock = -1, prevFrame = -1, lastRun = -1;
    std::vector<uint8_t> again;
    m_onLoopStart = [&] {
        tick = gGameTick;
        clock = GetRealGameTick();
        prevFrame = gPrevFrameTick;
        lastRun = gLastRunTick;
        again = MissionPartNow();
    };
    const Seen restored = Restore(path);

    // The clock reads one tick past the saved one; the first frame runs the saved tick.
    EXPECT_EQ(tick, savedTick);
    EXPECT_EQ(clock, savedTick + 1);
    EXPECT_EQ(lastRun, savedTick);
    EXPECT_EQ(prevFrame, 0);
    // Every block read back whole: saved again, the same bytes.
    EXPECT_EQ(again, saved);
    EXPECT_EQ(restored.sums, original.sums);
    EXPECT_EQ(restored.parts, original.parts);
    EXPECT_EQ(FileBytes(path), saved);   // loading never writes
}

// A campaign mission saved from the pause menu: word 0 is the length of the campaign part, which
// is "saves\\temp" as the mission's start wrote it, and the mission part follows; the save
// restores as a ".sav". Without "saves\\temp", or with a damaged one, nothing is written.
TEST_F(SaveGameTest, ACampaignMissionsSaveHoldsTheCampaignPartOfItsStartAndTheMissionNow)
{
    kit::CampaignBlock block;
    block.completed = {1, 0, 0};
    block.money = 4242;
    const std::vector<uint8_t> temp = kit::BuildCampaignBlock(block);
    WriteBytes(Path("saves/temp"), temp);
    const std::string sav = Path("saves/c1.sav");
    int32_t savedTick = -1;
    m_onFrame = [&](size_t i) {
        if (i == 50) {
            EXPECT_EQ(SaveCampaignGameAs("c1"), 1);
            savedTick = gGameTick;
            EXPECT_EQ(SaveCampaignGameAs("../c1"), 0);
        }
    };
    std::vector<uint32_t> frames;
    for (uint32_t i = 1; i <= 60; ++i)
        frames.push_back(i * 32);
    Play(frames);
    m_onFrame = nullptr;
    const std::vector<uint8_t> saved = FileBytes(sav);
    ASSERT_GT(saved.size(), temp.size());
    const uint32_t offset = uint32_t(saved[0]) | uint32_t(saved[1]) << 8 | uint32_t(saved[2]) << 16 | uint32_t(saved[3]) << 24;
    EXPECT_EQ(offset, temp.size());
    EXPECT_TRUE(std::equal(temp.begin() + 4, temp.end(), saved.begin() + 4));
    EXPECT_FALSE(fs::exists(sav + ".tmp"));
    EXPECT_EQ(FileBytes(Path("saves/temp")), temp);   // the campaign's working copy is left alone

    int32_t tick = -1;
    m_onLoopStart = [&] { tick = gGameTick; };
    Restore(sav, {32, 64});
    EXPECT_EQ(tick, savedTick);
    EXPECT_FALSE(SavedGameRefused());

    // A damaged working copy, or none, writes nothing and keeps the old save.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(temp.begin(), temp.end() - 1), std::vector<uint8_t>{}}) {
        if (bad.empty())
            fs::remove(Path("saves/temp"));
        else
            WriteBytes(Path("saves/temp"), bad);
        EXPECT_EQ(SaveCampaignGameAs("c1"), 0);
        EXPECT_EQ(FileBytes(sav), saved);
    }
}

// A click on a pause menu widget as the menu cursor's button makes it.
void Click(Control* control)
{
    ASSERT_NE(control, nullptr);
    control->OnLButtonDown(0, 0, 0, 0);
    control->OnLButtonUp(0, 0, 0, 0);
}

TEST_F(SaveGameTest, ThePauseMenusSaveWritesTheRunningMissionAndItsLoadStartsItAgain)
{
    constexpr size_t kSaveFrame = 200, kLastFrame = 260;
    // The player pauses at frame 200 (tick 100, past the start), saves as "menu" on the SAVE
    // page and resumes.
    std::vector<uint8_t> partAtSave;
    int32_t savedTick = -1;
    Seen original;
    gSessionState = kSessionLocal;
    m_onFrame = [&](size_t i) {
        if (i == kSaveFrame) {
            // The frame's clock as it was set, whatever time the pause took.
            const auto clockBase = gGameClockBase;
            PauseGame();
            NotePauseTime();   // as the paused frame notes it
            ASSERT_EQ(gPauseMenuPage, kPageMain);
            Click(gPauseMenuButtons[kRowSave]);
            ASSERT_EQ(gPauseMenuPage, kPageSave);
            EXPECT_STREQ(gSaveNameEntry->m_text, "savegame");   // the level's name proposed
            gSaveNameEntry->SetText("menu");
            partAtSave = MissionPartNow();
            savedTick = gGameTick;
            Click(gSaveButton);
            EXPECT_EQ(gPauseMenuPage, kPageMain);   // saved: back on the main page
            Click(gPauseMenuButtons[kRowResume]);
            EXPECT_EQ(gGamePaused, 0);
            gGameClockBase = clockBase;
        }
        if (i >= kSaveFrame)
            Note(original, i - kSaveFrame);
    };
    Play(FramesUpTo(uint32_t(16 * kLastFrame)));
    m_onFrame = nullptr;
    ASSERT_EQ(original.sums.size(), kLastFrame - kSaveFrame);
    const std::string path = Path("saves/menu.sfl");
    ASSERT_FALSE(partAtSave.empty());
    EXPECT_EQ(FileBytes(path), partAtSave);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // In a new run the player pauses at once, picks "menu" on the LOAD page and loads it: the
    // mission ends with the save pending and a restart asked for.
    m_onFrame = [&](size_t i) {
        if (i != 2)
            return;
        PauseGame();
        NotePauseTime();
        Click(gPauseMenuButtons[kRowLoad]);
        ASSERT_EQ(gPauseMenuPage, kPageLoad);
        ASSERT_NE(gLoadList->m_pFirstItem, nullptr);
        Click(gLoadList->m_pFirstItem);
        Click(gLoadButton);
        EXPECT_EQ(gGamePaused, 0);
        EXPECT_EQ(gPauseMenuPage, kPageNone);
    };
    gSessionState = kSessionLocal;
    Play(FramesUpTo(16 * 30));
    m_onFrame = nullptr;
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_STREQ(gPendingSaveName, "saves\\menu.sfl");
    // The front end runs the mission again in a fresh local session.
    gRestartRequested = 0;
    EndLocalSession();
    BeginLocalSession();

    // The restart restores the saved mission, which goes on as the saved one did.
    int32_t restoredTick = -1;
    m_onLoopStart = [&] { restoredTick = gGameTick; };
    const std::vector<uint32_t> frames = FramesUpTo(uint32_t(16 * kLastFrame));
    const Seen restored = Restore(path, std::vector<uint32_t>(frames.begin() + kSaveFrame, frames.end()));
    EXPECT_EQ(restoredTick, savedTick);
    EXPECT_EQ(restored.sums, original.sums);
    EXPECT_EQ(FileBytes(path), partAtSave);
}

TEST_F(SaveGameTest, ARestoredWraithDrivesOnFromWhereItWasSavedNotFromItsStart)
{
    const std::string path = Path("saves/moved.sfl");
    Vec3 start{}, saved{}, after{};
    m_onFrame = [&](size_t i) {
        WraithUnit* w = Local()->m_pWraith;
        if (i == 1) {
            start = w->m_position;
            w->MoveDrawnStateTo(Vec3{start.x + 3000.0f, start.y, start.z + 3000.0f});
        } else if (i == 30) {
            saved = w->m_position;
            EXPECT_EQ(SaveMissionFile(path.c_str()), 1);
        }
    };
    Play(FramesUpTo(16 * 31));
    m_onFrame = [&](size_t) { after = Local()->m_pWraith->m_position; };
    std::vector<uint32_t> frames;
    for (uint32_t ms = 16 * 31; ms <= 16 * 60; ms += 16)
        frames.push_back(ms);
    Restore(path, frames);

    ASSERT_GT(std::fabs(saved.x - start.x), 1000.0f);
    EXPECT_EQ(after.x, saved.x);
    EXPECT_EQ(after.z, saved.z);
}

// What the view is drawn from: the local Wraith's drawn state, which the cockpit camera
// follows.
struct DrawnState {
    float x, y, z;
    uint16_t heading, pitch, roll;
    int16_t smoothedRoll, sideLean, foreLean;
    uint32_t stateFlags;
    float velocityY;
    bool operator==(const DrawnState&) const = default;
};

DrawnState DrawnNow()
{
    const WraithUnit* w = Local()->m_pWraith;
    return {w->m_renderPosition.x, w->m_renderPosition.y, w->m_renderPosition.z, w->m_renderHeading,
            w->m_renderPitch,      w->m_renderRoll,       w->m_smoothedRoll,     w->m_sideLean,
            w->m_foreLean,         w->m_stateFlags,       w->m_velocity.y};
}

TEST_F(SaveGameTest, ARestoredWraithIsDrawnAsTheSavedOneGoesOnFrameForFrame)
{
    // Pushed to rest between the world's 2-unit steps and settled on the ground, the Wraith's
    // drawn state is finer than its saved world state. Saving, the running mission drives on
    // from the saved state; restored, the Wraith rests on the ground as it did.
    const std::string path = Path("saves/drawn.sfl");
    std::vector<DrawnState> original, restored;
    m_onFrame = [&](size_t i) {
        WraithUnit* w = Local()->m_pWraith;
        if (i == 5) {
            w->m_velocity.x = 17.3f;   // a push that the ground's friction brings to rest
            w->m_velocity.z = -11.1f;
        } else if (i == 60) {
            ASSERT_NE(w->m_stateFlags & kWraithOnGround, 0u);
            ASSERT_NE(w->m_renderPosition.x, w->m_position.x);
            EXPECT_EQ(SaveMissionFile(path.c_str()), 1);
            EXPECT_EQ(w->m_renderPosition.x, w->m_position.x);
            EXPECT_EQ(w->m_renderPosition.z, w->m_position.z);
        }
        if (i >= 60)
            original.push_back(DrawnNow());
    };
    Play(FramesUpTo(16 * 120));
    m_onFrame = [&](size_t) { restored.push_back(DrawnNow()); };
    const std::vector<uint32_t> frames = FramesUpTo(16 * 120);
    Restore(path, std::vector<uint32_t>(frames.begin() + 60, frames.end()));

    ASSERT_EQ(restored.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_TRUE(restored[i] == original[i]) << "frame " << i << " after the save";
}

// The demo's scripted level: variables of all four kinds changed, the named objects bound
// by GUID to the restored objects, the whole part the same bytes when saved again.
TEST_F(SaveGameTest, AScriptedMissionComesBackWithItsVariablesAndNamedObjects)
{
    CopyString(gLevelName, "scripted.lfl", sizeof gLevelName);
    CopyString(gLevelBaseName, "scripted", sizeof gLevelBaseName);
    const std::string path = Path("saves/scripted.sfl");
    uint32_t raider = 0;
    m_onFrame = [&](size_t i) {
        if (i != 40)
            return;
        gIntVariables.At(FindIntVariable("wave"))->m_value = 7;
        gLocVariables.At(FindLocVariable("home"))->m_point.x = 1234.5f;
        gIntListVariables.At(FindIntListVariable("rewards"))->m_pValues[2] = -9;
        gLocListVariables.At(FindLocListVariable("sites"))->m_pPoints[1].z = 4321.0f;
        const NamedObjectRef* r = FindNamedObjectRef("RAIDER1");
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->object, nullptr);
        raider = r->guid;
        EXPECT_EQ(SaveMissionFile(path.c_str()), 1);
    };
    Play(FramesUpTo(16 * 41));
    const std::vector<uint8_t> saved = FileBytes(path);

    std::vector<uint8_t> again;
    int32_t wave = 0, reward = 0;
    float home = 0.0f, site = 0.0f;
    const WorldObject* bound = nullptr;
    uint32_t boundGuid = 0;
    AreaSearchRecord search;
    m_onLoopStart = [&] {
        again = MissionPartNow();
        search = AreaSearchIn(again);
        wave = gIntVariables.At(FindIntVariable("wave"))->m_value;
        home = gLocVariables.At(FindLocVariable("home"))->m_point.x;
        reward = gIntListVariables.At(FindIntListVariable("rewards"))->m_pValues[2];
        site = gLocListVariables.At(FindLocListVariable("sites"))->m_pPoints[1].z;
        if (const NamedObjectRef* r = FindNamedObjectRef("RAIDER1")) {
            bound = r->object;
            boundGuid = bound ? bound->m_guid : 0;
        }
    };
    Restore(path, {16 * 41});
    EXPECT_STREQ(gSaveRefusalText, "");
    EXPECT_EQ(WithoutAreaSearch(again, search), WithoutAreaSearch(saved, search));
    EXPECT_EQ(wave, 7);
    EXPECT_EQ(home, 1234.5f);
    EXPECT_EQ(reward, -9);
    EXPECT_EQ(site, 4321.0f);
    EXPECT_NE(bound, nullptr);
    EXPECT_EQ(boundGuid, raider);
}

// Every demo level, saved after a second and restored: the objects of every class it holds
// (units, buildings, towers, scenery, teleporters, the Imperium's AI ...) saved again give
// the same bytes.
TEST_F(SaveGameTest, EveryDemoLevelSavedAfterASecondComesBackWhole)
{
    struct Case {
        const char* folder;
        const char* level;
    };
    const Case cases[] = {{"grids", "demo.lfl"},      {"grids", "battle.lfl"},    {"grids", "citadels.lfl"},
                          {"grids", "imperium.lfl"},  {"grids", "scripted.lfl"},  {"grids", "savegame.lfl"},
                          {"grids", "training1.lfl"}, {"grids", "training3.lfl"}, {"custom", "custom1.lfl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CopyString(gLevelFolder, c.folder, sizeof gLevelFolder);
        CopyString(gLevelName, c.level, sizeof gLevelName);
        CopyString(gLevelBaseName, c.level, sizeof gLevelBaseName);
        *strchr(gLevelBaseName, '.') = '\0';
        const std::string path = Path("saves/level.sfl");
        PlayAndSave(path, 62, 64);
        const std::vector<uint8_t> saved = FileBytes(path);
        ASSERT_FALSE(saved.empty());
        std::vector<uint8_t> again;
        AreaSearchRecord search;
        m_onLoopStart = [&] {
            again = MissionPartNow();
            search = AreaSearchIn(again);
        };
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);   // the saved game names its folder
        Restore(path, {16 * 63});
        EXPECT_STREQ(gSaveRefusalText, "");
        EXPECT_EQ(again.size(), saved.size());
        EXPECT_EQ(WithoutAreaSearch(again, search), WithoutAreaSearch(saved, search));
        EXPECT_STREQ(gLevelFolder, c.folder);
        m_onLoopStart = nullptr;
    }
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
}

TEST_F(SaveGameTest, TheKitsMissionPartIsTheGamesByteForByte)
{
    kit::MissionPartBytes kitPart;
    std::vector<uint8_t> gamePart;
    kit::MissionPart values;
    KitAndGameParts(&kitPart, &gamePart, &values);
    ASSERT_FALSE(gamePart.empty());
    EXPECT_EQ(kitPart.data, gamePart);
    // A level without a script has no gate or checkpoint lines: their rows are empty, as is
    // the overhead stand-in's.
    EXPECT_EQ(kitPart.rowStarts[19], kitPart.rowStarts[18]);
    EXPECT_EQ(kitPart.rowStarts[20], kitPart.rowStarts[19]);
    EXPECT_EQ(kitPart.rowStarts[22], kitPart.rowStarts[21]);
    ASSERT_EQ(values.namedRefs.size(), 1u);   // the registry's head, counted
    EXPECT_EQ(values.namedRefs[0].name, "dummy");
}

TEST_F(SaveGameTest, ARestoreTakesTheSavedValuesOverAChangedLevelFile)
{
    kit::MissionPartBytes base;
    std::vector<uint8_t> game;
    kit::MissionPart part;
    KitAndGameParts(&base, &game, &part);

    part.baseName = "chosen";
    part.levelValues = {0, 0, 0, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    // The script state, read after the players, holds the same 17 values from its 21st word on.
    std::copy(part.levelValues.begin(), part.levelValues.end(), part.scriptState.begin() + 20);
    part.techLevels[0].fill(2);
    part.techLevels[1].fill(3);
    for (int k = 0; k < 10; ++k)
        part.powerUps[size_t(k)] = {10 * (k + 1), 100 + k};
    ASSERT_EQ(part.claims.size(), 2u);
    part.claims = {4321, 1234};
    part.triangleValue = 5;
    part.triangleWeights = {0.25f, 0.5f, 0.25f};
    part.area = {7, 1.5f, 3, 2.5f};
    part.local.searchCounter = 9;
    part.local.spare = 4;
    part.local.costBound = 2.25f;
    part.gameTick = 777;
    const std::vector<int32_t> localTech(part.techLevels[2].begin(), part.techLevels[2].end());
    WriteBytes(Path("saves/chosen.sfl"), kit::BuildMissionPart(part).data);

    // The level file changed since: other rates, limits and Imperium tech levels.
    kit::LevelSettingsWriter level("Tessarok 2 level settings");
    level.Set("SLK_FILE", std::string("savegame.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
        .Set("USE_RABBLE", 0)
        .Set("SOLDIER_RATE", 5)
        .Set("TANK_RATE", 6)
        .Set("AAV_RATE", 7)
        .Set("BOMBER_RATE", 8)
        .Set("MP_MAX_LIVES", 9)
        .Set("INIT_ENERGY", 100);
    ASSERT_TRUE(kit::WriteTextFile(Path("grids/savegame.lfl"), level.Text()));

    std::vector<int32_t> values, imperium, rebels, local, claims, area, localPath;
    std::vector<std::pair<int32_t, int32_t>> powerUps;
    std::string baseName, shellName;
    int32_t tick = -1;
    uint16_t triangle = 0;
    std::vector<float> weights, costs;
    m_onLoopStart = [&] {
        values = {gImperiumInPlay, gRebelsInPlay,   gNoMapCitadelsForHumans, gStartSlotShuffle, gLevelHasScript,
                  gUseRandomPowerUps, gSoldierRate, gTankRate, gAavRate, gBomberRate, gCollectorRespawnDelay,
                  gMpMaxLives, gMpMaxFrags, gMpMaxLaps, gMpMaxTime, gTechScreenValue, gSpareLevelValue};
        imperium.assign(gPlayers[kImperiumSlot]->m_techLevels, gPlayers[kImperiumSlot]->m_techLevels + 54);
        rebels.assign(gPlayers[kRebelSlot]->m_techLevels, gPlayers[kRebelSlot]->m_techLevels + 54);
        local.assign(Local()->m_techLevels, Local()->m_techLevels + 54);
        for (const PowerUpSetting& p : Local()->m_powerUps)
            powerUps.push_back({p.weight, p.value});
        for (int i = 0; i < gCitadelSiteCount; ++i)
            claims.push_back(gCitadelSites[i]->m_claimValue);
        triangle = uint16_t(gPowerTriangleValue);
        weights.assign(std::begin(gPowerTriangleWeights), std::end(gPowerTriangleWeights));
        area = {gAreaPathfinder.m_searchCounter, gAreaPathfinder.m_penaltyBound};
        localPath = {gLocalPathfinder.m_searchCounter, gLocalPathfinder.m_spare};
        costs = {gAreaPathfinder.m_costBound, gAreaPathfinder.m_candidateWindow, gLocalPathfinder.m_costBound};
        baseName = gLevelBaseName;
        shellName = gLevelFileName;
        tick = gGameTick;
    };
    Restore(Path("saves/chosen.sfl"), {16});

    EXPECT_EQ(values, std::vector<int32_t>(part.levelValues.begin(), part.levelValues.end()));
    EXPECT_EQ(imperium, std::vector<int32_t>(54, 2));
    EXPECT_EQ(rebels, std::vector<int32_t>(54, 3));
    EXPECT_EQ(local, localTech);
    ASSERT_EQ(powerUps.size(), 10u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(powerUps[size_t(k)], std::make_pair(10 * (k + 1), 100 + k)) << k;
    EXPECT_EQ(claims, (std::vector<int32_t>{4321, 1234}));   // in site order
    EXPECT_EQ(triangle, 5);
    EXPECT_EQ(weights, (std::vector<float>{0.25f, 0.5f, 0.25f}));
    EXPECT_EQ(area, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(localPath, (std::vector<int32_t>{9, 4}));
    EXPECT_EQ(costs, (std::vector<float>{1.5f, 2.5f, 2.25f}));
    EXPECT_EQ(baseName, "chosen");
    EXPECT_EQ(shellName, "savegame.lfl");
    EXPECT_EQ(tick, 777);
}

TEST_F(SaveGameTest, ASavIsReadFromTheOffsetInItsFirstWord)
{
    const std::string sfl = Path("saves/first.sfl");
    PlayAndSave(sfl, 20, 22);
    const std::vector<uint8_t> part = FileBytes(sfl);
    kit::CampaignBlock campaign;
    campaign.name = "three missions";
    campaign.completed = {1, 0, 0};
    campaign.money = 2500;
    const std::vector<uint8_t> sav = kit::BuildSavFile(campaign, part);
    WriteBytes(Path("saves/camp.sav"), sav);
    WriteBytes(Path("saves/between.sav"), kit::BuildCampaignBlock(campaign));

    std::vector<uint8_t> again;
    m_onLoopStart = [&] { again = MissionPartNow(); };
    Restore(Path("saves/camp.sav"), {16 * 21});
    EXPECT_EQ(again, part);
    EXPECT_STREQ(gSaveRefusalText, "");

    EXPECT_EQ(PeekSaveGameWord("camp"), int32_t(sav.size() - part.size()));
    EXPECT_EQ(PeekSaveGameWord("between"), 0);
}

// A damaged saved game: refused with its box text, the mission never started and nothing of
// it left, the file as it was and nothing else written.
TEST_F(SaveGameTest, DamagedFilesAreRefusedWithTheMissionTornDownAndTheFileAsItWas)
{
    kit::MissionPartBytes good;
    std::vector<uint8_t> game;
    kit::MissionPart values;
    KitAndGameParts(&good, &game, &values);
    ASSERT_EQ(good.data, game);
    const std::vector<uint8_t>& g = good.data;
    auto row = [&](int r) { return good.rowStarts[size_t(r - 1)]; };
    const char* incompatible = "Incompatible saved game";

    // Rows 1-11 are read before the mission is set up; a fault from row 12 on is found in the
    // set-up mission, which is torn down again.
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        const char* box;
        bool setUp;
        bool sav = false;
    };
    std::vector<Case> cases;
    for (int r = 1; r <= 23; ++r) {
        if (row(r) == row(r + 1))
            continue;   // an empty row: its cut is the next row's
        cases.push_back({"cut before row " + std::to_string(r), {g.begin(), g.begin() + std::ptrdiff_t(row(r))},
                         incompatible, r >= 12});
        cases.push_back({"cut inside row " + std::to_string(r),
                         {g.begin(), g.begin() + std::ptrdiff_t(row(r) + 6)}, incompatible, r >= 12});
    }
    auto changed = [&](const std::string& what, size_t at, uint32_t word, const char* box = nullptr) {
        std::vector<uint8_t> bytes = g;
        PutWord(bytes, at, word);
        cases.push_back({what, bytes, box ? box : incompatible, at >= row(12)});
    };
    changed("the level values' tag", row(7), 0xfedcba92);
    changed("version 12", row(13) + 4, 12, "Old save game version 12 not compatible with 13");
    changed("row 1 = 5", row(1) + 4, 5);
    changed("row 3 = 65", row(3) + 4, 65);
    changed("row 3 = 0", row(3) + 4, 0);
    changed("the folder named gridz", row(2) + 4, 'g' | 'r' << 8 | 'i' << 16 | 'z' << 24);
    changed("row 6 naming another level", row(6) + 4, 'x' | 'a' << 8 | 'v' << 16 | 'e' << 24);
    changed("the script flag of a level without a script", row(7) + 4 + 4 * 4, 1);
    changed("the power triangle's tag", row(16), 0xfedcba92);
    changed("a script with one integer variable more", row(21) + 440 + 4, 1);
    changed("a negative game tick", row(23) + 4, uint32_t(-1));
    {
        // The local player's citadel list, after its money: a site the map does not have.
        std::vector<uint8_t> bytes = g;
        const uint32_t money = uint32_t(m_moneyAtPart);
        const uint8_t pattern[] = {0x92, 0xba, 0xdc, 0xfe, uint8_t(money), uint8_t(money >> 8), uint8_t(money >> 16),
                                   uint8_t(money >> 24), 0x92, 0xba, 0xdc, 0xfe, 2, 0, 0, 0, 0x9a, 0xba, 0xdc, 0xfe};
        auto at = std::search(bytes.begin() + std::ptrdiff_t(row(13)), bytes.begin() + std::ptrdiff_t(row(16)),
                              std::begin(pattern), std::end(pattern));
        ASSERT_NE(at, bytes.begin() + std::ptrdiff_t(row(16)));
        PutWord(bytes, size_t(at - bytes.begin()) + sizeof pattern, 7);
        cases.push_back({"a claimed citadel the map does not have", bytes, incompatible, true});
    }
    kit::CampaignBlock campaign;
    campaign.completed = {0, 0};
    const std::vector<uint8_t> sav = kit::BuildSavFile(campaign, g);
    const uint32_t offset = uint32_t(sav.size() - g.size());
    auto savWith = [&](const std::string& what, uint32_t word) {
        std::vector<uint8_t> bytes = sav;
        PutWord(bytes, 0, word);
        cases.push_back({what, bytes, incompatible, false, true});
    };
    savWith("a .sav whose offset is 2", 2);
    savWith("a .sav whose offset is past its end", uint32_t(sav.size()) + 4);
    savWith("a .sav whose offset is inside its campaign block", offset - 4);
    savWith("a .sav holding no mission part", 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path(c.sav ? "saves/bad.sav" : "saves/bad.sfl");
        fs::remove(Path("saves/bad.sav"));
        fs::remove(Path("saves/bad.sfl"));
        WriteBytes(path, c.bytes);
        bool framed = false;
        m_onLoopStart = [&] { framed = true; };
        Restore(path, {16, 32});
        EXPECT_FALSE(framed);
        EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "PersistentDataInit done"), c.setUp ? 1 : 0);
        EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "TeardownMission done"), c.setUp ? 1 : 0);
        EXPECT_STREQ(gSaveRefusalText, c.box);
        EXPECT_EQ(gSaveFile, nullptr);
        EXPECT_EQ(gActivePlayers, nullptr);
        for (Player* p : gPlayers)
            EXPECT_FALSE(p->m_active);
        EXPECT_EQ(gCitadelSiteCount, 0);
        EXPECT_EQ(FileBytes(path), c.bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(Path("saves")), fs::directory_iterator()), 1);
        gSaveRefusalText[0] = '\0';
    }
}

TEST_F(SaveGameTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndNoTemporaryOne)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    const std::string keep = Path("saves/keep.sfl");
    m_onFrame = [&](size_t i) {
        if (i != 2)
            return;
        WriteBytes(keep, old);
        // A full disk: every write of the temporary file fails.
        fs::create_symlink("/dev/full", keep + ".tmp");
        EXPECT_EQ(SaveMissionFile(keep.c_str()), 0);
        EXPECT_EQ(FileBytes(keep), old);
        EXPECT_FALSE(fs::exists(fs::symlink_status(keep + ".tmp")));
        // A temporary name that cannot be created.
        fs::create_directory(keep + ".tmp");
        EXPECT_EQ(SaveMissionFile(keep.c_str()), 0);
        EXPECT_EQ(FileBytes(keep), old);
        EXPECT_TRUE(fs::is_directory(keep + ".tmp"));
        fs::remove(keep + ".tmp");
        // A folder that cannot be written (the superuser writes anyway).
        if (geteuid() != 0) {
            fs::permissions(Path("saves"), fs::perms::owner_read | fs::perms::owner_exec);
            EXPECT_EQ(SaveMissionFile(keep.c_str()), 0);
            fs::permissions(Path("saves"), fs::perms::owner_all);
            EXPECT_EQ(FileBytes(keep), old);
        }
        // A level name longer than the saved game's field.
        char name[kLevelNameSize];
        CopyString(name, gLevelName, sizeof name);
        memset(gLevelName, 'a', 70);
        gLevelName[70] = '\0';
        EXPECT_EQ(SaveMissionFile(keep.c_str()), 0);
        CopyString(gLevelName, name, sizeof gLevelName);
        EXPECT_EQ(FileBytes(keep), old);
        // Written, it replaces the old file whole.
        EXPECT_EQ(SaveMissionFile(keep.c_str()), 1);
        EXPECT_EQ(FileBytes(keep), MissionPartNow());
        EXPECT_FALSE(fs::exists(keep + ".tmp"));
    };
    Play(FramesUpTo(16 * 3));
}

TEST_F(SaveGameTest, PeekingASavGivesItsFirstWordOrZero)
{
    WriteBytes(Path("saves/short.sav"), {1, 2, 3});
    WriteBytes(Path("saves/word.sav"), {0x10, 0x20, 0, 0, 9});
    struct Case {
        const char* name;
        int32_t word;
    };
    const Case cases[] = {{"missing", 0}, {"short", 0}, {"word", 0x2010}, {"../saves/word", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PeekSaveGameWord(c.name), c.word) << c.name;
}

TEST(SaveGameNames, ATypedNameIsRefusedBeforeAnyPathIsMade)
{
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"e2e", true},   {"quick_1", true}, {"1234567890", true}, {"12345678901", false}, {"", false},
        {"a/b", false},  {"a\\b", false},   {"c:d", false},       {"..", false},         {"a..b", false},
        {"x\x01", false}, {"tab\t", false},  {"del\x7f", false},
    };
    for (const Case& c : cases) {
        char path[64] = "untouched";
        EXPECT_EQ(IsValidTypedSaveName(c.name), c.valid) << c.name;
        EXPECT_EQ(MakeSaveGamePath(c.name, ".sfl", path, sizeof path), c.valid ? 1 : 0) << c.name;
        EXPECT_STREQ(path, c.valid ? ("saves\\" + std::string(c.name) + ".sfl").c_str() : "untouched") << c.name;
    }
}

}  // namespace
