// The script variable tables and the game values by number.
#include "mission/scriptvars.h"

#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "platform/textutil.h"
#include "world/sides/player.h"

#include <cstring>

// Declared variables are numbered by their place in these tables, and entries are only appended,
// so an index stays good until the tables are freed. The tables hold pointers to records: growth
// moves the pointers, not the records, and a parsed value may keep a record's address. Such values
// must not be used once FreeScriptVariables has run.
ScriptVariableTable<IntVariable> gIntVariables;
ScriptVariableTable<LocVariable> gLocVariables;
ScriptVariableTable<IntListVariable> gIntListVariables;
ScriptVariableTable<LocListVariable> gLocListVariables;
ScriptVariableTable<NameListVariable> gNameListVariables;
// Neither ResetScriptVariables nor FreeScriptVariables touches these, so they keep their values
// when the declared variables are cleared.
int32_t gCampaignVariables[kCampaignVariables] = {};

// The position of a name is its index in the player's m_killCounts, so the order must not change.
// The ten kills come first and the ten losses follow in the same order: TANK_KILLED is 1 and
// TANK_LOST is 11.
const char* const gScriptCounterNames[kScriptCounters] = {
    "INFANTRY_KILLED", "TANK_KILLED",      "AAV_KILLED",      "BOMBER_KILLED",    "CITADEL_KILLED",
    "TURRET_KILLED",   "HEAVYTANK_KILLED", "BUILDING_KILLED", "HUMANTANK_KILLED", "CONVOY_TRUCK_KILLED",
    "INFANTRY_LOST",   "TANK_LOST",        "AAV_LOST",        "BOMBER_LOST",      "CITADEL_LOST",
    "TURRET_LOST",     "HEAVYTANK_LOST",   "BUILDING_LOST",   "HUMANTANK_LOST",   "CONVOY_TRUCK_LOST",
};

namespace {

constexpr int32_t kFirstCapacity = 16;

// The integer copies of the three real level values.
int32_t sRealValueCopies[3];

// A real truncated toward zero, held to the 32-bit range (no value for NaN).
int32_t TruncateToInt32(float v)
{
    // NaN is the one value unequal to itself. It and the range are tested first because converting
    // a real that does not fit an int32_t is undefined. The upper limit is written as 2147483648
    // because a float cannot hold 2147483647 exactly. 2.9 gives 2 and -2.9 gives -2.
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

template <typename Record>
void ResetTable(ScriptVariableTable<Record>& table)
{
    // The old array is overwritten, not freed, so the table must have been emptied by FreeTable
    // before. The capacity stays 0 until the allocation has succeeded, and Append can still grow
    // such a table later.
    table.m_count = 0;
    table.m_capacity = 0;
    table.m_pEntries = static_cast<Record**>(PoolAlloc(sizeof(Record*) * kFirstCapacity));
    if (!table.m_pEntries)
        return;
    for (int32_t i = 0; i < kFirstCapacity; ++i)
        table.m_pEntries[i] = nullptr;
    table.m_capacity = kFirstCapacity;
}

// Appends the record (null when it could not be made); its index, or -1 when the table
// cannot grow.
template <typename Record>
int32_t Append(ScriptVariableTable<Record>& table, Record* record)
{
    // A full table doubles: 16 entries become 32, then 64. The new array is filled before the old
    // one is let go, so when the allocation fails the table is left as it was.
    if (table.m_count == table.m_capacity) {
        int32_t capacity = table.m_capacity > 0 ? table.m_capacity * 2 : kFirstCapacity;
        auto** entries = static_cast<Record**>(PoolAlloc(sizeof(Record*) * size_t(capacity)));
        if (!entries)
            return -1;
        for (int32_t i = 0; i < capacity; ++i)
            entries[i] = i < table.m_count ? table.m_pEntries[i] : nullptr;
        PoolFree(table.m_pEntries);
        table.m_pEntries = entries;
        table.m_capacity = capacity;
    }
    // A null record takes a slot and an index too, so the declarations after it keep the numbers
    // they would have had.
    table.m_pEntries[table.m_count] = record;
    return table.m_count++;
}

// Compares case-sensitively and returns the first match, so of two variables with one name the
// earlier is found. Null entries, which AddVariable can leave, are skipped.
template <typename Record>
int32_t Find(const ScriptVariableTable<Record>& table, const char* name)
{
    for (int32_t i = 0; i < table.m_count; ++i)
        if (table.m_pEntries[i] && strcmp(table.m_pEntries[i]->m_name, name) == 0)
            return i;
    return -1;
}

void FreeNames(char** names, int32_t count)
{
    if (!names)
        return;
    for (int32_t i = 0; i < count; ++i)
        PoolFree(names[i]);
    PoolFree(names);
}

// A record freed with what it owns (the list records free their arrays themselves).
template <typename Record>
void FreeRecord(Record* r)
{
    delete r;
}

// Chosen over the template for name lists, whose strings are separate allocations. It must stay
// declared before FreeTable, or the call there would bind to the template and the strings would
// not be released.
void FreeRecord(NameListVariable* r)
{
    FreeNames(r->m_pNames, r->m_count);
    delete r;
}

template <typename Record>
void FreeTable(ScriptVariableTable<Record>& table)
{
    for (int32_t i = 0; i < table.m_count; ++i)
        if (table.m_pEntries[i])
            FreeRecord(table.m_pEntries[i]);
    PoolFree(table.m_pEntries);
    // Putting back an empty table drops the freed pointer and the count, so a second free finds no
    // entries to release.
    table = ScriptVariableTable<Record>{};
}

// A new record named and filled (fill), appended: its index, or -1 when the table cannot
// take it (the record freed with its contents). When no record can be made, what it was to
// own is let go (release) and a null entry takes its place.
template <typename Record, typename Fill, typename Release>
int32_t AddVariable(ScriptVariableTable<Record>& table, const char* name, Fill fill, Release release)
{
    auto* r = new Record;
    if (r) {
        CopyString(r->m_name, name, sizeof r->m_name);
        // The record takes over its contents before it is appended. If the append then fails,
        // freeing the record frees them too, so a caller of the list functions gives up its array
        // whatever index comes back.
        fill(r);
    } else {
        release();
    }
    int32_t index = Append(table, r);
    if (index < 0 && r)
        FreeRecord(r);
    return index;
}

// A list record given its items (owned from here on) and their count.
template <typename Record, typename Item, typename Release>
int32_t AddListVariable(ScriptVariableTable<Record>& table, const char* name, Item* Record::*items, Item* values,
                        int32_t count, Release release)
{
    return AddVariable(
        table, name,
        [&](Record* r) {
            r->*items = values;
            r->m_count = count;
        },
        release);
}

}  // namespace

// Frees first, since ResetTable discards the old pointers. Each table then starts with room for 16
// entries, or with none if memory ran out.
void ResetScriptVariables()
{
    FreeScriptVariables();
    ResetTable(gIntVariables);
    ResetTable(gLocVariables);
    ResetTable(gIntListVariables);
    ResetTable(gLocListVariables);
    ResetTable(gNameListVariables);
}

void FreeScriptVariables()
{
    FreeTable(gIntVariables);
    FreeTable(gLocVariables);
    FreeTable(gIntListVariables);
    FreeTable(gLocListVariables);
    FreeTable(gNameListVariables);
}

int32_t AddIntVariable(const char* name, int32_t value)
{
    // An integer owns no memory, so the release step is empty; the list functions below pass one
    // that frees their items.
    return AddVariable(gIntVariables, name, [&](IntVariable* r) { r->m_value = value; }, [] {});
}

int32_t AddLocVariable(const char* name, const Vec3& point)
{
    return AddVariable(gLocVariables, name, [&](LocVariable* r) { r->m_point = point; }, [] {});
}

int32_t AddIntListVariable(const char* name, int32_t count, int32_t* values)
{
    return AddListVariable(gIntListVariables, name, &IntListVariable::m_pValues, values, count,
                           [&] { PoolFree(values); });
}

int32_t AddLocListVariable(const char* name, int32_t count, Vec3* points)
{
    return AddListVariable(gLocListVariables, name, &LocListVariable::m_pPoints, points, count,
                           [&] { PoolFree(points); });
}

int32_t AddNameListVariable(const char* name, int32_t count, char** names)
{
    // When no record can be made, each string is released as well as the array that holds them.
    return AddListVariable(gNameListVariables, name, &NameListVariable::m_pNames, names, count,
                           [&] { FreeNames(names, count); });
}

int32_t FindIntVariable(const char* name) { return Find(gIntVariables, name); }
int32_t FindLocVariable(const char* name) { return Find(gLocVariables, name); }
int32_t FindIntListVariable(const char* name) { return Find(gIntListVariables, name); }
int32_t FindLocListVariable(const char* name) { return Find(gLocListVariables, name); }
int32_t FindNameListVariable(const char* name) { return Find(gNameListVariables, name); }

int32_t* GetLevelValueAddress(int32_t index)
{
    // These indices map straight to game globals, so a write through the address takes effect at
    // once. The remaining indices are looked up in the imperium settings, the reals before the
    // integers.
    switch (index) {
    case 19: return &gSoldierRate;
    case 20: return &gTankRate;
    case 21: return &gAavRate;
    case 22: return &gBomberRate;
    case 38: return &gBomberBuildingDist;
    case 39: return &gCollectorRespawnDelay;
    case 40: return &gMpMaxLives;
    case 41: return &gMpMaxFrags;
    case 42: return &gMpMaxLaps;
    case 43: return &gMpMaxTime;
    default: break;
    }
    if (float* real = ImperiumScriptForce(index)) {
        // Scripts handle integers only, so a real is shown through an integer copy, refreshed on
        // each call. The subtraction maps indices 3, 4 and 5 to copies 0, 1 and 2, which requires
        // ImperiumScriptForce to answer for those three alone.
        int32_t* copy = &sRealValueCopies[index - 3];
        *copy = TruncateToInt32(*real);
        return copy;
    }
    return ImperiumScriptInt(index);
}

int32_t* GetCampaignVariableAddress(int32_t index)
{
    return index >= 0 && index < kCampaignVariables ? &gCampaignVariables[index] : nullptr;
}

int32_t* GetPlayerStatAddress(Player* player, int32_t index)
{
    // Checks the player as well as the range, so callers can pass on the result of a failed player
    // lookup untested.
    if (!player || index < 0 || index >= kScriptCounters)
        return nullptr;
    return &player->m_counters.m_killCounts[index];
}

// The match is exact, including case. The index returned suits GetPlayerStatAddress directly, and
// -1 lets the parser report an unknown name.
int32_t FindScriptCounterName(const char* name)
{
    for (int32_t i = 0; i < kScriptCounters; ++i)
        if (strcmp(name, gScriptCounterNames[i]) == 0)
            return i;
    return -1;
}
