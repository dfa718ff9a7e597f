// The level settings file: every key reaches its setting in checking order, the special
// keys, the exits of bad values, the Imperium's keys and defaults, names cut to plain file
// names, and damaged files read without a crash or a loop.
#include "mission/level.h"

#include "ai/imperiumsettings.h"
#include "units/collector.h"
#include "content/kitfile.h"
#include "content/levelwriter.h"
#include "mission/carry.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "render/terrainfixture.h"
#include "support/process.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Feeds small level settings and mission description texts from memory to their readers and checks
// the global settings left behind. Bytes turns a text into what MemoryFile reads, and the Read
// helper of each fixture wraps that step. The settings reader reports a bad value by returning 0
// and filling an LflFault, so most bad input is tried in process; it returns 1 when it met the end
// marker and 2 when the data ran out first. ParseLflFile, which opens a real path and may end the
// program, is tried with exit tests. Settings, players and credits are shared by the whole
// process, so the fixtures put them back between tests.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class LevelFileTest : public testing::Test {
protected:
    // The order matters at both ends: the tech level keys write into gPlayers, so the players must
    // exist before a file is read, and the defaults depend on gIsMultiplayer, so the flag is
    // cleared before they are set.
    void SetUp() override
    {
        BuildObjectTypeTable();
        CreatePlayers();
        gIsMultiplayer = 0;
        gGameTick = 0;
        SetLevelDefaults();
    }
    void TearDown() override
    {
        DeletePlayers();
        gIsMultiplayer = 0;
        gGameTick = 0;
        // Cleared by hand, because ResetLevelVariables leaves the credits alone in single player
        // and the test of the defaults expects to find 0. A test that leaves 700 or 1200 behind
        // would otherwise break it.
        gTechCredits = gTechCreditsLeft = 0;
        SetLevelDefaults();
    }

    // Reads the settings of a file with these lines after its header; the reader's result.
    static int Read(const kit::LevelSettingsWriter& level, LflFault* fault = nullptr)
    {
        // The path handed over with the bytes is not opened; it is the name that the fault texts
        // quote, which the bad value test looks for.
        MemoryFile file(Bytes(level.Text()));
        LflFault local;
        return ReadLflSettings(file, "grids\\test.lfl", fault ? fault : &local);
    }
    // The writer puts the header before these lines and the end marker after them, so a clean read
    // gives 1. The lines are raw text, which lets a test pass malformed keys and values.
    static int ReadLines(std::initializer_list<const char*> lines, LflFault* fault = nullptr)
    {
        kit::LevelSettingsWriter level;
        for (const char* l : lines)
            level.Line(l);
        return Read(level, fault);
    }
};

TEST_F(LevelFileTest, EveryKeyReachesItsSetting)
{
    // The check is a function and not an expected value because the settings have different types
    // and places; it runs after the read, when the globals hold the result.
    struct Case {
        const char* line;
        std::function<bool()> holds;
    };
    // Some cases also check a neighbour. POLY_SKY2 must leave gLevelSkyName empty, or the longer
    // key was taken for POLY_SKY, and IMP_TANK_TL must raise the level in slot 8 but not in slot
    // 9. Times are given in seconds and kept in ticks of 32 ms: 10 becomes 10 * 1000 / 32 = 312.5,
    // stored as 312. The sun's size is halved, 50.0 to 25.0.
    const Case cases[] = {
        {"SLK_FILE: valley.slk", [] { return strcmp(gSlkFileName, "valley.slk") == 0; }},
        {"SCRIPT_FILE: valley.bws", [] { return strcmp(gScriptFileName, "valley.bws") == 0 && gLevelHasScript == 1; }},
        {"ENVIRONMENT_TYPE: SNOW_ENVIRONMENT", [] { return gEnvironmentType == 1; }},
        {"ENVIRONMENT_TYPE: LAVA_ENVIRONMENT", [] { return gEnvironmentType == 4; }},
        {"RAIN: 3", [] { return gLevelRain == 3; }},
        {"SNOW: 4", [] { return gLevelSnow == 4; }},
        {"MAP_TEXT: valley.txt", [] { return strcmp(gMapTextName, "valley.txt") == 0; }},
        {"SUN: sun1 50.0", [] { return strcmp(gSunName, "sun1") == 0 && gSunSize == 25.0f; }},
        {"SUN: sun2", [] { return strcmp(gSunName, "sun2") == 0 && gSunSize == 16.0f; }},   // halves the default
        {"POLY_SKY2: dusk2", [] { return strcmp(gPolySky2Name, "dusk2") == 0 && gLevelSkyName[0] == '\0'; }},
        {"POLY_SKY: dusk", [] { return strcmp(gLevelSkyName, "dusk") == 0; }},
        {"HORIZON_MAP: hills", [] { return strcmp(gHorizonMapName, "hills") == 0; }},
        {"SKY_SPEED: 2.5", [] { return gSkySpeed == 2.5f; }},
        {"LIGHT_LEVEL: 0.5", [] { return gLightLevel == 0.5f; }},
        {"LIGHT_BUMPYNESS: 0.25", [] { return gLightBumpyness == 0.25f; }},
        {"PALETTE: dusk.bmp", [] { return strcmp(gLevelPaletteName, "grids\\palettes\\dusk.bmp") == 0; }},
        {"FOG_COLOR: 234", [] { return gFogColour == 234; }},
        {"XLR8_FOG_LEVEL: 0.5", [] { return gXlr8FogLevel == 0.5f; }},
        {"USE_RABBLE: 0", [] { return gRebelsInPlay == 0; }},
        {"BOMBER_RATE: 11", [] { return gBomberRate == 11; }},
        {"AAV_RATE: 12", [] { return gAavRate == 12; }},
        {"TANK_RATE: 13", [] { return gTankRate == 13; }},
        {"SOLDIER_RATE: 14", [] { return gSoldierRate == 14; }},
        {"MP_MAX_LIVES: 7", [] { return gMpMaxLives == 7; }},
        {"MP_MAX_FRAGS: 8", [] { return gMpMaxFrags == 8; }},
        {"MP_MAX_LAPS: 9", [] { return gMpMaxLaps == 9; }},
        {"MP_MAX_TIME: 10", [] { return gMpMaxTime == 10; }},
        {"MAP_MAKERS_RULE: 70", [] { return gMapMakersRule == 70; }},
        {"MAP_MAKERS_OTHER: 71", [] { return gMapMakersRule == 50; }},   // taken, does not scan
        {"RABBLE_BUILDING_DIST: 1000", [] { return gRabbleBuildingDist == 1000; }},
        {"BOMBER_BUILDING_DIST: 2000", [] { return gBomberBuildingDist == 2000; }},
        {"SLDR_BLDG_TOTAL_GUYS: 20", [] { return gSoldierBuildingSquads.m_totalGuys == 20; }},
        {"TANK_BLDG_ATTACK_GUYS_PER_SQUAD: 4", [] { return gTankBuildingSquads.m_attackGuysPerSquad == 4; }},
        {"AAV_BLDG_DEFENSE_SQUADS: 3", [] { return gAavBuildingSquads.m_defenseSquads == 3; }},
        {"DITHER_ON: 0", [] { return gDitherOn == 0; }},
        {"LIGHTING_ON: 0", [] { return gLightingOn == 0; }},
        {"RANDDC_ON: 1", [] { return gRandDcOn == 1; }},
        {"INIT_ENERGY: 7000", [] { return gInitEnergy == 7000; }},
        {"INIT_LIVES: 2", [] { return gInitLives == 2; }},
        {"FREE_SOLDIERS: 3", [] { return gFreeSoldiers == 3; }},
        {"FREE_TANKS: 4", [] { return gFreeTanks == 4; }},
        {"FREE_LIGHTTANKS: 5", [] { return gFreeLightTanks == 5; }},
        {"FREE_LIGHTTXX: 6", [] { return gFreeLightTanks == 0; }},   // taken by the 11-character prefix
        {"FREE_BOMBERS: 6", [] { return gFreeBombers == 6; }},
        {"FREE_AAVS: 7", [] { return gFreeAavs == 7; }},
        {"LOAD_TRAINING_SOUNDS: 2", [] { return gTrainingSoundGroup == 2; }},
        {"USE_RANDOM_POWERUPS: 0", [] { return gUseRandomPowerUps == 0; }},
        {"POWERUP_RADIUS_RANGE: 100 200", [] { return gPowerUpRadiusRange[0] == 100 && gPowerUpRadiusRange[1] == 200; }},
        // Equal bounds are a range of one value.
        {"POWERUP_RADIUS_RANGE: 300 300", [] { return gPowerUpRadiusRange[0] == 300 && gPowerUpRadiusRange[1] == 300; }},
        {"POWERUP_FREQ_RANGE: 10 10", [] { return gPowerUpFreqRange[0] == 312 && gPowerUpFreqRange[1] == 312; }},
        {"POWERUP_LIFESPAN: 10", [] { return gPowerupLifespan == 312; }},
        {"POWERUP_SETTING: PU_MONEY 7 800", [] { return gLevelPowerUps[2].m_weight == 7 && gLevelPowerUps[2].m_amount == 800; }},
        {"POWERUP_SETTING: PU_BOMBERS 0 3", [] { return gLevelPowerUps[8].m_weight == 0 && gLevelPowerUps[8].m_amount == 3; }},
        {"PLR_CONVOY_TL: 2", [] { return gPlayerConvoyTechLevel == 2; }},
        {"IMP_TANK_TL: 3", [] { return gPlayers[8]->m_techLevels[23] == 3 && gPlayers[9]->m_techLevels[23] == 0; }},
        {"RBL_TANK_TL: 2", [] { return gPlayers[9]->m_techLevels[23] == 2; }},
        {"PLR_LIGHTTANK_TL: 1", [] { return gPlayers[8]->m_techLevels[51] == 1; }},   // the row's first key: slot 8
        {"FOG_O_WAR: 1", [] { return gFogOfWar == 1; }},
        {"IMPERIUM_EXPAND_RATE: 99", [] { return gImperiumSettings.m_expandRate == 99; }},
        {"USE_CLAN_AI: 1", [] { return gImperiumInPlay == 1; }},
        {"IMPERIUM_MINE_PERCENT_CHANCE: 10", [] { return gImperiumMinePercentChance == 10; }},
        {"UNKNOWN_KEY: 5", [] { return gRebelsInPlay == 1; }},   // logged and skipped
    };
    for (const Case& c : cases) {
        // Each case starts from clean tech levels and defaults, so a value left by the case before
        // it cannot make its check pass.
        for (Player* p : gPlayers)
            p->ClearTechLevels();
        SetLevelDefaults();
        // SetLevelDefaults does not touch this one, so it is zeroed here; the LIGHT_BUMPYNESS case
        // then has to bring its 0.25 from the file.
        gLightBumpyness = 0.0f;
        EXPECT_EQ(ReadLines({c.line}), 1) << c.line;
        EXPECT_TRUE(c.holds()) << c.line;
    }
}

TEST_F(LevelFileTest, SpecialValuesAndTheFilesFirstLine)
{
    // The header is ignored, whatever it holds.
    kit::LevelSettingsWriter headerIsAKey("FOG_COLOR: 12");
    // Had the first line been parsed as a key, the fog colour would be 12 here and not its default
    // of -1.
    EXPECT_EQ(Read(headerIsAKey), 1);
    EXPECT_EQ(gFogColour, -1);

    // A speed that is not above zero is negated: -2.5 becomes 2.5, while the 2.5 of the table
    // above stays as it is.
    EXPECT_EQ(ReadLines({"SKY_SPEED: -2.5"}), 1);
    EXPECT_EQ(gSkySpeed, 2.5f);
    EXPECT_EQ(ReadLines({"SKY_SPEED: 0"}), 1);
    EXPECT_EQ(gSkySpeed, 0.0f);
    // The comparison before this cannot tell the two zeros apart, since -0.0f == 0.0f; only the
    // sign bit shows that the zero went through the negation.
    EXPECT_TRUE(std::signbit(gSkySpeed));   // zero negated

    EXPECT_EQ(ReadLines({"POWERUP_FREQ_RANGE: 10 20"}), 1);
    // 10 s is 312.5 ticks, cut to 312, and 20 s is exactly 625. Each bound is converted by itself,
    // so the upper one is not twice the lower.
    EXPECT_EQ(gPowerUpFreqRange[0], 312);
    EXPECT_EQ(gPowerUpFreqRange[1], 625);

    EXPECT_EQ(ReadLines({"XLR8_FOG_COLOR: 1,2,3"}), 1);
    // The first number goes in the lowest byte: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(gXlr8FogColour, 1 + 2 * 256 + 3 * 65536);

    // The collector's first respawn falls due at the current tick plus the delay.
    gGameTick = 100;
    EXPECT_EQ(ReadLines({"COLLECTOR_RESPAWN_DELAY: 64"}), 1);
    EXPECT_EQ(gCollectorRespawnDelay, 64);
    // The setting keeps the 64 seconds as written, while the due tick is in ticks: 64 * 1000 / 32
    // = 2000, added to the current tick of 100. A reader that ignored the current tick would give
    // 2000.
    EXPECT_EQ(gNextCollectorTick, 100 + 2000);

    // A value that does not scan leaves the setting as it was.
    EXPECT_EQ(ReadLines({"TANK_RATE: fast", "SLK_FILE:"}), 1);
    EXPECT_EQ(gTankRate, 580);
    EXPECT_STREQ(gSlkFileName, "");
}

TEST_F(LevelFileTest, NamesThatBecomePathsAreCutToPlainFileNames)
{
    // Covers both kinds of separator, parent directories, an absolute path and a character that is
    // dropped from a name (sky$1 becomes sky1). The temporary string behind SCRIPT_FILE lives
    // until the whole call is done, so its c_str() stays valid while the file is built and read.
    EXPECT_EQ(ReadLines({"SLK_FILE: ..\\..\\secret\\map.slk", "MAP_TEXT: /etc/passwd", "POLY_SKY: sky$1",
                         "PALETTE: ../../x.bmp", ("SCRIPT_FILE: " + std::string(300, 'a')).c_str()}),
              1);
    EXPECT_STREQ(gSlkFileName, "map.slk");
    EXPECT_STREQ(gMapTextName, "passwd");
    EXPECT_STREQ(gLevelSkyName, "sky1");
    // The palette's directory is put in front after the cut, so the name in the file cannot lead
    // out of it.
    EXPECT_STREQ(gLevelPaletteName, "grids\\palettes\\x.bmp");
    EXPECT_EQ(strlen(gScriptFileName), 127u);   // a word of at most 127 characters
}

TEST_F(LevelFileTest, BadValuesEndTheProgramWithTheirCodes)
{
    // exitCode is what the fault asks the program to end with and text is a part of its message. A
    // code of 0 is still a fault: the reader's result of 0 tells that, not the code.
    struct Case {
        const char* line;
        int exitCode;
        const char* text;
    };
    // The limits lie just past the good cases of the key table: a range of 20 10 is refused where
    // 10 10 is taken, and a weight of -1 where 0 is taken.
    const Case cases[] = {
        {"ENVIRONMENT_X: GRASS_ENVIRONMENT", 12, "is invalid environment type"},
        {"ENVIRONMENT_TYPE: MUD_ENVIRONMENT", 12, "\"MUD_ENVIRONMENT\" is invalid environment type"},
        {"POWERUP_FREQ_RANGE: 20 10", 0, "first number should be smaller than second"},
        {"POWERUP_FREQ_RANGE: 20", 0, "Expected 2 ints after keyword POWERUP_FREQ_RANGE.\tGot"},
        {"POWERUP_RADIUS_RANGE: x", 0, "Expected 2 ints after keyword POWERUP_RADIUS_RANGE.  Got"},
        {"POWERUP_SETTING: PU_MONEY 3", 0, "Expected a string and 2 ints"},
        {"POWERUP_SETTING: PU_MONEY -1 3", 0, "Expected 2 positive ints"},
        {"POWERUP_SETTING: PU_MONEY 3 -1", 0, "Expected 2 positive ints"},
        {"POWERUP_SETTING: PU_GOLD 1 3", 0, "PU_GOLD"},
        {"PLR_CONVOY_TL: none", 0, "after keyword PLR_CONVOY_TL"},
        {"IMP_SAM_TL: x", 0, "after keyword IMP_SAM_TL:"},
    };
    // The bad line stands between two good ones, to show that the reader stops at the fault
    // without undoing what it has already set.
    for (const Case& c : cases) {
        // A new fault for each case, so the message of an earlier one cannot satisfy the text
        // checks.
        LflFault fault;
        EXPECT_EQ(ReadLines({"FOG_COLOR: 7", c.line, "TANK_RATE: 1"}, &fault), 0) << c.line;
        EXPECT_EQ(fault.exitCode, c.exitCode) << c.line;
        EXPECT_NE(strstr(fault.text, c.text), nullptr) << fault.text;
        EXPECT_NE(strstr(fault.text, "grids\\test.lfl"), nullptr) << fault.text;   // names the file
        EXPECT_EQ(gFogColour, 7) << c.line;     // read before the fault
        EXPECT_EQ(gTankRate, 580) << c.line;    // nothing after it
    }

    // The file reader ends the program with the fault's code after its diagnostic.
    TempDir dir;
    std::string path = dir.File("bad.lfl");
    ASSERT_TRUE(kit::WriteTextFile(path, kit::LevelSettingsWriter().Line("ENVIRONMENT_X: 1").Text()));
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run and
    // changes made there do not reach this process.
    EXPECT_EXIT(ParseLflFile(path.c_str()), testing::ExitedWithCode(12), "invalid environment type");
    ASSERT_TRUE(kit::WriteTextFile(path, kit::LevelSettingsWriter().Range("POWERUP_FREQ_RANGE", 20, 10).Text()));
    // The reader gives a bad range the fault code 0, as the table above shows, yet the process
    // ends with 1. Only a code such as 12 comes through as it is.
    EXPECT_EXIT(ParseLflFile(path.c_str()), testing::ExitedWithCode(1), "bad.lfl");
    EXPECT_EXIT(PowerupIndexFromName("PU_CAKE"), testing::ExitedWithCode(1), "PU_CAKE");
    // The result is the index of the power-up's pair in gLevelPowerUps, the same numbering that
    // puts PU_MONEY at 2 and PU_BOMBERS at 8 in the key table.
    EXPECT_EQ(PowerupIndexFromName("PU_SPECIAL_WEAPON_BOOST"), 4);
}

TEST_F(LevelFileTest, AMissingFileIsFatalAloneAndAZeroInANetworkGame)
{
    TempDir dir;
    std::string path = dir.File("none.lfl");
    EXPECT_EXIT(ParseLflFile(path.c_str()), testing::ExitedWithCode(1), "Could not find file:  .*none.lfl");
    gIsMultiplayer = 1;
    // In a network game the caller gets the 0 back and the process goes on, so the call can be
    // made here directly and not in an exit test.
    EXPECT_EQ(ParseLflFile(path.c_str()), 0);
}

TEST_F(LevelFileTest, AFileWithoutItsEndMarkerEndsAtItsEndWithTheSettingsRead)
{
    kit::LevelSettingsWriter level;
    level.Set("TANK_RATE", 77).Set("FOG_COLOR", 9).WithoutEnd();
    // 2 tells a file that merely ran out from one closed by its marker, but it is not a fault:
    // both settings are in place.
    EXPECT_EQ(Read(level), 2);
    EXPECT_EQ(gTankRate, 77);
    EXPECT_EQ(gFogColour, 9);
    // And nothing after the marker is read.
    EXPECT_EQ(ReadLines({"END_LFL_FILE", "TANK_RATE: 1"}), 1);
    EXPECT_EQ(gTankRate, 77);

    // The file reader takes either as read.
    TempDir dir;
    std::string path = dir.File("open.lfl");
    ASSERT_TRUE(kit::WriteTextFile(path, level.Text()));
    // The same text gave 2 from ReadLflSettings; ParseLflFile returns 1 for it, so its callers
    // cannot see that the marker was absent.
    EXPECT_EQ(ParseLflFile(path.c_str()), 1);
}

TEST_F(LevelFileTest, AnOverlongLineIsSkippedWhole)
{
    // A key stands at each end of the 626 characters, so taking the head of the line or reading
    // its remainder as a line of its own could show up in a setting. AAV_RATE on the next line
    // shows that reading resumes at the right place.
    std::string longLine = "FOG_COLOR: 5 " + std::string(600, 'x') + " TANK_RATE: 9";
    EXPECT_EQ(ReadLines({longLine.c_str(), "AAV_RATE: 3"}), 1);
    EXPECT_EQ(gFogColour, -1);   // the line's start was not taken either
    EXPECT_EQ(gTankRate, 580);
    EXPECT_EQ(gAavRate, 3);
}

TEST_F(LevelFileTest, TruncatedAndCorruptedFilesAreReadWithoutACrash)
{
    kit::LevelSettingsWriter level;
    level.Set("SLK_FILE", std::string("demo.slk"))
        .Set("ENVIRONMENT_TYPE", std::string("DIRT_ENVIRONMENT"))
        .Set("FOG_COLOR", 234)
        .Range("POWERUP_FREQ_RANGE", 20, 40)
        .PowerUp("PU_HEALTH", 2, 100)
        .Set("IMP_TANK_TL", 2)
        .Set("USE_CLAN_AI", 1);
    std::string text = level.Text();
    // The cuts run from the empty file to the whole text, both included, so every key, value and
    // line break is cut at each of its positions.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        SetLevelDefaults();
        LflFault fault;
        MemoryFile file(Bytes(text.substr(0, cut)));
        int r = ReadLflSettings(file, "cut.lfl", &fault);
        // A cut inside a value either scans less, ends the file early or makes a bad value.
        EXPECT_TRUE(r == 0 || r == 1 || r == 2) << cut;
        // Only the codes 0 and 12 occur among the reader's faults in the table of bad values, and
        // a cut value must not lead to another one.
        if (r == 0) {
            EXPECT_TRUE(fault.exitCode == 0 || fault.exitCode == 12) << cut;
        }
    }
    for (size_t at = 0; at < text.size(); ++at) {
        std::string bad = text;
        // The XOR alters the byte whatever it was. It also moves line ends: a newline (0x0A)
        // becomes 'P' (0x50) and joins two lines, and a 'P' becomes a newline and splits a key.
        bad[at] = char(bad[at] ^ 0x5A);
        SetLevelDefaults();
        LflFault fault;
        MemoryFile file(Bytes(bad));
        int r = ReadLflSettings(file, "bad.lfl", &fault);
        EXPECT_TRUE(r == 0 || r == 1 || r == 2) << at;
        // The length must leave room for the terminator, and the next check holds the name to a
        // plain file name whatever the damage did to it.
        EXPECT_LT(strlen(gSlkFileName), size_t(kLevelNameSize));
        EXPECT_EQ(strpbrk(gSlkFileName, "/\\"), nullptr) << at;
    }
}

TEST_F(LevelFileTest, ImperiumKeysTheirPrefixesAndDefaults)
{
    // Single player and network defaults; the network game keeps the two switches.
    gImperiumSettings.m_enableMinderTanks = 1;
    gIsMultiplayer = 1;
    SetImperiumDefaults();
    // The network game expands at half the pace, 3840 against 1920 in single player, and its
    // player attack rate is 5 against 10.
    EXPECT_EQ(gImperiumSettings.m_expandRate, 3840);
    EXPECT_EQ(gImperiumSettings.m_attackPlayerRate, 5);
    EXPECT_EQ(gImperiumSettings.m_enableMinderTanks, 1);
    gIsMultiplayer = 0;
    SetImperiumDefaults();
    EXPECT_EQ(gImperiumSettings.m_expandRate, 1920);
    EXPECT_EQ(gImperiumSettings.m_aavCallinDelay, 1440);
    EXPECT_EQ(gImperiumSettings.m_attackPlayerRate, 10);
    EXPECT_EQ(gImperiumSettings.m_enableMinderTanks, 0);
    EXPECT_EQ(gImperiumSettings.m_boosterType, -3);
    EXPECT_EQ(gImperiumSettings.m_attackPlayerTankForce, 2.5f);

    // taken is the result of ParseImperiumKey: 1 when the line was accepted as one of its keys, 0
    // when it was not. An accepted key may still leave its setting alone, as the MOREXYZ case
    // shows.
    struct Case {
        const char* line;
        int taken;
        std::function<bool()> holds;
    };
    // The PERCENT_HEAVY case also checks m_defensiveTanks, whose key is the start of the longer
    // one: it must stay 1 and not receive the 50. These lines carry their own line ends because
    // they go straight to the parser, without the file reader.
    const Case cases[] = {
        {"IMPERIUM_DEFENSIVE_TANKS_PERCENT_HEAVY: 50\n", 1,
         [] { return gImperiumSettings.m_defensiveTanksPercentHeavy == 50 && gImperiumSettings.m_defensiveTanks == 1; }},
        {"IMPERIUM__MORE_CITADELS_MOREXYZ: 0\n", 1, [] { return gImperiumSettings.m_moreCitadelsMoreAttacks == 1; }},
        {"IMPERIUM__MORE_CITADELS_MOREATTACKS: 0\n", 1, [] { return gImperiumSettings.m_moreCitadelsMoreAttacks == 0; }},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY: 5\n", 0, [] { return true; }},   // a bad line
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY:", 1, [] { return true; }},       // the 36 characters match
        {"IMPERIUM_ATTACK_ACCURACY: 90\n", 1, [] { return true; }},
        {"ATTACK_PLAYER_AAV_FORCE: 1.75\n", 1, [] { return gImperiumSettings.m_attackPlayerAavForce == 1.75f; }},
        {"IMPERIUM_BOOSTER_TYPE: bomber\n", 1, [] { return gImperiumSettings.m_boosterType == 2; }},
        {"IMPERIUM_BOOSTER_TYPE: RandomNoBMS\n", 1, [] { return gImperiumSettings.m_boosterType == -3; }},
        {"IMPERIUM_PERSONALITY_TYPE: grim\n", 1, [] { return true; }},
        {"IMPERIUM_EXPAND_RATE 5\n", 0, [] { return gImperiumSettings.m_expandRate == 1920; }},   // no colon
    };
    for (const Case& c : cases) {
        SetImperiumDefaults();
        EXPECT_EQ(ParseImperiumKey(c.line), c.taken) << c.line;
        EXPECT_TRUE(c.holds()) << c.line;
    }

    // Words are compared whole and without regard to case: RANDOMNOBMS gives -3, but RandomNo,
    // which begins like two known words, gives -1 as the empty word does. The codes -2 and -3 are
    // valid choices, so a caller must not take every negative result for an unknown word.
    const std::pair<const char*, int> boosters[] = {{"Random", -2}, {"RANDOMNOBMS", -3}, {"KillerSat", 0}, {"tank", 1},
                                                    {"AAV", 3},     {"Soldier", 4},      {"RandomNo", -1}, {"", -1}};
    for (auto [word, code] : boosters)
        EXPECT_EQ(ParseBoosterType(word), code) << word;
}

TEST_F(LevelFileTest, DefaultsOfTheLevelAndItsNetworkCredits)
{
    // Values no default has, so each check below shows whether SetLevelDefaults wrote the setting
    // or left it.
    gTankRate = 1;
    gLightBumpyness = 0.75f;
    gLevelPowerUps[9] = {5, 5};
    SetLevelDefaults();
    EXPECT_EQ(gTankRate, 580);
    EXPECT_EQ(gLightBumpyness, 0.75f);   // not reset
    // In ticks of 32 ms these are 100 s and 200 s, and the lifespan below is 120 s.
    EXPECT_EQ(gPowerUpFreqRange[0], 3125);
    EXPECT_EQ(gPowerUpFreqRange[1], 6250);
    EXPECT_EQ(gPowerupLifespan, 3750);
    EXPECT_EQ(gLevelPowerUps[1].m_amount, 100);
    EXPECT_EQ(gLevelPowerUps[9].m_weight, 0);   // the tenth pair stays (0, 0)
    EXPECT_EQ(gImperiumMinePercentChance, 66);
    EXPECT_EQ(gTechCredits, 0);
    gIsMultiplayer = 1;
    SetLevelDefaults();
    EXPECT_EQ(gTechCredits, 1200);
    EXPECT_EQ(gTechCreditsLeft, 1200);
}

TEST_F(LevelFileTest, ResetLevelVariablesUndoesALevelAndTheCarriedValues)
{
    // The 17 live game values and a few other settings as a fresh level has them.
    int32_t defaults[kCarriedLevelSettingCount];
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        defaults[i] = *kCarriedLevelSettingPlaces[i];
    ASSERT_EQ(ReadLines({"SLK_FILE: valley.slk", "FOG_COLOR: 12", "USE_CLAN_AI: 1", "SOLDIER_RATE: 9"}), 1);
    // A campaign's carried values over the level's, the map citadels' rule among them.
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        *kCarriedLevelSettingPlaces[i] = 1000 + i;
    gTechCredits = gTechCreditsLeft = 700;

    ResetLevelVariables();
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        EXPECT_EQ(*kCarriedLevelSettingPlaces[i], defaults[i]) << "live game value " << i;
    EXPECT_EQ(gNoMapCitadelsForHumans, 0);
    EXPECT_STREQ(gSlkFileName, "");
    EXPECT_EQ(gFogColour, -1);
    // In single player the credits stay as the mission description gave them.
    EXPECT_EQ(gTechCredits, 700);
    EXPECT_EQ(gTechCreditsLeft, 700);

    // A network game's client starts with 1200 to spend, whatever was left of the last game.
    gIsMultiplayer = 1;
    // The two credit counts are made to differ, 700 and 35, so that both have to be written and
    // not just the one that was spent.
    gTechCreditsLeft = 35;
    gSoldierRate = 9;
    ResetLevelVariables();
    EXPECT_EQ(gTechCredits, 1200);
    EXPECT_EQ(gTechCreditsLeft, 1200);
    EXPECT_EQ(gSoldierRate, 580);
}

// ---- the mission description

class DescriptionTest : public testing::Test {
protected:
    // There is no SetUp here, so each test relies on the one before it leaving single player, no
    // credits and ranking 1.
    void TearDown() override
    {
        gIsMultiplayer = 0;
        gTechCredits = gTechCreditsLeft = 0;
        gMissionRanking = 1;
    }
    static void Read(const std::string& text)
    {
        MemoryFile file(Bytes(text));
        ReadMissionDescriptionFrom(file);
    }
};

TEST_F(DescriptionTest, RankingObjectivesAndCredits)
{
    // The credits follow from the ranking: 2 gives 120, 3 gives 320, 4 gives 570 and 6 gives 992.
    // The rankings -1 and 7 give the same 320 as 3. A null description marks the case of the
    // overlong text, which is compared by itself.
    struct Case {
        std::string text;
        int ranking;
        const char* description;
        int credits;
    };
    std::string longText = std::string(3000, 'w');
    const Case cases[] = {
        {kit::BuildMissionDescription({{"x"}, 2, {"First line.", "Second line."}}), 2, "First line.\nSecond line.", 120},
        {"CAMPAIGN_RANKING\n7\nOBJECTIVE_BEGIN\nGo.\nOBJECTIVE_END\n", 7, "Go.", 320},
        {"CAMPAIGN_RANKING\n-1\nOBJECTIVE_BEGIN\nGo.\nOBJECTIVE_END\n", -1, "Go.", 320},
        {"CAMPAIGN_RANKING\n6\nOBJECTIVE_BEGIN\nGo.\nOBJECTIVE_END\n", 6, "Go.", 992},
        // A number on the marker's line is not read: the next line's is.
        {"CAMPAIGN_RANKING 5\n  3  \nOBJECTIVE_BEGIN\nGo.\nOBJECTIVE_END\n", 3, "Go.", 320},
        // Line breaks of the file are dropped; the text may run to the end of the file.
        {"CAMPAIGN_RANKING\n0\nOBJECTIVE_BEGIN\nOne\r\ntwo", 0, "Onetwo", 0},
        {"CAMPAIGN_RANKING\n4\nOBJECTIVE_BEGIN\n" + longText + "OBJECTIVE_END", 4, nullptr, 570},
        // Without its markers the default text stays and no credits are given.
        {"no markers at all\n", 1, kNoMissionDescription, 0},
        {"CAMPAIGN_RANKING\n5\nno objective\n", 5, kNoMissionDescription, 0},
        // A marker past a 127-character piece of its line is found.
        {std::string(200, '-') + "CAMPAIGN_RANKING\n2\n" + std::string(130, '.') + "OBJECTIVE_BEGIN\nFar.\nOBJECTIVE_END",
         2, "Far.", 120},
    };
    // The cases run on without a reset between them, so the reader has to start afresh by itself:
    // the text without markers expects ranking 1 and no credits right after a case that left 4 and
    // 570.
    for (const Case& c : cases) {
        Read(c.text);
        EXPECT_EQ(gMissionRanking, c.ranking) << c.text.substr(0, 60);
        if (c.description)
            EXPECT_STREQ(gMissionDescription, c.description) << c.text.substr(0, 60);
        else
            EXPECT_EQ(std::string(gMissionDescription), std::string(2047, 'w'));   // cut at 2047
        EXPECT_EQ(gTechCredits, c.credits) << c.text.substr(0, 60);
        EXPECT_EQ(gTechCreditsLeft, c.credits);
    }

    // A file that cannot be opened: the default text, ranking 1 and 20 credits.
    ReadMissionDescriptionFrom(nullptr);
    // A null file is not the same as a file without markers: both leave the default text, but only
    // the null file gives the 20 credits.
    EXPECT_STREQ(gMissionDescription, kNoMissionDescription);
    EXPECT_EQ(gTechCredits, 20);
    // A network game keeps the level's credits.
    gIsMultiplayer = 1;
    gTechCredits = 1200;
    // Ranking 6 would give 992 credits in single player; here the 1200 must survive the read.
    Read("CAMPAIGN_RANKING\n6\nOBJECTIVE_BEGIN\nGo.\nOBJECTIVE_END\n");
    EXPECT_EQ(gTechCredits, 1200);
}

TEST_F(DescriptionTest, TruncatedAndCorruptedDescriptionsStayInTheirBuffer)
{
    std::string text = kit::BuildMissionDescription({{"Demo"}, 3, {"Claim the citadels.", "Hold them."}});
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        Read(text.substr(0, cut));
        // Each cut leaves a marker, the number or the text unfinished in turn. strlen must stay
        // below the buffer's size, which leaves room for the terminator.
        EXPECT_LT(strlen(gMissionDescription), size_t(kMissionDescriptionSize)) << cut;
    }
    for (size_t at = 0; at < text.size(); ++at) {
        std::string bad = text;
        bad[at] = char(bad[at] ^ 0x33);
        Read(bad);
        EXPECT_LT(strlen(gMissionDescription), size_t(kMissionDescriptionSize)) << at;
        // Holds whether or not the end marker was hit: an intact marker ends the text before
        // itself, and a damaged one may end up in the text but no longer spells the word.
        EXPECT_EQ(strstr(gMissionDescription, "OBJECTIVE_END"), nullptr) << at;
    }
}

}  // namespace
