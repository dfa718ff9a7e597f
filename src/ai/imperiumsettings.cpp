// The Imperium AI's settings, their defaults and the level-file keys that set them.
#include "ai/imperiumsettings.h"

#include "mission/level.h"
#include "net/netgame.h"
#include "world/maths/util3d.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Starts as all zeros; the working values come from SetImperiumDefaults, then from the level keys,
// the forced set or writes through the script pointers.
ImperiumSettings gImperiumSettings = {};

namespace {

// The kind decides which target of a table row ParseImperiumKey writes: Int and Booster rows need
// intTarget, Float rows need floatTarget, and Word and Ignored rows may leave both null.
enum class KeyKind {
    Int,        // "%d" into an integer setting
    Float,      // "%f"
    Booster,    // one word turned into the booster code
    Word,       // one word, read and ignored
    Ignored,    // the line is taken and nothing changes
};

struct ImperiumKey {
    const char* key;
    int compared;   // characters compared; 0: the key's whole length
    KeyKind kind;
    int32_t* intTarget;
    float* floatTarget;
};

// A reference and not a copy, so the addresses stored in the key table and returned to scripts are
// those of the live settings.
ImperiumSettings& S = gImperiumSettings;

// In checking order; the first key a line begins with takes it.
const ImperiumKey kImperiumKeys[] = {
    {"IMPERIUM_EXPAND_RATE:", 0, KeyKind::Int, &S.m_expandRate, nullptr},
    {"IMPERIUM_ATTACK_RATE:", 0, KeyKind::Int, &S.m_attackRate, nullptr},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET:", 0, KeyKind::Int, &S.m_turretCallinDelay, nullptr},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER:", 0, KeyKind::Int, &S.m_soldierCallinDelay, nullptr},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK:", 0, KeyKind::Int, &S.m_tankCallinDelay, nullptr},
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV:", 0, KeyKind::Int, &S.m_aavCallinDelay, nullptr},
    // Compared over 36 characters, the terminator included: only a line that ends right after
    // the colon, with no line break, is taken; any other goes on to the later keys.
    {"IMPERIUM_DEFENSIVE_CALLIN_DELAY:", 36, KeyKind::Ignored, nullptr, nullptr},
    {"IMPERIUM_DEFENSIVE_SOLDIERS:", 0, KeyKind::Int, &S.m_defensiveSoldiers, nullptr},
    {"IMPERIUM_DEFENSIVE_AAVS:", 0, KeyKind::Int, &S.m_defensiveAavs, nullptr},
    {"IMPERIUM_DEFENSIVE_TANKS:", 0, KeyKind::Int, &S.m_defensiveTanks, nullptr},
    {"IMPERIUM_DEFENSIVE_TANKS_PERCENT_HEAVY:", 0, KeyKind::Int, &S.m_defensiveTanksPercentHeavy, nullptr},
    {"MAKE_INITIAL_SQUAD:", 0, KeyKind::Int, &S.m_makeInitialSquad, nullptr},
    {"2ND_IMPERIAL_ATTACK:", 0, KeyKind::Int, &S.m_secondAttackChance, nullptr},
    {"IMPERIUM_ATTACK_ACCURACY:", 0, KeyKind::Ignored, nullptr, nullptr},
    {"ATTACK_PLAYER_RATE:", 0, KeyKind::Int, &S.m_attackPlayerRate, nullptr},
    {"ATTACK_PLAYER_TANK_FORCE:", 0, KeyKind::Float, nullptr, &S.m_attackPlayerTankForce},
    {"ATTACK_PLAYER_SOLDIER_FORCE:", 0, KeyKind::Float, nullptr, &S.m_attackPlayerSoldierForce},
    {"ATTACK_PLAYER_AAV_FORCE:", 0, KeyKind::Float, nullptr, &S.m_attackPlayerAavForce},
    {"INIT_IMPERIUM_MONEY:", 0, KeyKind::Int, &S.m_initMoney, nullptr},
    {"USE_CLAN_AI:", 0, KeyKind::Int, &gImperiumInPlay, nullptr},
    {"IMPERIUM_BOOSTER_TYPE:", 0, KeyKind::Booster, &S.m_boosterType, nullptr},
    {"IMPERIUM_KSAT_ATTACK_RATE:", 0, KeyKind::Int, &S.m_ksatAttackRate, nullptr},
    {"IMPERIUM_KSAT_SWEEP_PLATFORM:", 0, KeyKind::Int, &S.m_ksatSweepPlatform, nullptr},
    {"IMPERIUM_KSAT_REPEAT:", 0, KeyKind::Int, &S.m_ksatRepeat, nullptr},
    {"IMPERIUM_DEFENSIVE_AAV_CAP:", 0, KeyKind::Int, &S.m_defensiveAavCap, nullptr},
    {"IMPERIUM_DEFENSIVENESS:", 0, KeyKind::Ignored, nullptr, nullptr},
    {"IMPERIUM_DEFENSIVE_TANK_CAP:", 0, KeyKind::Int, &S.m_defensiveTankCap, nullptr},
    {"IMPERIUM_DEFENSIVE_SOLDIER_CAP:", 0, KeyKind::Int, &S.m_defensiveSoldierCap, nullptr},
    {"IMPERIUM_ATTACK_WAVES:", 0, KeyKind::Int, &S.m_attackWaves, nullptr},
    {"IMPERIUM_TOWERLESS_ATTACK_WAVES:", 0, KeyKind::Int, &S.m_towerlessAttackWaves, nullptr},
    {"IMPERIUM_MINE_PERCENT_CHANCE:", 0, KeyKind::Int, &gImperiumMinePercentChance, nullptr},
    {"IMPERIUM_EFFECTIVENESS_WEIGHT:", 0, KeyKind::Int, &S.m_effectivenessWeight, nullptr},
    {"IMPERIUM_UPGRADE_USED_WEIGHT:", 0, KeyKind::Int, &S.m_upgradeUsedWeight, nullptr},
    {"IMPERIUM_PLATFORM_HEALTH_WEIGHT:", 0, KeyKind::Int, &S.m_platformHealthWeight, nullptr},
    {"IMPERIUM_PLATFORM_PROXIMITY_WEIGHT:", 0, KeyKind::Int, &S.m_platformProximityWeight, nullptr},
    {"IMPERIUM_PLATFORM_LODE_WEIGHT:", 0, KeyKind::Int, &S.m_platformLodeWeight, nullptr},
    {"IMPERIUM_OWNER_PROXIMITY_WEIGHT:", 0, KeyKind::Int, &S.m_ownerProximityWeight, nullptr},
    {"IMPERIUM_ATTACK_HISTORY_WEIGHT:", 0, KeyKind::Int, &S.m_attackHistoryWeight, nullptr},
    {"IMPERIUM_PSYCHO_INDEX:", 0, KeyKind::Int, &S.m_psychoIndex, nullptr},
    {"IMPERIUM_PSYCHO_WAVES:", 0, KeyKind::Int, &S.m_psychoWaves, nullptr},
    {"IMPERIUM_PERSONALITY_TYPE:", 0, KeyKind::Word, nullptr, nullptr},
    {"IMPERIUM_REPLACE_TOWER_DELAY:", 0, KeyKind::Int, &S.m_replaceTowerDelay, nullptr},
    {"IMPERIUM_KSAT_ATTACK_TYPE:", 0, KeyKind::Int, &S.m_ksatAttackType, nullptr},
    {"ATTACK_CONVOY_RATE:", 0, KeyKind::Int, &S.m_attackConvoyRate, nullptr},
    {"IMPERIUM_REINIT_SQUAD_COUNT:", 0, KeyKind::Int, &S.m_reinitSquadCount, nullptr},
    // Compared over its first 28 characters, then read with the whole key.
    {"IMPERIUM__MORE_CITADELS_MOREATTACKS:", 28, KeyKind::Int, &S.m_moreCitadelsMoreAttacks, nullptr},
    {"ENABLE_TRICH_MINDER_TANKS:", 0, KeyKind::Int, &S.m_enableMinderTanks, nullptr},
    {"ENABLE_TRICH_PATRIOT_SITES:", 0, KeyKind::Int, &S.m_enablePatriotSites, nullptr},
};

// The match is case-sensitive and starts at the line's first character, so a line with leading
// blanks is not taken. A count above the key's length brings the terminator into the comparison,
// which then demands equality.
bool KeyTakes(const ImperiumKey& k, const char* line)
{
    size_t n = k.compared ? size_t(k.compared) : strlen(k.key);
    return strncmp(line, k.key, n) == 0;
}

// The value's text after the key and its blanks, or null when the line does not hold the
// whole key (a key compared over fewer characters than its own).
const char* ValueText(const ImperiumKey& k, const char* line)
{
    size_t n = strlen(k.key);
    // KeyTakes may have looked at only part of the key. "IMPERIUM__MORE_CITADELS_MORE_ATTACKS: 0"
    // agrees over 28 characters and is taken, but differs from the full key here, so the setting
    // keeps its value.
    if (strncmp(line, k.key, n) != 0)
        return nullptr;
    const char* p = line + n;
    // The cast matters because isspace is undefined for negative char values. The loop stops at
    // the terminator, which is not a blank, so a key without a value yields an empty string and
    // not null.
    while (isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// A decimal integer as "%d" reads it; 0 when none is there or it does not fit 32 bits.
int ScanInt(const char* text, int32_t* out)
{
    // strtoll sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    // The 32-bit limits are tested apart from ERANGE because long long is wider: 3000000000
    // converts without error and is refused only here. Trailing text does not matter, so "640abc"
    // gives 640.
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return 0;
    *out = int32_t(v);
    return 1;
}

// Follows the same contract as ScanInt: 1 with the value stored, or 0 with the target untouched
// when no number starts the text.
int ScanFloat(const char* text, float* out)
{
    char* end = nullptr;
    float v = strtof(text, &end);
    if (end == text)
        return 0;
    *out = v;
    return 1;
}

// One word of at most size - 1 characters; 0 when there is none or it is longer.
int ScanWord(const char* text, char* out, size_t size)
{
    size_t n = 0;
    while (text[n] && !isspace(static_cast<unsigned char>(text[n]))) {
        // Keeps one place for the terminator: a size of 8 accepts seven characters and fails on
        // the eighth. After that failure the buffer is not terminated, so callers must not read it
        // when 0 is returned.
        if (n + 1 >= size)
            return 0;
        out[n] = text[n];
        ++n;
    }
    out[n] = '\0';
    return n != 0;
}

}  // namespace

// Must run before the level's keys are parsed, since it overwrites what they set, gImperiumInPlay
// included. It reads gIsMultiplayer, so that has to be settled first.
void SetImperiumDefaults()
{
    gImperiumInPlay = 0;
    bool net = gIsMultiplayer != 0;
    // A multiplayer game doubles the expansion, attack and call-in times and, further down, halves
    // the chance of hunting a player. The other values are the same in both modes.
    S.m_expandRate = net ? 3840 : 1920;
    S.m_attackRate = net ? 1280 : 640;
    S.m_turretCallinDelay = net ? 1280 : 640;
    S.m_soldierCallinDelay = net ? 960 : 480;
    S.m_tankCallinDelay = net ? 1280 : 640;
    S.m_aavCallinDelay = net ? 2880 : 1440;
    S.m_defensiveSoldiers = 2;
    S.m_defensiveAavs = 0;
    S.m_defensiveTanks = 1;
    S.m_defensiveTanksPercentHeavy = 70;
    S.m_makeInitialSquad = 1;
    S.m_secondAttackChance = 10;
    S.m_attackPlayerRate = net ? 5 : 10;
    S.m_attackPlayerTankForce = 2.5f;
    S.m_attackPlayerSoldierForce = 6.0f;
    S.m_attackPlayerAavForce = 0.5f;
    S.m_initMoney = 9000;
    // This is a request for a random choice, not a booster: ResolveBoosterType turns -3 into one
    // of 1 to 4.
    S.m_boosterType = -3;
    S.m_ksatAttackRate = 13440;
    S.m_ksatSweepPlatform = 0;
    S.m_ksatRepeat = 1;
    S.m_defensiveAavCap = 2;
    S.m_defensiveTankCap = 2;
    S.m_defensiveSoldierCap = 6;
    S.m_attackWaves = 0;
    S.m_towerlessAttackWaves = 1;
    S.m_effectivenessWeight = 4;
    S.m_upgradeUsedWeight = 3;
    S.m_platformHealthWeight = 4;
    S.m_platformProximityWeight = 2;
    S.m_platformLodeWeight = 1;
    S.m_ownerProximityWeight = 1;
    S.m_attackHistoryWeight = 1;
    S.m_psychoIndex = 1;
    S.m_psychoWaves = 2;
    S.m_replaceTowerDelay = 960;
    S.m_ksatAttackType = 0;
    S.m_attackConvoyRate = 0;
    S.m_reinitSquadCount = 6;
    S.m_moreCitadelsMoreAttacks = 1;
    // In a multiplayer game these two flags are left as they were, so a value set earlier survives
    // this call.
    if (!net) {
        S.m_enableMinderTanks = 0;
        S.m_enablePatriotSites = 0;
    }
}

// Returns 1 when a key claims the line, even if its value is missing or malformed and nothing
// changes; 0 means that no key here matched. Numbers are stored as read, with no check against a
// sensible range for the setting.
int ParseImperiumKey(const char* line)
{
    if (!line)
        return 0;
    for (const ImperiumKey& k : kImperiumKeys) {
        if (!KeyTakes(k, line))
            continue;
        const char* text = ValueText(k, line);
        char word[kImperiumWordSize];
        switch (k.kind) {
        // The target is written only after a successful scan, so "IMPERIUM_ATTACK_RATE: fast" is
        // taken but leaves the rate as it was.
        case KeyKind::Int: {
            int32_t value;
            if (text && ScanInt(text, &value))
                *k.intTarget = value;
            break;
        }
        case KeyKind::Float: {
            float value;
            if (text && ScanFloat(text, &value))
                *k.floatTarget = value;
            break;
        }
        // An unknown word stores -1, while a missing word, or one too long for the buffer, keeps
        // the earlier code.
        case KeyKind::Booster:
            if (text && ScanWord(text, word, sizeof word))
                *k.intTarget = ParseBoosterType(word);
            break;
        case KeyKind::Word:
            if (text)
                ScanWord(text, word, sizeof word);
            break;
        case KeyKind::Ignored:
            break;
        }
        return 1;
    }
    return 0;
}

// Codes 0 to 4 are positions in the list below, -2 and -3 ask for a random pick, and -1 stands for
// null or an unknown word. Case is ignored.
int ParseBoosterType(const char* word)
{
    if (!word)
        return -1;
    if (strcasecmp(word, "Random") == 0)
        return -2;
    if (strcasecmp(word, "RandomNoBMS") == 0)
        return -3;
    // The order is the code itself. gScriptBoosterWords repeats it, and ResolveBoosterType relies
    // on KillerSat being 0, so the three must change together.
    static const char* const kBoosters[] = {"KillerSat", "Tank", "Bomber", "AAV", "Soldier"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(word, kBoosters[i]) == 0)
            return i;
    return -1;
}

// Overrides only part of the settings, alike in both game modes. The heavy tank percentage, attack
// history weight, tower replacement delay, strike type, convoy rate, squad rebuild limit,
// more-citadels switch and the two enable flags keep their earlier values. Keys parsed after this
// call would still replace what it sets.
void ApplyForcedImperiumSettings()
{
    S.m_expandRate = 1920;
    S.m_attackRate = 640;
    S.m_turretCallinDelay = 320;
    S.m_soldierCallinDelay = 160;
    S.m_tankCallinDelay = 320;
    S.m_aavCallinDelay = 480;
    S.m_defensiveSoldiers = 2;
    S.m_defensiveAavs = 1;
    S.m_defensiveTanks = 1;
    S.m_makeInitialSquad = 1;
    S.m_secondAttackChance = 70;
    S.m_attackPlayerRate = 50;
    S.m_attackPlayerTankForce = 2.5f;
    S.m_attackPlayerSoldierForce = 6.0f;
    S.m_attackPlayerAavForce = 0.5f;
    S.m_initMoney = 9000;
    S.m_boosterType = -3;
    S.m_ksatAttackRate = 3840;
    S.m_ksatSweepPlatform = 1;
    S.m_ksatRepeat = 1;
    S.m_defensiveAavCap = 2;
    S.m_defensiveTankCap = 3;
    S.m_defensiveSoldierCap = 6;
    S.m_attackWaves = 2;
    S.m_towerlessAttackWaves = 3;
    S.m_effectivenessWeight = 4;
    S.m_upgradeUsedWeight = 3;
    S.m_platformHealthWeight = 4;
    S.m_platformProximityWeight = 2;
    S.m_platformLodeWeight = 1;
    S.m_ownerProximityWeight = 1;
    S.m_psychoIndex = 1;
    // Sense ends a frenzy when its count exceeds this number, so 5 allows six counted waves.
    S.m_psychoWaves = 5;
}

// Other codes, -1 included, pass through unchanged. A random code is drawn anew on each call, so a
// caller that needs one lasting type has to keep the result.
int ResolveBoosterType(int32_t code)
{
    // A draw of 0.75 gives int(3.75) = 3, AAV.
    if (code == -2)
        return int(DrawRandom() * 5.0f);
    // The added 1 skips KillerSat at 0: a draw of 0.75 gives int(3.0) + 1 = 4, Soldier, and a draw
    // of 0 gives Tank.
    if (code == -3)
        return int(DrawRandom() * 4.0f) + 1;
    return code;
}

// A name's position is the index that ImperiumScriptInt and ImperiumScriptForce switch on, so
// inserting or moving a name means renumbering their cases. kScriptValueNames must equal the
// number of names: a larger size would leave null entries for FindScriptValueName to pass to
// strcmp.
const char* const gScriptValueNames[kScriptValueNames] = {
    "2ND_IMP_ATTACK",
    "ATTACK_PLAYER_RATE",
    "ATTACK_CONVOY_RATE",
    "ATTACK_PLAYER_TANK_FORCE",
    "ATTACK_PLAYER_AAV_FORCE",
    "ATTACK_PLAYER_SOLDIER_FORCE",
    "IMPERIUM_EFFECTIVENESS_WEIGHT",
    "IMPERIUM_UPGRADE_USED_WEIGHT",
    "IMPERIUM_PLATFORM_HEALTH_WEIGHT",
    "IMPERIUM_PLATFORM_PROXIMITY_WEIGHT",
    "IMPERIUM_PLATFORM_LODE_WEIGHT",
    "IMPERIUM_OWNER_PROXIMITY_WEIGHT",
    "IMPERIUM_ATTACK_HISTORY_WEIGHT",
    "IMPERIUM_PSYCHO_INDEX",
    "IMPERIUM_PSYCHO_WAVES",
    "IMPERIUM_KSAT_ATTACK_RATE",
    "IMPERIUM_KSAT_SWEEP_PLATFORM",
    "IMPERIUM_KSAT_REPEAT",
    "IMPERIUM_KSAT_ATTACK_TYPE",
    "SOLDIER_RATE",
    "TANK_RATE",
    "AAV_RATE",
    "BOMBER_RATE",
    "IMPERIUM_EXPAND_RATE",
    "IMPERIUM_ATTACK_RATE",
    "IMPERIUM_ATTACK_WAVES",
    "IMPERIUM_TOWERLESS_ATTACK_WAVES",
    "IMPERIUM_DEFENSIVE_CALLIN_DELAY_TURRET",
    "IMPERIUM_DEFENSIVE_CALLIN_DELAY_SOLDIER",
    "IMPERIUM_DEFENSIVE_CALLIN_DELAY_TANK",
    "IMPERIUM_DEFENSIVE_CALLIN_DELAY_AAV",
    "IMPERIUM_REPLACE_TOWER_DELAY",
    "IMPERIUM_DEFENSIVE_SOLDIERS",
    "IMPERIUM_DEFENSIVE_AAVS",
    "IMPERIUM_DEFENSIVE_TANKS",
    "IMPERIUM_DEFENSIVE_AAV_CAP",
    "IMPERIUM_DEFENSIVE_TANK_CAP",
    "IMPERIUM_DEFENSIVE_SOLDIER_CAP",
    "BOMBER_BUILDING_DIST",
    "COLLECTOR_RESPAWN_DELAY",
    "MP_MAX_LIVES",
    "MP_MAX_FRAGS",
    "MP_MAX_LAPS",
    "MP_MAX_TIME",
};

const char* const gScriptBoosterWords[5] = {"KillerSat", "Tank", "Bomber", "AAV", "Soldier"};

// Gives the address of the live setting, so a write through it takes effect with no parsing or
// check. Callers must test for null, which is returned for the forces at 3 to 5, for 19 to 22, for
// 38 and up, and for negative indices.
int32_t* ImperiumScriptInt(int index)
{
    switch (index) {
    case 0: return &S.m_secondAttackChance;
    case 1: return &S.m_attackPlayerRate;
    case 2: return &S.m_attackConvoyRate;
    case 6: return &S.m_effectivenessWeight;
    case 7: return &S.m_upgradeUsedWeight;
    case 8: return &S.m_platformHealthWeight;
    case 9: return &S.m_platformProximityWeight;
    case 10: return &S.m_platformLodeWeight;
    case 11: return &S.m_ownerProximityWeight;
    case 12: return &S.m_attackHistoryWeight;
    case 13: return &S.m_psychoIndex;
    case 14: return &S.m_psychoWaves;
    case 15: return &S.m_ksatAttackRate;
    case 16: return &S.m_ksatSweepPlatform;
    case 17: return &S.m_ksatRepeat;
    case 18: return &S.m_ksatAttackType;
    // Numbering resumes at 23 because names 19 to 22, the four unit rates, have no setting in this
    // structure.
    case 23: return &S.m_expandRate;
    case 24: return &S.m_attackRate;
    case 25: return &S.m_attackWaves;
    case 26: return &S.m_towerlessAttackWaves;
    case 27: return &S.m_turretCallinDelay;
    case 28: return &S.m_soldierCallinDelay;
    case 29: return &S.m_tankCallinDelay;
    case 30: return &S.m_aavCallinDelay;
    case 31: return &S.m_replaceTowerDelay;
    case 32: return &S.m_defensiveSoldiers;
    case 33: return &S.m_defensiveAavs;
    case 34: return &S.m_defensiveTanks;
    case 35: return &S.m_defensiveAavCap;
    case 36: return &S.m_defensiveTankCap;
    case 37: return &S.m_defensiveSoldierCap;
    default: return nullptr;
    }
}

// Kept apart from ImperiumScriptInt because these three settings are floats. The order follows the
// name table, with the AAV before the soldier, unlike the order in which the defaults are
// assigned.
float* ImperiumScriptForce(int index)
{
    switch (index) {
    case 3: return &S.m_attackPlayerTankForce;
    case 4: return &S.m_attackPlayerAavForce;
    case 5: return &S.m_attackPlayerSoldierForce;
    default: return nullptr;
    }
}


// The match is exact and case-sensitive. A found index does not promise a setting: "MP_MAX_LIVES"
// gives 40, for which both lookups above return null, as they do for -1.
int FindScriptValueName(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kScriptValueNames; ++i)
        if (strcmp(name, gScriptValueNames[i]) == 0)
            return i;
    return -1;
}
