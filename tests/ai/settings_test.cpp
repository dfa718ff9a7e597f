// The Imperium AI's settings: the level keys, the booster words, the single-player and
// network defaults, the forced set and the money cap at the AI's start, the booster
// resolution and the names mission scripts read and assign them by.
#include "ai_fixture.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

using SettingsTest = AiWorld;
// The settings are one global that the parser, the defaults, the AI and the script lookups share,
// so a value written by one step is seen by the next. A test that needs a known start has to call
// SetImperiumDefaults or assign the fields itself.
ImperiumSettings& S = gImperiumSettings;

// Each line is parsed over fresh defaults and the whole settings struct is then compared with a
// copy that received just the expected edit. A key that writes to a neighbouring field therefore
// fails as surely as one that misses its own.
TEST_F(SettingsTest, KeyLinesSetTheirSettingAndNothingElse)
{
    struct Case {
        std::string line;
        // The parser's return value says whether the key was recognised, not whether the value was
        // usable: "IMPERIUM_EXPAND_RATE: soon" still returns 1, while an unknown key returns 0.
        int taken;
        std::function<void()> expect;   // checks on top of "every other setting unchanged"
        // Edit applied to the expected copy before the comparison. Null means the line must leave
        // the settings exactly as they were.
        std::function<void(ImperiumSettings&)> changed;
    };
    // A word as long as kImperiumWordSize, with no room left for a terminator in that size. Such a
    // booster word leaves the setting alone, whereas a short unknown word such as Zeppelin stores
    // -1.
    const std::string longWord(kImperiumWordSize, 'x');
    // The numeric limits are tested one step outside 32 bits: 4294967296 is 2 to the 32nd and
    // would become 0 if merely truncated, and -2147483649 is one below the lowest value, which
    // itself is accepted. Keys are matched with regard to case, so the lower-case expand rate is
    // refused, although booster words are not.
    const Case cases[] = {
        {"IMPERIUM_EXPAND_RATE: 2400", 1, nullptr, [](ImperiumSettings& s) { s.m_expandRate = 2400; }},
        {"IMPERIUM_EXPAND_RATE:2400", 1, nullptr, [](ImperiumSettings& s) { s.m_expandRate = 2400; }},
        {"IMPERIUM_EXPAND_RATE: -2147483648", 1, nullptr, [](ImperiumSettings& s) { s.m_expandRate = INT32_MIN; }},
        // Values that do not parse, or do not fit 32 bits, keep the default.
        {"IMPERIUM_EXPAND_RATE: soon", 1, nullptr, nullptr},
        {"IMPERIUM_EXPAND_RATE: 4294967296", 1, nullptr, nullptr},
        {"IMPERIUM_EXPAND_RATE: -2147483649", 1, nullptr, nullptr},
        {"IMPERIUM_EXPAND_RATE:", 1, nullptr, nullptr},
        // The colon is part of the key: the heavy share is not taken for the tank count.
        {"IMPERIUM_DEFENSIVE_TANKS_PERCENT_HEAVY: 40", 1, nullptr,
         [](ImperiumSettings& s) { s.m_defensiveTanksPercentHeavy = 40; }},
        {"IMPERIUM_DEFENSIVE_TANKS: 3", 1, nullptr, [](ImperiumSettings& s) { s.m_defensiveTanks = 3; }},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV: 99", 1, nullptr, [](ImperiumSettings& s) { s.m_aavCallinDelay = 99; }},
        {"2ND_IMPERIAL_ATTACK: 55", 1, nullptr, [](ImperiumSettings& s) { s.m_secondAttackChance = 55; }},
        {"ATTACK_PLAYER_TANK_FORCE: 3.75", 1, nullptr, [](ImperiumSettings& s) { s.m_attackPlayerTankForce = 3.75f; }},
        {"ATTACK_PLAYER_AAV_FORCE: lots", 1, nullptr, nullptr},
        {"INIT_IMPERIUM_MONEY: 250000", 1, nullptr, [](ImperiumSettings& s) { s.m_initMoney = 250000; }},
        {"ENABLE_TRICH_PATRIOT_SITES: 1", 1, nullptr, [](ImperiumSettings& s) { s.m_enablePatriotSites = 1; }},
        // "Any" keys are taken and change nothing.
        {"IMPERIUM_ATTACK_ACCURACY: 5", 1, nullptr, nullptr},
        {"IMPERIUM_DEFENSIVENESS: 9", 1, nullptr, nullptr},
        {"IMPERIUM_PERSONALITY_TYPE: aggressive", 1, nullptr, nullptr},
        {"IMPERIUM_PERSONALITY_TYPE: " + longWord, 1, nullptr, nullptr},
        // Compared over 36 characters: only the bare key is taken; with a value it is a bad line.
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY:", 1, nullptr, nullptr},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY: 5", 0, nullptr, nullptr},
        // Compared over 28 characters, read with the whole key.
        {"IMPERIUM__MORE_CITADELS_MOREATTACKS: 0", 1, nullptr,
         [](ImperiumSettings& s) { s.m_moreCitadelsMoreAttacks = 0; }},
        {"IMPERIUM__MORE_CITADELS_MORE: 0", 1, nullptr, nullptr},
        // Booster words.
        {"IMPERIUM_BOOSTER_TYPE: bomber", 1, nullptr, [](ImperiumSettings& s) { s.m_boosterType = 2; }},
        {"IMPERIUM_BOOSTER_TYPE: KillerSat", 1, nullptr, [](ImperiumSettings& s) { s.m_boosterType = 0; }},
        {"IMPERIUM_BOOSTER_TYPE: Random", 1, nullptr, [](ImperiumSettings& s) { s.m_boosterType = -2; }},
        {"IMPERIUM_BOOSTER_TYPE: Zeppelin", 1, nullptr, [](ImperiumSettings& s) { s.m_boosterType = -1; }},
        {"IMPERIUM_BOOSTER_TYPE: " + longWord, 1, nullptr, nullptr},
        {"IMPERIUM_BOOSTER_TYPE:", 1, nullptr, nullptr},
        // Level globals the reader also sets.
        {"IMPERIUM_MINE_PERCENT_CHANCE: 20", 1, [] { EXPECT_EQ(gImperiumMinePercentChance, 20); }, nullptr},
        {"USE_CLAN_AI: 0", 1, [] { EXPECT_EQ(gImperiumInPlay, 0); }, nullptr},
        {"NOT_AN_IMPERIUM_KEY: 3", 0, nullptr, nullptr},
        {"imperium_expand_rate: 3", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SetImperiumDefaults();
        // Has to come after the defaults, which clear this flag; otherwise "USE_CLAN_AI: 0" would
        // pass without the parser writing anything.
        gImperiumInPlay = 1;
        // Differs from the 20 that the mine line assigns, so the check in that case proves a
        // write.
        gImperiumMinePercentChance = 66;
        // No booster line in the table yields 4, so an untouched setting can be told from one that
        // was set to 0, 2, -1 or -2.
        S.m_boosterType = 4;
        // Copied after the presets above, so the booster code 4 is part of what an ignored line
        // must preserve.
        ImperiumSettings expected = S;
        if (c.changed)
            c.changed(expected);
        EXPECT_EQ(ParseImperiumKey(c.line.c_str()), c.taken) << c.line;
        // Comparing bytes covers every field at once, including ones added later. It works for the
        // force values because 3.75 has an exact float representation.
        EXPECT_EQ(memcmp(&S, &expected, sizeof S), 0) << c.line;
        if (c.expect)
            c.expect();
    }
    // A null line is answered like an unknown key rather than dereferenced.
    EXPECT_EQ(ParseImperiumKey(nullptr), 0);
}

// Pairs each key with a pointer to its member, so one routine can write the expected field for all
// of them. A key wired to the wrong member shows up twice in the comparison: its own field is
// stale and another has changed.
TEST_F(SettingsTest, EveryKeySetsItsOwnSettingWithAnyValue)
{
    // Each key of the table with a value no default has: that setting and no other.
    const std::pair<const char*, int32_t ImperiumSettings::*> ints[] = {
        {"IMPERIUM_EXPAND_RATE:", &ImperiumSettings::m_expandRate},
        {"IMPERIUM_ATTACK_RATE:", &ImperiumSettings::m_attackRate},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET:", &ImperiumSettings::m_turretCallinDelay},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER:", &ImperiumSettings::m_soldierCallinDelay},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK:", &ImperiumSettings::m_tankCallinDelay},
        {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV:", &ImperiumSettings::m_aavCallinDelay},
        {"IMPERIUM_DEFENSIVE_SOLDIERS:", &ImperiumSettings::m_defensiveSoldiers},
        {"IMPERIUM_DEFENSIVE_AAVS:", &ImperiumSettings::m_defensiveAavs},
        {"IMPERIUM_DEFENSIVE_TANKS:", &ImperiumSettings::m_defensiveTanks},
        {"IMPERIUM_DEFENSIVE_TANKS_PERCENT_HEAVY:", &ImperiumSettings::m_defensiveTanksPercentHeavy},
        {"MAKE_INITIAL_SQUAD:", &ImperiumSettings::m_makeInitialSquad},
        {"2ND_IMPERIAL_ATTACK:", &ImperiumSettings::m_secondAttackChance},
        {"ATTACK_PLAYER_RATE:", &ImperiumSettings::m_attackPlayerRate},
        {"INIT_IMPERIUM_MONEY:", &ImperiumSettings::m_initMoney},
        {"IMPERIUM_KSAT_ATTACK_RATE:", &ImperiumSettings::m_ksatAttackRate},
        {"IMPERIUM_KSAT_SWEEP_PLATFORM:", &ImperiumSettings::m_ksatSweepPlatform},
        {"IMPERIUM_KSAT_REPEAT:", &ImperiumSettings::m_ksatRepeat},
        {"IMPERIUM_DEFENSIVE_AAV_CAP:", &ImperiumSettings::m_defensiveAavCap},
        {"IMPERIUM_DEFENSIVE_TANK_CAP:", &ImperiumSettings::m_defensiveTankCap},
        {"IMPERIUM_DEFENSIVE_SOLDIER_CAP:", &ImperiumSettings::m_defensiveSoldierCap},
        {"IMPERIUM_ATTACK_WAVES:", &ImperiumSettings::m_attackWaves},
        {"IMPERIUM_TOWERLESS_ATTACK_WAVES:", &ImperiumSettings::m_towerlessAttackWaves},
        {"IMPERIUM_EFFECTIVENESS_WEIGHT:", &ImperiumSettings::m_effectivenessWeight},
        {"IMPERIUM_UPGRADE_USED_WEIGHT:", &ImperiumSettings::m_upgradeUsedWeight},
        {"IMPERIUM_PLATFORM_HEALTH_WEIGHT:", &ImperiumSettings::m_platformHealthWeight},
        {"IMPERIUM_PLATFORM_PROXIMITY_WEIGHT:", &ImperiumSettings::m_platformProximityWeight},
        {"IMPERIUM_PLATFORM_LODE_WEIGHT:", &ImperiumSettings::m_platformLodeWeight},
        {"IMPERIUM_OWNER_PROXIMITY_WEIGHT:", &ImperiumSettings::m_ownerProximityWeight},
        {"IMPERIUM_ATTACK_HISTORY_WEIGHT:", &ImperiumSettings::m_attackHistoryWeight},
        {"IMPERIUM_PSYCHO_INDEX:", &ImperiumSettings::m_psychoIndex},
        {"IMPERIUM_PSYCHO_WAVES:", &ImperiumSettings::m_psychoWaves},
        {"IMPERIUM_REPLACE_TOWER_DELAY:", &ImperiumSettings::m_replaceTowerDelay},
        {"IMPERIUM_KSAT_ATTACK_TYPE:", &ImperiumSettings::m_ksatAttackType},
        {"ATTACK_CONVOY_RATE:", &ImperiumSettings::m_attackConvoyRate},
        {"IMPERIUM_REINIT_SQUAD_COUNT:", &ImperiumSettings::m_reinitSquadCount},
        {"IMPERIUM__MORE_CITADELS_MOREATTACKS:", &ImperiumSettings::m_moreCitadelsMoreAttacks},
        {"ENABLE_TRICH_MINDER_TANKS:", &ImperiumSettings::m_enableMinderTanks},
        {"ENABLE_TRICH_PATRIOT_SITES:", &ImperiumSettings::m_enablePatriotSites},
    };
    // Kept apart from the integers because a pointer to a float member is a different type and the
    // values are parsed as reals.
    const std::pair<const char*, float ImperiumSettings::*> floats[] = {
        {"ATTACK_PLAYER_TANK_FORCE:", &ImperiumSettings::m_attackPlayerTankForce},
        {"ATTACK_PLAYER_SOLDIER_FORCE:", &ImperiumSettings::m_attackPlayerSoldierForce},
        {"ATTACK_PLAYER_AAV_FORCE:", &ImperiumSettings::m_attackPlayerAavForce},
    };
    // Runs one line from fresh defaults: the expected copy is taken before parsing, then changed
    // through the callback, so the two structs agree only if the parser made the same single edit.
    auto check = [](const std::string& line, const std::function<void(ImperiumSettings&)>& change) {
        SetImperiumDefaults();
        ImperiumSettings expected = S;
        change(expected);
        EXPECT_EQ(ParseImperiumKey(line.c_str()), 1) << line;
        EXPECT_EQ(memcmp(&S, &expected, sizeof S), 0) << line;
    };
    // The values also show that parsing applies no range: -7 is stored for a rate or a percentage,
    // and INT32_MAX for the money, whose cap comes only when the AI is made. The callbacks copy
    // the member pointer into a capture of their own because C++17 does not let a lambda capture a
    // structured binding directly.
    for (auto [key, field] : ints)
        for (int32_t value : {12345, -7, INT32_MAX})
            check(std::string(key) + " " + std::to_string(value),
                  [field = field, value](ImperiumSettings& s) { s.*field = value; });
    // 7.25 is exact in binary, so the parsed value and the literal have identical bytes.
    for (auto [key, field] : floats)
        check(std::string(key) + " 7.25", [field = field](ImperiumSettings& s) { s.*field = 7.25f; });
    // The two level globals the table also sets.
    SetImperiumDefaults();
    // The number is stored as given, not reduced to 0 or 1, so code reading this flag may meet
    // other nonzero values.
    EXPECT_EQ(ParseImperiumKey("USE_CLAN_AI: 12345"), 1);
    EXPECT_EQ(gImperiumInPlay, 12345);
    EXPECT_EQ(ParseImperiumKey("IMPERIUM_MINE_PERCENT_CHANCE: 77"), 1);
    EXPECT_EQ(gImperiumMinePercentChance, 77);
}

// These codes are what m_boosterType holds: 0 to 4 name a booster, -2 and -3 ask for a random one,
// and -1 means the word was not recognised.
TEST_F(SettingsTest, BoosterWordsAreWholeWordsWithoutRegardToCase)
{
    // RandomNo is a cut-off form of a valid word and Randoms and Tanks are extended ones. All
    // three give -1, so neither a prefix match in one direction nor in the other would pass.
    const std::pair<const char*, int> cases[] = {
        {"KillerSat", 0}, {"tank", 1},   {"BOMBER", 2},  {"Aav", 3},       {"Soldier", 4},   {"Random", -2},
        {"randomnobms", -3}, {"RandomNo", -1}, {"Randoms", -1}, {"Tanks", -1}, {"", -1},
    };
    for (auto [word, code] : cases)
        EXPECT_EQ(ParseBoosterType(word), code) << word;
    // Null gives the same code as an unknown word, so a caller cannot tell the two apart by the
    // result.
    EXPECT_EQ(ParseBoosterType(nullptr), -1);
}

// Checks both sets of defaults against one table, after filling the struct with junk so that a
// field the defaults forget cannot pass by luck.
TEST_F(SettingsTest, DefaultsFollowTheSinglePlayerOrNetworkColumn)
{
    struct Column {
        const char* what;
        int32_t ImperiumSettings::*field;
        // Expected value in a single-player game, then in a network game. The delays and the
        // expand and attack rates double in the network column, for example 1920 to 3840, while
        // the player attack rate halves from 10 to 5; the remaining rows are equal.
        int32_t sp, mp;
    };
    const Column columns[] = {
        {"expand rate", &ImperiumSettings::m_expandRate, 1920, 3840},
        {"attack rate", &ImperiumSettings::m_attackRate, 640, 1280},
        {"turret delay", &ImperiumSettings::m_turretCallinDelay, 640, 1280},
        {"soldier delay", &ImperiumSettings::m_soldierCallinDelay, 480, 960},
        {"tank delay", &ImperiumSettings::m_tankCallinDelay, 640, 1280},
        {"aav delay", &ImperiumSettings::m_aavCallinDelay, 1440, 2880},
        {"player rate", &ImperiumSettings::m_attackPlayerRate, 10, 5},
        {"heavy share", &ImperiumSettings::m_defensiveTanksPercentHeavy, 70, 70},
        {"second attack", &ImperiumSettings::m_secondAttackChance, 10, 10},
        {"money", &ImperiumSettings::m_initMoney, 9000, 9000},
        {"booster", &ImperiumSettings::m_boosterType, -3, -3},
        {"strike rate", &ImperiumSettings::m_ksatAttackRate, 13440, 13440},
        {"tank cap", &ImperiumSettings::m_defensiveTankCap, 2, 2},
        {"waves", &ImperiumSettings::m_attackWaves, 0, 0},
        {"towerless waves", &ImperiumSettings::m_towerlessAttackWaves, 1, 1},
        {"psycho waves", &ImperiumSettings::m_psychoWaves, 2, 2},
        {"tower delay", &ImperiumSettings::m_replaceTowerDelay, 960, 960},
        {"rebuilds", &ImperiumSettings::m_reinitSquadCount, 6, 6},
        {"more attacks", &ImperiumSettings::m_moreCitadelsMoreAttacks, 1, 1},
        {"defending soldiers", &ImperiumSettings::m_defensiveSoldiers, 2, 2},
        {"defending aavs", &ImperiumSettings::m_defensiveAavs, 0, 0},
        {"defending tanks", &ImperiumSettings::m_defensiveTanks, 1, 1},
        {"initial squad", &ImperiumSettings::m_makeInitialSquad, 1, 1},
        {"strike sweep", &ImperiumSettings::m_ksatSweepPlatform, 0, 0},
        {"strike repeat", &ImperiumSettings::m_ksatRepeat, 1, 1},
        {"strike kind", &ImperiumSettings::m_ksatAttackType, 0, 0},
        {"aav cap", &ImperiumSettings::m_defensiveAavCap, 2, 2},
        {"soldier cap", &ImperiumSettings::m_defensiveSoldierCap, 6, 6},
        {"effectiveness weight", &ImperiumSettings::m_effectivenessWeight, 4, 4},
        {"upgrades used weight", &ImperiumSettings::m_upgradeUsedWeight, 3, 3},
        {"health weight", &ImperiumSettings::m_platformHealthWeight, 4, 4},
        {"proximity weight", &ImperiumSettings::m_platformProximityWeight, 2, 2},
        {"lode weight", &ImperiumSettings::m_platformLodeWeight, 1, 1},
        {"owner proximity weight", &ImperiumSettings::m_ownerProximityWeight, 1, 1},
        {"attack history weight", &ImperiumSettings::m_attackHistoryWeight, 1, 1},
        {"psycho index", &ImperiumSettings::m_psychoIndex, 1, 1},
        {"convoy rate", &ImperiumSettings::m_attackConvoyRate, 0, 0},
    };
    for (int net : {0, 1}) {
        gIsMultiplayer = net;
        // Overwrites what the previous pass left. Without it, the network pass could find correct
        // values still standing from the single-player pass in the rows where both columns agree.
        memset(&S, 0x5A, sizeof S);
        // Set after the fill, which would otherwise leave junk in them. Starting from 1 separates
        // the two outcomes: single-player resets them to 0, a network game leaves 1.
        S.m_enableMinderTanks = S.m_enablePatriotSites = 1;
        // Starts nonzero so the check below proves that the defaults clear it in both kinds of
        // game. A level's USE_CLAN_AI line must therefore be read after the defaults to have an
        // effect.
        gImperiumInPlay = 1;
        SetImperiumDefaults();
        EXPECT_EQ(gImperiumInPlay, 0);
        for (const Column& c : columns)
            EXPECT_EQ(S.*c.field, net ? c.mp : c.sp) << c.what << (net ? " network" : " single");
        EXPECT_EQ(S.m_attackPlayerTankForce, 2.5f);
        EXPECT_EQ(S.m_attackPlayerSoldierForce, 6.0f);
        EXPECT_EQ(S.m_attackPlayerAavForce, 0.5f);
        // A network game keeps the two switches as the last level left them.
        EXPECT_EQ(S.m_enableMinderTanks, net ? 1 : 0);
        EXPECT_EQ(S.m_enablePatriotSites, net ? 1 : 0);
    }
    // The flag is global and selects the defaults column, so it is put back to single-player after
    // the network pass.
    gIsMultiplayer = 0;
}

// Making the AI with the rebels out of play overwrites part of the settings. The test gives fields
// from both groups unusual values first, then looks at which of them survive.
TEST_F(SettingsTest, WithoutTheRebelsTheForcedSetFollowsThePaidMoney)
{
    gRebelsInPlay = 0;
    // Differs from the forced 9000, which makes the order visible: the account receives 12000, and
    // only then is the setting replaced.
    S.m_initMoney = 12000;
    S.m_replaceTowerDelay = 500;
    S.m_attackWaves = 7;
    S.m_attackPlayerRate = 3;
    S.m_attackHistoryWeight = 9;
    S.m_boosterType = 2;
    MakeAi();
    EXPECT_EQ(imperium()->m_money, 12000);   // paid before the forced set
    EXPECT_EQ(S.m_initMoney, 9000);
    EXPECT_EQ(S.m_attackWaves, 2);
    EXPECT_EQ(S.m_attackPlayerRate, 50);
    EXPECT_EQ(S.m_secondAttackChance, 70);
    EXPECT_EQ(S.m_psychoWaves, 5);
    // The level's 500 survives although the default is 960, so the forced set is a partial
    // overwrite and not a return to the defaults. The history weight of 9 below shows the same.
    EXPECT_EQ(S.m_replaceTowerDelay, 500);
    EXPECT_EQ(S.m_attackHistoryWeight, 9);
    // The level's choice of Bomber, code 2, is replaced by the RandomNoBMS code.
    EXPECT_EQ(S.m_boosterType, -3);

    // Removes the first AI before a second is made for the same player.
    imperium()->ClearObjects();
    gRebelsInPlay = 1;
    // Needed because the forced values are still in the shared settings; only then is the level's
    // own wave count assigned.
    SetImperiumDefaults();
    S.m_attackWaves = 7;
    MakeAi();
    EXPECT_EQ(S.m_attackWaves, 7);   // the rebels in play: the level's own
}

TEST_F(SettingsTest, TooMuchMoneyIsCappedWhenTheAiIsMade)
{
    // The limit is 100000 inclusive: 100001 is the first amount cut, while 100000 and 99999 pass
    // unchanged. The first pair is written out so that the element type can be deduced for the
    // bare braces after it.
    for (auto [asked, paid] : {std::pair{250000, 100000}, {249999, 100000}, {100001, 100000}, {100000, 100000},
                                {99999, 99999}, {500, 500}}) {
        S.m_initMoney = asked;
        MakeAi();
        EXPECT_EQ(imperium()->m_money, paid) << asked;
        // The cap is written back to the setting as well as to the account, so later readers of
        // m_initMoney see 100000 and not the 250000 asked for.
        EXPECT_EQ(S.m_initMoney, paid) << asked;
        imperium()->ClearObjects();
    }
}

// Follows a booster word from the level line through the parser to the AI, with the random table
// fixed so that the result and the number of draws are both known.
TEST_F(SettingsTest, TheAiResolvesRandomBoostersFromTheSharedTable)
{
    struct Case {
        const char* word;
        float draw;
        int resolved;
        // How far the shared read position must move. Fixed and unknown words use no draw; an
        // extra one would shift the numbers for everything that reads the table afterwards.
        int draws;
    };
    // The results agree with 1 + int(draw x 4) for RandomNoBMS, so 0.3 gives 1 + 1 = 2 and
    // KillerSat, code 0, cannot come up; and with int(draw x 5) for Random, where 0.99 gives 4.
    // Zeppelin stays at -1 in the AI too.
    const Case cases[] = {
        {"RandomNoBMS", 0.0f, 1, 1}, {"RandomNoBMS", 0.3f, 2, 1}, {"RandomNoBMS", 0.99f, 4, 1},
        {"Random", 0.0f, 0, 1},      {"Random", 0.99f, 4, 1},     {"Tank", 0.5f, 1, 0},
        {"Zeppelin", 0.5f, -1, 0},
    };
    for (const Case& c : cases) {
        gRandomIndex = 700;
        // Places the draw exactly where the next read will happen, so the position has to be set
        // to the same entry first.
        gRandomTable[700] = c.draw;
        ParseImperiumKey((std::string("IMPERIUM_BOOSTER_TYPE: ") + c.word).c_str());
        // Taken between parsing and making the AI, to show that the random choice goes into the
        // AI's own field while the setting still holds, say, -3.
        int32_t setting = S.m_boosterType;
        ImperiumAi* ai = MakeAi();
        EXPECT_EQ(ai->m_nBoosterType, c.resolved) << c.word << " " << c.draw;
        EXPECT_EQ(S.m_boosterType, setting) << c.word;   // the setting keeps its word's code
        // Covers parsing and the making of the AI together, so it also fails if some other part of
        // that work starts drawing numbers.
        EXPECT_EQ(gRandomIndex, 700 + c.draws) << c.word;
        imperium()->ClearObjects();
    }
    // The read position wraps before the draw.
    gRandomIndex = 1024;
    // With the position at 1024 the draw comes from entry 0 and the position ends at 1. For code
    // -3, a draw of 0.5 gives 1 + int(0.5 x 4) = 3.
    gRandomTable[0] = 0.5f;
    EXPECT_EQ(ResolveBoosterType(-3), 3);
    EXPECT_EQ(gRandomIndex, 1);
}

// Scripts go through two steps: a name is turned into an index, and the index into a pointer to
// the live setting. Integer and real settings have separate lookups, and for a given index at most
// one of them answers.
TEST_F(SettingsTest, ScriptsReachSettingsByName)
{
    EXPECT_STREQ(gScriptValueNames[0], "2ND_IMP_ATTACK");
    EXPECT_EQ(FindScriptValueName("2ND_IMP_ATTACK"), 0);
    // The level file's spelling of this key is not a script name, so the two vocabularies cannot
    // be exchanged.
    EXPECT_EQ(FindScriptValueName("2ND_IMPERIAL_ATTACK"), -1);
    EXPECT_EQ(FindScriptValueName("IMPERIUM_DEFENSIVE_SOLDIER_CAP"), 37);
    EXPECT_EQ(FindScriptValueName("MP_MAX_TIME"), 43);
    EXPECT_EQ(FindScriptValueName(nullptr), -1);
    // The position in the word list equals the code ParseBoosterType gives for Bomber, which is 2.
    EXPECT_STREQ(gScriptBoosterWords[2], "Bomber");

    struct Case {
        const char* name;
        int32_t ImperiumSettings::*field;
    };
    const Case cases[] = {
        {"2ND_IMP_ATTACK", &ImperiumSettings::m_secondAttackChance},
        {"ATTACK_CONVOY_RATE", &ImperiumSettings::m_attackConvoyRate},
        {"IMPERIUM_KSAT_ATTACK_TYPE", &ImperiumSettings::m_ksatAttackType},
        {"IMPERIUM_EXPAND_RATE", &ImperiumSettings::m_expandRate},
        {"IMPERIUM_REPLACE_TOWER_DELAY", &ImperiumSettings::m_replaceTowerDelay},
        {"IMPERIUM_DEFENSIVE_SOLDIER_CAP", &ImperiumSettings::m_defensiveSoldierCap},
    };
    for (const Case& c : cases) {
        int index = FindScriptValueName(c.name);
        // Stops the test here, since an index of -1 would make the pointer checks below
        // meaningless.
        ASSERT_GE(index, 0) << c.name;
        // Compares addresses, not values: a script assignment through this pointer changes the
        // setting itself, without the parser's checks or the money cap in between.
        EXPECT_EQ(ImperiumScriptInt(index), &(S.*c.field)) << c.name;
        EXPECT_EQ(ImperiumScriptForce(index), nullptr) << c.name;
    }

    // The force multipliers are reals of their own.
    EXPECT_EQ(ImperiumScriptForce(FindScriptValueName("ATTACK_PLAYER_TANK_FORCE")), &S.m_attackPlayerTankForce);
    EXPECT_EQ(ImperiumScriptForce(FindScriptValueName("ATTACK_PLAYER_AAV_FORCE")), &S.m_attackPlayerAavForce);
    EXPECT_EQ(ImperiumScriptForce(FindScriptValueName("ATTACK_PLAYER_SOLDIER_FORCE")), &S.m_attackPlayerSoldierForce);
    // A force name yields no integer pointer, which keeps a script from writing integer bits into
    // a float.
    EXPECT_EQ(ImperiumScriptInt(FindScriptValueName("ATTACK_PLAYER_SOLDIER_FORCE")), nullptr);

    // The rebels' rates and the mission's values are not the AI's.
    for (int index : {19, 22, 38, 43, -1, 44}) {
        EXPECT_EQ(ImperiumScriptInt(index), nullptr) << index;
        EXPECT_EQ(ImperiumScriptForce(index), nullptr) << index;
    }
}

}  // namespace
