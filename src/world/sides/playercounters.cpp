// Player statistics counters.
#include "world/sides/playercounters.h"

#include "mission/missionloop.h"
#include "world/objects/objtype.h"

// Keeps a player's score by reducing each kill or loss to its type's kill category and adding it
// to one shared array. A type code outside the type table, or a category outside 0..9, gives -1
// and leaves the category counters and the changed flag alone.
int KillCategoryOf(int type)
{
    if (type < 0 || type >= kObjectTypeCount)
        return -1;
    int c = gObjectTypes[type].killCategory;
    return c >= 0 && c < kKillCategories ? c : -1;
}

void PlayerCounters::Reset()
{
    m_missionOutcome = 0;
    m_quitIndicator = 1;
    m_moneyReceived = 0;
    for (int i = 0; i < kKillCounters; ++i) {
        m_killCounts[i] = 0;
        m_alliedSums[i] = 0;
        m_sumTicks[i] = gGameTick;
    }
    for (int i = 0; i < kKillTypes; ++i)
        m_killsByType[i] = 0;
    m_moneySpent = 0;
    m_moneyEarnedAlive = 0;
    m_checkpointTick = -1;
    m_lastCheckpoint = -1;
    m_changed = 0;
}

int PlayerCounters::CountKill(int type)
{
    int c = KillCategoryOf(type);
    if (c >= 0) {
        ++m_killCounts[c];
        m_changed = 1;
    }
    return c;
}

int PlayerCounters::CountLoss(int type)
{
    int c = KillCategoryOf(type);
    if (c >= 0) {
        // Losses sit ten places after kills, so a loss in category 3 goes to counter 13.
        ++m_killCounts[kKillCategories + c];
        m_changed = 1;
    }
    return c;
}

void PlayerCounters::CountKillByType(int type)
{
    if (type >= 0 && type < kKillTypes)
        ++m_killsByType[type];
}
