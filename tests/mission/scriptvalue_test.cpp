// The mission scripts' values, operands and texts: what each term parses into and yields,
// the storage places and their addresses, player numbers, locations, name references and
// the formats of the text parts.
#include "mission/map.h"
#include "mission/scriptfixture.h"
#include "mission/scriptoperand.h"
#include "mission/scripttext.h"
#include "mission/scriptvalue.h"

#include "ai/imperiumsettings.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/pathlines.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"

#include <cstring>

namespace {

// Parses one script term from a short text and evaluates it against global game state that the
// tests set by hand. Value() wraps a term as a script and hands the parsed object over to the
// caller; Get() turns its evaluation into a string, so a number and the lack of one can share a
// table column. Parsing and evaluation are separate steps: a term may parse well and still yield
// "none". Because the tests write to shared globals, SetUp gives the random table known contents
// and TearDown puts back what the tests change, both in a fixed order around the base fixture.
class ScriptValueTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Copied after the base set-up, so what TearDown writes back is the table as the base
        // fixture left it, not as an earlier test did.
        memcpy(m_alliances, gAlliances, sizeof m_alliances);
        // Entry i holds i / 1024, so each entry is at least 0 and below 1. A test that needs a
        // certain draw overwrites a single entry.
        for (int i = 0; i < 1024; ++i)
            gRandomTable[i] = float(i) / 1024.0f;
        gRandomIndex = 0;
    }
    void TearDown() override
    {
        memcpy(gAlliances, m_alliances, sizeof m_alliances);
        // The site list can point at an array on a test's stack, which is gone by now, so count
        // and pointer are cleared before the base tear-down runs.
        gCitadelSiteCount = 0;
        gCitadelSites = nullptr;
        for (int32_t& v : gCampaignVariables)
            v = 0;
        SetLevelDefaults();
        ScriptTest::TearDown();
    }

    // The text and a last token, "END", so that the end of the file is not met.
    std::unique_ptr<ScriptValue> Value(const std::string& text)
    {
        Read(text + " END\n");
        return std::unique_ptr<ScriptValue>(ParseValue());
    }
    // The value's result, or "none" (and the value written to out anyway).
    static std::string Get(ScriptValue* v, int32_t* out = nullptr)
    {
        // The start value is one that no table expects, so a GetValue that reports success without
        // writing shows up as -7777.
        int32_t local = -7777;
        int32_t* o = out ? out : &local;
        // The condition is evaluated before either branch, so *o is read after GetValue has
        // written it. A caller that passes out can also check what a failed evaluation left there.
        return v->GetValue(o) ? std::to_string(*o) : "none";
    }
    // The cast is unchecked and fits the slots of human players. Slots 8 and 9 are not human; slot
    // 8, for one, holds a CitadelPlayer.
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

    // Ten rows of ten: entry a * 10 + b is how slot a stands to slot b.
    int32_t m_alliances[100];
};

TEST_F(ScriptValueTest, TermsParseIntoTheirValues)
{
    // GAME_TIME depends on this tick: the table below expects 32 for tick 1000.
    gGameTick = 1000;
    AddIntVariable("score", 42);
    struct Case {
        const char* text;
        const char* result;   // null: no value was parsed
        // Tells two refusals apart. A null value with error 0 means the token does not start a
        // value, as with "+12"; a null value with error 1 means a term was begun and then found
        // malformed, as with "RANDOM_INT" without its bound.
        int error;
    };
    // Numbers outside 32 bits are clamped to the nearest limit, and a lone "-" counts as 0. Range
    // faults differ by term: "RANDOM_INT -3" is refused while parsing, but "CAMPAIGN_VBL -1" and
    // "CAMPAIGN_VBL 100" parse and then yield nothing, since the valid indices run from 0 to 99.
    // "CITADEL_LODE 0" yields nothing here because no site is set up.
    const Case cases[] = {
        {"12", "12", 0},
        {"-12", "-12", 0},
        {"-", "0", 0},
        {"99999999999", "2147483647", 0},
        {"-99999999999", "-2147483648", 0},
        {"+12", nullptr, 0},
        {"nothing", nullptr, 0},
        {"score", "42", 0},
        {"RANDOM_INT 1", "0", 0},
        {"RANDOM_INT 0", "none", 0},
        {"RANDOM_INT -3", nullptr, 1},
        {"RANDOM_INT", nullptr, 1},
        {"GAME_TIME", "32", 0},
        {"SOUND_LENGTH", nullptr, 1},
        {"PLAYER_TOTAL_KILLS", nullptr, 1},
        {"PLAYER_TOTAL_KILLS x", nullptr, 1},
        {"PLAYER_TOTAL_KILLS 0", "0", 0},
        {"PLAYER_TANK_HEALTH 0", "none", 0},
        {"ALLIED_STAT ( 0 TANK_LOST )", nullptr, 1},
        {"ALLIED_STAT ( 0 , TANK )", nullptr, 1},
        {"PLAYER_STAT ( 0 , TANK_LOST", nullptr, 1},
        {"LFL_SETTINGS SOLDIER_RATE", "580", 0},
        {"LFL_SETTINGS soldier_rate", nullptr, 1},
        {"CAMPAIGN_VBL", nullptr, 1},
        {"CAMPAIGN_VBL 100", "none", 0},
        {"CAMPAIGN_VBL -1", "none", 0},
        {"CAMPAIGN_VBL 99", "0", 0},
        {"CITADEL_LODE 0", "none", 0},
        {"CITADEL_LODE x", nullptr, 1},
        {"PLAYER_MONEY 5", "none", 0},
    };
    for (const Case& c : cases) {
        // The SOLDIER_RATE row expects the default of 580, so the settings are put back before
        // each text.
        SetLevelDefaults();
        std::unique_ptr<ScriptValue> v = Value(c.text);
        // Rows with error 0 follow rows with error 1, so this also requires that reading a new
        // text clears the earlier error.
        EXPECT_EQ(gScriptError, c.error) << c.text;
        if (!c.result) {
            EXPECT_EQ(v, nullptr) << c.text;
            // A refused text has nothing to evaluate, and where the parser stopped in it is not
            // checked.
            continue;
        }
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_EQ(Get(v.get()), c.result) << c.text;
        EXPECT_STREQ(gScriptToken, "END") << c.text << ": the whole term is taken";
    }
}

TEST_F(ScriptValueTest, RandomNumbersDrawTheSharedTable)
{
    // Parsed once and evaluated twice below: the draw belongs to GetValue, not to the parse, so
    // the same object gives 9 and then 0.
    std::unique_ptr<ScriptValue> v = Value("RANDOM_INT 10");
    // The table has 1024 entries, so this index is one past the last. The draw must start over at
    // entry 0: 0.95 * 10 = 9.5, cut to 9, and the index moves on to 1.
    gRandomIndex = 1024;   // wraps before the draw
    gRandomTable[0] = 0.95f;
    EXPECT_EQ(Get(v.get()), "9");
    EXPECT_EQ(gRandomIndex, 1);
    gRandomTable[1] = 0.0f;
    EXPECT_EQ(Get(v.get()), "0");
    EXPECT_EQ(gRandomIndex, 2);
    // A bound of 0 draws nothing.
    std::unique_ptr<ScriptValue> none = Value("RANDOM_INT 0");
    EXPECT_EQ(Get(none.get()), "none");
    EXPECT_EQ(gRandomIndex, 2);
}

TEST_F(ScriptValueTest, VariablesAndListElementsAreStoragePlaces)
{
    AddIntVariable("a", 1);
    AddIntVariable("b", 5);
    // The elements come from the script pool and not from a local array, as the list variable goes
    // on using them after this call.
    auto* items = static_cast<int32_t*>(PoolAlloc(3 * sizeof(int32_t)));
    items[0] = 10, items[1] = 20, items[2] = 30;
    AddIntListVariable("list", 3, items);

    std::unique_ptr<ScriptValue> v = Value("b");
    auto* place = static_cast<ScriptLValue*>(v.get());
    // The id is the variable's position plus one: b is At(1) and gets 2. List elements have the id
    // 0, as checked below.
    EXPECT_EQ(place->m_syncId, 2);
    *place->GetAddress() = 8;
    // The write went through the address into the variable itself, not into a copy held by the
    // parsed value.
    EXPECT_EQ(gIntVariables.At(1)->m_value, 8);

    struct Case {
        int32_t index;
        const char* result;
        // What evaluation leaves in the output. An index outside the list fails but still writes
        // 69.
        int32_t out;
    };
    // Three elements make 0 to 2 valid. Index 3, equal to the count, is the first one too high,
    // and -1 the first too low.
    const Case cases[] = {{0, "10", 10}, {2, "30", 30}, {3, "none", 69}, {-1, "none", 69}};
    for (const Case& c : cases) {
        gIntVariables.At(0)->m_value = c.index;
        std::unique_ptr<ScriptValue> e = Value("list [ a ]");
        ASSERT_NE(e, nullptr);
        auto* element = static_cast<ScriptLValue*>(e.get());
        EXPECT_EQ(element->m_syncId, 0);
        int32_t out = 0;
        EXPECT_EQ(Get(e.get(), &out), c.result) << c.index;
        EXPECT_EQ(out, c.out) << c.index;
        // No element holds 69, so that number marks the rows out of range, and for those the
        // address must be null as well.
        EXPECT_EQ(element->GetAddress() != nullptr, c.out != 69) << c.index;
    }
    // An index that is not available leaves the output as it was.
    std::unique_ptr<ScriptValue> e = Value("list [ CAMPAIGN_VBL 100 ]");
    int32_t out = 5;
    EXPECT_EQ(Get(e.get(), &out), "none");
    EXPECT_EQ(out, 5);

    // In turn: a list without an index, an index on a plain variable, a missing closing bracket
    // (the END token stands in its place) and an empty index.
    for (const char* bad : {"list", "a [ 1 ]", "list [ 1", "list [ ]"}) {
        EXPECT_EQ(Value(bad), nullptr) << bad;
        EXPECT_EQ(gScriptError, 1) << bad;
    }
}

TEST_F(ScriptValueTest, MoneyLodeAndCountersAreThePlayersAndSites)
{
    // Script player 4 is slot 8, so the money set here is what "PLAYER_MONEY 4" must read.
    static_cast<CitadelPlayer*>(gPlayers[8])->m_money = 7000;
    Human(0)->m_money = 300;
    std::unique_ptr<ScriptValue> imperium = Value("PLAYER_MONEY 4");
    EXPECT_EQ(Get(imperium.get()), "7000");
    std::unique_ptr<ScriptValue> human = Value("PLAYER_MONEY 0");
    *static_cast<ScriptLValue*>(human.get())->GetAddress() = 450;
    EXPECT_EQ(Human(0)->m_money, 450);
    std::unique_ptr<ScriptValue> rebels = Value("PLAYER_MONEY 5");
    // Player 5 is slot 9 and has no money place. The term still parses, so code that writes
    // through GetAddress has to test for null first.
    EXPECT_EQ(static_cast<ScriptLValue*>(rebels.get())->GetAddress(), nullptr);

    CitadelSite site;
    site.m_claimValue = 6000;
    // Both the array and the site live on this stack frame; TearDown drops the global pointer to
    // them.
    CitadelSite* sites[] = {&site};
    gCitadelSites = sites;
    gCitadelSiteCount = 1;
    // The temporary value lives until the end of the full expression, long enough for Get to use
    // its raw pointer.
    EXPECT_EQ(Get(Value("CITADEL_LODE 0").get()), "6000");
    EXPECT_EQ(Get(Value("CITADEL_LODE 1").get()), "none");

    // Index 11 is the counter that TANK_LOST names.
    Human(0)->m_counters.m_killCounts[11] = 4;
    Human(1)->m_counters.m_killCounts[11] = 3;
    std::unique_ptr<ScriptValue> lost = Value("PLAYER_STAT ( 0 , TANK_LOST )");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(Get(lost.get()), "4");
    // The address is the live counter, so a script that assigns to the stat changes the player's
    // own count.
    EXPECT_EQ(static_cast<ScriptLValue*>(lost.get())->GetAddress(), &Human(0)->m_counters.m_killCounts[11]);
    EXPECT_EQ(Get(Value("PLAYER_STAT ( 4 , TANK_LOST )").get()), "none");
    // The allied sum: 0 and 1 allied both ways.
    gAlliances[0 * 10 + 1] = gAlliances[1 * 10 + 0] = 1;
    // Entries 0 and 11 are the diagonal, 0 * 10 + 0 and 1 * 10 + 1: each of the two is its own
    // ally. The sum below is then 4 + 3 = 7.
    gAlliances[0] = gAlliances[11] = 1;
    gGameTick = 5;
    EXPECT_EQ(Get(Value("ALLIED_STAT ( 0 , TANK_LOST )").get()), "7");
    int32_t out = 0;
    EXPECT_EQ(Get(Value("ALLIED_STAT ( 2 , TANK_LOST )").get(), &out), "none");
    // A failed allied sum leaves -1 in the output, unlike a list index out of range, which leaves
    // 69.
    EXPECT_EQ(out, -1);
}

TEST_F(ScriptValueTest, LevelSettingsAndCampaignVariables)
{
    gImperiumSettings.m_attackPlayerTankForce = 2.9f;
    std::unique_ptr<ScriptValue> force = Value("LFL_SETTINGS ATTACK_PLAYER_TANK_FORCE");
    auto* place = static_cast<ScriptLValue*>(force.get());
    // Level settings carry the top bit in their id, which keeps them apart from the small ids of
    // variables. The cast is there because the constant is unsigned.
    EXPECT_EQ(uint32_t(place->m_syncId), 0x80000003u);
    // The setting is a float and the script sees an integer cut toward zero: 2.9 gives 2, and -2.9
    // below gives -2 rather than -3.
    EXPECT_EQ(Get(force.get()), "2");
    gImperiumSettings.m_attackPlayerTankForce = -2.9f;
    EXPECT_EQ(Get(force.get()), "-2");
    // A change reaches only the copy, refilled at the next read.
    *place->GetAddress() = 40;
    EXPECT_EQ(gImperiumSettings.m_attackPlayerTankForce, -2.9f);
    EXPECT_EQ(Get(force.get()), "-2");
    gImperiumSettings.m_attackPlayerSoldierForce = 1e20f;
    // 1e20 does not fit 32 bits, and a plain cast of it would be undefined, so the conversion has
    // to clamp to the largest integer.
    EXPECT_EQ(*GetLevelValueAddress(5), INT32_MAX);

    // Integer settings are handed out by their own address, so a write through it does reach the
    // setting, unlike the float ones above.
    EXPECT_EQ(GetLevelValueAddress(19), &gSoldierRate);
    EXPECT_EQ(GetLevelValueAddress(43), &gMpMaxTime);
    EXPECT_EQ(GetLevelValueAddress(0), &gImperiumSettings.m_secondAttackChance);
    // 43 is the last valid number; 44 and -1 must give null instead of an address outside the
    // table.
    EXPECT_EQ(GetLevelValueAddress(44), nullptr);
    EXPECT_EQ(GetLevelValueAddress(-1), nullptr);

    gCampaignVariables[7] = 12;
    std::unique_ptr<ScriptValue> campaign = Value("CAMPAIGN_VBL 7");
    EXPECT_EQ(Get(campaign.get()), "12");
    // Campaign variables are used in place, so assigning through this address changes the global
    // array.
    EXPECT_EQ(static_cast<ScriptLValue*>(campaign.get())->GetAddress(), &gCampaignVariables[7]);
    EXPECT_EQ(GetCampaignVariableAddress(100), nullptr);
}

TEST_F(ScriptValueTest, AttributesOfAHumanPlayersWraith)
{
    WraithUnit wraith;
    wraith.m_hitPoints = 875;
    // The factors are fractions and the script reads whole percent with the rest cut off: 0.333333
    // * 100 = 33.3, read as 33.
    wraith.m_speedFactor = 0.333333f;
    wraith.m_twinFactor = 0.5f;
    wraith.m_armourFactor = 0.25f;
    Human(1)->m_pWraith = &wraith;
    // Counter 2 feeds PLAYER_TOTAL_KILLS and counter 13 PLAYER_TOTAL_LOSSES, hence 3 and 2 in the
    // table.
    Human(1)->m_counters.m_killCounts[2] = 3;
    Human(1)->m_counters.m_killCounts[13] = 2;
    Human(1)->m_counters.m_lastCheckpoint = 4;
    Human(1)->m_counters.m_checkpointTick = 900;
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"PLAYER_TANK_HEALTH 1", "875"},  {"PLAYER_SPEED_SETTING 1", "33"}, {"PLAYER_WEPN_SETTING 1", "50"},
        {"PLAYER_SHIELD_SETTING 1", "25"}, {"PLAYER_TOTAL_KILLS 1", "3"},   {"PLAYER_TOTAL_LOSSES 1", "2"},
        {"PLAYER_CP_LAST 1", "4"},        {"PLAYER_CP_TIME 1", "900"},      {"PLAYER_TOTAL_KILLS 4", "none"},
        {"PLAYER_TOTAL_KILLS 2", "none"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ScriptValue> v = Value(c.text);
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_EQ(Get(v.get()), c.result) << c.text;
    }
    // The wraith is a local object, so the player must let go of it before it is destroyed and
    // before the base tear-down runs.
    Human(1)->m_pWraith = nullptr;
}

TEST_F(ScriptValueTest, SoundNamesAreFoundInTheTrainingGroupsWavePaths)
{
    std::vector<SoundInfo> table(kSoundCount);
    // Zeroed records have group 0 and an empty path. The group 0 searches therefore pass over many
    // of them and must not take one for a match.
    memset(table.data(), 0, sizeof(SoundInfo) * table.size());
    auto set = [&](int id, int group, const char* wave) {
        // The group's directory is part of the path. That is why the token "group03" finds a sound
        // too: the search looks for the token anywhere in the path, ignoring case.
        table[id].m_nGroup = uint8_t(group);
        snprintf(table[id].m_szWavePath, sizeof table[id].m_szWavePath, "sound\\group%02d\\%s.wav", group, wave);
    };
    set(5, 0, "welcome2");
    set(40, 3, "Welcome");
    set(41, 3, "briefing");
    SoundInfo* old = gSoundInfo;
    gSoundInfo = table.data();
    struct Case {
        int group;
        const char* token;
        int id;   // -1: no such sound
    };
    // Within a group the first match wins, so "group03" gives 40 and not 41. Sounds of other
    // groups do not count: "welcome2" exists in group 0 but is not found from group 3.
    const Case cases[] = {
        {3, "welcome", 40}, {3, "BRIEF", 41}, {3, "group03", 40}, {3, "welcome2", -1},
        {0, "welcome", 5},  {0, "briefing", -1},
    };
    for (const Case& c : cases) {
        gTrainingSoundGroup = c.group;
        Read(std::string(c.token) + " next\n");
        // Starts at -1 so that the check below can see a failed search write 0 to the output.
        int16_t id = -1;
        EXPECT_EQ(FindScriptSound(&id), c.id >= 0 ? 1 : 0) << c.token;
        EXPECT_EQ(id, c.id >= 0 ? c.id : 0) << c.token;
        EXPECT_EQ(gScriptError, c.id >= 0 ? 0 : 1) << c.token;
        EXPECT_STREQ(gScriptToken, c.token) << "the token is read by the caller";
    }
    // Without a sound manager a sound lasts 0.
    gTrainingSoundGroup = 3;
    std::unique_ptr<ScriptValue> length = Value("SOUND_LENGTH briefing");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(static_cast<SoundLengthValue*>(length.get())->m_soundId, 41);
    EXPECT_EQ(Get(length.get()), "0");
    // The table is a local vector, so the global has to point at the former one again before it is
    // freed.
    gSoundInfo = old;
}

TEST_F(ScriptValueTest, PlayerNumbersNameSlots)
{
    // With each slot in play, a null player in the table can come from the number alone.
    for (Player* p : gPlayers)
        p->Activate();
    struct Case {
        const char* text;
        int slot;   // -1: no player; -2: a parse error
        int human;
    };
    // Numbers do not follow slot order: 0 to 3 are slots 0 to 3, 4 and 5 are slots 8 and 9, 6 to 9
    // are slots 4 to 7, and 10 and 11 lead to 8 and 9 again. "4x" is read by its leading digit.
    // The literal 12 is refused while parsing, but a variable holding -1 parses and then names
    // nobody.
    const Case cases[] = {
        {"0", 0, 1},  {"3", 3, 1},  {"4", 8, 0},   {"5", 9, 0},   {"6", 4, 1},   {"9", 7, 1},
        {"10", 8, 0}, {"11", 9, 0}, {"12", -2, 0}, {"4x", 8, 0},  {"p", 9, 0},   {"q", -1, 0},
    };
    AddIntVariable("p", 5);
    AddIntVariable("q", -1);
    for (const Case& c : cases) {
        Read(std::string(c.text) + "\n");
        std::unique_ptr<ScriptPlayerRef> player(ParseExplicitPlayer());
        if (c.slot == -2) {
            EXPECT_EQ(player, nullptr) << c.text;
            EXPECT_EQ(gScriptError, 1) << c.text;
            continue;
        }
        ASSERT_NE(player, nullptr) << c.text;
        EXPECT_EQ(player->GetPlayer(), c.slot >= 0 ? gPlayers[c.slot] : nullptr) << c.text;
        // For slots 8 and 9 GetPlayer gives a player and GetHumanPlayer gives null, so the two
        // cannot replace each other.
        EXPECT_EQ(player->GetHumanPlayer(), c.human ? gPlayers[c.slot] : nullptr) << c.text;
    }
    // A slot not in play names nobody.
    gPlayers[6]->m_active = 0;
    Read("8\n");
    std::unique_ptr<ScriptPlayerRef> absent(ParsePlayer());
    EXPECT_EQ(absent->GetPlayer(), nullptr);
    EXPECT_EQ(absent->GetHumanPlayer(), nullptr);

    // Left out, the player is the local one (the host's in a network game); nothing is taken.
    Read("NEXT\n");
    std::unique_ptr<ScriptPlayerRef> implied(ParsePlayer());
    ASSERT_NE(implied, nullptr);
    EXPECT_EQ(implied->IsDefault(), 1);
    EXPECT_EQ(implied->GetPlayer(), gLocalPlayer);
    EXPECT_STREQ(gScriptToken, "NEXT");
    Read("NEXT\n");
    // ParseExplicitPlayer refuses the same text that ParsePlayer accepts as the implied player.
    EXPECT_EQ(ParseExplicitPlayer(), nullptr);
    EXPECT_EQ(gScriptError, 1);
}

TEST_F(ScriptValueTest, LocationsAndCitadelNumbers)
{
    struct Case {
        const char* text;
        Vec3 point;
    };
    // Script units are 512 world units, and the script's second and third numbers are world z and
    // y. LOC also mirrors x from 256: (256 - 255.5) * 512 = 256, y = 1.5 * 512 = 768, z = -2 * 512
    // = -1024. VEC has no origin and just negates x, so 1 becomes -512.
    const Case cases[] = {
        {"LOC ( 0 , 0 , 0 )", {131072.0f, 0.0f, 0.0f}},
        {"VEC ( 1 , 0 , 0 )", {-512.0f, 0.0f, 0.0f}},
        {"LOC ( 255.5 , -2 , 1.5 )", {256.0f, 768.0f, -1024.0f}},
    };
    for (const Case& c : cases) {
        Read(std::string(c.text) + "\n");
        std::unique_ptr<ScriptLocValue> l(ParseLocation());
        ASSERT_NE(l, nullptr) << c.text;
        Vec3 p{};
        EXPECT_EQ(l->GetValue(&p), 1);
        EXPECT_EQ(p.x, c.point.x) << c.text;
        EXPECT_EQ(p.y, c.point.y) << c.text;
        EXPECT_EQ(p.z, c.point.z) << c.text;
        // A literal is no storage place, so there is nothing to assign to.
        EXPECT_EQ(l->GetAddress(), nullptr);
    }
    for (const char* bad : {"LOC ( 10 , 20 )", "LOC 1 , 2 , 3", "VEC ( a , 2 , 3 )", "home", "HERE"}) {
        Read(std::string(bad) + "\n");
        EXPECT_EQ(ParseLocation(), nullptr) << bad;
        EXPECT_EQ(gScriptError, 1) << bad;
    }

    AddLocVariable("spot", Vec3{1, 2, 3});
    auto* points = static_cast<Vec3*>(PoolAlloc(2 * sizeof(Vec3)));
    points[0] = Vec3{4, 5, 6}, points[1] = Vec3{7, 8, 9};
    AddLocListVariable("route", 2, points);
    AddIntVariable("n", 2);
    Read("spot\n");
    std::unique_ptr<ScriptLocValue> spot(ParseLocation());
    EXPECT_EQ(spot->m_syncId, 1);
    // Clear works on the variable itself: its y was 2 and reads 0 afterwards.
    spot->Clear();
    EXPECT_EQ(gLocVariables.At(0)->m_point.y, 0.0f);
    Read("route [ n ]\n");
    std::unique_ptr<ScriptLocValue> item(ParseLocVariable());
    Vec3 p{};
    // n is 2 and the route has two points, so the index is one too high. As with integer lists the
    // output is filled with 69.
    EXPECT_EQ(item->GetValue(&p), 0);
    EXPECT_EQ(p.x, 69.0f);
    EXPECT_EQ(p.z, 69.0f);
    EXPECT_EQ(item->GetAddress(), nullptr);
    // The item is not parsed again. Its index is evaluated at each GetValue, so changing n moves
    // it to points[1], whose y is 8.
    gIntVariables.At(0)->m_value = 1;
    EXPECT_EQ(item->GetValue(&p), 1);
    EXPECT_EQ(p.y, 8.0f);
    item->Clear();
    // The list uses the very array it was given, so clearing an element shows in points.
    EXPECT_EQ(points[1].x, 0.0f);
    // No name is no location variable, and no error.
    Read("9x\n");
    EXPECT_EQ(ParseLocVariable(), nullptr);
    EXPECT_EQ(gScriptError, 0);

    CitadelSite a, b, c;
    CitadelSite* sites[] = {&a, &b, &c};
    gCitadelSites = sites;
    gCitadelSiteCount = 3;
    // The upper bound is checked when the number is evaluated, not when it is parsed: 3 gives an
    // object whose GetValue fails. A negative literal, at the end of this test, is refused by the
    // parser.
    for (int32_t n : {0, 2, 3}) {
        Read(std::to_string(n) + "\n");
        std::unique_ptr<ScriptCitadelIndex> index(ParseCitadelIndex());
        int32_t out = -1;
        EXPECT_EQ(index->GetValue(&out), n < 3 ? 1 : 0) << n;
    }
    Read("n\n");
    std::unique_ptr<ScriptCitadelIndex> byVariable(ParseCitadelIndex());
    int32_t out = -1;
    EXPECT_EQ(byVariable->GetValue(&out), 1);
    EXPECT_EQ(out, 1);
    Read("-1\n");
    EXPECT_EQ(ParseCitadelIndex(), nullptr);
}

TEST_F(ScriptValueTest, NamesResolveToObjectsGateLinesAndPaths)
{
    Vec3 line[1] = {{0, 0, 0}};   // one point: a line without segments
    GateLine gate(line, 1, "Gate_West");
    GateLine* gates[] = {&gate};
    gGateLines = gates;
    gGateLineCount = 1;
    char pathName[] = "Patrol";
    MovementPath path{nullptr, 0, 1, pathName};
    MovementPath* paths[] = {&path};
    gMovementPaths = paths;
    gMovementPathCount = 1;

    struct Case {
        const char* name;
        int32_t kind;
        void* found;   // null: nothing; the sentinel below: a named-object record
    };
    // Just its address is used, as a mark in the table; the number in it means nothing.
    int record = 0;
    const Case cases[] = {
        {"gate_WEST", kScriptNameGateLine, &gate}, {"patrol", kScriptNamePath, &path},
        {"patrol", kScriptNameGateLine, nullptr},  {"Gate_West", kScriptNamePath, nullptr},
        {"RAIDER1", kScriptNameObject, &record},   {"null", kScriptNameObject, nullptr},
        {"RAIDER1", 3, nullptr},
    };
    for (const Case& c : cases) {
        Read(std::string(c.name) + "\n");
        std::unique_ptr<ScriptNameRef> ref(ParseObjectRef());
        ASSERT_NE(ref, nullptr) << c.name;
        // The kind picks the place to search, so a name that exists as a path is not found as a
        // gate line. Kind 3 finds nothing.
        ref->Resolve(c.kind);
        // Looked up after Resolve, so the comparison is with the record that exists once the name
        // has been resolved.
        void* expected = c.found == &record ? FindNamedObjectRef(c.name) : c.found;
        EXPECT_EQ(ref->Get(), expected) << c.name << " " << c.kind;
        if (c.found == &record) {
            EXPECT_NE(expected, nullptr);
        }
    }

    // A name-list element: every name resolved at once, one picked by the index.
    char* names[3];
    const char* texts[] = {"alpha", "NULL", "gate_west"};
    for (int i = 0; i < 3; ++i) {
        names[i] = static_cast<char*>(PoolAlloc(16));
        snprintf(names[i], 16, "%s", texts[i]);
    }
    auto** array = static_cast<char**>(PoolAlloc(sizeof names));
    memcpy(array, names, sizeof names);
    AddNameListVariable("group", 3, array);
    AddIntVariable("i", 0);
    Read("group [ i ]\n");
    std::unique_ptr<ScriptNameRef> element(ParseObjectRef());
    ASSERT_NE(element, nullptr);
    // Resolving comes before any Get and covers the whole list; the index is then read at each
    // Get, as the loop below relies on.
    element->Resolve(kScriptNameObject);
    NamedObjectRef* alpha = FindNamedObjectRef("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(element->GetObjectRef(), alpha);
    EXPECT_EQ(element->GetGateLine(), nullptr);
    // Index 1 holds the name "NULL", which stands for no object. 3 and -1 lie outside the list and
    // must not read past it.
    for (int32_t n : {1, 3, -1}) {
        gIntVariables.At(0)->m_value = n;
        EXPECT_EQ(element->Get(), nullptr) << n;
    }
    // An object made later under the name is found through the record made now.
    WorldObject later;
    later.m_guid = 0x41;
    alpha->object = &later;
    alpha->guid = later.m_guid;
    gIntVariables.At(0)->m_value = 0;
    EXPECT_EQ(element->GetObjectRef()->object, &later);
    // The record outlives this test's local object, so its pointer is cleared before that object
    // is gone.
    alpha->object = nullptr;

    for (const char* bad : {"9x", "i [ 0 ]", "group [ 0", "group 0 ]"}) {
        Read(std::string(bad) + "\n");
        std::unique_ptr<ScriptNameRef> ref(ParseObjectRef());
        // Without an opening bracket after it, "group" is taken alone and the rest is left unread,
        // so this text is no error.
        if (strcmp(bad, "group 0 ]") == 0) {
            EXPECT_NE(ref, nullptr) << "a plain name: " << bad;
            continue;
        }
        EXPECT_EQ(ref, nullptr) << bad;
        EXPECT_EQ(gScriptError, 1) << bad;
    }
    // The gate line and the path are local to this test and the fixture's TearDown does not reset
    // these globals, so it is done here.
    gGateLines = nullptr;
    gGateLineCount = 0;
    gMovementPaths = nullptr;
    gMovementPathCount = 0;
}

TEST_F(ScriptValueTest, TextsJoinTheirParts)
{
    AddIntVariable("SCORE", 42);
    AddIntVariable("T", 2000);
    AddIntVariable("S", 59);
    AddIntVariable("A", 1);
    AddIntVariable("B", 3);
    snprintf(Human(0)->m_name, sizeof Human(0)->m_name, "Hacker");
    struct Case {
        const char* text;
        int32_t s;
        // GetText's return: 0 when a part has no value. The text built before that part stays in
        // the buffer, as "Hello " does for player 4.
        int result;
        const char* shown;
    };
    // 32 ticks make a second: 2000 / 32 = 62.5, shown as 01:02.50. Minutes do not roll over into
    // hours, so 3600 seconds are 60:00, and -61 splits into -1 and -1. DIV divides as floating
    // point, so 1 / 3 with two places is 0.33 and a divisor of 0 gives "inf" instead of a fault.
    // In the last row 42 and 02:05 stand side by side without a space.
    const Case cases[] = {
        {"{Score: } & SCORE {}", 59, 1, "Score: 42"},
        {"{Time } TICKS_TO_TIME T {.}", 59, 1, "Time 01:02.50."},
        {"{} SECS_TO_TIME S {}", 59, 1, "00:59"},
        {"{} SECS_TO_TIME S {}", 3600, 1, "60:00"},
        {"{} SECS_TO_TIME S {}", -61, 1, "-1:-1"},
        {"{Ratio } DIV A B 2 {%}", 59, 1, "Ratio 0.33%"},
        {"{Ratio } DIV A 0 1 {}", 59, 1, "Ratio inf"},
        {"{Hello } % 0 {!}", 59, 1, "Hello Hacker!"},
        {"{Hello } % 4 {}", 59, 0, "Hello "},
        {"{a\\}b} & SCORE {\\n} & S {}", 7, 1, "a}b42\n7"},
        {"{list } & SCORE {} SECS_TO_TIME S {}", 125, 1, "list 4202:05"},
    };
    for (const Case& c : cases) {
        // S is set anew for each row. Rows that do not use it carry a filler value.
        gIntVariables.At(FindIntVariable("S"))->m_value = c.s;
        Read(std::string(c.text) + " END\n");
        std::unique_ptr<ScriptText> text(ParseTextExpr());
        ASSERT_NE(text, nullptr) << c.text << ": " << gScriptFault.text;
        EXPECT_EQ(gScriptError, 0) << c.text;
        char out[128];
        EXPECT_EQ(text->GetText(out, sizeof out), c.result) << c.text;
        EXPECT_STREQ(out, c.shown) << c.text;
    }

    // A statement keyword after a string is left for the statement.
    Read("{a} IF\n");
    std::unique_ptr<ScriptText> plain(ParseTextExpr());
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(gScriptToken, "IF");

    // The buffer bounds what is written.
    Read("{abcdef} & SCORE {ghij}\n");
    std::unique_ptr<ScriptText> longer(ParseTextExpr());
    char small[8];
    // Eight bytes hold seven characters and the closing zero, so 42 is cut after its 4. Running
    // out of room still counts as success.
    EXPECT_EQ(longer->GetText(small, sizeof small), 1);
    EXPECT_STREQ(small, "abcdef4");

    // 511 characters between the braces are a text; 512 are an error.
    Read(kit::ScriptText(std::string(511, 'x')) + "\n");
    std::unique_ptr<ScriptText> full(ParseTextExpr());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->m_length, 511);
    // Among these, DIV refuses 0 and 11 decimal places, "&" wants a variable and not a number, and
    // a part without a closing string is incomplete.
    for (std::string bad : {kit::ScriptText(std::string(512, 'x')), std::string("{x} DIV A B 0 {}"),
                            std::string("{x} DIV A B 11 {}"), std::string("{x} & 5 {}"), std::string("{x} &"),
                            std::string("{x} % NOONE {}"), std::string("{x} SECS_TO_TIME S"),
                            std::string("plain")}) {
        Read(bad + "\n");
        // Wrapped at once so that a text returned by mistake is still freed.
        EXPECT_EQ(std::unique_ptr<ScriptText>(ParseTextExpr()), nullptr) << bad;
        EXPECT_EQ(gScriptError, 1) << bad;
    }
}

TEST_F(ScriptValueTest, NestingIsBounded)
{
    std::string deep;
    // Each CAMPAIGN_VBL takes the rest as its index, so every word adds one level of recursion.
    // 100 levels exceed the limit of 64; the 60 words and one number below stay under it.
    for (int i = 0; i < 100; ++i)
        deep += "CAMPAIGN_VBL ";
    EXPECT_EQ(Value(deep + "1"), nullptr);
    EXPECT_EQ(gScriptError, 1);
    EXPECT_STREQ(gScriptFault.text, "conditions or values nested more than 64 deep");
    std::string shallow;
    for (int i = 0; i < 60; ++i)
        shallow += "CAMPAIGN_VBL ";
    EXPECT_NE(Value(shallow + "1"), nullptr);
    EXPECT_EQ(gScriptError, 0);
}

}  // namespace
