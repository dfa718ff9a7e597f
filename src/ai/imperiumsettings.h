// The Imperium AI's settings: the numbers each level tunes the strategic AI with, their
// single-player and network defaults, the level-file keys that set them and the booster
// words. Rates and delays are game ticks.
#pragma once
#include <cstdint>

struct ImperiumSettings {
    int32_t m_expandRate;
    int32_t m_attackRate;
    int32_t m_turretCallinDelay;
    int32_t m_soldierCallinDelay;
    int32_t m_tankCallinDelay;
    int32_t m_aavCallinDelay;
    int32_t m_defensiveSoldiers;
    int32_t m_defensiveAavs;
    int32_t m_defensiveTanks;
    int32_t m_defensiveTanksPercentHeavy;
    int32_t m_makeInitialSquad;
    int32_t m_secondAttackChance;       // 2ND_IMPERIAL_ATTACK
    int32_t m_attackPlayerRate;
    float m_attackPlayerTankForce;
    float m_attackPlayerSoldierForce;
    float m_attackPlayerAavForce;
    int32_t m_initMoney;
    int32_t m_boosterType;              // ParseBoosterType's code
    int32_t m_ksatAttackRate;
    int32_t m_ksatSweepPlatform;
    int32_t m_ksatRepeat;
    int32_t m_defensiveAavCap;
    int32_t m_defensiveTankCap;
    int32_t m_defensiveSoldierCap;
    int32_t m_attackWaves;
    int32_t m_towerlessAttackWaves;
    int32_t m_effectivenessWeight;
    int32_t m_upgradeUsedWeight;
    int32_t m_platformHealthWeight;
    int32_t m_platformProximityWeight;
    int32_t m_platformLodeWeight;
    int32_t m_ownerProximityWeight;
    int32_t m_attackHistoryWeight;
    int32_t m_psychoIndex;
    int32_t m_psychoWaves;
    int32_t m_replaceTowerDelay;
    int32_t m_ksatAttackType;
    int32_t m_attackConvoyRate;
    int32_t m_reinitSquadCount;
    int32_t m_moreCitadelsMoreAttacks;
    int32_t m_enableMinderTanks;        // ENABLE_TRICH_MINDER_TANKS
    int32_t m_enablePatriotSites;       // ENABLE_TRICH_PATRIOT_SITES
};

extern ImperiumSettings gImperiumSettings;
// USE_CLAN_AI sets mission/level.h's gImperiumInPlay.

// The longest word IMPERIUM_BOOSTER_TYPE and IMPERIUM_PERSONALITY_TYPE take (a longer one
// leaves the setting as it was), with its terminator.
constexpr int kImperiumWordSize = 64;

// USE_CLAN_AI 0, then every setting to its single-player or network default; a network game
// keeps the two ENABLE_TRICH_ switches as the last level left them.
void SetImperiumDefaults();
// 1 when the level-file line is one of the Imperium's keys (its value stored when it scans),
// else 0.
int ParseImperiumKey(const char* line);
// "Random" -2, "RandomNoBMS" -3, "KillerSat" 0, "Tank" 1, "Bomber" 2, "AAV" 3, "Soldier" 4,
// compared as whole words without regard to case; anything else -1.
int ParseBoosterType(const char* word);
// The set the AI's mission start writes over the level's when the rebels are not in play
// (after the money was paid, so the money it writes does not count); the tower delay,
// history weight, strike kind, convoy rate, squad rebuilds, citadel bonus, heavy share,
// USE_CLAN_AI and the two ENABLE_TRICH_ switches keep their values.
void ApplyForcedImperiumSettings();
// The AI's own booster code: "Random" (-2) a draw of the shared random table x 5 (0..4),
// "RandomNoBMS" (-3) a draw x 4 + 1 (1..4, never the missile launcher); any other as it is.
int ResolveBoosterType(int32_t code);

// The names mission scripts give values by (0..43): 0..37 the AI's settings, apart from
// 19..22 (the rebels' unit rates); 38..43 values of the mission's own.
constexpr int kScriptValueNames = 44;
extern const char* const gScriptValueNames[kScriptValueNames];
// The booster words in code order, as scripts name the booster codes.
extern const char* const gScriptBoosterWords[5];
// The index of a script value name, -1 for none.
int FindScriptValueName(const char* name);
// The storage of a script value the AI owns: an integer setting, or one of the three force
// multipliers (3, 4, 5); null for the other indices (the rebels' rates, the mission's values).
int32_t* ImperiumScriptInt(int index);
float* ImperiumScriptForce(int index);
