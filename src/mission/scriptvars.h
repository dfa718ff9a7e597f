// The mission script's variables and the game values scripts reach by number. Five tables
// hold the declared variables (integers, locations, integer lists, location lists, name
// lists): growable arrays of records, reset for every mission, looked up by exact name (a
// name declared twice is found at its first declaration). Beside them: the 44 level values
// (level settings and the Imperium's), the 100 campaign variables and each player's 20 kill
// and loss counters, through their address functions.
#pragma once
#include <cstdint>

#include "mission/scriptread.h"
#include "platform/newnew.h"
#include "world/maths/util3d.h"

class Player;

struct IntVariable : PoolObject {
    char m_name[kScriptNameSize];
    int32_t m_value;
};

struct LocVariable : PoolObject {
    char m_name[kScriptNameSize];
    Vec3 m_point;   // world units
};

class IntListVariable : public PoolObject {
public:
    virtual ~IntListVariable() { PoolFree(m_pValues); }
    char m_name[kScriptNameSize];
    int32_t* m_pValues = nullptr;   // owned
    int32_t m_count = 0;
};

class LocListVariable : public PoolObject {
public:
    virtual ~LocListVariable() { PoolFree(m_pPoints); }
    char m_name[kScriptNameSize];
    Vec3* m_pPoints = nullptr;      // owned
    int32_t m_count = 0;
};

struct NameListVariable : PoolObject {
    char m_name[kScriptNameSize];
    char** m_pNames;                // owned, each name an owned copy
    int32_t m_count;
};

// One table: count records in an array of capacity pointers (a record that could not be
// made is a null entry, which lookups skip).
template <typename Record>
struct ScriptVariableTable {
    Record** m_pEntries = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;

    Record* At(int32_t index) const { return index >= 0 && index < m_count ? m_pEntries[index] : nullptr; }
};

extern ScriptVariableTable<IntVariable> gIntVariables;
extern ScriptVariableTable<LocVariable> gLocVariables;
extern ScriptVariableTable<IntListVariable> gIntListVariables;
extern ScriptVariableTable<LocListVariable> gLocListVariables;
extern ScriptVariableTable<NameListVariable> gNameListVariables;

// Every table empty with 16 null entries (mission script set-up); the records and arrays
// freed, count and capacity 0 (teardown).
void ResetScriptVariables();
void FreeScriptVariables();

// A declaration: the record made (the name copied, the arrays taken over) and appended;
// its index (the declaration index), or -1 when the table cannot grow (the arrays are then
// freed).
int32_t AddIntVariable(const char* name, int32_t value);
int32_t AddLocVariable(const char* name, const Vec3& point);
int32_t AddIntListVariable(const char* name, int32_t count, int32_t* values);
int32_t AddLocListVariable(const char* name, int32_t count, Vec3* points);
int32_t AddNameListVariable(const char* name, int32_t count, char** names);
// Index of the first record of that name, or -1.
int32_t FindIntVariable(const char* name);
int32_t FindLocVariable(const char* name);
int32_t FindIntListVariable(const char* name);
int32_t FindLocListVariable(const char* name);
int32_t FindNameListVariable(const char* name);

// Level values 0-43, the names of ai/imperiumsettings.h's gScriptValueNames: their storage,
// for the three reals (3, 4, 5) an integer copy refilled with the real truncated toward
// zero at each call (a change written to the copy never reaches the setting). Null for any
// other index.
constexpr int kLevelValues = 44;
int32_t* GetLevelValueAddress(int32_t index);

// The campaign variables, kept across the missions of a campaign; 0 at start.
constexpr int kCampaignVariables = 100;
extern int32_t gCampaignVariables[kCampaignVariables];
// Variable 0-99, or null.
int32_t* GetCampaignVariableAddress(int32_t index);

// Counter 0-19 of the player's kill and loss counters (kills by kind 0-9, losses 10-19),
// or null.
constexpr int kScriptCounters = 20;
int32_t* GetPlayerStatAddress(Player* player, int32_t index);
// The counters' names as scripts write them, by index.
extern const char* const gScriptCounterNames[kScriptCounters];
int32_t FindScriptCounterName(const char* name);
