// Player statistics counters: the mission outcome, kills and losses by kill category,
// kills by the killer's type, money received, spent and earned, the race checkpoint last
// passed, and cached kill and loss sums over allied players. Each player holds one.
#pragma once
#include <cstdint>

constexpr int kKillCategories = 10;
constexpr int kKillCounters = 20;      // kills by category, then losses by category
constexpr int kKillTypes = 54;         // type codes 0..53 of the killer

struct PlayerCounters {
    // Every field to its start value: the quit indicator 1, the checkpoint fields -1, the
    // sum ticks the current game tick, the rest 0.
    void Reset();
    // Kills (or losses) by the kill category of the type + 1 and changed = 1, when the type
    // has a category; answers the category or -1.
    int CountKill(int type);
    int CountLoss(int type);
    // Kills by type + 1 for a killer type 0..53; other codes are not counted.
    void CountKillByType(int type);

    int32_t m_missionOutcome;
    int32_t m_quitIndicator;
    int32_t m_moneyReceived;
    int32_t m_killCounts[kKillCounters];   // 0..9 kills by category, 10..19 losses
    int32_t m_killsByType[kKillTypes];
    int32_t m_alliedSums[kKillCounters];
    int32_t m_sumTicks[kKillCounters];
    int32_t m_moneySpent;
    int32_t m_moneyEarnedAlive;
    int32_t m_checkpointTick;
    int32_t m_lastCheckpoint;
    int32_t m_changed;
};

// The kill category of a type code (object type table), -1 for none or a code without a row.
int KillCategoryOf(int type);
